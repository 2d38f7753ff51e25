// The mesh parameters and local size control windows.
#include "lorimant/ui/MeshDialogWindows.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Pixel width of the number boxes in both mesh windows.
constexpr int kMeshBoxWidth = 120;
}  // namespace

CShapeAnalysisMeshDlgWindow::CShapeAnalysisMeshDlgWindow(wxWindow* parent)
    : HeldRulesWindow(CShapeAnalysisMeshDlg::IDD, parent, "2D Meshing") {}

void CShapeAnalysisMeshDlgWindow::CreateControls() {
  // The lambda builds the button row that LayOutFields places under the fields; "Create Mesh" is
  // made the default button, so Enter triggers it.
  LayOutFields(kMeshBoxWidth, [this] {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(AddButton(IDOK, "Create Mesh"), 0, wxALL, 5);
    row->Add(AddButton(IDCANCEL, "Cancel"), 0, wxALL, 5);
    SetDefaultButton(IDOK);
    return row;
  });
  // The last value travels with the dialog but is never shown.
  AddEdit(CShapeAnalysisMeshDlg::IDC_LAST_VALUE)->Hide();
}

BOOL CShapeAnalysisMeshDlgWindow::OnInitDialog() {
  // The base initialisation runs first; then the last-value box is hidden again and the first
  // element type is selected.
  CDialog::OnInitDialog();
  GetDlgItem(CShapeAnalysisMeshDlg::IDC_LAST_VALUE)->Hide();
  SetCurSel(CShapeAnalysisMeshDlg::IDC_ELEMENT_TYPE, 0);
  return TRUE;
}

void CShapeAnalysisMeshDlgWindow::OnOK() {
  // The dialog stays open if the exchange fails or the node count is refused. The element type is
  // read from the choice's index only after both checks pass.
  if (!UpdateData(TRUE) || !logic().AcceptNodeCount()) return;
  logic().m_elementType = GetCurSel(CShapeAnalysisMeshDlg::IDC_ELEMENT_TYPE);
  EndDialog(IDOK);
}

CLocalControlDlgWindow::CLocalControlDlgWindow(wxWindow* parent)
    : HeldRulesWindow(CLocalControlDlg::IDD, parent, "Apply Local Control") {}

void CLocalControlDlgWindow::CreateControls() {
  LayOutFields(kMeshBoxWidth, [this] { return MakeOkCancelRow(); });
}

bool RunMeshDialog(wxWindow* parent, MeshParameters& parameters) {
  CShapeAnalysisMeshDlgWindow dialog(parent);
  // The values are copied only after IDOK, so on Cancel parameters keep what they held.
  if (dialog.DoModal() != IDOK) return false;
  const CShapeAnalysisMeshDlg& rules = dialog.logic();
  parameters.nodes = rules.m_nodes;
  parameters.thickness = rules.m_thickness;
  parameters.tolerance = rules.m_tolerance;
  parameters.lastValue = rules.m_lastValue;
  parameters.elementType = rules.m_elementType;
  return true;
}

bool RunLocalControlDialog(wxWindow* parent, double& size, double& radius) {
  CLocalControlDlgWindow dialog(parent);
  if (dialog.DoModal() != IDOK) return false;
  // The size and radius are written only after IDOK.
  size = dialog.logic().m_size;
  radius = dialog.logic().m_radius;
  return true;
}
