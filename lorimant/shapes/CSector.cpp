// The basic-shape dialog: opening, layout, cells and picks.
#include "lorimant/shapes/CSector.h"

#include <cmath>
#include <iterator>

#include "analysis/geometry/PlanarGeometry.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/shapes/ShapeDialogShared.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewSelection.h"
#include "platform/core/DigitGrouping.h"

namespace {

using shape_dialogs::degreesOf;
using shape_dialogs::isBlank;
using shape_dialogs::kNoDistance2;

// Each row's five labels pair with kValueCells, and an empty label hides that cell and its label.
// For a rectangle only value 1 ("Width") and value 2 ("Height") stay visible, and the "Angles"
// group is hidden. A "Sweep" in the fourth label also switches angle 1 to three-pick input in
// pointPicked. This holds for the sector, fillet, annulus and blend.
constexpr SectorKind kKinds[] = {
    {qhtShapeSector, L"qhtShapeSector", {L"Radius", L"", L"", L"Sweep", L""}, 1103},
    {qhtShapeSectorChord, L"qhtShapeSectorChord", {L"Radius", L"LegLength", L"", L"", L""}, 1105},
    {qhtShapeFillet, L"qhtShapeFillet", {L"Radius", L"", L"", L"Sweep", L""}, 1035},
    {qhtShapeTriangle, L"qhtShapeTriangle", {L"Base", L"Offset", L"Height", L"", L""}, 1127},
    {qhtShapeParallelogram, L"qhtShapeParallelogram", {L"Base", L"Height", L"", L"Ang1", L"Ang2"}, 1056},
    {qhtShapeRectangle, L"qhtShapeRectangle", {L"Width", L"Height", L"", L"", L""}, 1059},
    {qhtShapeDisk, L"qhtShapeDisk", {L"Radius", L"", L"", L"", L""}, 1029},
    {qhtShapeAnnulus, L"qhtShapeAnnulus", {L"Radius", L"Width", L"", L"Sweep", L""}, 976},
    {qhtShapeBlend, L"qhtShapeBlend", {L"Radius", L"Length", L"", L"Sweep", L""}, 0},
};

}  // namespace

CSector::CSector(SectionViewServices& services)
    : CSector(ContextOf(services), PickingOf(services), SelectionOf(services), RedrawOf(services)) {}

// Registers with picking so that view picks arrive in pointPicked. Edit starts disabled until a
// shape is added or loaded.
CSector::CSector(ViewContext& view, ViewPicking& picking, ViewSelection& selection, ViewRedraw& redraw)
    : ModelessDialogLogic(IDD, L"Basic Shapes", view), m_selection(selection), m_redraw(redraw) {
  takeViewPoints(picking);
  setHasShape(false);
}

