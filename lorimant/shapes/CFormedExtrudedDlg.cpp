// The profile dialogs: opening, cells, picks, Apply, OK and Cancel.
#include "lorimant/shapes/CFormedExtrudedDlg.h"

#include <cmath>
#include <stdexcept>

#include "analysis/geometry/PlanarGeometry.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/shapes/ShapeDialogShared.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewSelection.h"

namespace {

using shape_dialogs::degreesOf;
using shape_dialogs::isBlank;
using shape_dialogs::kNoDistance2;

}  // namespace

CFormedExtrudedDlg::CFormedExtrudedDlg(const ProfileMember& member, SectionViewServices& services)
    : CFormedExtrudedDlg(member, ContextOf(services), SelectionOf(services), RedrawOf(services)) {}

CFormedExtrudedDlg::CFormedExtrudedDlg(const ProfileMember& member, ViewContext& view, ViewSelection& selection,
                                       ViewRedraw& redraw)
    : ModelessDialogLogic(member.templateId, member.caption, view),
      m_member(member),
      m_selection(selection),
      m_redraw(redraw) {
  // Values start at each cell's default. m_dimensions and m_trailing are indexed in the member's
  // cell order, which valueOf, DescribeFields and parameterField rely on.
  for (const ProfileCell& c : member.dimensions) m_dimensions.push_back(c.defaultValue);
  for (const ProfileCell& c : member.trailing) m_trailing.push_back(c.defaultValue);
  std::vector<CString> points;
  // The Origin and Direction lists read "1" to pointCount.
  for (int i = 1; i <= member.pointCount; ++i) {
    CString item;
    item.Format(L"%d", i);
    points.push_back(item);
  }
  editLayout().setItems(IDC_ORIGIN, points);
  editLayout().setItems(IDC_DIRECTION, points);
}

std::vector<int> CFormedExtrudedDlg::numberCells() const {
  std::vector<int> ids;
  for (const ProfileCell& c : m_member.dimensions) ids.push_back(c.id);
  for (const ProfileCell& c : m_member.trailing) ids.push_back(c.id);
  return ids;
}

std::vector<int> CFormedExtrudedDlg::inputCells() const {
  std::vector<int> ids = numberCells();
  ids.insert(ids.end(), {IDC_X, IDC_Y, IDC_ROTATION});
  return ids;
}

// ---- opening ----

void CFormedExtrudedDlg::clearPickFields() {
  m_firstPick.reset();
  m_secondPick.reset();
}

void CFormedExtrudedDlg::show() {
  // Only a dialog neither named nor applied gets a generated name, so a name from OpenForEdit or a
  // standard shape survives another show.
  if (!m_named && !m_applied) m_name = nameGen();
  m_named = true;
  // The check happens before the window exists; the cell and unit reset runs only when this call
  // created the window.
  const bool fresh = window() == nullptr;
  ModelessDialogLogic::show();
  if (!fresh || window() == nullptr) return;
  m_currentCell = -1;
  clearPickFields();
  window()->controls().SetText(IDC_UNITS, gUnitSystem == 0 ? L"CM" : L"IN");
}

void CFormedExtrudedDlg::OpenForEdit(const CString& name, const std::vector<double>& dimensions,
                                     const std::vector<double>& trailing, int originPoint, int directionPoint, double x,
                                     double y, double rotation) {
  // Only the overlapping count is copied: surplus values are ignored and missing ones keep their
  // current value.
  for (std::size_t i = 0; i < m_dimensions.size() && i < dimensions.size(); ++i) m_dimensions[i] = dimensions[i];
  for (std::size_t i = 0; i < m_trailing.size() && i < trailing.size(); ++i) m_trailing[i] = trailing[i];
  m_originPoint = originPoint;
  m_directionPoint = directionPoint;
  m_originX = x;
  m_originY = y;
  m_rotation = rotation;
  m_name = name;
  m_named = true;
  m_appliedName = name;
  // Marking the part as applied under its name makes Apply and OK replace it rather than add
  // another.
  m_applied = true;
  show();
  UpdateData(FALSE);
}

