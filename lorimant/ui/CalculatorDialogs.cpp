// The windows of the three calculators.
#include "lorimant/ui/CalculatorDialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "lorimant/view/SectionDialogs.h"
#include "lorimant/view/services/ServiceParts.h"

namespace {

// Wide enough for a double of 17 significant digits with its sign and exponent.
constexpr int kCalculatorBoxWidth = 200;

// A maker of a calculator of logic type Logic shown in window type Window.
template <class Logic, class Window>
SectionDialogFactory::Maker calculatorMaker() {
  // Each call makes a fresh Logic from the view's context and gives it a maker for its window.
  return [](SectionViewServices& view) -> std::unique_ptr<SectionDialog> {
    auto dialog = std::make_unique<Logic>(ContextOf(view));
    // The parent is looked up once, when the dialog is made, and kept by the window maker.
    wxWindow* parent = CQHTDialogEx::ParentFor(dialog->view());
    dialog->setWindowMaker([parent](ModelessDialogLogic& logic) -> DialogWindow* {
      // The cast holds because this maker is set only on the Logic object made just above.
      return new Window(static_cast<Logic&>(logic), parent);
    });
    return dialog;
  };
}

}  // namespace

// The label and tooltip pointers are stored, not copied, so they must outlive the window; here
// they are literals and the rules' tooltip constants.
CalculatorWindow::CalculatorWindow(ModelessDialogLogic& logic, wxWindow* parent, int actionId, const char* actionLabel,
                                   const wchar_t* tooltip)
    : CQHTDialogEx(logic, parent), m_actionId(actionId), m_actionLabel(actionLabel), m_tooltip(tooltip) {}

void CalculatorWindow::CreateControls() {
  // Only the first field group is laid out, as rows at the calculator box width.
  wxSizer* grid = MakeFieldGroups(kCalculatorBoxWidth).at(0);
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
  // Only the action button is bound to the rules here; Close uses the IDCANCEL id.
  BindCommand(m_actionId);
}

CRambergOsgoodStressDlg::CRambergOsgoodStressDlg(RambergOsgoodStressLogic& logic, wxWindow* parent)
    : CalculatorWindow(logic, parent, RambergOsgoodStressLogic::IDC_SOLVE, "Solve",
                       RambergOsgoodStressLogic::kSolveTooltip) {}

CForceConversion::CForceConversion(ForceConversionLogic& logic, wxWindow* parent)
    : CalculatorWindow(logic, parent, ForceConversionLogic::IDC_CONVERT, "Convert",
                       ForceConversionLogic::kConvertTooltip) {}

CProjectDlg::CProjectDlg(ProjectForceLogic& logic, wxWindow* parent)
    : CalculatorWindow(logic, parent, ProjectForceLogic::IDC_PROJECT, "Project", ProjectForceLogic::kProjectTooltip) {}

// Each of the three dialog kinds gets its own pairing of rules type and window type.
void RegisterCalculatorDialogs(SectionDialogFactory& factory) {
  factory.registerMaker(SectionDialogKind::RambergOsgoodStress,
                        calculatorMaker<RambergOsgoodStressLogic, CRambergOsgoodStressDlg>());
  factory.registerMaker(SectionDialogKind::ForceConversion, calculatorMaker<ForceConversionLogic, CForceConversion>());
  factory.registerMaker(SectionDialogKind::ProjectForce, calculatorMaker<ProjectForceLogic, CProjectDlg>());
}
