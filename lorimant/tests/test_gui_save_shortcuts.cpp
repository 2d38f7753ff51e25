// Saving and the frame's shortcuts in the running program: Save and Save
// As write the file and clear the title's modified mark, a document never
// saved goes through Save As, Ctrl+S and Ctrl+Shift+S work with the focus
// in the section tree, and Ctrl+Z there undoes the tree's last operation
// unless a text box is being edited.
#include <wx/defs.h>
// after wx/defs.h: it needs wx's configuration to declare anything
#include <wx/filedlg.h>
#include <wx/uiaction.h>

#include <sstream>
#include <string>
#include <vector>

#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/app/CDragDropTreeCtrl.h"
#include "lorimant/app/CSectionTreeView.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/JournalInterpreter.h"
#include "lorimant/document/LorimantApplication.h"
#include "lorimant/tests/test_gui_support.h"
#include "lorimant/ui/FileQuestions.h"

namespace {

using namespace gui_lorimant_test;

// What one file dialog showed.
struct ShownFileDialog {
  wxString wildcard;
  long style;
  wxString name;
};

class GuiSaveShortcuts : public GuiLorimantTest {
 protected:
  void SetUp() override {
    GuiLorimantTest::SetUp();
    SetFileDialogRunner([this](wxFileDialog& dialog, wxString& chosen) {
      shown.push_back({dialog.GetWildcard(), dialog.GetWindowStyle(), dialog.GetFilename()});
      if (answers.empty()) return static_cast<int>(wxID_CANCEL);
      chosen = wxString::FromUTF8(answers.front().string());
      answers.erase(answers.begin());
      return static_cast<int>(wxID_OK);
    });
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    GuiLorimantTest::TearDown();
  }

  CSectionDocument& doc() const { return *documents().at(0); }
  CSectionTreeView& pane() const { return frame().sectionTree(); }
  CDragDropTreeCtrl& tree() const { return pane().tree(); }
  // The tab of the document.
  wxString tabTitle() const {
    auto* tab = dynamic_cast<wxTopLevelWindow*>(doc().GetFirstView()->GetFrame());
    return tab != nullptr ? tab->GetTitle() : wxString();
  }
  // The tree's row labelled label (-1 when none is).
  int row(const char* label) const {
    const auto& rows = pane().logic().rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].label == CString::FromUtf8(label)) return static_cast<int>(i);
    return -1;
  }
  // Puts the real pointer over the tree and gives the tree the keyboard
  // (without a window manager the keys go where the pointer is).
  void focusTree(wxUIActionSimulator& sim) {
    frame().Raise();
    tree().SetFocus();
    sim.MouseMove(tree().ClientToScreen(wxPoint(tree().GetClientSize().x / 2, tree().GetClientSize().y - 10)));
    gui_test::Flush();
    ASSERT_TRUE(gui_test::Eventually([&] { return wxWindow::FindFocus() == &tree(); }));
  }
  void runMacro(const std::string& lines) {
    std::istringstream in(lines);
    std::ostringstream out;
    const JournalRunResult result = JournalInterpreter(DocumentAutomationObject(doc().core()), out).Run(in);
    ASSERT_TRUE(result.ok) << result.lineNumber << ": " << result.line << ": " << result.description;
    gui_test::Flush();
  }

  std::vector<fs::path> answers;
  std::vector<ShownFileDialog> shown;
};

// A new document: Save asks where (Save As), writes the file there with the
// extension added, takes its name and clears the mark; Save again with
// nothing changed writes nothing; a cancelled Save As keeps the document.
TEST_F(GuiSaveShortcuts, SaveOfANewDocumentAsksWhereWritesAndClearsTheMark) {
  ASSERT_TRUE(start());
  ASSERT_EQ(documents().size(), 1u);
  ILorimant::AddDisk(doc().core(), L"root", L"D1", 1.5, 0, 0, 1);
  gui_test::Flush();
  ASSERT_TRUE(doc().IsModified());
  EXPECT_EQ(frame().GetTitle(), wxString("LorimantAnalysisDoc1* - ") + kBaseTitle);
  EXPECT_EQ(tabTitle(), "LorimantAnalysisDoc1*");

  // Cancelled: nothing written, still modified.
  command(kCommandFileSave);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(shown[0].name, "LorimantAnalysisDoc1.qhscn");
  EXPECT_EQ(shown[0].wildcard, "SectionAnalysis Files (*.qhscn)|*.qhscn");
  EXPECT_TRUE(shown[0].style & wxFD_SAVE);
  EXPECT_TRUE(shown[0].style & wxFD_OVERWRITE_PROMPT);

  answers = {root_ / "first"};
  command(kCommandFileSave);
  const fs::path file = root_ / "first.qhscn";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_GT(fs::file_size(file), 0u);
  EXPECT_FALSE(doc().IsModified());
  EXPECT_EQ(frame().GetTitle(), wxString("first.qhscn - ") + kBaseTitle);
  EXPECT_EQ(tabTitle(), "first.qhscn");
  EXPECT_EQ(doc().GetFilename(), wxString::FromUTF8(file.string()));
  ASSERT_GE(manager().GetHistoryFilesCount(), 1u);
  EXPECT_EQ(manager().GetHistoryFile(0), wxString::FromUTF8(file.string()));
  EXPECT_TRUE(Hooks::messageBoxes().empty());

  // Unchanged: Save writes nothing and asks nothing.
  fs::remove(file);
  command(kCommandFileSave);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_FALSE(fs::exists(file));

  // The file reads back with its disk.
  ILorimant::AddDisk(doc().core(), L"root", L"D2", 1.0, 5, 0, 1);
  command(kCommandFileSave);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(shown.size(), 2u);
  // (a copy: the manager would only bring the open document forward)
  const fs::path copy = root_ / "copy.qhscn";
  fs::copy_file(file, copy);
  ASSERT_NE(manager().CreateDocument(wxString::FromUTF8(copy.string()), wxDOC_SILENT), nullptr);
  gui_test::Flush();
  ASSERT_EQ(documents().size(), 2u);
  ASSERT_NE(documents()[1]->core().model(), nullptr);
  EXPECT_NE(documents()[1]->core().model()->findShape(L"D1"), nullptr);
  EXPECT_NE(documents()[1]->core().model()->findShape(L"D2"), nullptr);
}