void CFormedExtrudedDlg::closed() {
  m_currentCell = -1;
  m_lastPickedCell = 0;
  clearPickFields();
  view().profileDialogFinished(this);
}

// ---- cells and picks ----

double* CFormedExtrudedDlg::valueOf(int cell) {
  // Dimensions are searched before trailing cells, then the placement cells. Any other id gives
  // null, which SetCurrentCell and pointPicked treat as not an input cell.
  for (std::size_t i = 0; i < m_member.dimensions.size(); ++i)
    if (m_member.dimensions[i].id == cell) return &m_dimensions[i];
  for (std::size_t i = 0; i < m_member.trailing.size(); ++i)
    if (m_member.trailing[i].id == cell) return &m_trailing[i];
  switch (cell) {
    case IDC_X: return &m_originX;
    case IDC_Y: return &m_originY;
    case IDC_ROTATION: return &m_rotation;
    default: return nullptr;
  }
}

void CFormedExtrudedDlg::SetCurrentCell(int id) {
  // Refocusing the current cell keeps its picks; an id without a value never becomes current.
  if (id == m_currentCell || valueOf(id) == nullptr) return;
  m_currentCell = id;
  clearPickFields();
  m_selection.ClearPicksJournalled();
  m_emptiedText.Empty();
  // A cell the last pick filled keeps its text so the result stays visible. Any other cell is
  // emptied, with its old text kept for cellLeft.
  if (id == m_lastPickedCell || window() == nullptr) return;
  CDialogControls& c = window()->controls();
  m_emptiedText = c.GetText(id);
  c.SetText(id, CString());
}

void CFormedExtrudedDlg::cellLeft(int id) {
  // Only the current cell, and only when its focus emptied it, gets its text back.
  if (window() == nullptr || id != m_currentCell || m_emptiedText.IsEmpty()) return;
  CDialogControls& c = window()->controls();
  // A cell its focus emptied and left empty keeps its value.
  if (isBlank(c.GetText(id))) c.SetText(id, m_emptiedText);
}

void CFormedExtrudedDlg::afterPickResult() {
  // After a result no cell is current, so further picks need a cell to take the focus again.
  m_currentCell = -1;
  m_emptiedText.Empty();
  clearPickFields();
  UpdateData(FALSE);
}

void CFormedExtrudedDlg::pointPicked(Point<double> p) {
  double* value = valueOf(m_currentCell);
  if (value == nullptr) return;
  if (window() != nullptr) {
    // Writes "0" into the emptied current cell before reading the controls, so it reads as a
    // number while the other typed cells are read.
    window()->controls().SetText(m_currentCell, L"0");
    UpdateData(TRUE);
  }
  m_emptiedText.Empty();
  m_lastPickedCell = m_currentCell;
  // X and Y take a single pick, which sets both coordinates.
  if (m_currentCell == IDC_X || m_currentCell == IDC_Y) {
    m_originX = p.x;
    m_originY = p.y;
    afterPickResult();
    return;
  }
  // An angle takes three picks (first leg end, vertex, second leg end); a distance or rotation
  // takes two.
  const bool angle = m_currentCell == IDC_LOWER_ANGLE || m_currentCell == IDC_UPPER_ANGLE;
  if (!m_firstPick) {
    m_firstPick = p;
    return;
  }
  if (angle && !m_secondPick) {
    m_secondPick = p;
    return;
  }
  if (angle) {
    // The second pick is the vertex; the angle between the legs, in [0, 180].
    double a = std::fabs(degreesOf(p - *m_secondPick) - degreesOf(*m_firstPick - *m_secondPick));
    // A difference above 180 is folded back: for example, 270 becomes 90.
    if (a > 180.0) a = 360.0 - a;
    *value = a;
  } else if (m_currentCell == IDC_ROTATION) {
    *value = degreesOf(p - *m_firstPick);
  } else {
    // The distance between the two picks; a squared length below kNoDistance2 gives exactly 0.
    const Point<double> d = p - *m_firstPick;
    const double d2 = d.x * d.x + d.y * d.y;
    *value = d2 < kNoDistance2 ? 0.0 : std::sqrt(d2);
  }
  afterPickResult();
}

