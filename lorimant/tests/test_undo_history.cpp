// Undo after the commands whose steps were lost or restored wrongly: a
// deleted shape, shapes moved between sub-sections, and the id counter that
// new shapes take their ids from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "test_journal_replay.h"
#include "test_journal_support.h"

namespace {

using journal_test::describe;

class UndoHistory : public journal_test::JournalSessionTest {
 protected:
  void runOk(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      const JournalRunResult r = run(*doc, line + "\n");
      ASSERT_TRUE(r.ok) << line << ": " << r.description;
    }
  }
  // The sorted description of the model after lines run in a fresh document.
  std::vector<std::string> replayed(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    const JournalRunResult r = ReplayJournalLines(lines, [&](CXSectionAnalysisDoc& d) { out = describe(*d.model()); });
    EXPECT_TRUE(r.ok) << r.line << ": " << r.description;
    return out;
  }
  int shapeId(const wchar_t* name) {
    CShapeAnalysis* s = doc->model()->findShape(CString(name));
    return s != nullptr ? s->id : -1;
  }
};

const std::string kSi = "xscn.SetUnitSystem QHT_SI";

std::string disk(const char* parent, const char* name, int x) {
  return std::string("xscn.AddDisk \"") + parent + "\",\"" + name + "\",1," + std::to_string(x) + ",0,1";
}

}  // namespace

// Deleting a shape by name is a step of its own: Undo brings the shape back
// and leaves the step before (the second disk) in place.
TEST_F(UndoHistory, UndoOfADeletedShapeBringsItBack) {
  ASSERT_NO_FATAL_FAILURE(runOk({kSi, disk("root", "D1", 0), disk("root", "D2", 3), "xscn.DeleteShape \"D1\""}));
  ASSERT_EQ(doc->model()->findShape(CString(L"D1")), nullptr);
  ASSERT_NO_FATAL_FAILURE(runOk({"xscn.Undo"}));
  EXPECT_EQ(describe(*doc->model()), replayed({kSi, disk("root", "D1", 0), disk("root", "D2", 3)}));
  ASSERT_NO_FATAL_FAILURE(runOk({"xscn.Redo"}));
  EXPECT_EQ(describe(*doc->model()), replayed({kSi, disk("root", "D2", 3)}));
}

// A shape moved from one sub-section into another comes back under its old
// parent, also when the move is undone from further on.
TEST_F(UndoHistory, UndoOfAParentChangeRestoresTheOldParent) {
  const std::vector<std::string> built = {kSi, disk("root", "D1", 0), "xscn.CreateSubSection \"A\",\"root\"",
                                          "xscn.CreateSubSection \"B\",\"root\"", disk("A", "S", 5)};
  ASSERT_NO_FATAL_FAILURE(runOk(built));
  ASSERT_NO_FATAL_FAILURE(runOk({"xscn.ChangeShapeParent \"S\",\"B\"", disk("root", "D2", 9)}));
  std::vector<std::string> moved = built;
  moved.push_back("xscn.ChangeShapeParent \"S\",\"B\"");
  ASSERT_NO_FATAL_FAILURE(runOk({"xscn.Undo"}));
  EXPECT_EQ(describe(*doc->model()), replayed(moved));
  ASSERT_NO_FATAL_FAILURE(runOk({"xscn.Undo"}));
  EXPECT_EQ(describe(*doc->model()), replayed(built));
  ASSERT_NO_FATAL_FAILURE(runOk({"xscn.Redo"}));
  EXPECT_EQ(describe(*doc->model()), replayed(moved));
}

// After Undo a new shape takes the id the undone one had, as in a session
// that never made the undone step; Redo and a mesh do not change that.
TEST_F(UndoHistory, UndoRestoresTheIdCounter) {
  ASSERT_NO_FATAL_FAILURE(runOk({kSi}));
  gUniqueID = 5000;
  ASSERT_NO_FATAL_FAILURE(runOk({disk("root", "D1", 0), disk("root", "D2", 3)}));
  const int undone = shapeId(L"D2");
  const int counter = gUniqueID;
  ASSERT_NO_FATAL_FAILURE(runOk({"xscn.Undo", disk("root", "D3", 6)}));
  EXPECT_EQ(shapeId(L"D3"), undone);
  ASSERT_NO_FATAL_FAILURE(runOk({"xscn.Undo", "xscn.Redo"}));
  EXPECT_EQ(gUniqueID, counter);
  int replayedId = -1;
  gUniqueID = 5000;
  ReplayJournalLines({kSi, disk("root", "D1", 0), disk("root", "D3", 6)}, [&](CXSectionAnalysisDoc& d) {
    if (CShapeAnalysis* s = d.model()->findShape(CString(L"D3"))) replayedId = s->id;
  });
  EXPECT_EQ(shapeId(L"D3"), replayedId);
}

// A polygon fitted through its points is a step of its own, as the polygon
// dialog's OK is: Undo takes the polygon away and leaves the disk before it.
TEST_F(UndoHistory, UndoOfAFittedPolygonLeavesTheStepBefore) {
  for (const char* fit : {"LinearFit", "SplineFit"}) {
    SCOPED_TRACE(fit);
    const std::vector<std::string> before = {kSi, disk("root", "D1", 9)};
    ASSERT_NO_FATAL_FAILURE(runOk(before));
    // One macro: the polygon object lives from its Set to its fit.
    const JournalRunResult r = run(*doc, std::string("Set polygon = xscn.AddArbitraryShape ( \"P1\",1)\n") +
                                             "polygon.AddPoint 0,0\npolygon.AddPoint 2,0\npolygon.AddPoint 1,1.5\n" +
                                             "polygon." + fit + " \"root\"\nSet polygon = Nothing\n");
    ASSERT_TRUE(r.ok) << r.line << ": " << r.description;
    ASSERT_NE(doc->model()->findShape(CString(L"P1")), nullptr);
    ASSERT_NO_FATAL_FAILURE(runOk({"xscn.Undo"}));
    EXPECT_EQ(describe(*doc->model()), replayed(before));
    ASSERT_NO_FATAL_FAILURE(runOk({"xscn.ClearAll"}));
  }
}
