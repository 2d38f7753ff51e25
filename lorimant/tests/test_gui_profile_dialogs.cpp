// The profile dialogs' window on the screen, opened by the section view's
// ribbon commands: cells typed, Apply and OK pressed, the model and the
// journal checked, and a picture of each of the nine written.
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/shapes/ProfilePictures.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_journal_replay.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/ProfileDialogWindow.h"
#include "lorimant/view/services/ViewCommands.h"
#include "platform/tests/DialogTestSupport.h"

namespace gui_profile_dialogs_test {

using namespace gui_lorimant_test;
using dialog_test::Click;
using dialog_test::Type;
namespace C = SectionCommand;
using D = CFormedExtrudedDlg;

// One row of the ribbon-command table: the command to run, the member kind whose ProfileMember the
// opened dialog must hold, and the base name of the picture saved for it.
struct Opening {
  int command;
  int kind;
  const char* png;
};

// Every test starts with document 0 open and shown in the frame; SetUp stops early after a fatal
// failure in the base so nothing runs against a document that was never opened.
class GuiProfileDialogs : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    openDocument(0);
    showInFrame();
  }
  // Reads the whole journal file again on each call, so journal().back() after a button press is
  // the line that press wrote.
  std::vector<std::string> journal() const { return lines(doc->journal()->path()); }
  // Runs command and answers the dialog it opened and its window.
  ProfileDialogWindow* open(int command, D*& dialog) {
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; on failure the lookup still runs, and the null it then gives lets the caller stop with
    // its own ASSERT_NE.
    EXPECT_TRUE(view_test::CommandsOf(*view).RunCommand(command));
    // The dialog is taken from the view's pending-profile slot, not from the command; if that slot
    // holds no CFormedExtrudedDlg the cast gives null and open returns null.
    dialog = dynamic_cast<D*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::PendingProfile));
    if (dialog == nullptr) return nullptr;
    // dialog stays set even when the window cast fails, so callers check only the returned window.
    return dynamic_cast<ProfileDialogWindow*>(dialog->window());
  }
  // The picture at (7, 7), 400 x 584 of the 419 x 762 client; every
  // number cell where the member's picture places it, inside the picture,
  // no two overlapping.
  static void expectCellsOverPicture(ProfileDialogWindow& w, const D& dialog) {
    EXPECT_EQ(w.GetClientSize(), wxSize(419, 762));
    EXPECT_EQ(w.picture()->GetRect(), wxRect(7, 7, 400, 584));
    // The cells are children of the picture, so their rects are in its coordinates; the bounds
    // start at (0, 0) with its client size, not at its rect's (7, 7).
    const wxRect picture(wxPoint(0, 0), w.picture()->GetClientSize());
    // The expected boxes come from the same layout call on the member's picture at the picture's
    // client size, so placement is checked against the layout rules rather than fixed pixels.
    const std::vector<ProfileCellBox> boxes =
        LayProfileCells(ProfilePictureOf(dialog.member().kind), picture.width, picture.height);
    std::vector<wxRect> seen;
    // ASSERT here returns from this helper only; the calling test goes on to its picture and
    // Cancel.
    for (int id : dialog.numberCells()) {
      wxWindow* cell = w.FindWindow(id);
      ASSERT_NE(cell, nullptr) << id;
      EXPECT_EQ(cell->GetParent(), w.picture()) << id;
      const wxRect r = cell->GetRect();
      const auto box = std::find_if(boxes.begin(), boxes.end(), [id](const ProfileCellBox& b) { return b.id == id; });
      ASSERT_NE(box, boxes.end()) << id;
      EXPECT_EQ(r, wxRect(box->box.x, box->box.y, box->box.width, box->box.height)) << id;
      EXPECT_TRUE(picture.Contains(r)) << id;
      // Each new rect is tested against every earlier one, which covers each pair of cells once.
      for (const wxRect& other : seen) EXPECT_FALSE(other.Intersects(r)) << id;
      seen.push_back(r);
    }
  }
};

