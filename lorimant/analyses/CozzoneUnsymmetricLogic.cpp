// The unsymmetric Cozzone dialog's rules.
#include <cmath>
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
  bool (*refused)(const CSubSection& sub);
  const wchar_t* text;
  const wchar_t* caption;
};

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

CozzoneUnsymmetricLogic::CozzoneUnsymmetricLogic(SectionViewServices& services)
    : CozzoneUnsymmetricLogic(ContextOf(services), RedrawOf(services)) {}

CozzoneUnsymmetricLogic::CozzoneUnsymmetricLogic(ViewContext& view, ViewRedraw& redraw)
    : CozzoneDialogLogic(IDD, L"Cozzone Plastic Bending Analysis for Unsymmetric Sections", view, redraw) {}

void CozzoneUnsymmetricLogic::startUp() {
  m_solved = false;
  solveDependents(false);
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  sub->forceRecalcProperties();
  m_y = sub->getValue(136);
  const std::shared_ptr<CMetal> m = sub->singleMaterial();
  // "Default is strain at Ftu": the strain of the metal's tension curve
  // at its ultimate stress (the curve's end, so that a solution exists).
  m_strain = m ? m->plasticUltimateStrain(true, true) : 0.0;
}

void CozzoneUnsymmetricLogic::solveDependents(bool on) {
  for (int id : kResultIds) enableControl(id, on);
}

void CozzoneUnsymmetricLogic::DoDataExchange(CDataExchange* pDX) {
  DDX_FMTDBL(pDX, IDC_Y, m_y, CString(L"%.4f"), false);
  DDX_Text(pDX, IDC_STRAIN, m_strain);
  if (pDX->m_bSaveAndValidate) return;
  CDialogControls& c = *pDX->m_pControls;
  if (!m_solved) {
    for (int id : kResultIds) c.SetText(id, CString());
    return;
  }
  DDX_FMTCOMMA(pDX, IDC_MOMENT, m_moment, false);
  CString factor;
  factor.Format(L"%.4f", m_shearFactor);
  c.SetText(IDC_SHEAR_FACTOR, factor);
  DDX_Text(pDX, IDC_TENSILE, m_tensileStrain);
  DDX_Text(pDX, IDC_COMPRESSIVE, m_compressiveStrain);
}

void CozzoneUnsymmetricLogic::OnCommand(UINT id) {
  if (id == IDC_SOLVE) OnSolve();
  if (id == IDC_CLOSE) endDialog(IDCANCEL);
}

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
  CWaitCursor wait;
  try {
    sub->cozzoneUnsymmetricMethod(m_y, m_strain);
  } catch (const std::exception& e) {
    solutionFailed(e.what());
    return;
  }
  // The line the automation's own method writes.
  CString line;
  line.Format(L"xscn.ComputeCozzoneUnsymmetricMethod %s,%s", static_cast<const wchar_t*>(JournalNumber(m_y)),
              static_cast<const wchar_t*>(JournalNumber(m_strain)));
  solutionSucceeded(*sub, line);
}
