// Undo and redo through the automation interface read back, byte for
// byte, the state each command's check point stored (what a store of whole
// copies would hold and read back).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CLog.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/tests/TestSupport.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CSubSection.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "test_journal_support.h"

namespace {

namespace fs = std::filesystem;
using journal_test::describe;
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
  // Changes of single shapes among the many that stay as they were, and of
  // what a shape's record holds from outside it (its owner's name).
  lines.push_back("xscn.TranslateShape \"D5\",0.25,0");
  lines.push_back("xscn.RotateShape \"D9\",1,1,30");
  lines.push_back("xscn.RenameShape \"D12\",\"D12b\"");
  lines.push_back("xscn.CreateSubSection \"S1\",\"root\"");
  lines.push_back("xscn.AddDisk \"S1\",\"E1\",0.4,20,20,1");
  lines.push_back("xscn.RenameSubSection \"S1\",\"S2\"");
  lines.push_back("xscn.ChangeSign \"root\",\"D14\"");
  lines.push_back("xscn.ApplyMaterialToShape \"D15\",\"steel\"");
  lines.push_back("xscn.DeleteShape \"D5\"");
  lines.push_back("xscn.MirrorShape \"D16\",0,0,1,0");
  // A name deleted and taken again, and a chain of sub-sections each under
  // the one before (stored newest first, in records cut by their bytes).
  lines.push_back("xscn.DeleteShape \"D16\"");
  lines.push_back("xscn.AddDisk \"root\",\"D16\",0.3,30,0,1");
  for (int i = 0; i < 20; ++i)
    lines.push_back("xscn.CreateSubSection \"C" + std::to_string(i) + "\",\"" +
                    (i == 0 ? std::string("root") : "C" + std::to_string(i - 1)) + "\"");
  lines.push_back("xscn.AddDisk \"C19\",\"E2\",0.4,24,20,1");
  lines.push_back("xscn.RenameSubSection \"C3\",\"C3b\"");
  return lines;
}

// Every node's position in every mesh, in order.
std::vector<double> nodePositions(CXSectionAnalysis& model) {
  std::vector<double> xy;
  for (const CSubSection* sub : model.subSections)
    for (const CMesh* m : sub->meshes)
      for (const auto& n : m->nodes) {
        xy.push_back(n->position.x);
        xy.push_back(n->position.y);
      }
  return xy;
}

class UndoSteps : public JournalSessionTest {
 protected:
  void runOk(const std::string& line) {
    ran.push_back(line);
    const JournalRunResult r = run(*doc, line + "\n");
    ASSERT_TRUE(r.ok) << line << ": " << r.description;
  }
  // SI units and a material database (in a folder named from prefix) that
  // defines "steel".
  void steelInSI(const std::string& prefix) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.SetUnitSystem QHT_SI"));
    folder = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
    fs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.CreateDatabase \"" + (folder / "materials.sqldb").string() + "\""));
    ASSERT_NO_FATAL_FAILURE(
        runOk("xscn.AddMaterialDef \"steel\",\"Steel\",\"Plate\",\"T1\",\"Any\",\"S\",\"SI\",\"S1\",True,29000,"
              "29000,7.8,1,65,65,50,50,50,50,65,65,40,40,0.3,11000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,0.002,"
              "0.002,10,10,10,10,10,10,10,10,0.01,0.01"));
  }
  std::vector<std::string> ran;  // every line run, in order
  fs::path folder;               // where steelInSI put the database
};

}  // namespace

