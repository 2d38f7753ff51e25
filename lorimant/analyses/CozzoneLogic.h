// The two Cozzone plastic bending dialogs without a window: the symmetric
// form, given the extreme-fibre stress fm and the stress fo (which also
// gives the maximum shear and its margin of safety), and the unsymmetric
// form, given the neutral axis and the allowable compressive strain. Both
// run modally over the current sub-section of their view; the solutions
// are the sub-section's, the dialogs check, journal and show them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "lorimant/view/SectionDialogs.h"
#include "platform/core/CString.h"
#include "platform/core/DataExchange.h"
#include "platform/core/DialogLogic.h"

class CMetal;
class CSubSection;
class ViewContext;
class ViewRedraw;

// What both Cozzone dialogs share: the view and sub-section they act on,
// the unit texts of their labels, their controls while a window shows them,
// the enabled state of those controls (DialogLogic) and the modal run.
class CozzoneDialogLogic : public SectionDialog, public DialogLogic {
 public:
  // Runs the dialog's window modally; returns the id it closed with.
  using ModalRunner = std::function<int(CozzoneDialogLogic&)>;

  // A dialog on the document and model of view, redrawn through redraw.
  CozzoneDialogLogic(UINT templateId, const wchar_t* caption, ViewContext& view, ViewRedraw& redraw);

  UINT templateId() const { return m_templateId; }
  const CString& caption() const { return m_caption; }
  ViewContext& view() const { return m_view; }
  ViewRedraw& redraw() const { return m_redraw; }

  void setSubSection(CSubSection* sub) override;
  void setUnitTexts(const CString& moment, const CString& stress, const CString& modulus,
                    const CString& force) override;
  const CString& momentUnit() const { return m_momentUnit; }
  const CString& stressUnit() const { return m_stressUnit; }
  const CString& forceUnit() const { return m_forceUnit; }

  // A modal dialog is never shown modelessly nor destroyed from outside.
  void show() override {}
  void DestroyWindow() override {}
  // Start-up, then the window's modal run; IDCANCEL without a runner.
  int runModal() override;
  // Sets how the window runs (the program's wx dialog; a test's script).
  void setModalRunner(ModalRunner runner) { m_runner = std::move(runner); }

  // The controls of the window showing the dialog (null: none). Attaching
  // shows the members and the layout in them.
  void attach(CDialogControls* controls);
  CDialogControls* controls() const { return m_controls; }
  // TRUE: the controls into the members; FALSE: the members into the
  // controls. FALSE without controls or when a control was refused.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // A button or list of the template, by control id.
  virtual void OnCommand(UINT id) = 0;

  // True once a solution succeeded and its results are shown.
  bool solved() const { return m_solved; }

  // The principal angle of the current properties is within 0.001 degree
  // of horizontal (an angle that is not a number is not).
  static bool principalAxisHorizontal(const CSubSection& sub);

  // Message texts and captions both dialogs use.
  static constexpr const wchar_t* kPlasticCaption = L"Cozzone Plastic Bending";
  static constexpr const wchar_t* kMethodCaption = L"Cozzone's Method";
  static constexpr const wchar_t* kNoMesh = L"Solution requires a mesh.";
  static constexpr const wchar_t* kNotHorizontal = L"Rotate the section to make a principal axis horizontal";
  static constexpr const wchar_t* kNoEc = L"A definition for Ec is required";
  static constexpr const wchar_t* kNoRambergOsgood =
      L"RambergOsgood material parameters must be defined in the longitudinal direction for both tension and "
      L"compression";

 protected:
  // Sets the members before the window shows them.
  virtual void startUp() = 0;
  CSubSection* subSection() const;
  std::shared_ptr<CMetal> metal() const;
  // After a solution: line journalled; the view redrawn, the results
  // taken, the view fitted to the section and showing the stress
  // contours; the solve-dependent controls on; the members shown.
  void solutionSucceeded(CSubSection& sub, const CString& line);
  // A failed solution: its text shown, no line, the results blank and the
  // solve-dependent controls off; the result display is left alone.
  void solutionFailed(const char* text);
  // The controls that only a solution gives meaning are turned on or off.
  virtual void solveDependents(bool on) = 0;
  // The exchange of a result box id: shown by show once solved, blank
  // before; never read back (reading would round it).
  std::function<void(CDataExchange*)> solvedResult(int id, std::function<void(CDataExchange*)> show) const;
  // Writes line to the journal of the view's document.
  void journal(const CString& line);
  static int message(const wchar_t* text, const wchar_t* caption, UINT type = 0);

  // The results the sub-section kept after the last solution.
  double m_moment = 0.0;
  double m_shearFactor = 0.0;
  double m_tensileStrain = 0.0;
  double m_compressiveStrain = 0.0;
  bool m_solved = false;

 private:
  UINT m_templateId;
  CString m_caption;
  ViewContext& m_view;
  ViewRedraw& m_redraw;
  CString m_subName;
  CString m_momentUnit, m_stressUnit, m_modulusUnit, m_forceUnit;
  CDialogControls* m_controls = nullptr;
  ModalRunner m_runner;
};