TEST_F(GuiProfileDialogs, EachRibbonCommandOpensItsDialog) {
  // Kinds 11 to 19 are looked up with ProfileMemberOf; the dialog must point at that very entry,
  // since the check compares addresses.
  const Opening openings[] = {
      {C::ExtrudedTee, 11, "profile_extruded_t"}, {C::ExtrudedL, 12, "profile_extruded_l"},
      {C::FormedL, 13, "profile_formed_l"},       {C::IBeam, 14, "profile_ibeam"},
      {C::ExtrudedC, 15, "profile_extruded_c"},   {C::ExtrudedZ, 16, "profile_extruded_z"},
      {C::FormedC, 17, "profile_formed_c"},       {C::FormedZ, 18, "profile_formed_z"},
      {C::ExtrudedJ, 19, "profile_extruded_j"},
  };
  for (const Opening& o : openings) {
    D* dialog = nullptr;
    ProfileDialogWindow* w = open(o.command, dialog);
    ASSERT_NE(w, nullptr) << o.png;
    const ProfileMember& member = *ProfileMemberOf(o.kind);
    EXPECT_EQ(&dialog->member(), &member);
    EXPECT_EQ(w->GetTitle(), wxString(member.caption));
    // Defaults every profile dialog opens with: parent "root", units CM and 12 in cell 1112.
    EXPECT_EQ(dialog->parentName(), CString(L"root"));
    EXPECT_EQ(w->GetDlgItemText(D::IDC_UNITS), CString(L"CM"));
    EXPECT_EQ(w->GetDlgItemText(1112), CString(L"12"));
    // The Origin list holds one entry per point of the member; Direction starts at index 1.
    EXPECT_EQ(static_cast<wxChoice*>(w->FindWindow(D::IDC_ORIGIN))->GetCount(),
              static_cast<unsigned>(member.pointCount));
    EXPECT_EQ(static_cast<wxChoice*>(w->FindWindow(D::IDC_DIRECTION))->GetSelection(), 1);
    // The Apply button's id and the shape buttons differ per member, so they are taken from the
    // member's table.
    EXPECT_NE(w->FindWindow(member.applyId), nullptr);
    for (const ProfileShapeButton& b : member.shapeButtons) EXPECT_NE(w->FindWindow(b.id), nullptr);
    expectCellsOverPicture(*w, *dialog);
    gui_test::SaveWindowPng(*w, o.png);
    // Cancel must release the pending-profile slot and the modeless registration, so the next
    // iteration's open finds only the new dialog.
    Click(*w, IDCANCEL);
    EXPECT_EQ(view_test::HeldDialogOf(*view, view_test::HeldDialog::PendingProfile), nullptr);
    EXPECT_FALSE(doc->IsModelessDialogOpen(dialog));
  }
}

// The fields below the picture, made from the rules' field list, sit where
// the dialog has always had them: each box at its place with its label
// just before it (and the rotation's unit just after it) in the keyboard
// order, Origin, Direction, Rotation, X, Y and Name in turn.
TEST_F(GuiProfileDialogs, FieldsBelowThePictureKeepTheirPlacesAndOrder) {
  D* dialog = nullptr;
  ProfileDialogWindow* w = open(C::ExtrudedL, dialog);
  ASSERT_NE(w, nullptr);
  // A field's id, its rect in client coordinates, the text of the label that must come just before
  // it among the children, and that label's position.
  struct Placed {
    int id;
    wxRect box;
    const char* label;
    wxPoint labelAt;
  };
  const Placed placed[] = {
      {D::IDC_ORIGIN, {65, 616, 60, 28}, "Origin", {15, 621}},
      {D::IDC_DIRECTION, {205, 616, 60, 28}, "Direction", {135, 621}},
      {D::IDC_ROTATION, {80, 648, 70, 28}, "Rotation", {15, 653}},
      {D::IDC_X, {210, 648, 85, 28}, "X", {195, 653}},
      {D::IDC_Y, {320, 648, 85, 28}, "Y", {305, 653}},
      {D::IDC_NAME, {50, 688, 110, 28}, "Name", {7, 693}},
  };
  // Copied into a vector to index by position; the child order is the creation order the keyboard
  // order follows.
  const std::vector<wxWindow*> children(w->GetChildren().begin(), w->GetChildren().end());
  // Non-labels give a marker string so a mismatch prints readable text instead of failing a cast.
  const auto text = [](wxWindow* window) {
    auto* label = dynamic_cast<wxStaticText*>(window);
    return label != nullptr ? label->GetLabel().ToStdString() : std::string("(not a label)");
  };
  // Starting at 0 forces the first field to index 1 or later, which also makes children[index - 1]
  // valid for every field.
  std::size_t previous = 0;
  for (const Placed& p : placed) {
    const auto at = std::find(children.begin(), children.end(), w->FindWindow(p.id));
    ASSERT_NE(at, children.end()) << p.label;
    EXPECT_EQ((*at)->GetRect(), p.box) << p.label;
    const auto index = static_cast<std::size_t>(at - children.begin());
    // Strictly rising indices hold the order Origin, Direction, Rotation, X, Y, Name.
    EXPECT_GT(index, previous) << p.label;
    previous = index;
    EXPECT_EQ(text(children[index - 1]), p.label);
    EXPECT_EQ(children[index - 1]->GetPosition(), p.labelAt) << p.label;
  }
  // The unit label follows the rotation box: the box ends at 80 + 70 = 150 and "Deg" sits at x =
  // 155.
  const auto rotation = std::find(children.begin(), children.end(), w->FindWindow(D::IDC_ROTATION));
  ASSERT_NE(rotation + 1, children.end());
  EXPECT_EQ(text(*(rotation + 1)), "Deg");
  EXPECT_EQ((*(rotation + 1))->GetPosition(), wxPoint(155, 653));
  Click(*w, IDCANCEL);
}