TEST_F(UndoSteps, UndoAndRedoGiveBackTheBytesOfEachStep) {
  // Unchanged shapes' records are reused as a release build reuses them;
  // every step is compared with a whole write here.
  const journal_test::ReleaseRecordReuse reuse;
  ASSERT_NO_FATAL_FAILURE(steelInSI("lorimant_undo_steps_"));
  // The mesh needs a material: it is given right after the rectangle, a
  // change of its own (one check point, as the window's command takes).
  std::vector<std::string> lines;
  for (const std::string& line : changes()) {
    lines.push_back(line);
    if (line.find("AddRectangle") != std::string::npos) lines.push_back("xscn.ApplyMaterialToAll \"root\",\"steel\"");
  }
  std::vector<std::vector<BYTE>> after;            // the stored bytes of each change
  std::vector<std::string> labels;                 // the command that stored each
  std::vector<std::vector<std::string>> sections;  // the section at each
  for (const std::string& line : lines) {
    ASSERT_NO_FATAL_FAILURE(runOk(line));
    // What the command's check point wrote: a store of whole copies would
    // hold these very bytes, what the document writes now. (A command that
    // takes no check point, as DeleteShape, adds none.)
    std::vector<BYTE> stored = doc->CurrentSnapshotBytes();
    ASSERT_FALSE(stored.empty());
    if (after.empty() || stored != after.back()) {
      ASSERT_EQ(stored, written(*doc)) << "stored by " << line;
    }
    if (after.empty() || stored != after.back()) {
      after.push_back(std::move(stored));
      labels.push_back(line);
      sections.push_back(describe(*doc->model()));
    }
  }
  ASSERT_GT(after.size(), 40u);
  // The last state is the one the document writes now.
  EXPECT_EQ(after.back(), written(*doc));
  // Back to the first change, then half way forward, a new change, and back.
  for (std::size_t i = after.size() - 1; i-- > 0;) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
    ASSERT_EQ(doc->CurrentSnapshotBytes(), after[i]) << "undone to " << labels[i];
    ASSERT_EQ(describe(*doc->model()), sections[i]) << "undone to " << labels[i];
  }
  EXPECT_EQ(doc->CurrentSnapshotBytes(), after.front());
  for (std::size_t i = 1; i < after.size() / 2; ++i) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Redo"));
    ASSERT_EQ(doc->CurrentSnapshotBytes(), after[i]) << "redone to " << labels[i];
    ASSERT_EQ(describe(*doc->model()), sections[i]) << "redone to " << labels[i];
  }
  const std::size_t kept = after.size() / 2 - 1;
  // Changes after a restore store what the restored section writes.
  for (const char* line : {"xscn.TranslateAll 3,3", "xscn.TranslateShape \"D3\",1,1"}) {
    ASSERT_NO_FATAL_FAILURE(runOk(line));
    ASSERT_EQ(doc->CurrentSnapshotBytes(), written(*doc)) << line;  // both take a check point
  }
  EXPECT_FALSE(doc->CanRedo());
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  EXPECT_EQ(doc->CurrentSnapshotBytes(), after[kept]);
  EXPECT_EQ(describe(*doc->model()), sections[kept]);

  // The journal after its header: of the commands run, those that write
  // their own line (the others' lines are the automation client's), each
  // once as it was given, undos and redos included; restoring a state
  // writes no line of its own.
  const std::vector<std::string> journal = journalLines(*doc);
  const auto header = std::find(journal.begin(), journal.end(), "xscn.ClearAll");
  ASSERT_NE(header, journal.end());
  std::vector<std::string> expected;
  for (const std::string& line : ran)
    for (const char* own :
         {"xscn.TranslateAll ", "xscn.CreateSubSection ", "xscn.RenameSubSection ", "xscn.Undo", "xscn.Redo"})
      if (line.rfind(own, 0) == 0) expected.push_back(line);
  EXPECT_EQ(std::vector<std::string>(header + 1, journal.end()), expected);

  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// A move of a meshed section changes the mesh's coordinates only: the
