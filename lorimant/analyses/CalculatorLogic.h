// The three small calculators of the section view without a window: the
// stress of the current sub-section's single metal at a strain on its
// Ramberg-Osgood curve, a force pair in an axis system turned by an angle,
// and a force or moment split into its X and Y parts. None journals; the
// two force calculators touch no model data.
#pragma once

#include "lorimant/dialogs/ModelessDialogLogic.h"

// A pair of force (or moment) components.
struct ForceComponents {
  double x = 0.0;
  double y = 0.0;
};

// (fx, fy) in the axis system turned by deg degrees:
// x' = cos t fx - sin t fy, y' = sin t fx + cos t fy.
ForceComponents ForceRotation(double fx, double fy, double deg);
// The X and Y parts of magnitude at deg degrees: cos t m, sin t m.
ForceComponents ForceProjection(double magnitude, double deg);

// "Ramberg Osgood Stress Given Strain" (template 196).
class RambergOsgoodStressLogic : public ModelessDialogLogic {
 public:
  enum { IDD = 196, IDC_STRAIN = 1961, IDC_STRESS = 1962, IDC_SOLVE = 1963 };
  static constexpr const wchar_t* kSolveTooltip =
      L"Given a strain, using the Ramberg Osgood equation, solve for stress";

  explicit RambergOsgoodStressLogic(ViewContext& view);

  // The inputs, then the results (read-only, with their units).
  void DescribeFields(DialogFields& f) override;
  // Enter does nothing; Solve is a button of its own.
  void OnOK() override {}
  void OnCommand(UINT id) override;
  // Refuses a metal without Ramberg-Osgood values; warns (and goes on)
  // when tension and compression yields and ultimates are not all there;
  // a failed solution is shown and keeps the stress.
  void OnSolve();

  double m_strain = 0.0;
  double m_stress = 0.0;
};

// "Change Forces Axis System" (template 188).
class ForceConversionLogic : public ModelessDialogLogic {
 public:
  enum {
    IDD = 188,
    IDC_FX = 1881,
    IDC_FY = 1882,
    IDC_ANGLE = 1883,
    IDC_FX_OUT = 1884,
    IDC_FY_OUT = 1885,
    IDC_CONVERT = 1886
  };
  static constexpr const wchar_t* kConvertTooltip = L"Rotate the axis system of the forces\n Rotate Forces";

  explicit ForceConversionLogic(ViewContext& view);

  // The inputs, then the results (read-only, with their units).
  void DescribeFields(DialogFields& f) override;
  void OnOK() override {}
  // Convert: the inputs rotated into the outputs.
  void OnCommand(UINT id) override;

  double m_fx = 0.0, m_fy = 0.0, m_angle = 0.0;
  double m_fxOut = 0.0, m_fyOut = 0.0;
};

// "Project Force or Moment Onto Axes" (template 194).
class ProjectForceLogic : public ModelessDialogLogic {
 public:
  enum { IDD = 194, IDC_MAGNITUDE = 1941, IDC_ANGLE = 1942, IDC_FX = 1943, IDC_FY = 1944, IDC_PROJECT = 1945 };
  static constexpr const wchar_t* kProjectTooltip =
      L"Project the force or moment  given at a angle onto the X and Y axes.";

  explicit ProjectForceLogic(ViewContext& view);

  // The inputs, then the results (read-only, with their units).
  void DescribeFields(DialogFields& f) override;
  void OnOK() override {}
  // Project: the magnitude split into the outputs.
  void OnCommand(UINT id) override;

  double m_magnitude = 0.0, m_angle = 0.0;
  double m_fx = 0.0, m_fy = 0.0;
};
