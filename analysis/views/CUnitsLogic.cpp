// The rules of the unit-system dialog.
#include "analysis/views/CUnitsLogic.h"

void CUnitsLogic::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, IDC_SI, m_selection); }