// ---- standard shapes ----

double* CFormedExtrudedDlg::parameterField(const wchar_t* parameter) {
  // Matched against each cell's builder parameter name, dimensions first.
  const CString name(parameter);
  for (std::size_t i = 0; i < m_member.dimensions.size(); ++i)
    if (name == m_member.dimensions[i].parameter) return &m_dimensions[i];
  for (std::size_t i = 0; i < m_member.trailing.size(); ++i)
    if (name == m_member.trailing[i].parameter) return &m_trailing[i];
  return nullptr;
}

void CFormedExtrudedDlg::takeStandardShape(const CString& name, const std::vector<ParameterValue>& values) {
  // Every field is looked up before any is written, so a throw changes nothing.
  std::vector<double*> fields;
  for (const ParameterValue& v : values) {
    double* field = parameterField(v.parameter);
    if (field == nullptr) throw std::logic_error("The profile has no dimension " + CString(v.parameter).ToUtf8());
    fields.push_back(field);
  }
  for (std::size_t i = 0; i < values.size(); ++i) *fields[i] = values[i].value;
  m_name = name;
  m_named = true;
  UpdateData(FALSE);
}

// ---- data exchange and buttons ----

void CFormedExtrudedDlg::DescribeFields(DialogFields& f) {
  for (std::size_t i = 0; i < m_member.dimensions.size(); ++i)
    f.number(m_member.dimensions[i].id, m_member.dimensions[i].parameter, m_dimensions[i]);
  for (std::size_t i = 0; i < m_member.trailing.size(); ++i)
    f.number(m_member.trailing[i].id, m_member.trailing[i].parameter, m_trailing[i]);
  f.number(IDC_X, L"X", m_originX);
  f.number(IDC_Y, L"Y", m_originY);
  f.number(IDC_ROTATION, L"Rotation", m_rotation).unit(L"Deg");
  f.text(IDC_NAME, L"Name", m_name);
  f.choice(IDC_ORIGIN, L"Origin", m_originPoint);
  f.choice(IDC_DIRECTION, L"Direction", m_directionPoint);
}

std::vector<double> CFormedExtrudedDlg::builderValues() const {
  // The order is dimensions, origin point, direction point, X, Y, rotation, then the trailing
  // values. With 4 dimensions and 2 trailing values, that is 11 numbers, with the trailing ones at
  // 9 and 10.
  std::vector<double> values = m_dimensions;
  values.insert(values.end(), {static_cast<double>(m_originPoint), static_cast<double>(m_directionPoint), m_originX,
                               m_originY, m_rotation});
  values.insert(values.end(), m_trailing.begin(), m_trailing.end());
  return values;
}

void CFormedExtrudedDlg::OnCommand(UINT id) {
  // Only the member's Apply id is handled; other commands are ignored.
  if (static_cast<int>(id) == m_member.applyId) OnApply();
}

// Without a window, the members count as read.
bool CFormedExtrudedDlg::readControls() { return window() == nullptr || UpdateData(TRUE); }

void CFormedExtrudedDlg::OnApply() {
  // A refusal leaves the dialog and its state unchanged. On success, m_appliedName is the part the
  // next build replaces, and the cell and picks reset.
  if (!readControls() || !build()) return;
  m_applied = true;
  m_redraw.RebuildAndRedraw();
  m_appliedName = m_name;
  m_currentCell = -1;
  m_lastPickedCell = 0;
  clearPickFields();
}

void CFormedExtrudedDlg::OnOK() {
  if (!readControls() || !build()) return;
  m_currentCell = -1;
  m_lastPickedCell = 0;
  CloseDialog();
}

void CFormedExtrudedDlg::OnCancel() {
  // Cancel builds nothing, so a part applied earlier stays.
  m_currentCell = -1;
  m_lastPickedCell = 0;
  CloseDialog();
}