// Linear search that returns the first row whose kind matches. A kind missing from the table gives
// null, so SetupForKind leaves the layout untouched.
const SectorKind* CSector::kindRow(int kind) {
  for (const SectorKind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

int CSector::pointCount(int kind) { return CShapeAnalysis::nSectorPoints(static_cast<ShapeType>(kind)); }

// ---- opening ----

void CSector::resetEditState() {
  setHasShape(false);
  m_shapeName.Empty();
}

void CSector::clearPickFields() {
  m_firstPick.reset();
  m_secondPick.reset();
}

void CSector::resetValues() {
  // What a new window starts from: its creation zeroes everything, its
  // initialisation gives the lengths 1 and the two kinds with angles 90.
  m_rotation = 0.0;
  m_angle1 = m_angle2 = 0.0;
  if (m_kind == qhtShapeParallelogram || m_kind == qhtShapeAnnulus) m_angle1 = m_angle2 = 90.0;
  m_originX = m_originY = 0.0;
  m_negative = 0;
  m_value1 = m_value2 = m_value3 = 1.0;
  m_name.Empty();
  m_currentCell = 0;
  m_emptiedText.Empty();
  clearPickFields();
}

// An open window is only re-shown, so the values typed so far survive. Otherwise resetValues runs
// before the name is chosen, because it empties m_name. The units text is set after the base show,
// because the window exists only from then on.
void CSector::show() {
  if (window() != nullptr) {
    ModelessDialogLogic::show();
    return;
  }
  resetValues();
  m_name = m_hasShape ? m_shapeName : nameGen();
  ModelessDialogLogic::show();
  if (window() != nullptr) window()->controls().SetText(IDC_UNITS, gUnitSystem == 0 ? L"CM" : L"IN");
  SetupForKind();
}

void CSector::OpenForNew() {
  resetEditState();
  show();
}

// A null shape is ignored. show runs only for a closed window; its reset values are then
// overwritten by loadFromShape. setHasShape(true) comes before SetupForKind so that the loaded
// origin and direction points are kept rather than reset to 1 and 2.
void CSector::OpenForEdit(int kind, CShapeAnalysis* shape) {
  if (shape == nullptr) return;
  m_kind = kind;
  if (window() == nullptr) show();
  if (CXSectionAnalysisDoc* doc = document()) doc->RegisterModelessDialog(this);
  m_shapeName = shape->name();
  setHasShape(true);
  loadFromShape(shape);
  SetupForKind();
}

void CSector::openForEdit(CShapeAnalysis* shape) {
  if (shape != nullptr) OpenForEdit(shape->kind, shape);
}

void CSector::loadFromShape(CShapeAnalysis* shape) {
  // Fills sectorArgs, which the next line dereferences.
  shape->getSectorArgs();
  const ShapeSectorArgs& a = *shape->sectorArgs;
  m_name = shape->name();
  m_kind = a.kind;
  m_value1 = a.dim1;
  m_value2 = a.dim2;
  m_value3 = a.dim3;
  // A blend keeps the directions of its two legs: its sweep lies between them.
  m_angle1 = a.kind == qhtShapeBlend ? std::fmod(a.dim5 - a.dim4 + 360.0, 360.0) : a.dim4;
  // For the blend, angle 1 becomes the sweep between its leg directions; for example, dim4 300 and
  // dim5 30 give fmod(30 - 300 + 360, 360) = 90.
  m_angle2 = a.dim5;
  const Point<double> origin = shape->origin();
  m_originX = origin.x;
  m_originY = origin.y;
  // A disk has no direction; its hole flag is its own all the same.
  m_negative = a.isHole;
  // A disk returns here, so its rotation and points keep whatever the dialog held before.
  if (a.kind == qhtShapeDisk) return;
  m_rotation = degreesOf(shape->direction());
  // The model numbers points from 1 while the lists index from 0, so point number 1 selects item
  // 0.
  m_originPoint = a.originNumber - 1;
  m_directionPoint = a.directionNumber - 1;
}

void CSector::SetupForKind() {
  const SectorKind* row = kindRow(m_kind);
  if (row == nullptr) return;
  // Builds the list items "1" to "points". A disk has 0 points, so both lists are empty and
  // disabled.
  const int points = pointCount(m_kind);
  std::vector<CString> items;
  for (int i = 1; i <= points; ++i) {
    CString item;
    item.Format(L"%d", i);
    items.push_back(item);
  }
  editLayout().setItems(IDC_ORIGIN, items);
  editLayout().setItems(IDC_DIRECTION, items);
  const bool disk = m_kind == qhtShapeDisk;
  if (window() != nullptr) {
    CDialogControls& c = window()->controls();
    for (int i = 0; i < 5; ++i) c.SetText(kValueLabels[i], row->labels[i]);
  }
  for (int i = 0; i < 5; ++i) {
    const bool shown = row->labels[i][0] != L'\0';
    editLayout().show(kValueLabels[i], shown);
    editLayout().show(kValueCells[i], shown);
  }
  // The group stays visible while either angle label is non-empty.
  editLayout().show(IDC_ANGLES_GROUP, row->labels[3][0] != L'\0' || row->labels[4][0] != L'\0');
  editLayout().show(IDC_LABEL_ROTATION, !disk);
  editLayout().show(IDC_ROTATION, !disk);
  editLayout().enable(IDC_ORIGIN, !disk);
  editLayout().enable(IDC_DIRECTION, !disk);
  // A new layout starts from points 1 and 2; an edited shape keeps its own.
  if (!m_hasShape || points == 0) {
    m_originPoint = 0;
    m_directionPoint = 1;
  }
  // A new parallelogram starts with both angles at 90, which lies inside the [10,170] range the
  // validation requires.
  if (m_kind == qhtShapeParallelogram && !m_hasShape) m_angle1 = m_angle2 = 90.0;
  applyLayout();
}

void CSector::applyLayout() {
  tellLayoutChanged();
  // FALSE pushes the member values into the controls after the layout change.
  UpdateData(FALSE);
}

void CSector::setHasShape(bool on) {
  m_hasShape = on;
  editLayout().enable(IDC_EDIT, on);
  tellLayoutChanged();
}

// Forgets the shape, the current cell and any partial picks, so a reopened dialog starts with no
// cell current.
void CSector::closed() {
  resetEditState();
  m_currentCell = 0;
  clearPickFields();
}

// ---- cells and picks ----

double* CSector::valueOf(int cell) {
  // Only these eight cells hold numbers. Any other id gives null, so it never becomes the current
  // input cell in cellFocused.
  switch (cell) {
    case IDC_VALUE1: return &m_value1;
    case IDC_VALUE2: return &m_value2;
    case IDC_VALUE3: return &m_value3;
    case IDC_ANGLE1: return &m_angle1;
    case IDC_ANGLE2: return &m_angle2;
    case IDC_ROTATION: return &m_rotation;
    case IDC_X: return &m_originX;
    case IDC_Y: return &m_originY;
    default: return nullptr;
  }
}

void CSector::cellFocused(int id) {
  // Refocusing the current cell does nothing; emptying it again would overwrite m_emptiedText with
  // an empty string.
  if (id == m_currentCell || valueOf(id) == nullptr) return;
  // Clearing the view's picks and the pick fields stops points picked for the previous cell from
  // counting toward this one.
  m_selection.ClearPicksJournalled();
  m_currentCell = id;
  if (window() != nullptr) {
    CDialogControls& c = window()->controls();
    m_emptiedText = c.GetText(id);
    c.SetText(id, CString());
  }
  clearPickFields();
}

void CSector::cellLeft(int id) {
  if (window() == nullptr) return;
  CDialogControls& c = window()->controls();
  CString text = c.GetText(id);
  // Leaving a cell that its focus emptied changes nothing.
  if (id == m_currentCell && isBlank(text) && !m_emptiedText.IsEmpty()) {
    text = m_emptiedText;
    c.SetText(id, text);
  }
  if (id == IDC_NAME) {
    m_name = text;
    return;
  }
  // At most 120 characters of the text are parsed.
  if (double* value = valueOf(id)) ParseCDouble(text.Left(120), *value);
}

void CSector::pointPicked(Point<double> p) {
  // The first call only stores the pick. The second gives the distance and clears both picks; for
  // example, (0,0,0) then (3,4,0) gives 5. A squared distance below kNoDistance2 is stored as 0.
  const auto distance = [&](double& value) {
    if (!m_firstPick) {
      m_firstPick = p;
      return;
    }
    const Point<double> d = p - *m_firstPick;
    const double d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    value = d2 < kNoDistance2 ? 0.0 : std::sqrt(d2);
    clearPickFields();
  };
  // Two picks give the direction from the first to the second in degrees, through degreesOf.
  const auto direction = [&](double& value) {
    if (!m_firstPick) {
      m_firstPick = p;
      return;
    }
    value = degreesOf(p - *m_firstPick);
    clearPickFields();
  };
  const SectorKind* row = kindRow(m_kind);
  const bool sweep = row != nullptr && CString(row->labels[3]) == L"Sweep";
  switch (m_currentCell) {
    case IDC_X:
    case IDC_Y:
      // X and Y both take the single pick at once, with nothing remembered.
      m_originX = p.x;
      m_originY = p.y;
      break;
    case IDC_VALUE1:
    case IDC_VALUE2:
    case IDC_VALUE3: distance(*valueOf(m_currentCell)); break;
    case IDC_ANGLE2:
    case IDC_ROTATION: direction(*valueOf(m_currentCell)); break;
    case IDC_ANGLE1:
      // Without a sweep label, angle 1 is a plain direction like angle 2.
      if (!sweep) {
        direction(m_angle1);
      } else if (!m_firstPick) {
        m_firstPick = p;
      } else if (!m_secondPick) {
        m_secondPick = p;
      } else {
        // The second pick is the vertex; the difference is kept as it comes.
        m_angle1 = degreesOf(p - *m_secondPick) - degreesOf(*m_firstPick - *m_secondPick);
        clearPickFields();
      }
      break;
    // When no input cell is current, any partial picks are dropped.
    default: clearPickFields(); break;
  }
  // Shows the result, or the unchanged values after a first or second pick.
  UpdateData(FALSE);
}

// ---- data exchange ----

void CSector::DescribeFields(DialogFields& f) {
  // Cells close together, as the picture beside them needs.
  constexpr DialogFieldSpacing kSpacing{4, 0, 0};
  // Wide enough for the longest label of any kind; SetupForKind names them.
  const CString placeholder = L"LegLength";
  // The unnamed first group sets cells two to a row, like "Position and Orientation".
  f.group(CString(), 2).spaced(kSpacing);
  f.text(IDC_NAME, L"Name", m_name);
  f.check(IDC_NEGATIVE, L"Negative Area", m_negative);
  f.group(L"Position and Orientation", 2).spaced(kSpacing);
  f.choice(IDC_ORIGIN, L"Origin Point", m_originPoint);
  f.choice(IDC_DIRECTION, L"Direction Point", m_directionPoint).labelled(IDC_LABEL_DIRECTION);
  f.number(IDC_ROTATION, L"Rotation", m_rotation, -360.0, 360.0).labelled(IDC_LABEL_ROTATION).unitEndingRow(L"Deg");
  f.number(IDC_X, L"X", m_originX);
  f.number(IDC_Y, L"Y", m_originY);
  // The unit word is the opening's to show, never read.
  f.custom(IDC_UNITS, L"Units", {}).readOnly();
  f.group(L"Lengths").spaced(kSpacing);
  f.number(IDC_VALUE1, placeholder, m_value1, 0.0, 1000000.0).labelled(IDC_LABEL1);
  // Values 2 and 3 accept up to 1e10, while value 1 stops at 1e6.
  f.number(IDC_VALUE2, placeholder, m_value2, 0.0, 10000000000.0).labelled(IDC_LABEL2);
  f.number(IDC_VALUE3, placeholder, m_value3, 0.0, 10000000000.0).labelled(IDC_LABEL3);
  f.group(L"Angles").groupId(IDC_ANGLES_GROUP).spaced(kSpacing);
  // Angle 1 has no range here; its limits for each kind come only from ValidateInput.
  f.number(IDC_ANGLE1, placeholder, m_angle1).labelled(IDC_LABEL_ANGLE1);
  f.number(IDC_ANGLE2, placeholder, m_angle2, 0.0, 720.0).labelled(IDC_LABEL_ANGLE2);
  // Checked as the values are: the lengths, the angles, X and Y, then the rotation.
  f.readOrder({IDC_VALUE1, IDC_VALUE2, IDC_VALUE3, IDC_ANGLE1, IDC_ANGLE2, IDC_X, IDC_Y, IDC_ROTATION, IDC_NEGATIVE,
               IDC_NAME, IDC_ORIGIN, IDC_DIRECTION});
}

// Ids other than the three buttons are ignored.
void CSector::OnCommand(UINT id) {
  switch (id) {
    case IDC_ADD: OnAdd(); break;
    case IDC_EDIT: OnEdit(); break;
    case IDC_CLOSE: OnCloseDialog(); break;
    default: break;
  }
}

void CSector::OnCloseDialog() {
  // Forgetting the shape first means the next opening starts as a new shape with Edit disabled.
  resetEditState();
  m_selection.ClearPicksJournalled();
  CloseDialog();
}
