// The unit-system dialog's window.
#include "lorimant/ui/CUnits.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

CUnits::CUnits(wxWindow* parent) : HeldRulesWindow(CUnitsLogic::IDD, parent, "Units") {}

void CUnits::CreateControls() {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Units");
  wxWindow* box = group->GetStaticBox();
  // Both radio buttons are children of the group's static box, so they sit inside its frame as one
  // group.
  group->Add(AddRadio(CUnitsLogic::IDC_SI, "SI (cm,kPa)", true, box), 0, wxALL, 5);
  group->Add(AddRadio(CUnitsLogic::IDC_USCS, "USCS (in,lbf)", false, box), 0, wxALL, 5);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(group, 1, wxEXPAND | wxALL, 10);
  // OK sits beside the group, top-aligned, with an 18-pixel top margin so it lines up below the
  // box's caption.
  top->Add(AddButton(IDOK, "OK"), 0, wxALIGN_TOP | wxTOP | wxRIGHT, 18);
  SetDefaultButton(IDOK);
  SetSizer(top);
}

void CUnits::OnOK() {
  // The dialog stays open when the data exchange fails or when the rules report that no unit
  // system is selected, and closes with IDOK only when both checks pass.
  if (UpdateData(TRUE) && logic().SelectionMade()) EndDialog(IDOK);
}
