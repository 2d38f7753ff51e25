// The main dialog on a real display (run under xvfb-run): it opens, converts
// on OK and closes; a failure keeps it open with a message.
#include "pashwell/tests/PashwellTestFiles.h"
#include "pashwell/ui/CPashwellDlg.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

using namespace pashwell_test;
namespace fs = std::filesystem;

namespace {

// The dialog with its failure message captured instead of shown.
class RecordingDlg : public CPashwellDlg {
 public:
  using CPashwellDlg::CPashwellDlg;
  // Each text ReportFailure received, in order; a test that expects one failure checks that there
  // is exactly one.
  std::vector<wxString> failures;

 protected:
  void ReportFailure(const wxString& text) override { failures.push_back(text); }
};

class GuiPashwellDialog : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Kept static so they outlive the call, since wxEntryStart takes argc by reference and keeps
    // argv.
    static int argc = 1;
    static char name[] = "pashwell_tests";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    // The result is kept rather than asserted here, so that SetUp can fail each test with the
    // reason instead of the suite crashing when no display is there.
    started_ = wxEntryStart(argc, argv);
  }
  static void TearDownTestSuite() {
    // Cleans up only a start that succeeded; resetting the flag keeps a second teardown from
    // cleaning up twice.
    if (started_) wxEntryCleanup();
    started_ = false;
  }
  void SetUp() override { ASSERT_TRUE(started_) << "wx could not start: the GUI tests need a display (xvfb-run)"; }

  static void fill(wxDialog& dialog, int id, const fs::path& text) {
    // The cast gives null when the id is missing or names no text control; the ASSERT then returns
    // from fill only, and the test goes on.
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
    ASSERT_NE(edit, nullptr) << "edit " << id;
    edit->SetValue(wxString::FromUTF8(text.string()));
  }

  // Shows `dialog` modally, presses the button `buttonId` once it is on
  // screen, and gives up after ten seconds. Returns ShowModal's result and
  // whether the dialog was shown when the button was pressed.
  static int pressWhenShown(wxDialog& dialog, int buttonId, bool& wasShown, std::function<void()> afterPress = {}) {
    wasShown = false;
    wxTimer guard;
    // The guard ends the modal loop with wxID_ABORT, so a dialog that never closes fails the
    // test's expectations instead of hanging it.
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_ABORT); });
    // CallAfter runs once ShowModal's loop handles events, that is, after the dialog is on screen;
    // the locals captured by reference stay alive because ShowModal blocks until the loop ends.
    dialog.CallAfter([&, buttonId, afterPress] {
      wasShown = dialog.IsShown();
      auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(buttonId));
      if (button != nullptr) {
        wxCommandEvent click(wxEVT_BUTTON, buttonId);
        click.SetEventObject(button);
        // The click is processed at once, as a real press would be; when the button is missing
        // nothing is pressed, and the guard ends the dialog later.
        button->GetEventHandler()->ProcessEvent(click);
      }
      if (afterPress) afterPress();
    });
    guard.StartOnce(10000);
    const int result = dialog.ShowModal();
    // Stopped so the timer cannot fire after ShowModal has returned.
    guard.Stop();
    return result;
  }

  static inline bool started_ = false;
};

TEST_F(GuiPashwellDialog, OkConvertsTheJournalAndCloses) {
  ScratchFolder dir;
  // Longer than the 119 characters an edit once held.
  const std::string name = "replay_" + std::string(120, 'x') + ".m";
  RecordingDlg dialog(nullptr);
  EXPECT_EQ(dialog.GetTitle(), "Convert Log File to MATLAB input");
  fill(dialog, CPashwellDlg::IDC_LOGFILE, dataPath("quenholt_journal.log"));
  fill(dialog, CPashwellDlg::IDC_FOLDER, dir.path());
  fill(dialog, CPashwellDlg::IDC_FILENAME, name);
  for (int id : {CPashwellDlg::IDC_BROWSE_LOGFILE, CPashwellDlg::IDC_BROWSE_FOLDER})
    EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(id)), nullptr) << "button " << id;

  bool wasShown = false;
  // wasShown proves the press came while the dialog was visible, not before it was shown.
  EXPECT_EQ(pressWhenShown(dialog, wxID_OK, wasShown), wxID_OK);
  EXPECT_TRUE(wasShown);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_TRUE(dialog.failures.empty());
  // The script must equal the fixture script byte for byte, so the long name reached the converter
  // whole.
  EXPECT_EQ(readBytes(dir.path() / name), readBytes(dataPath("quenholt_journal.m")));
}

TEST_F(GuiPashwellDialog, MissingJournalShowsMessageAndKeepsDialogOpen) {
  ScratchFolder dir;
  RecordingDlg dialog(nullptr);
  fill(dialog, CPashwellDlg::IDC_LOGFILE, dir / "missing.log");
  fill(dialog, CPashwellDlg::IDC_FOLDER, dir.path());
  fill(dialog, CPashwellDlg::IDC_FILENAME, "replay.m");

  bool wasShown = false;
  bool openAfterOk = false;
  // After the failed OK, the check records whether the dialog is still modal; the dialog is then
  // closed with Cancel, so the result is wxID_CANCEL and not the guard's wxID_ABORT.
  const int result = pressWhenShown(dialog, wxID_OK, wasShown, [&] {
    openAfterOk = dialog.IsModal();
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(openAfterOk);
  ASSERT_EQ(dialog.failures.size(), 1u);
  EXPECT_TRUE(dialog.failures[0].Contains("missing.log")) << dialog.failures[0];
  // A failed conversion leaves no script behind.
  EXPECT_FALSE(fs::exists(dir / "replay.m"));
}

TEST_F(GuiPashwellDialog, CancelClosesWithoutConverting) {
  ScratchFolder dir;
  RecordingDlg dialog(nullptr);
  fill(dialog, CPashwellDlg::IDC_LOGFILE, dataPath("quenholt_journal.log"));
  fill(dialog, CPashwellDlg::IDC_FOLDER, dir.path());
  fill(dialog, CPashwellDlg::IDC_FILENAME, "replay.m");

  bool wasShown = false;
  EXPECT_EQ(pressWhenShown(dialog, wxID_CANCEL, wasShown), wxID_CANCEL);
  EXPECT_TRUE(wasShown);
  // Cancel must not create anything in the folder, not even a temporary file.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
