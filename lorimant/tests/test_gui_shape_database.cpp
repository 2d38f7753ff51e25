// The standard steel shape browser on the screen, opened from the I-beam
// dialog's "American Steel": a property chosen, the list filtered, W44X335
// picked and OK pressed; the I-beam dialog shows its dimensions and builds
// them, and the journal replays to the same part.
#include <wx/choice.h>
#include <wx/propgrid/manager.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/LorimantApplication.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_journal_replay.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/CShapeDatabaseWindow.h"
#include "lorimant/ui/ProfileDialogWindow.h"
#include "lorimant/view/services/ViewCommands.h"
#include "platform/tests/DialogTestSupport.h"

namespace gui_shape_database_test {

using namespace gui_lorimant_test;
using dialog_test::Click;
using dialog_test::ModalScript;
using dialog_test::Type;
using D = CFormedExtrudedDlg;

// Picks the item of text in a list as the user does (its choice event).
void Choose(wxChoice& list, const wxString& text) {
  const int index = list.FindString(text);
  ASSERT_NE(index, wxNOT_FOUND) << text;
  list.SetSelection(index);
  wxCommandEvent pick(wxEVT_CHOICE, list.GetId());
  pick.SetEventObject(&list);
  pick.SetInt(index);
  pick.SetString(text);
  list.HandleWindowEvent(pick);
  gui_test::Flush();
}

class GuiShapeDatabase : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    saved_ = {gAISCShapesDatabase, gBritishSteelDatabase, gEuropeanSteelDatabase};
    gAISCShapesDatabase = CString::FromUtf8(LORIMANT_AISC_SHAPES);
    gBritishSteelDatabase = CString::FromUtf8((root_ / "BritishSteel.sqlite").string());
    gEuropeanSteelDatabase = CString::FromUtf8((root_ / "EuropeanSteel.sqlite").string());
    openDocument(0);
    showInFrame();
  }
  void TearDown() override {
    if (saved_.size() == 3) {
      gAISCShapesDatabase = saved_[0];
      gBritishSteelDatabase = saved_[1];
      gEuropeanSteelDatabase = saved_[2];
    }
    GuiSectionViewTest::TearDown();
  }
  ProfileDialogWindow* openIBeam(D*& dialog) {
    EXPECT_TRUE(view_test::CommandsOf(*view).RunCommand(SectionCommand::IBeam));
    dialog = dynamic_cast<D*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::PendingProfile));
    return dialog == nullptr ? nullptr : dynamic_cast<ProfileDialogWindow*>(dialog->window());
  }
  std::vector<std::string> journal() const { return lines(doc->journal()->path()); }
  // Opens the I-beam dialog's browser with its closed section list focused
  // and runs type on it with the first name that begins with "W12X"; OK
  // then closes the browser, and no message may have been shown.
  void typeOnSectionList(
      const std::function<void(CShapeDatabaseWindow&, wxChoice&, const wxString&, ProfileDialogWindow&)>& type) {
    D* dialog = nullptr;
    ProfileDialogWindow* w = openIBeam(dialog);
    ASSERT_NE(w, nullptr);
    bool ran = false;
    {
      ModalScript script([&](CDialog& d) {
        auto* browser = dynamic_cast<CShapeDatabaseWindow*>(&d);
        ASSERT_NE(browser, nullptr);
        ran = true;
        wxChoice& list = *browser->sectionList();
        // The first name of the sorted list that begins with "W12X".
        wxString first;
        for (const wxString& name : list.GetStrings())
          if (name.StartsWith("W12X")) {
            first = name;
            break;
          }
        ASSERT_FALSE(first.empty());
        list.SetFocus();
        ASSERT_TRUE(gui_test::Eventually([&] { return wxWindow::FindFocus() == &list; }));
        type(*browser, list, first, *w);
        Click(*browser, IDOK);
      });
      Click(*w, 1076);
    }
    ASSERT_TRUE(ran);
    EXPECT_TRUE(Hooks::messageBoxes().empty());
  }

 private:
  std::vector<CString> saved_;
};

