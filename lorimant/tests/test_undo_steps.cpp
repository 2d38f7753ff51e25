// Undo and redo through the automation interface restore, byte for byte,
// the section each command left, as the bytes written right after each
// command hold it; the journal holds the commands in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "test_journal_support.h"

namespace {

using journal_test::JournalSessionTest;

// The bytes the document writes now.
std::vector<BYTE> written(CXSectionAnalysisDoc& doc) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  doc.Serialize(ar);
  ar.Close();
  return file.GetBytes();
}

// Each a change that takes one check point: a section large enough to be
// stored in many pieces, a mesh, moves of all of it and deletions.
std::vector<std::string> changes() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 40; ++i)
    lines.push_back("xscn.AddDisk \"root\",\"D" + std::to_string(i) + "\",0.4," + std::to_string(i % 8) + "," +
                    std::to_string(i / 8) + ",1");
  lines.push_back("xscn.AddRectangle \"root\",\"R\",2,1,-6,-2,0,1,0,1");
  lines.push_back("xscn.MeshShape \"R\",TRIANGLE_3NODES,300,0.1,1");
  lines.push_back("xscn.TranslateAll 0.5,-0.25");
  lines.push_back("xscn.DeleteShape \"D7\"");
  lines.push_back("xscn.TranslateAll -1,2");
  lines.push_back("xscn.DeleteShape \"D31\"");
  lines.push_back("xscn.TranslateAll 0.125,0");
  return lines;
}

class UndoSteps : public JournalSessionTest {
 protected:
  void runOk(const std::string& line) {
    const JournalRunResult r = run(*doc, line + "\n");
    ASSERT_TRUE(r.ok) << line << ": " << r.description;
  }
};

}  // namespace

TEST_F(UndoSteps, UndoAndRedoGiveBackTheBytesOfEachStep) {
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.SetUnitSystem QHT_SI"));
  const std::vector<std::string> lines = changes();
  std::vector<std::vector<BYTE>> after;  // the section's bytes after each change
  for (const std::string& line : lines) {
    ASSERT_NO_FATAL_FAILURE(runOk(line));
    after.push_back(written(*doc));
  }
  // Back to the first change, then half way forward, a new change, and back.
  std::vector<std::string> expected = lines;
  for (std::size_t i = after.size() - 1; i-- > 0;) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
    expected.push_back("xscn.Undo");
    ASSERT_EQ(written(*doc), after[i]) << "undone to " << lines[i];
  }
  EXPECT_FALSE(doc->CanUndo());
  for (std::size_t i = 1; i < after.size() / 2; ++i) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Redo"));
    expected.push_back("xscn.Redo");
    ASSERT_EQ(written(*doc), after[i]) << "redone to " << lines[i];
  }
  const std::size_t kept = after.size() / 2 - 1;
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.TranslateAll 3,3"));
  expected.push_back("xscn.TranslateAll 3,3");
  EXPECT_FALSE(doc->CanRedo());
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  expected.push_back("xscn.Undo");
  EXPECT_EQ(written(*doc), after[kept]);

  const std::vector<std::string> journal = journalLines(*doc);
  auto from = std::search(journal.begin(), journal.end(), expected.begin(), expected.end());
  EXPECT_NE(from, journal.end()) << "the journal does not hold the commands in order";
}