// A file that cannot be written is reported; the document stays modified
// and keeps its name.
TEST_F(GuiSaveShortcuts, AFailedSaveAsIsReportedAndChangesNothing) {
  ASSERT_TRUE(start());
  ILorimant::AddDisk(doc().core(), L"root", L"D1", 1.5, 0, 0, 1);
  gui_test::Flush();
  Hooks::reset();
  answers = {root_ / "no such folder" / "x.qhscn"};
  Hooks::scriptAnswers({IDOK});
  command(kCommandFileSaveAs);
  EXPECT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(doc().GetUserReadableName(), "LorimantAnalysisDoc1");
  EXPECT_EQ(frame().GetTitle(), wxString("LorimantAnalysisDoc1* - ") + kBaseTitle);
  EXPECT_EQ(manager().GetHistoryFilesCount(), 0u);
}

// Ctrl+S and Ctrl+Shift+S typed with the focus in the section tree.
TEST_F(GuiSaveShortcuts, CtrlSAndCtrlShiftSFromTheTree) {
  const fs::path one = savedSection("one.qhscn");
  ASSERT_TRUE(start(one));
  const std::string before = bytes(one);
  ILorimant::AddDisk(doc().core(), L"root", L"D2", 2.0, 5, 5, 1);
  gui_test::Flush();
  EXPECT_EQ(frame().GetTitle(), wxString("one.qhscn* - ") + kBaseTitle);

  wxUIActionSimulator sim;
  focusTree(sim);
  if (HasFatalFailure()) return;
  sim.Char('s', wxMOD_CONTROL);
  ASSERT_TRUE(gui_test::Eventually([&] { return !doc().IsModified(); }));
  EXPECT_NE(bytes(one), before);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(frame().GetTitle(), wxString("one.qhscn - ") + kBaseTitle);
  EXPECT_FALSE(gui_test::SaveWindowPng(frame(), "gui_save_ctrl_s").empty());

  answers = {root_ / "two.qhscn"};
  sim.Char('s', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(gui_test::Eventually([&] { return fs::exists(root_ / "two.qhscn"); }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].name, "one.qhscn");
  EXPECT_TRUE(gui_test::Eventually([&] { return frame().GetTitle() == wxString("two.qhscn - ") + kBaseTitle; }));
}

// A shape dragged to another sub-section in the tree; Ctrl+Z with the focus
// still in the tree puts it back, Ctrl+Y moves it again. While the tree's
// label is being edited, Ctrl+Z belongs to the text box.
TEST_F(GuiSaveShortcuts, CtrlZInTheTreeUndoesTheTreeOperation) {
  ASSERT_TRUE(start());
  runMacro(
      "xscn.SetUnitSystem QHT_SI\n"
      "xscn.AddRectangle \"root\",\"A\",4,2,0,0,0,1,0,1\n"
      "xscn.CreateSubSection \"S2\",\"root\"\n"
      "xscn.AddRectangle \"root\",\"C\",1,1,30,0,0,1,0,1\n");
  frame().RefreshSectionTree();
  gui_test::Flush();
  const auto parentOfC = [&] {
    const CShapeAnalysis* c = doc().core().model()->findShape(L"C");
    return c != nullptr && c->subSection() != nullptr ? c->subSection()->name().ToUtf8() : std::string();
  };
  ASSERT_EQ(parentOfC(), "root");
  ASSERT_GE(row("C:RECTANGLE"), 0);
  ASSERT_GE(row("S2"), 0);
  pane().logic().Drop(row("C:RECTANGLE"), row("S2"));
  gui_test::Flush();
  ASSERT_EQ(parentOfC(), "S2");

  wxUIActionSimulator sim;
  focusTree(sim);
  if (HasFatalFailure()) return;
  sim.Char('z', wxMOD_CONTROL);
  EXPECT_TRUE(gui_test::Eventually([&] { return parentOfC() == "root"; }));
  sim.Char('y', wxMOD_CONTROL);
  EXPECT_TRUE(gui_test::Eventually([&] { return parentOfC() == "S2"; }));

  // A label being edited takes Ctrl+Z itself.
  const wxTreeItemId s2 = tree().ItemOf(row("S2"));
  ASSERT_TRUE(s2.IsOk());
  wxTextCtrl* edit = tree().EditLabel(s2);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(gui_test::Eventually([&] { return wxWindow::FindFocus() == edit; }));
  sim.Char('z', wxMOD_CONTROL);
  gui_test::Flush();
  EXPECT_EQ(parentOfC(), "S2");
  tree().EndEditLabel(s2, true);
  gui_test::Flush();
}

}  // namespace
