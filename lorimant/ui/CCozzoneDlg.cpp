// The windows of the Cozzone plastic bending dialogs.
#include "lorimant/ui/CCozzoneDlg.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "lorimant/ui/CQHTDialogEx.h"
#include "lorimant/ui/DialogSizers.h"
#include "lorimant/ui/ExceptionReport.h"
#include "lorimant/view/SectionDialogs.h"

namespace {

// This is the least width of each row's control; widenToTheirTexts can grow a box past it when its
// text needs more.
constexpr int kCozzoneNumberWidth = 130;
constexpr int kDirectionsWidth = 420;

// Eats Enter and Escape before the dialog sees them.
class KeySwallower : public wxEvtHandler {
 public:
  // The char hook comes to this pushed handler before the key reaches the focused control and the
  // dialog's buttons.
  KeySwallower() { Bind(wxEVT_CHAR_HOOK, &KeySwallower::onKey, this); }

 private:
  void onKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Not calling Skip drops Escape and both Enter keys, so neither Cancel nor the default button
    // fires; all other keys go on.
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return;
    event.Skip();
  }
};

wxFlexGridSizer* cozzoneColumns() { return ThreeColumnGrid(4); }

wxSizer* grouped(wxWindow* parent, const char* title, wxSizer* inside) { return TitledGroup(parent, title, inside, 4); }

// Widens each text box in window (its groups' included) to show its whole
// text: a value shown with all its digits, such as the strain at Ftu, is
// wider than a box's least width. True when a box was widened.
bool widenToTheirTexts(wxWindow& window) {
  bool widened = false;
  for (wxWindow* child : window.GetChildren()) {
    if (auto* box = dynamic_cast<wxTextCtrl*>(child)) {
      // GetSizeFromText gives the width the box needs to show its current value, its margins
      // included.
      const int needed = box->GetSizeFromText(box->GetValue()).x;
      if (needed > box->GetMinSize().x) {
        box->SetMinSize(wxSize(needed, -1));
        widened = true;
      }
    }
    // Every child is searched, so boxes inside groups are found. The call sits on the left so that
    // || never skips it once a box was widened.
    widened = widenToTheirTexts(*child) || widened;
  }
  return widened;
}

}  // namespace

// ---- what both windows share ----

CozzoneWindow::CozzoneWindow(CozzoneDialogLogic& logic, wxWindow* parent)
    : AttachedWindow(&logic, logic.templateId(), parent, wxString(logic.caption().GetString())) {}

// The rules are told to forget the window only if they still hold this one, so a window attached
// since then stays attached.
CozzoneWindow::~CozzoneWindow() {
  CozzoneDialogLogic& rules = logic();
  detach();
  if (rules.controls() == this) rules.attach(nullptr);
}

BOOL CozzoneWindow::OnInitDialog() {
  // Attaching hands the rules the controls and fills them, so the widening next measures the start
  // values.
  logic().attach(this);
  // The window is sized to its controls after this: the start values fit.
  widenToTheirTexts(*this);
  // The toolkit knows a box's own margins only once it is on the screen:
  // a box found short then is widened, and the window with it.
  if (!m_widensWhenShown) {
    // The flag keeps a repeated OnInitDialog from binding the show handler twice.
    m_widensWhenShown = true;
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
      event.Skip();
      // Only when the window appears and a box grew are the size hints redone, so the window grows
      // to fit.
      if (event.IsShown() && widenToTheirTexts(*this) && GetSizer() != nullptr) {
        GetSizer()->SetSizeHints(this);
        Layout();
      }
    });
  }
  return TRUE;
}

void CozzoneWindow::OnCancel() {
  CozzoneDialogLogic& rules = logic();
  // Escape and the close box become the rules' command for the subclass's Close button, so the
  // rules decide how the dialog ends.
  const UINT id = static_cast<UINT>(closeId());
  RunGuarded([&rules, id] { rules.OnCommand(id); });
}