// "Cozzone Plastic Bending Analysis" (template 175): a section symmetric
// about its horizontal principal axis, tension on top.
class CozzoneLogic : public CozzoneDialogLogic {
 public:
  enum {
    IDD = 175,
    IDC_FO_SOURCE = 1751,
    IDC_FO = 1752,
    IDC_FM_SOURCE = 1753,
    IDC_FM = 1754,
    IDC_SOLVE = 1755,
    IDC_MOMENT = 1756,
    IDC_SHEAR_FACTOR = 1757,
    IDC_V = 1758,
    IDC_B = 1759,
    IDC_MAX_SHEAR = 1760,
    IDC_SHEAR = 1761,
    IDC_MS = 1762,
    IDC_CLOSE = 1763,
  };
  // Entries of the fo source.
  enum FoSource { kFoTension, kFoCompression, kFoGiven };
  // Entries of the fm source.
  enum FmSource { kFmFty, kFmFtu, kFmFcy, kFmFcu, kFmUser };

  static const std::vector<CString>& foSources();
  static const std::vector<CString>& fmSources();
  static constexpr const wchar_t* kDirections =
      L"DIRECTIONS:  Rotate the section such that the principal axis of interest is horizontal.   Tension is "
      L"assumed to occur on the top portion.   The section need NOT  be symmetric";
  static constexpr const wchar_t* kSolveTooltip = L"Compute  effective Mc/I, and moments for a given stress level";

  CozzoneLogic(ViewContext& view, ViewRedraw& redraw);
  // The same with the services taken from the joined set (the dialog factory's).
  explicit CozzoneLogic(SectionViewServices& services);

  // The stresses (read fo first, then fm, then V and b), the results
  // (shown once solved, blank before, never read back) and the shear's
  // inputs and results.
  void DescribeFields(DialogFields& f) override;
  void OnCommand(UINT id) override;

  // The fm source changed: an allowable of the metal fills fm and locks
  // its box; "User Defined" unlocks it.
  void OnFmSourceChanged();
  // The fo source changed: the fo box is open only for a given fo.
  void OnFoSourceChanged();
  // Checks the inputs and the section (the first refusal is shown and
  // ends it), takes or computes fo, solves, journals and shows the results.
  // A failed solution is shown; it leaves blank results and no line.
  void OnSolve();
  // The shear of the last solution for V and b, journalled, and its margin
  // against the metal's shear ultimate when that is above 0.
  void OnComputeMaxShear();
  // Result display off, view redrawn, dialog ended.
  void OnClose();

  double m_fm = 0.0;
  double m_fo = 0.0;
  int m_foSource = kFoTension;
  int m_fmSource = kFmUser;
  double m_V = 0.0;
  double m_b = 0.0;
  double m_shear = 0.0;
  double m_MS = 0.0;
  // The single metal's ultimate strain, read at start-up.
  double m_ultimateStrain = 0.0;

 protected:
  void startUp() override;
  // Cozzone's solution of the sub-section for fm and fo.
  virtual void solve(CSubSection& sub);
  // Compute Max Shear; a new solution also zeroes the shear and its margin.
  void solveDependents(bool on) override;

 private:
  bool refused(CSubSection& sub);
  bool takeFo(CSubSection& sub);
};

// "Cozzone Plastic Bending Analysis for Unsymmetric Sections" (template
// 1402): the neutral axis at a given height and the allowable compressive
// strain.
class CozzoneUnsymmetricLogic : public CozzoneDialogLogic {
 public:
  enum {
    IDD = 1402,
    IDC_Y = 1411,
    IDC_STRAIN = 1412,
    IDC_SOLVE = 1413,
    IDC_MOMENT = 1414,
    IDC_SHEAR_FACTOR = 1415,
    IDC_TENSILE = 1416,
    IDC_COMPRESSIVE = 1417,
    IDC_CLOSE = 1418,
  };
  // The controls that only a solution fills.
  static constexpr int kResultIds[] = {IDC_MOMENT, IDC_SHEAR_FACTOR, IDC_TENSILE, IDC_COMPRESSIVE};

  CozzoneUnsymmetricLogic(ViewContext& view, ViewRedraw& redraw);
  // The same with the services taken from the joined set (the dialog factory's).
  explicit CozzoneUnsymmetricLogic(SectionViewServices& services);

  // The inputs, and the results: shown once solved (blank before), never
  // read back.
  void DescribeFields(DialogFields& f) override;
  void OnCommand(UINT id) override;
  // Refuses (in order) several materials, no mesh, a principal axis that is
  // not horizontal, missing Ramberg-Osgood values and no Ec; then solves,
  // journals and shows. A failed solution is shown and leaves blank results.
  void OnSolve();

  double m_y = 0.0;
  double m_strain = 0.0;

 protected:
  // Fresh properties; Y at the elastic centroid, the strain the metal's
  // maximum tensile strain; the results off.
  void startUp() override;
  // The result boxes.
  void solveDependents(bool on) override;
};