TEST_F(GuiShapeDatabase, AmericanSteelFillsTheIBeamDialog) {
  D* dialog = nullptr;
  ProfileDialogWindow* w = openIBeam(dialog);
  ASSERT_NE(w, nullptr);
  // Without their files the British and European buttons are hidden.
  EXPECT_TRUE(w->FindWindow(1076)->IsShown());
  EXPECT_FALSE(w->FindWindow(1212)->IsShown());
  EXPECT_FALSE(w->FindWindow(1214)->IsShown());
  Type(*w, D::IDC_X, "3");

  bool ran = false;
  {
    ModalScript script([&](CDialog& d) {
      auto* browser = dynamic_cast<CShapeDatabaseWindow*>(&d);
      ASSERT_NE(browser, nullptr);
      ran = true;
      EXPECT_EQ(browser->GetTitle(), "Shape Database From The Database");
      EXPECT_EQ(browser->sectionList()->GetCount(), 351u);
      // The list is sorted.
      EXPECT_EQ(browser->sectionList()->GetString(0), "HP10X42");
      Choose(*browser->propertyList(), "A-Cross-section Area");
      EXPECT_EQ(browser->GetDlgItemText(CShapeDatabase::IDC_LOWER_BOUND), CString(L"0.914"));
      EXPECT_EQ(browser->GetDlgItemText(CShapeDatabase::IDC_UPPER_BOUND), CString(L"272"));
      Type(*browser, CShapeDatabase::IDC_LOWER_BOUND, "98.5");
      Type(*browser, CShapeDatabase::IDC_UPPER_BOUND, "98.5");
      Click(*browser, CShapeDatabase::IDC_FILTER_SECTIONS);
      ASSERT_EQ(browser->sectionList()->GetCount(), 1u);
      Choose(*browser->sectionList(), "W44X335");
      wxPropertyGridManager* grid = browser->propertyGrid();
      EXPECT_EQ(grid->GetPropertyValueAsDouble("A-Cross-section Area (in^2)"), 98.5);
      EXPECT_EQ(grid->GetPropertyValueAsString("ro-Polar radius of Gyration About shear center (in)"), "");
      // The owning dialog already shows the section.
      EXPECT_EQ(w->GetDlgItemText(1112), CString(L"111.76"));
      gui_test::SaveWindowPng(*browser, "shape_database_browser");
      Click(*browser, IDOK);
    });
    Click(*w, 1076);
  }
  ASSERT_TRUE(ran);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  EXPECT_EQ(w->GetDlgItemText(D::IDC_NAME), CString(L"W44X335"));
  EXPECT_EQ(w->GetDlgItemText(1116), CString(L"2.6162"));
  EXPECT_EQ(w->GetDlgItemText(1186), CString(L"18.8849"));
  EXPECT_EQ(w->GetDlgItemText(1185), CString(L"-1"));
  // What was typed before the browser opened is kept.
  EXPECT_EQ(w->GetDlgItemText(D::IDC_X), CString(L"3"));
  gui_test::SaveWindowPng(*w, "shape_database_ibeam");

  Click(*w, IDOK);
  const CSubSection* part = doc->model()->findSubSection(L"W44X335");
  ASSERT_NE(part, nullptr);
  const std::vector<std::string> all = journal();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().rfind("xscn.AddIBeam  \"root\",\"W44X335\",111.76,2.6162,18.8849,4.4958,40.386,", 0), 0u)
      << all.back();
  const auto pieces = part->getShapesRecursive()->GetCount();
  const JournalRunResult result = ReplayJournalLines(all, [&](CXSectionAnalysisDoc& replayed) {
    const CSubSection* again = replayed.model()->findSubSection(L"W44X335");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getShapesRecursive()->GetCount(), pieces);
  });
  EXPECT_TRUE(result.ok) << result.lineNumber << ": " << result.line << ": " << result.description;
  doc->MakeCurrent();
}

// Keys typed on the closed section list jump to the name typed, and the
// section is taken as if it had been chosen from the list.
TEST_F(GuiShapeDatabase, TypingOnTheSectionListJumpsToTheName) {
  typeOnSectionList([](CShapeDatabaseWindow& browser, wxChoice& list, const wxString& first, ProfileDialogWindow& w) {
    // Typed as a user types, in one go: the list joins keys that come
    // within a second of each other.
    wxUIActionSimulator sim;
    for (const char key : std::string("w12x")) sim.Char(key);
    gui_test::Flush();
    EXPECT_EQ(list.GetStringSelection(), first);
    EXPECT_EQ(w.GetDlgItemText(D::IDC_NAME), CString(first.ToStdWstring().c_str()));
    gui_test::SaveWindowPng(browser, "shape_database_typed");
  });
}

// Keys are joined by when they were typed, not by when a busy program gets
// to them: four keys typed two seconds apart are four separate jumps, and
// four typed 10 ms apart are one name, each taken at once.
TEST_F(GuiShapeDatabase, KeysAreJoinedByTheTimeTheyWereTyped) {
  typeOnSectionList([](CShapeDatabaseWindow& browser, wxChoice& list, const wxString& first, ProfileDialogWindow& w) {
    const auto typeAt = [&](long start, long gap) {
      long at = start;
      for (const char key : std::string("w12x")) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.m_uniChar = static_cast<wxChar>(key);
        event.SetTimestamp(at);
        event.SetEventObject(&list);
        browser.ProcessWindowEvent(event);
        at += gap;
      }
    };
    typeAt(100000, 2000);
    EXPECT_NE(list.GetStringSelection(), first) << "keys two seconds apart were joined";
    EXPECT_TRUE(list.GetStringSelection().StartsWith("W")) << list.GetStringSelection();
    typeAt(200000, 10);
    EXPECT_EQ(list.GetStringSelection(), first);
    EXPECT_EQ(w.GetDlgItemText(D::IDC_NAME), CString(first.ToStdWstring().c_str()));
  });
}

TEST_F(GuiShapeDatabase, MissingDatabaseIsNamedAndNoBrowserOpens) {
  gAISCShapesDatabase = CString::FromUtf8((root_ / "none.sqlite").string());
  D* dialog = nullptr;
  ProfileDialogWindow* w = openIBeam(dialog);
  ASSERT_NE(w, nullptr);
  bool shown = false;
  {
    ModalScript script([&](CDialog&) { shown = true; });
    Click(*w, 1076);
  }
  EXPECT_FALSE(shown);
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"AISC Database file not found."));
  EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Steel Shapes Database"));
  EXPECT_EQ(w->GetDlgItemText(1112), CString(L"12"));
}

}  // namespace gui_shape_database_test