void CozzoneWindow::BindCommand(int id) {
  auto run = [this, id](wxCommandEvent&) {
    CozzoneDialogLogic& rules = logic();
    RunGuarded([&rules, id] { rules.OnCommand(static_cast<UINT>(id)); });
  };
  // The same handler serves a button and a choice with this id, so picking in a choice runs the
  // command as a click does.
  Bind(wxEVT_BUTTON, run, id);
  Bind(wxEVT_CHOICE, run, id);
}

wxWindow* CozzoneWindow::AddRow(wxSizer* grid, int id) {
  const FieldWindows field = MakeField(id);
  grid->Add(field.label, 0, wxALIGN_CENTER_VERTICAL);
  // The control gets the least width and the row's stretch; the label and unit keep their own
  // sizes.
  field.control->SetMinSize(wxSize(kCozzoneNumberWidth, -1));
  grid->Add(field.control, 1, wxEXPAND);
  grid->Add(field.unit, 0, wxALIGN_CENTER_VERTICAL);
  return field.control;
}

void CozzoneWindow::layoutChanged() {
  // Ids with no window are skipped; each control found takes the enabled state of the rules'
  // layout.
  for (int id : switchedIds())
    if (wxWindow* control = FindWindow(id)) control->Enable(logic().layout().enabled(id));
}

// ---- the symmetric dialog ----

CCozzoneDlg::CCozzoneDlg(CozzoneLogic& logic, wxWindow* parent) : CozzoneWindow(logic, parent) {}

CCozzoneDlg::~CCozzoneDlg() {
  // PopEventHandler(true) also deletes the KeySwallower that CreateControls pushed.
  if (m_swallowing) PopEventHandler(true);
}

std::vector<int> CCozzoneDlg::switchedIds() const {
  return {CozzoneLogic::IDC_FO, CozzoneLogic::IDC_FM, CozzoneLogic::IDC_MAX_SHEAR};
}

