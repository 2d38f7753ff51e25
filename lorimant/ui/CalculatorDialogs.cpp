// The windows of the three calculators.
#include "lorimant/ui/CalculatorDialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "analysis/model/EUnitSystem.h"
#include "analysis/model/Globals.h"
#include "lorimant/view/SectionDialogs.h"
#include "lorimant/view/services/ServiceParts.h"

namespace {

// Wide enough for a double of 17 significant digits with its sign and exponent.
constexpr int kCalculatorBoxWidth = 200;

// The unit of a stress in the document's unit system.
const char* StressUnit() { return gUnitSystem == SI ? "kPa" : "psi"; }

// A maker of a calculator of logic type Logic shown in window type Window.
template <class Logic, class Window>
SectionDialogFactory::Maker calculatorMaker() {
  return [](SectionViewServices& view) -> std::unique_ptr<SectionDialog> {
    auto dialog = std::make_unique<Logic>(ContextOf(view));
    wxWindow* parent = CQHTDialogEx::ParentFor(dialog->view());
    dialog->setWindowMaker([parent](ModelessDialogLogic& logic) -> DialogWindow* {
      return new Window(static_cast<Logic&>(logic), parent);
    });
    return dialog;
  };
}

}  // namespace

CalculatorWindow::CalculatorWindow(ModelessDialogLogic& logic, wxWindow* parent, std::vector<Row> rows, int actionId,
                                   const char* actionLabel, const wchar_t* tooltip)
    : CQHTDialogEx(logic, parent),
      m_rows(std::move(rows)),
      m_actionId(actionId),
      m_actionLabel(actionLabel),
      m_tooltip(tooltip) {}

void CalculatorWindow::CreateControls() {
  auto* grid = new wxFlexGridSizer(3, wxSize(6, 4));
  grid->AddGrowableCol(1);
  for (const Row& r : m_rows) {
    grid->Add(new wxStaticText(this, wxID_ANY, r.label), 0, wxALIGN_CENTER_VERTICAL);
    wxTextCtrl* box = AddEdit(r.id, r.readOnly ? wxTE_READONLY : 0);
    box->SetMinSize(wxSize(kCalculatorBoxWidth, -1));
    grid->Add(box, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, r.unit), 0, wxALIGN_CENTER_VERTICAL);
  }
  wxButton* action = AddButton(m_actionId, m_actionLabel);
  action->SetToolTip(wxString(m_tooltip));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(action, 0, wxALL, 4);
  buttons->AddStretchSpacer();
  buttons->Add(AddButton(IDCANCEL, "Close"), 0, wxALL, 4);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(grid, 0, wxEXPAND | wxALL, 8);
  all->Add(buttons, 0, wxEXPAND | wxALL, 4);
  SetSizer(all);
  BindCommand(m_actionId);
}

CRambergOsgoodStressDlg::CRambergOsgoodStressDlg(RambergOsgoodStressLogic& logic, wxWindow* parent)
    : CalculatorWindow(logic, parent,
                       {{RambergOsgoodStressLogic::IDC_STRAIN, "Strain"},
                        {RambergOsgoodStressLogic::IDC_STRESS, "Stress", StressUnit(), true}},
                       RambergOsgoodStressLogic::IDC_SOLVE, "Solve", RambergOsgoodStressLogic::kSolveTooltip) {}

CForceConversion::CForceConversion(ForceConversionLogic& logic, wxWindow* parent)
    : CalculatorWindow(logic, parent,
                       {{ForceConversionLogic::IDC_FX, "Fx"},
                        {ForceConversionLogic::IDC_FY, "Fy"},
                        {ForceConversionLogic::IDC_ANGLE, "Axis System Rotation", "Deg"},
                        {ForceConversionLogic::IDC_FX_OUT, "Fx'", "", true},
                        {ForceConversionLogic::IDC_FY_OUT, "Fy'", "", true}},
                       ForceConversionLogic::IDC_CONVERT, "Convert", ForceConversionLogic::kConvertTooltip) {}

CProjectDlg::CProjectDlg(ProjectForceLogic& logic, wxWindow* parent)
    : CalculatorWindow(logic, parent,
                       {{ProjectForceLogic::IDC_MAGNITUDE, "Magnitude"},
                        {ProjectForceLogic::IDC_ANGLE, "Angle (deg)"},
                        {ProjectForceLogic::IDC_FX, "Fx", "", true},
                        {ProjectForceLogic::IDC_FY, "Fy", "", true}},
                       ProjectForceLogic::IDC_PROJECT, "Project", ProjectForceLogic::kProjectTooltip) {}

void RegisterCalculatorDialogs(SectionDialogFactory& factory) {
  factory.registerMaker(SectionDialogKind::RambergOsgoodStress,
                        calculatorMaker<RambergOsgoodStressLogic, CRambergOsgoodStressDlg>());
  factory.registerMaker(SectionDialogKind::ForceConversion, calculatorMaker<ForceConversionLogic, CForceConversion>());
  factory.registerMaker(SectionDialogKind::ProjectForce, calculatorMaker<ProjectForceLogic, CProjectDlg>());
}
