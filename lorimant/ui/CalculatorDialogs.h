// The windows of the three calculators of the section view: the
// Ramberg-Osgood stress at a strain, the force rotation and the force
// projection, built in code over their rules
// (lorimant/analyses/CalculatorLogic.h), and their makers.
#pragma once

#include "lorimant/analyses/CalculatorLogic.h"
#include "lorimant/ui/CQHTDialogEx.h"

class SectionDialogFactory;

// A calculator window: its rules' fields as rows of label, number box and
// unit, the action button with its tooltip, and Close.
class CalculatorWindow : public CQHTDialogEx {
 public:
  // The window of logic with its action button.
  CalculatorWindow(ModelessDialogLogic& logic, wxWindow* parent, int actionId, const char* actionLabel,
                   const wchar_t* tooltip);

 protected:
  void CreateControls() override;

 private:
  int m_actionId;
  const char* m_actionLabel;
  const wchar_t* m_tooltip;
};

// "Ramberg Osgood Stress Given Strain" (template 196).
class CRambergOsgoodStressDlg : public CalculatorWindow {
 public:
  CRambergOsgoodStressDlg(RambergOsgoodStressLogic& logic, wxWindow* parent);
};

// "Change Forces Axis System" (template 188).
class CForceConversion : public CalculatorWindow {
 public:
  CForceConversion(ForceConversionLogic& logic, wxWindow* parent);
};

// "Project Force or Moment Onto Axes" (template 194).
class CProjectDlg : public CalculatorWindow {
 public:
  CProjectDlg(ProjectForceLogic& logic, wxWindow* parent);
};

// Registers the makers of the three calculators, with their windows, in factory.
void RegisterCalculatorDialogs(SectionDialogFactory& factory);