void CCozzoneDlg::CreateControls() {
  // It is pushed on the dialog here, so Enter and Escape are eaten from the start; the flag tells
  // the destructor to pop it.
  PushEventHandler(new KeySwallower);
  m_swallowing = true;
  auto* directions = new wxStaticText(this, wxID_ANY, wxString(CozzoneLogic::kDirections));
  // The directions wrap at kDirectionsWidth pixels instead of stretching the dialog as one line.
  directions->Wrap(kDirectionsWidth);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(AddButton(CozzoneLogic::IDC_CLOSE, "Close"), 0, wxALL, 4);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(directions, 0, wxEXPAND | wxALL, 8);
  all->Add(makeInputs(), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  all->Add(makeResults(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  all->Add(makeShear(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  all->Add(buttons, 0, wxEXPAND | wxALL, 4);
  SetSizer(all);
  // Only these ids run commands through the rules.
  for (int id : {CozzoneLogic::IDC_FM_SOURCE, CozzoneLogic::IDC_FO_SOURCE, CozzoneLogic::IDC_SOLVE,
                 CozzoneLogic::IDC_MAX_SHEAR, CozzoneLogic::IDC_CLOSE})
    BindCommand(id);
}

wxSizer* CCozzoneDlg::makeInputs() {
  using L = CozzoneLogic;
  auto* grid = cozzoneColumns();
  for (int id : {L::IDC_FM_SOURCE, L::IDC_FM, L::IDC_FO_SOURCE, L::IDC_FO}) AddRow(grid, id);
  wxButton* solve = AddButton(L::IDC_SOLVE, "Solve");
  solve->SetToolTip(wxString(L::kSolveTooltip));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxEXPAND);
  column->Add(solve, 0, wxALIGN_RIGHT | wxTOP, 4);
  return grouped(this, "Stresses", column);
}

wxSizer* CCozzoneDlg::makeResults() {
  using L = CozzoneLogic;
  auto* grid = cozzoneColumns();
  for (int id : {L::IDC_MOMENT, L::IDC_SHEAR_FACTOR}) AddRow(grid, id);
  return grouped(this, "Results", grid);
}

// V and B sit above the button and shear and MS below it, each pair in its own grid so the button
// sits between them.
wxSizer* CCozzoneDlg::makeShear() {
  using L = CozzoneLogic;
  auto* grid = cozzoneColumns();
  for (int id : {L::IDC_V, L::IDC_B}) AddRow(grid, id);
  auto* outputs = cozzoneColumns();
  for (int id : {L::IDC_SHEAR, L::IDC_MS}) AddRow(outputs, id);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxEXPAND);
  column->Add(AddButton(L::IDC_MAX_SHEAR, "Compute Max Shear"), 0, wxALIGN_RIGHT | wxTOP | wxBOTTOM, 4);
  column->Add(outputs, 0, wxEXPAND);
  return grouped(this, "Maximum Shear", column);
}

// ---- the unsymmetric dialog ----

CCozzoneGivenCmpStrain::CCozzoneGivenCmpStrain(CozzoneUnsymmetricLogic& logic, wxWindow* parent)
    : CozzoneWindow(logic, parent) {}

std::vector<int> CCozzoneGivenCmpStrain::switchedIds() const {
  const auto& ids = CozzoneUnsymmetricLogic::kResultIds;
  return std::vector<int>(std::begin(ids), std::end(ids));
}

void CCozzoneGivenCmpStrain::CreateControls() {
  using U = CozzoneUnsymmetricLogic;
  // The inputs and the results, each a titled group.
  const std::vector<wxSizer*> groups = MakeFieldGroups(kCozzoneNumberWidth);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(AddButton(U::IDC_SOLVE, "Solve"), 0, wxALL, 4);
  buttons->AddStretchSpacer();
  buttons->Add(AddButton(U::IDC_CLOSE, "Close"), 0, wxALL, 4);
  auto* all = new wxBoxSizer(wxVERTICAL);
  // at() throws rather than reading past the end if fewer than two groups come back.
  all->Add(groups.at(0), 0, wxEXPAND | wxALL, 6);
  all->Add(groups.at(1), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  all->Add(buttons, 0, wxEXPAND | wxALL, 4);
  SetSizer(all);
  for (int id : {U::IDC_SOLVE, U::IDC_CLOSE}) BindCommand(id);
}

// ---- makers ----

void RegisterCozzoneDialogs(SectionDialogFactory& factory) {
  // Each maker builds the rules and gives them a runner. The runner makes the window on the stack
  // over the view's parent and returns DoModal's result, so the window lives only while it runs.
  factory.registerMaker(SectionDialogKind::Cozzone, [](SectionViewServices& view) -> std::unique_ptr<SectionDialog> {
    auto dialog = std::make_unique<CozzoneLogic>(view);
    dialog->setModalRunner([](CozzoneDialogLogic& logic) {
      CCozzoneDlg window(static_cast<CozzoneLogic&>(logic), CQHTDialogEx::ParentFor(logic.view()));
      return static_cast<int>(window.DoModal());
    });
    return dialog;
  });
  factory.registerMaker(SectionDialogKind::CozzoneUnsymmetric,
                        [](SectionViewServices& view) -> std::unique_ptr<SectionDialog> {
                          auto dialog = std::make_unique<CozzoneUnsymmetricLogic>(view);
                          dialog->setModalRunner([](CozzoneDialogLogic& logic) {
                            // The cast relies on the runner being called with the rules it was set
                            // on.
                            CCozzoneGivenCmpStrain window(static_cast<CozzoneUnsymmetricLogic&>(logic),
                                                          CQHTDialogEx::ParentFor(logic.view()));
                            return static_cast<int>(window.DoModal());
                          });
                          return dialog;
                        });
}