// undo store keeps those changes, not another copy of the mesh, and the
// moves undo to the very bytes stored before them and the same section.
TEST_F(UndoSteps, MovesOfAMeshedSectionKeepOnlyWhatChanged) {
  ASSERT_NO_FATAL_FAILURE(steelInSI("lorimant_undo_moves_"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.AddRectangle \"root\",\"R\",4,2,0,0,0,1,0,1"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.ApplyMaterialToAll \"root\",\"steel\""));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.MeshShape \"R\",TRIANGLE_3NODES,3000,0.1,1"));
  const std::vector<BYTE> meshed = doc->CurrentSnapshotBytes();
  ASSERT_GT(meshed.size(), 200000u);  // the mesh is most of the state
  std::vector<std::vector<BYTE>> states{meshed};
  std::vector<std::vector<std::string>> sections{describe(*doc->model())};
  std::vector<std::vector<double>> nodes{nodePositions(*doc->model())};
  std::size_t grown = 0;
  for (const char* move : {"xscn.TranslateAll 0.125,-0.0625", "xscn.TranslateAll 0.3,0.7", "xscn.TranslateAll -1,2"}) {
    const std::size_t before = doc->UndoBytesHeld();
    ASSERT_NO_FATAL_FAILURE(runOk(move));
    grown = std::max(grown, doc->UndoBytesHeld() - before);
    states.push_back(doc->CurrentSnapshotBytes());
    sections.push_back(describe(*doc->model()));
    nodes.push_back(nodePositions(*doc->model()));
    ASSERT_EQ(states.back(), written(*doc)) << move;
  }
  // Each node's record is some 130 bytes, of which its x and y changed:
  // a step keeps those 16 bytes and a few to place them, not the record.
  const std::size_t nodeCount = nodes.front().size() / 2;
  ASSERT_GT(nodeCount, 1000u);
  EXPECT_LT(grown, nodeCount * 40);
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
    ASSERT_EQ(doc->CurrentSnapshotBytes(), states[i]) << "undone to " << i;
    ASSERT_EQ(describe(*doc->model()), sections[i]) << "undone to " << i;
    ASSERT_EQ(nodePositions(*doc->model()), nodes[i]) << "undone to " << i;
  }
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Redo"));
  EXPECT_EQ(doc->CurrentSnapshotBytes(), states[1]);
  EXPECT_EQ(describe(*doc->model()), sections[1]);
  EXPECT_EQ(nodePositions(*doc->model()), nodes[1]);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// The bytes the document writes with every mesh's ids collected afresh.
static std::vector<BYTE> writtenWhole(CXSectionAnalysisDoc& doc) {
  for (const CSubSection* sub : doc.model()->subSections)
    for (CMesh* m : sub->meshes) m->forgetKeptIds();
  return written(doc);
}

