// The unsymmetric Cozzone dialog's rules.
#include <cmath>
#include <functional>
#include <stdexcept>

#include "analysis/model/CMetal.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/analyses/CozzoneLogic.h"
#include "lorimant/view/services/ServiceParts.h"

#include "analysis/model/JournalNumber.h"
#include "platform/core/Hooks.h"

namespace {

using D = CozzoneDialogLogic;

// The refusals of Solve, in the order they are tested.
struct UnsymmetricRefusal {
  // The test a refusal runs on the sub-section; true stops Solve and shows text under caption.
  bool (*refused)(const CSubSection& sub);
  const wchar_t* text;
  const wchar_t* caption;
};

// OnSolve tests these in array order and stops at the first that refuses, so one attempt shows at
// most one message; the last test is written as !(Ec >= 0.0), so a NaN Ec is refused as well as a
// negative one.
const UnsymmetricRefusal kUnsymmetricRefusals[] = {
    {[](const CSubSection& s) { return !s.isSingleMaterial(); },
     L"Cozzone's method does not apply to sections with multiple materials", D::kMethodCaption},
    {[](const CSubSection& s) { return !s.isMeshed(); }, D::kNoMesh, D::kPlasticCaption},
    {[](const CSubSection& s) { return !D::principalAxisHorizontal(s); }, D::kNotHorizontal, D::kPlasticCaption},
    {[](const CSubSection& s) { return !s.isRambergOsgoodParametersDefined(); }, D::kNoRambergOsgood,
     D::kMethodCaption},
    {[](const CSubSection& s) { return !(s.singleMaterial()->Ec >= 0.0); }, D::kNoEc, D::kPlasticCaption},
};

}  // namespace

// Takes the context and redraw parts out of services and hands them to the other constructor.
CozzoneUnsymmetricLogic::CozzoneUnsymmetricLogic(SectionViewServices& services)
    : CozzoneUnsymmetricLogic(ContextOf(services), RedrawOf(services)) {}

CozzoneUnsymmetricLogic::CozzoneUnsymmetricLogic(ViewContext& view, ViewRedraw& redraw)
    : CozzoneDialogLogic(IDD, L"Cozzone Plastic Bending Analysis for Unsymmetric Sections", view, redraw) {}

// Puts the dialog back to unsolved with its result controls disabled, then refills both inputs
// with defaults; without a sub-section the inputs keep whatever they held.
void CozzoneUnsymmetricLogic::startUp() {
  m_solved = false;
  solveDependents(false);
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  // The properties are recomputed first, so the neutral-axis coordinate read next comes from the
  // section as it is now.
  sub->forceRecalcProperties();
  m_y = sub->getValue(136);
  const std::shared_ptr<CMetal> m = sub->singleMaterial();
  // "Default is strain at Ftu": the strain of the metal's tension curve
  // at its ultimate stress (the curve's end, so that a solution exists).
  m_strain = m ? m->plasticUltimateStrain(true, true) : 0.0;
}

// Every id in kResultIds is switched on or off together; startUp passes false.
void CozzoneUnsymmetricLogic::solveDependents(bool on) {
  for (int id : kResultIds) enableControl(id, on);
}

// The two inputs are exchanged directly; each result is read-only, and its exchange is handed to
// solvedResult together with its id.
void CozzoneUnsymmetricLogic::DescribeFields(DialogFields& f) {
  f.group(L"Inputs");
  f.formatted(IDC_Y, L"Y Coord of Neutral Axis", m_y, L"%.4f").unit(L"Default is CG");
  f.number(IDC_STRAIN, L"Allowable Compressive Strain", m_strain).unit(L"Default is strain at Ftu");
  f.group(L"Results");
  f.custom(IDC_MOMENT, L"Moment Capacity",
           solvedResult(IDC_MOMENT, [this](CDataExchange* pDX) { DDX_FMTCOMMA(pDX, IDC_MOMENT, m_moment, false); }))
      .readOnly()
      .unit(momentUnit());
  f.custom(IDC_SHEAR_FACTOR, L"Shear Correction Factor",
           solvedResult(IDC_SHEAR_FACTOR,
                        [this](CDataExchange* pDX) {
                          // The factor is formatted to four decimals and set as text, whichever
                          // direction the exchange runs.
                          CString factor;
                          factor.Format(L"%.4f", m_shearFactor);
                          pDX->m_pControls->SetText(IDC_SHEAR_FACTOR, factor);
                        }))
      .readOnly();
  f.custom(IDC_TENSILE, L"Tensile Strain",
           solvedResult(IDC_TENSILE, [this](CDataExchange* pDX) { DDX_Text(pDX, IDC_TENSILE, m_tensileStrain); }))
      .readOnly();
  f.custom(IDC_COMPRESSIVE, L"Compressive Strain",
           solvedResult(IDC_COMPRESSIVE,
                        [this](CDataExchange* pDX) { DDX_Text(pDX, IDC_COMPRESSIVE, m_compressiveStrain); }))
      .readOnly();
}

// The two ids are tested separately; any other command is ignored.
void CozzoneUnsymmetricLogic::OnCommand(UINT id) {
  if (id == IDC_SOLVE) OnSolve();
  if (id == IDC_CLOSE) endDialog(IDCANCEL);
}

// Reads the inputs, applies the refusals, then runs the method; only a run that returns without
// throwing reaches solutionSucceeded with a journal line.
void CozzoneUnsymmetricLogic::OnSolve() {
  if (!UpdateData(TRUE)) return;
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  for (const UnsymmetricRefusal& r : kUnsymmetricRefusals) {
    if (r.refused(*sub)) {
      message(r.text, r.caption);
      return;
    }
  }
  // The wait cursor stays up until OnSolve returns, on every path below.
  CWaitCursor wait;
  try {
    sub->cozzoneUnsymmetricMethod(m_y, m_strain);
  } catch (const std::exception& e) {
    // A std::exception from the method goes to solutionFailed with its text, and no journal line
    // is built.
    solutionFailed(e.what());
    return;
  }
  // The line the automation's own method writes.
  CString line;
  // The neutral-axis coordinate comes first and the strain second, separated by a comma.
  line.Format(L"xscn.ComputeCozzoneUnsymmetricMethod %s,%s", static_cast<const wchar_t*>(JournalNumber(m_y)),
              static_cast<const wchar_t*>(JournalNumber(m_strain)));
  solutionSucceeded(*sub, line);
}
