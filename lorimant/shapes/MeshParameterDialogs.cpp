// The rules of the mesh parameter and local size control dialogs.
#include "lorimant/shapes/CLocalControlDlg.h"
#include "lorimant/shapes/CShapeAnalysisMeshDlg.h"

#include <iterator>
#include <vector>

#include "platform/core/Hooks.h"

// The element-type choice has a single entry, and DescribeFields copies the whole array, so index
// 0 is the only entry the choice can name.
const wchar_t* const CShapeAnalysisMeshDlg::kElementTypes[1] = {L"3 Point Triangle"};

void CShapeAnalysisMeshDlg::DescribeFields(DialogFields& f) {
  // This box accepts up to 100000, but AcceptNodeCount checks the tighter kMaxNodes limit
  // separately when the value is used.
  f.integer(IDC_NODES, L"Number Nodes", m_nodes, 4, 100000);
  f.number(IDC_THICKNESS, L"Thickness of Material", m_thickness, 0.0, 10000.0);
  f.number(IDC_TOLERANCE, L"Chord Height Tolerance", m_tolerance, 0.0001, 100.0);
  f.choice(IDC_ELEMENT_TYPE, L"Elememt Type", m_elementType,
           std::vector<CString>(std::begin(kElementTypes), std::end(kElementTypes)));
}

void CShapeAnalysisMeshDlg::DoDataExchange(CDataExchange* pDX) {
  // The base exchange runs first. m_lastValue is then exchanged on its own, because DescribeFields
  // does not list it.
  DialogLogic::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LAST_VALUE, m_lastValue);
}

bool CShapeAnalysisMeshDlg::AcceptNodeCount() const {
  // A count equal to kMaxNodes passes. A larger one shows a stop box and returns false, which
  // leaves the caller to refuse the value.
  if (m_nodes <= kMaxNodes) return true;
  Hooks::messageBox(CString(L"Number of nodes may not exceed 4000"), CString(L"Mesh Creation"), MB_OK | MB_ICONSTOP);
  return false;
}

void CLocalControlDlg::DescribeFields(DialogFields& f) {
  f.number(IDC_SIZE, L"Length of Triangle Edge", m_size, 0.001, 1000.0);
  f.number(IDC_RADIUS, L"Radius of Effect", m_radius, 0.001, 1000.0);
}
