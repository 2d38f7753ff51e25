// What the user made is never lost: every change the document stores marks
// it modified (the title's "*", the save question at closing) and is still
// there once a later step is undone; Undo keeps the material database the
// user connected; a deleted load condition comes back with Undo and its
// results are made again when it is chosen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CSectionForces.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/CozzoneLogic.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/SectionTreeModel.h"
#include "test_cozzone_support.h"
#include "test_journal_support.h"

namespace {

namespace fs = std::filesystem;

// A section on which every kind of change can be made: US units, a
// material database that defines "steel" (and, after the first, a second
// one to connect), and the meshed 4 x 2 rectangle "plate" of one complete
// metal with the elastic load condition "LC0" applied.
class DocumentChanges : public journal_test::JournalSessionTest {
 protected:
  void SetUp() override {
    JournalSessionTest::SetUp();
    units = gUnitSystem;
    doc->MakeCurrent();
    view->EnsureRootSubSection();
    folder = fs::temp_directory_path() / ("lorimant_changes_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    cozzone_test::buildRectangle(*doc);
    for (const std::string& line :
         {"xscn.CreateDatabase \"" + database("other") + "\"", "xscn.CreateDatabase \"" + database("materials") + "\"",
          std::string("xscn.AddMaterialDef \"steel\",\"Steel\",\"Plate\",\"T1\",\"Any\",\"S\",\"USCS\",\"S1\",True,"
                      "29000000,29000000,0.28,1,65000,65000,50000,50000,50000,50000,65000,65000,40000,40000,0.3,"
                      "11000000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,0.002,0.002,10,10,10,10,10,10,10,10,0.01,0.01"),
          std::string("xscn.ApplyUnrestrainedBendingForces \"root\",\"LC0\",0,1000,0,1")})
      ASSERT_NO_FATAL_FAILURE(runOk(line));
  }
  void TearDown() override {
    JournalSessionTest::TearDown();
    gUnitSystem = units;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::string database(const std::string& name) const { return (folder / (name + ".sqldb")).string(); }
  void runOk(const std::string& line) {
    const JournalRunResult r = run(*doc, line + "\n");
    ASSERT_TRUE(r.ok) << line << ": " << r.description;
  }
  bool hasLoad(const wchar_t* name) const { return root()->findLoadCondition(name) != nullptr; }
  CShapeAnalysis* plate() const { return root()->findShape(L"plate"); }

  EUnitSystem units = SI;
  fs::path folder;
};

}  // namespace

// Each change stored in the document marks it modified; each is still in
// the section once a later step has been undone.
TEST_F(DocumentChanges, EveryStoredChangeMarksTheDocumentAndOutlivesUndoOfALaterStep) {
  // One change: the macro line that makes it and what it leaves in the section.
  struct Change {
    const char* name;
    std::string line;
    std::function<bool()> made;
  };
  const auto load = [this](const wchar_t* name) { return [this, name] { return hasLoad(name); }; };
  const auto steel = [this] {
    return plate() != nullptr && plate()->material() && plate()->material()->name == L"steel";
  };
  const auto always = [] { return true; };
  const auto databaseIs = [this](const std::string& path) {
    return [this, path] { return model()->materialDatabasePath.ToUtf8() == path; };
  };
  const Change changes[] = {
      {"unrestrained bending", "xscn.ApplyUnrestrainedBendingForces \"root\",\"LC1\",0,1000,0,1", load(L"LC1")},
      {"restrained bending", "xscn.ApplyRestrainedBendingForces \"root\",\"LC2\",0,30,500,1", load(L"LC2")},
      {"plastic solution", "xscn.BruhnPlasticBendingAnalysis \"root\",\"PL1\",0", load(L"PL1")},
      {"section forces", "xscn.CreateFatSectionLoad \"F1\",0,0,1,2,3,0", load(L"F1")},
      {"Cozzone solution", "xscn.ComputeCozzonePlasticMomentsGivenFo 60000,40000", load(L"Cozzone")},
      {"unsymmetric Cozzone solution", "xscn.ComputeCozzoneUnsymmetricMethod 1,0.01", load(L"Cozzone")},
      {"load condition deleted", "xscn.DeleteLoad \"LC0\"", [this] { return !hasLoad(L"LC0"); }},
      {"welds deleted", "xscn.DeleteWelds", always},
      {"local size control", "xscn.AddLocalSizeControl \"plate\",1,1,0.2,0.5", always},
      {"material given to a shape", "xscn.ApplyMaterialToShape \"plate\",\"steel\"", steel},
      {"material set on a shape", "xscn.SetMaterial \"root\",\"plate\",\"steel\"", steel},
      {"material given to a sub-section", "xscn.ApplyMaterialToSubSection \"root\",\"steel\"", steel},
      {"material set on a sub-section", "xscn.SetMaterialOnSubSection \"root\",\"steel\"", steel},
      {"material given by name", "xscn.ApplyMaterial \"plate\",\"steel\"", steel},
      {"database connected", "xscn.ConnectDatabase \"" + database("other") + "\"", databaseIs(database("other"))},
      {"database created", "xscn.CreateDatabase \"" + database("made") + "\"", databaseIs(database("made"))},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    doc->SetModifiedFlag(false);  // as saved
    ASSERT_NO_FATAL_FAILURE(runOk(c.line));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(c.made());
    // A later step, undone: the change is what that step started from.
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.AddDisk \"root\",\"D1\",0.4,9,9,1"));
    ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
    EXPECT_EQ(root()->findShape(L"D1"), nullptr);
    EXPECT_TRUE(c.made()) << "lost with the undo of the step after it";
  }
}

