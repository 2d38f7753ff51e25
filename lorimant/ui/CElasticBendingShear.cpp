// The window of the elastic bending shear dialog.
#include "lorimant/ui/CElasticBendingShear.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "lorimant/analyses/BendingDialogLogic.h"
#include "lorimant/ui/DialogSizers.h"
#include "lorimant/ui/ExceptionReport.h"

namespace {

using S = BendingShearLogic;

// This is the least width of the box, shape and fastener number fields; the corner fields use
// kCornerWidth.
constexpr int kShearNumberWidth = 110;
constexpr int kCornerWidth = 80;
// The groups of the rules' fields: the corners, the box's, the shape's, the fastener's.
constexpr size_t kCornerFields = 0, kBoxFields = 1, kShapeFields = 2, kFastenerFields = 3;

}  // namespace

CElasticBendingShear::CElasticBendingShear(BendingShearLogic& logic, wxWindow* parent) : CQHTDialogEx(logic, parent) {}

// The three titled groups stack above a Close button pushed to the right, which carries IDCANCEL.
void CElasticBendingShear::CreateControls() {
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(makeBox(), 0, wxEXPAND | wxALL, 4);
  all->Add(makeShape(), 0, wxEXPAND | wxALL, 4);
  all->Add(makeFastener(), 0, wxEXPAND | wxALL, 4);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(AddButton(IDCANCEL, "Close"), 0, wxALL, 4);
  all->Add(buttons, 0, wxEXPAND);
  SetSizer(all);
  // bindEvents runs last, once every control it names exists.
  bindEvents();
}

wxSizer* CElasticBendingShear::makeBox() {
  // The corner fields come above Compute, and the box's fields below it at the wider width.
  wxSizer* corners = MakeFieldGroupAt(kCornerFields, kCornerWidth);
  wxSizer* grid = MakeFieldGroupAt(kBoxFields, kShearNumberWidth);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(corners, 0, wxBOTTOM, 4);
  column->Add(AddButton(S::IDC_COMPUTE, "Compute Q and Stress"), 0, wxBOTTOM, 4);
  column->Add(grid, 0, wxEXPAND);
  return TitledGroup(this, "Box Area", column);
}

wxSizer* CElasticBendingShear::makeShape() {
  return TitledGroup(this, "Shape Picked in the View", MakeFieldGroupAt(kShapeFields, kShearNumberWidth));
}

wxSizer* CElasticBendingShear::makeFastener() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(MakeFieldGroupAt(kFastenerFields, kShearNumberWidth), 0, wxEXPAND | wxBOTTOM, 4);
  column->Add(AddButton(S::IDC_APPLIED, "Applied Force"), 0);
  return TitledGroup(this, "Weld or Fastener Load", column);
}

void CElasticBendingShear::bindEvents() {
  for (int id : {S::IDC_COMPUTE, S::IDC_APPLIED}) BindCommand(id);
  // Typing V clears the results (the exchange's ChangeValue sends no event).
  Bind(
      wxEVT_TEXT,
      [this](wxCommandEvent& event) {
        // shear() may be null, and then nothing runs. The event is skipped on either way, so the
        // box still takes its text.
        if (BendingShearLogic* s = shear()) RunGuarded([s] { s->shearForceChanged(); });
        event.Skip();
      },
      S::IDC_V);
  // Focus on any of these boxes tells the rules that this box now waits for a pick in the view.
  for (int id : {S::IDC_XMIN, S::IDC_YMIN, S::IDC_XMAX, S::IDC_YMAX, S::IDC_B, S::IDC_SPACING, S::IDC_V, S::IDC_WIDTH})
    BindFocus(id, wxEVT_SET_FOCUS, [this, id] { shear()->boxFocused(id); });
}

void UseElasticBendingShearWindow(BendingDialogLogic& bending) {
  // The bending rules are kept by pointer, and each call reads their window at that moment as the
  // parent. A window that is not a wxWindow gives a null parent.
  BendingDialogLogic* owner = &bending;
  bending.setBendingShearWindowMaker([owner](ModelessDialogLogic& logic) -> DialogWindow* {
    // Over the bending dialog's window, its owner.
    auto* parent = dynamic_cast<wxWindow*>(owner->window());
    // The cast relies on the maker being called only with bending-shear rules.
    return new CElasticBendingShear(static_cast<BendingShearLogic&>(logic), parent);
  });
}
