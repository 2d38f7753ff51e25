// The rules of the small value dialogs.
#include "analysis/views/CommonDialogLogic.h"

#include "platform/core/Hooks.h"

void C2dPointLogic::DescribeFields(DialogFields& f) {
  f.number(IDC_X, L"X", m_xValue);
  f.number(IDC_Y, L"Y", m_yValue);
}

void CAskValueLogic::DoDataExchange(CDataExchange* pDX) {
  // The question is the opener's: shown, never read back (the window
  // may have wrapped it).
  if (!pDX->m_bSaveAndValidate) DDX_Text(pDX, IDC_PROMPT, m_prompt);
  DDX_Text(pDX, IDC_VALUE, m_value);
}

void CGetRealLogic::DescribeFields(DialogFields& f) {
  f.number(IDC_VALUE, L"Enter Value", m_value);
  // The bounds only inform the user: read back through their text they
  // could lose digits, or not read at all (the largest double is shown
  // as a text beyond the double range) and so block OK.
  f.shown(IDC_LOWER, L"Lower\nBound", m_lower);
  f.shown(IDC_UPPER, L"Upper\nBound", m_upper);
}

void CGetStringLogic::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) DDX_Text(pDX, IDC_PROMPT, m_prompt);
  DDX_Text(pDX, IDC_ANSWER, m_answer);
}

void CPtsAtAnglesLogic::DescribeFields(DialogFields& f) {
  f.number(IDC_RADIUS, L"Radius", m_radius, 0.001, 10000.0);
  f.number(IDC_POINTS, L"Number of Points", m_points, 1.0, 200.0);
  f.number(IDC_START, L"Start Angle (degrees)", m_start, 0.0, 360.0);
  f.number(IDC_END, L"End Angle (degrees)", m_end, 0.0, 360.0);
}

bool CPtsAtAnglesLogic::AnglesInOrder() const {
  if (m_start <= m_end) return true;
  AfxMessageBox(L"End angle must be greater than start angle", L"Points At Radius", MB_ICONSTOP);
  return false;
}