TEST_F(GuiProfileDialogs, ExtrudedLTypedAppliedRenamedAndOkReplaysToTheSamePart) {
  D* dialog = nullptr;
  ProfileDialogWindow* w = open(C::ExtrudedL, dialog);
  ASSERT_NE(w, nullptr);
  // Name L1, cell 1112 raised from 12 to 14, X set to 2; button 200 is Apply.
  Type(*w, D::IDC_NAME, "L1");
  Type(*w, 1112, "14");
  Type(*w, D::IDC_X, "2");
  Click(*w, 200);
  // Apply must build without a message box, journal one AddExtrudedL carrying L1, 14 and 2, create
  // L1 and leave the window shown.
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  EXPECT_EQ(journal().back(), "xscn.AddExtrudedL \"root\",\"L1\",14,1,10,1,1,90,0,1,2,0,0,-1");
  EXPECT_NE(doc->model()->findSubSection(L"L1"), nullptr);
  EXPECT_TRUE(w->IsShown());
  // Enter and Escape neither close it nor press a button.
  for (int key : {WXK_RETURN, WXK_ESCAPE}) {
    // A top-level window gets key presses first as wxEVT_CHAR_HOOK, so sending that event imitates
    // the keys; Flush runs anything they queued before the checks.
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = key;
    w->HandleWindowEvent(press);
    gui_test::Flush();
  }
  EXPECT_TRUE(doc->IsModelessDialogOpen(dialog));
  // An unchanged last line shows neither key pressed Apply again.
  EXPECT_EQ(journal().back(), "xscn.AddExtrudedL \"root\",\"L1\",14,1,10,1,1,90,0,1,2,0,0,-1");

  // OK after a rename replaces the part: L1 is deleted first, then L2 is added with the same
  // values, and the dialog leaves the slot.
  Type(*w, D::IDC_NAME, "L2");
  Click(*w, IDOK);
  const std::vector<std::string> all = journal();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2], "xscn.DeleteSubSectionAndChildShapes \"L1\"");
  EXPECT_EQ(all.back(), "xscn.AddExtrudedL \"root\",\"L2\",14,1,10,1,1,90,0,1,2,0,0,-1");
  EXPECT_EQ(doc->model()->findSubSection(L"L1"), nullptr);
  EXPECT_EQ(view_test::HeldDialogOf(*view, view_test::HeldDialog::PendingProfile), nullptr);
  // The live model's shape count, for comparison with the replay.
  const auto pieces = doc->model()->findSubSection(L"L2")->getShapesRecursive()->GetCount();
  // The journal lines are replayed into another document handed to the lambda; it must hold L2
  // with the same shape count and no L1.
  const JournalRunResult result = ReplayJournalLines(all, [&](CXSectionAnalysisDoc& replayed) {
    EXPECT_EQ(replayed.model()->findSubSection(L"L1"), nullptr);
    const CSubSection* l2 = replayed.model()->findSubSection(L"L2");
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->getShapesRecursive()->GetCount(), pieces);
  });
  EXPECT_TRUE(result.ok) << result.lineNumber << ": " << result.line << ": " << result.description;
  // The replay worked on another document, so the test's own is made current again.
  doc->MakeCurrent();
}

// A command, one cell and the text typed into it, and the exact journal line Apply and OK must
// each write.
struct TypedBuild {
  int command;
  int cell;
  const char* value;
  const char* line;
};

// Typed into the I-beam's and the formed C's cells, Apply then OK.
TEST_F(GuiProfileDialogs, IBeamAndFormedCBuildWhatIsTyped) {
  // The I-beam's line has two spaces after AddIBeam; it is compared as an exact string.
  const TypedBuild builds[] = {
      {C::IBeam, 1162, "8", "xscn.AddIBeam  \"root\",\"I1\",12,1,4.5,1,10,1,1,1,90,4.5,1,8,1,1,1,90,0,1,0,0,0,-1,0"},
      {C::FormedC, 1116, "0.5", "xscn.AddFormedC \"root\",\"I1\",12,0.5,10,1,90,10,1,90,0,1,0,0,0"},
  };
  for (const TypedBuild& b : builds) {
    D* dialog = nullptr;
    ProfileDialogWindow* w = open(b.command, dialog);
    ASSERT_NE(w, nullptr);
    Type(*w, D::IDC_NAME, "I1");
    Type(*w, b.cell, b.value);
    Click(*w, 200);
    EXPECT_TRUE(Hooks::messageBoxes().empty());
    EXPECT_EQ(journal().back(), b.line);
    Click(*w, IDOK);
    const std::vector<std::string> all = journal();
    EXPECT_EQ(all[all.size() - 2], "xscn.DeleteSubSectionAndChildShapes \"I1\"");
    EXPECT_EQ(all.back(), b.line);
    EXPECT_NE(doc->model()->findSubSection(L"I1"), nullptr);
    // OK closes the dialog here, unlike Apply, which leaves it open.
    EXPECT_FALSE(doc->IsModelessDialogOpen(dialog));
    // The next member gets a fresh part of the same name.
    doc->DeleteSubSectionAndChildShapes(L"I1");
  }
}

}  // namespace gui_profile_dialogs_test