// A step stores a mesh's ids from those kept at the step before while its
// topology is unchanged: after every command that remeshes, deletes the
// meshes, moves them, or restores an earlier state, the step holds the
// bytes of a whole write, and undo and redo give back each step's bytes.
TEST_F(UndoSteps, MeshEditsStoreTheBytesOfAWholeWrite) {
  const test_support::ScopedValue<bool> unchecked(CMesh::verifyKeptIds, false);
  ASSERT_NO_FATAL_FAILURE(steelInSI("lorimant_undo_mesh_ids_"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.AddRectangle \"root\",\"R\",4,2,0,0,0,1,0,1"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.AddDisk \"root\",\"D\",0.5,6,0,1"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.ApplyMaterialToAll \"root\",\"steel\""));
  std::vector<std::vector<BYTE>> states;
  std::vector<std::string> labels;
  const auto step = [&](const std::string& line) {
    ASSERT_NO_FATAL_FAILURE(runOk(line));
    states.push_back(doc->CurrentSnapshotBytes());
    labels.push_back(line);
    ASSERT_EQ(states.back(), writtenWhole(*doc)) << line;
  };
  for (const char* line :
       {"xscn.MeshShape \"R\",TRIANGLE_3NODES,300,0.1,1", "xscn.TranslateAll 0.5,-0.25",
        "xscn.MeshShape \"R\",TRIANGLE_3NODES,500,0.1,1", "xscn.TranslateAll 0.25,0",
        "xscn.MeshShape \"D\",TRIANGLE_3NODES,200,0.1,1", "xscn.TranslateAll -1,1", "xscn.DeleteMeshes",
        "xscn.MeshShape \"R\",TRIANGLE_3NODES,400,0.1,1", "xscn.TranslateAll 1,1"})
    ASSERT_NO_FATAL_FAILURE(step(line));
  // Back three steps (each restore makes new meshes), forward one, and
  // moves of the restored meshes, each stored from the ids the step before
  // kept.
  for (std::size_t back = 1; back <= 3; ++back) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
    ASSERT_EQ(doc->CurrentSnapshotBytes(), states[states.size() - 1 - back]) << "undo " << back;
  }
  const std::size_t at = states.size() - 4;
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Redo"));
  EXPECT_EQ(doc->CurrentSnapshotBytes(), states[at + 1]) << labels[at + 1];
  ASSERT_NO_FATAL_FAILURE(step("xscn.TranslateAll 0.125,0.125"));
  ASSERT_NO_FATAL_FAILURE(step("xscn.TranslateAll 0.125,0.125"));
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// Declared steps (shapes added, sub-sections created) beside sub-sections
// whose records refer to other objects (a union's shapes, a mesh): those
// records are written afresh, never copied from the step before, so each
// step holds the bytes of a whole write, and undo and redo give them back.
TEST_F(UndoSteps, DeclaredStepsBesideAUnionAndAMeshStoreTheWholeState) {
  const journal_test::ReleaseRecordReuse reuse;
  ASSERT_NO_FATAL_FAILURE(steelInSI("lorimant_undo_declared_refs_"));
  for (const char* line :
       {"xscn.AddRectangle \"root\",\"A\",4,2,0,0,0,1,0,1", "xscn.CreateSubSection \"U\",\"root\"",
        "xscn.AddRectangle \"U\",\"U1\",2,2,10,0,0,1,0,1", "xscn.AddRectangle \"U\",\"U2\",2,2,11,1,0,1,0,1",
        "xscn.ApplyMaterialToAll \"root\",\"steel\"", "xscn.SetCurrentSubSection \"U\"", "xscn.Union",
        "xscn.SetCurrentSubSection \"root\"", "xscn.MeshShape \"A\",TRIANGLE_3NODES,20,0.1,1"})
    ASSERT_NO_FATAL_FAILURE(runOk(line));
  std::vector<std::vector<BYTE>> states{doc->CurrentSnapshotBytes()};
  for (const char* line : {"xscn.AddDisk \"root\",\"d1\",0.25,20,0,1", "xscn.AddDisk \"root\",\"d2\",0.25,22,0,1",
                           "xscn.CreateSubSection \"V\",\"root\"", "xscn.AddDisk \"V\",\"d3\",0.25,24,0,1",
                           "xscn.CreateSubSection \"W\",\"V\"", "xscn.AddDisk \"root\",\"d4\",0.25,26,0,1"}) {
    ASSERT_NO_FATAL_FAILURE(runOk(line));
    states.push_back(doc->CurrentSnapshotBytes());
    ASSERT_EQ(states.back(), written(*doc)) << line;
  }
  for (std::size_t back = 1; back < states.size(); ++back) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
    EXPECT_EQ(doc->CurrentSnapshotBytes(), states[states.size() - 1 - back]) << "undo " << back;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Redo"));
    EXPECT_EQ(doc->CurrentSnapshotBytes(), states[i]) << "redo " << i;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// Analyses add load conditions without an undo step of their own: undoing a
// later change comes back to the section they left, load conditions with
// their forces included (their results are computed, not stored), and
// redoing it goes forward to the state after the change.
TEST_F(UndoSteps, UndoOfALaterChangeKeepsTheLoadConditionsOfAnalyses) {
  ASSERT_NO_FATAL_FAILURE(steelInSI("lorimant_undo_loads_"));
  for (const char* line :
       {"xscn.AddRectangle \"root\",\"R\",4,2,0,0,0,1,0,1", "xscn.ApplyMaterialToAll \"root\",\"steel\"",
        "xscn.MeshShape \"R\",TRIANGLE_3NODES,300,0.1,1",
        "xscn.ApplyUnrestrainedBendingForces \"root\",\"LC1\",0,1000,0,1",
        "xscn.ApplyRestrainedBendingForces \"root\",\"LC2\",0,30,500,1",
        "xscn.BruhnPlasticBendingAnalysis \"root\",\"PL1\",0", "xscn.CreateFatSectionLoad \"F1\",0,0,1,2,3,0"})
    ASSERT_NO_FATAL_FAILURE(runOk(line));
  // The shapes, and each load condition of "root" with its applied forces.
  const auto state = [&] {
    std::vector<std::string> out = describe(*doc->model());
    for (const auto& lc : doc->model()->rootSubSection()->loadConditions) {
      std::string line = "load [" + lc->name().ToUtf8() + "]";
      if (const CSectionForces* f = lc->scnForces())
        line += " " + journal_test::number(f->axial) + " " + journal_test::number(f->Mx) + " " +
                journal_test::number(f->My);
      out.push_back(line);
    }
    return out;
  };
  const std::vector<std::string> analysed = state();
  ASSERT_EQ(analysed.size(), describe(*doc->model()).size() + 4);
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.AddDisk \"root\",\"D1\",0.4,9,9,1"));
  const std::vector<std::string> added = state();
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.DeleteShape \"D1\""));
  const std::vector<std::string> deleted = state();
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  EXPECT_EQ(state(), added);
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  EXPECT_EQ(state(), analysed);
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Redo"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Redo"));
  EXPECT_EQ(state(), deleted);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