// A material database connected is the document's, not a step: Undo right
// after it keeps it, and its materials can be added at once.
TEST_F(DocumentChanges, UndoRightAfterADatabaseIsMadeKeepsItConnected) {
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.AddDisk \"root\",\"D1\",0.4,9,9,1"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.CreateDatabase \"" + database("fresh") + "\""));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  EXPECT_EQ(root()->findShape(L"D1"), nullptr) << "Undo took back the step before the database";
  EXPECT_EQ(model()->materialDatabasePath.ToUtf8(), database("fresh"));
  ASSERT_NO_FATAL_FAILURE(
      runOk("xscn.AddMaterialDef \"alu\",\"Aluminium\",\"Extrusion\",\"T6\",\"Any\",\"S\",\"USCS\",\"A1\",True,"
            "10000000,10000000,0.1,1,45000,45000,40000,40000,40000,40000,45000,45000,27000,27000,0.33,3800000,0,0,0,0,"
            "0.2,0.6,0.3,0.002,0.002,0.002,0.002,10,10,10,10,10,10,10,10,0.01,0.01"));
  // Redo and Undo again keep it too.
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Redo"));
  EXPECT_EQ(model()->materialDatabasePath.ToUtf8(), database("fresh"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  EXPECT_EQ(model()->materialDatabasePath.ToUtf8(), database("fresh"));
}

// A Cozzone dialog's solution is a change of the document as the macro's is.
TEST_F(DocumentChanges, ACozzoneDialogSolutionMarksTheDocumentAndIsKept) {
  doc->SetModifiedFlag(false);
  CozzoneLogic d(services());
  CMemoryControls c;
  for (int id = CozzoneLogic::IDC_FO_SOURCE; id <= CozzoneLogic::IDC_CLOSE; ++id)
    if (id != CozzoneLogic::IDC_FO_SOURCE && id != CozzoneLogic::IDC_FM_SOURCE) c.Add(id);
  c.AddCombo(CozzoneLogic::IDC_FO_SOURCE, CozzoneLogic::foSources(), false);
  c.AddCombo(CozzoneLogic::IDC_FM_SOURCE, CozzoneLogic::fmSources(), false);
  d.setModalRunner([&](CozzoneDialogLogic& logic) {
    logic.attach(&c);
    c.SetText(CozzoneLogic::IDC_FM, CString(L"60000"));
    c.SetCurSel(CozzoneLogic::IDC_FO_SOURCE, CozzoneLogic::kFoGiven);
    d.OnCommand(CozzoneLogic::IDC_FO_SOURCE);
    c.SetText(CozzoneLogic::IDC_FO, CString(L"40000"));
    d.OnCommand(CozzoneLogic::IDC_SOLVE);
    return IDCANCEL;
  });
  d.setSubSection(root());
  d.runModal();
  ASSERT_TRUE(hasLoad(L"Cozzone"));
  EXPECT_TRUE(doc->IsModified());
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.AddDisk \"root\",\"D1\",0.4,9,9,1"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  EXPECT_TRUE(hasLoad(L"Cozzone")) << "lost with the undo of the step after it";
}

// Undo of Delete Load Condition gives the condition back; chosen in the
// ribbon's list its elastic results are made again from the forces it
// keeps (the stresses of the rectangle under Mx = 1000: My / I with
// I = 4 * 2^3 / 12, 375 at the top and bottom fibres), and the tree selects it.
TEST_F(DocumentChanges, AnUndoneDeletionChosenInTheRibbonShowsItsResultsAgain) {
  SectionTreeModel tree;
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.DeleteLoad \"LC0\""));
  ASSERT_FALSE(hasLoad(L"LC0"));
  ASSERT_NO_FATAL_FAILURE(runOk("xscn.Undo"));
  ASSERT_TRUE(hasLoad(L"LC0"));
  tree.RebuildTree();
  LoadConditionChoice choice = LoadConditionChoiceOf(doc.get());
  ASSERT_EQ(choice.names.size(), 1u);
  EXPECT_EQ(choice.selected, -1) << "nothing is applied after the Undo";
  EXPECT_EQ(tree.selectedLoadCondition(), nullptr);

  ASSERT_TRUE(view->RunCommand(SectionCommand::LoadCondition, 0));
  const std::shared_ptr<CLoadCondition> lc = root()->curAppLC();
  ASSERT_TRUE(lc);
  EXPECT_EQ(lc->name(), CString(L"LC0"));
  EXPECT_EQ(root()->resultKind, STRESS_ZZ);
  double highest = -1e300, lowest = 1e300;
  for (const CMesh* mesh : root()->meshes)
    for (const auto& node : mesh->nodes) {
      highest = std::max(highest, node->result(nullptr, STRESS_ZZ));
      lowest = std::min(lowest, node->result(nullptr, STRESS_ZZ));
    }
  EXPECT_NEAR(highest, 375.0, 1e-6);
  EXPECT_NEAR(lowest, -375.0, 1e-6);
  const std::vector<std::string> journal = journalLines(*doc);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "xscn.SetCurrentLoad \"LC0\""), journal.end());
  // The ribbon's list and the tree show the same condition.
  tree.RebuildTree();
  EXPECT_EQ(LoadConditionChoiceOf(doc.get()).selected, 0);
  EXPECT_EQ(tree.selectedLoadCondition(), lc);
}
