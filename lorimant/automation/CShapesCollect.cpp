/*
 * Gives scripts read access to the shapes of the current sub-section and lets them rename one. The
 * collection rebuilds its list from the model on every Count, Item and NewEnum call and hands out
 * a new shape object per shape. Each shape object keeps only a model pointer and the shape's id
 * and looks the shape up again on every use, refusing 1001 once the shape is gone or its model is
 * no longer the current one. The collection refuses (1) once the closing document has detached it.
 * Both objects route dispatch calls by name through their static tables.
 */
#include "lorimant/automation/CShapesCollect.h"

#include <memory>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CEnumVARIANT.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/AutomationObject.h"

// A null model or shape leaves m_refers false and the id 0, so shape() returns null without a
// lookup.
CShape::CShape(const CXSectionAnalysis* model, const CShapeAnalysis* shape)
    : m_model(model), m_id(shape ? shape->id : 0), m_refers(model != nullptr && shape != nullptr) {}

CShapeAnalysis* CShape::shape() const {
  // The stored model pointer is only compared here, never followed, until it matches
  // GetFatXSection(). An object made for a model that has since been replaced therefore has no
  // shape.
  if (!m_refers || m_model != GetFatXSection()) return nullptr;
  // The shape is looked up by id on each use rather than kept as a pointer.
  return m_model->findShape(static_cast<unsigned int>(m_id));
}

CShapeAnalysis& CShape::validShape() const {
  CShapeAnalysis* s = shape();
  if (s == nullptr) AfxThrowOleDispatchException(1001, L"Shape isn't correctly constructed");
  return *s;
}

CString CShape::GetName() const {
  return AutomationObjectMethod([&] { return validShape().name(); });
}

void CShape::SetName(const CString& name) {
  AutomationObjectMethod([&] {
    CShapeAnalysis& s = validShape();
    // A copy is passed, so the caller's name stays as it was whatever renameShape does with its
    // argument. GetFatXSection() is the model that validShape just matched.
    CString newName = name;
    GetFatXSection()->renameShape(&s, newName);
  });
}

namespace {

// The points of a shape's outline: the defining points of its kind, or,
// for a shape that keeps none (a polygon, a shape read in) and whose
// outline is made of straight lines only, its corners in outline order.
std::vector<Point<double>> outlinePoints(const CShapeAnalysis& s) {
  // Defining points take precedence whenever they exist, even if the boundary is also
  // straight-edged.
  if (!s.definingPoints.empty()) return s.definingPoints;
  std::vector<Point<double>> corners;
  // A curved or missing boundary gives no points, so PointCount is 0 and every PointCoord index is
  // refused.
  if (s.boundary == nullptr || !s.boundary->isLinear()) return corners;
  const CList<Bspline*>& arcs = s.boundary->arcs();
  for (POSITION pos = arcs.GetHeadPosition(); pos != nullptr;) {
    const Bspline* arc = arcs.GetNext(pos);
    // Each straight arc contributes its first control point, so a square of four edges gives its
    // four corners without repeating the closing point.
    if (arc->nPts() > 0) corners.push_back(arc->cpts(0));
  }
  return corners;
}

}  // namespace

SHORT CShape::PointCount() const {
  return AutomationObjectMethod([&] { return static_cast<SHORT>(outlinePoints(validShape()).size()); });
}

void CShape::PointCoord(SHORT index, double& x, double& y) const {
  AutomationObjectMethod([&] {
    // The outline is rebuilt on each call, so a loop up to PointCount recomputes it for every
    // index.
    const std::vector<Point<double>> points = outlinePoints(validShape());
    const int count = static_cast<int>(points.size());
    // Indexes are 1-based. With four points, index 4 reads points[3] and indexes 0 and 5 are
    // refused; an empty outline refuses every index with "between 1 and 0".
    if (index <= 0 || index > count) {
      CString message;
      message.Format(L"index must be between 1 and %d", count);
      AfxThrowOleDispatchException(1001, message);
    }
    const Point<double>& p = points[static_cast<std::size_t>(index - 1)];
    x = p.x;
    y = p.y;
  });
}

namespace {

// The shapes of the current sub-section and its descendants, in list order.
std::vector<CShapeAnalysis*> currentShapes(CXSectionAnalysis& model) {
  std::vector<CShapeAnalysis*> out;
  // A null list from the model is treated as having no shapes.
  const std::unique_ptr<ShapeList> list = model.currentShapes();
  if (!list) return out;
  for (POSITION pos = list->GetHeadPosition(); pos;) out.push_back(list->GetNext(pos));
  return out;
}

COleVariant shapeObject(const CXSectionAnalysis& model, const CShapeAnalysis* shape) {
  // Each call makes a new object, so two objects for one shape share nothing but its id.
  return COleVariant::FromObject(std::make_shared<CShape>(&model, shape));
}

}  // namespace

CXSectionAnalysisDoc& CShapesCollect::document() const {
  // m_doc is set to null by detach when the document closes.
  if (m_doc == nullptr) AfxThrowOleDispatchException(1, L"The document of this collection has been closed.");
  return *m_doc;
}

LONG CShapesCollect::Count() {
  // The shapes are recounted on every call, so Count follows shapes added or removed since the
  // last call.
  return AutomationMethod(document(),
                          [](CXSectionAnalysis& model) { return static_cast<LONG>(currentShapes(model).size()); });
}

COleVariant CShapesCollect::NewEnum() {
  return AutomationMethod(document(), [](CXSectionAnalysis& model) {
    std::vector<COleVariant> items;
    // Every shape object is made up front, so the enumerator reflects the list at this call and
    // not later changes.
    for (const CShapeAnalysis* s : currentShapes(model)) items.push_back(shapeObject(model, s));
    // The enumerator's clone owns its copy of the array.
    const CEnumVARIANT<COleVariant> over(items.data(), static_cast<unsigned>(items.size()));
    // over points at the storage of items, which ends when this lambda returns, so only the clone
    // is handed out.
    std::shared_ptr<CEnumVARIANT<COleVariant>> owning = over.OnClone();
    return COleVariant::FromEnumerator(owning);
  });
}

COleVariant CShapesCollect::Item(LONG index) {
  return AutomationMethod(document(), [&](CXSectionAnalysis& model) {
    const std::vector<CShapeAnalysis*> shapes = currentShapes(model);
    // Indexes are 1-based as in PointCoord: index 1 is shapes[0], and 0 or Count + 1 is refused
    // (1).
    if (index < 1 || index > static_cast<LONG>(shapes.size()))
      AfxThrowOleDispatchException(1, L"Index value out of range");
    return shapeObject(model, shapes[static_cast<std::size_t>(index - 1)]);
  });
}

namespace {

void getName(CShape& s, DispatchCall& call) { call.result = COleVariant(s.GetName()); }
void putName(CShape& s, DispatchCall& call) { s.SetName(call.Text(0)); }
void pointCount(CShape& s, DispatchCall& call) { call.result = COleVariant(s.PointCount()); }
// x and y are written back through the caller's by-reference doubles.
void pointCoord(CShape& s, DispatchCall& call) { s.PointCoord(call.I2(0), call.RefR8(1), call.RefR8(2)); }

void newEnum(CShapesCollect& c, DispatchCall& call) { call.result = c.NewEnum(); }
void count(CShapesCollect& c, DispatchCall& call) { call.result = COleVariant(c.Count()); }
void item(CShapesCollect& c, DispatchCall& call) { call.result = c.Item(call.I4(0)); }
// Name on the collection answers an empty text; its put and the PointCount and PointCoord rows do
// nothing.
void emptyName(CShapesCollect&, DispatchCall& call) { call.result = COleVariant(L""); }
void nothing(CShapesCollect&, DispatchCall&) {}

// A double passed by reference, so PointCoord can write into the caller's variables.
constexpr VARTYPE kDoubleRef = VT_R8 | VT_BYREF;

}  // namespace

const CDispatchTable<CShape>& ShapeDispatchTable() {
  // name is read and written through one row; PointCount and PointCoord have no putter.
  static const CDispatchTable<CShape> table({
      {L"name", 1, {}, VT_BSTR, getName, putName},
      {L"PointCount", 2, {}, VT_I2, pointCount},
      {L"PointCoord", 3, {VT_I2, kDoubleRef, kDoubleRef}, VT_EMPTY, pointCoord},
  });
  return table;
}

const CDispatchTable<CShapesCollect>& ShapesDispatchTable() {
  // -4 is the standard COM dispid for enumeration (DISPID_NEWENUM), which lets clients walk the
  // collection with For Each.
  static const CDispatchTable<CShapesCollect> table({
      {L"NewEnum", -4, {}, VT_UNKNOWN, newEnum},
      {L"Count", 2, {}, VT_I4, count},
      {L"Item", 3, {VT_I4}, VT_DISPATCH, item},
      {L"Name", 1, {}, VT_BSTR, emptyName, nothing},
      {L"PointCount", 2, {}, VT_EMPTY, nothing},
      {L"PointCoord", 3, {}, VT_EMPTY, nothing},
  });
  return table;
}

HRESULT CShape::CallMethod(const CString& name, std::vector<COleVariant> args, COleVariant* result, EXCEPINFO* excep,
                           UINT* argErr) {
  return CallDispatchMember(ShapeDispatchTable(), *this, name, std::move(args), result, excep, argErr);
}

HRESULT CShapesCollect::CallMethod(const CString& name, std::vector<COleVariant> args, COleVariant* result,
                                   EXCEPINFO* excep, UINT* argErr) {
  return CallDispatchMember(ShapesDispatchTable(), *this, name, std::move(args), result, excep, argErr);
}

HRESULT CShape::PutProperty(const CString& name, const COleVariant& value, EXCEPINFO* excep, UINT* argErr) {
  // Puts look only for members without parameters, and on the shape only name has a putter.
  return PutDispatchProperty(ShapeDispatchTable(), *this, name, value, excep, argErr);
}

HRESULT CShapesCollect::PutProperty(const CString& name, const COleVariant& value, EXCEPINFO* excep, UINT* argErr) {
  // On the collection only Name has a putter, and it ignores the value.
  return PutDispatchProperty(ShapesDispatchTable(), *this, name, value, excep, argErr);
}

const std::vector<VARTYPE>* CShape::MemberParameters(const CString& name, std::size_t arity) const {
  return DispatchMemberParameters(ShapeDispatchTable(), name, arity);
}

std::vector<CString> CShape::MemberNames() const { return DispatchMemberNames(ShapeDispatchTable()); }

const std::vector<VARTYPE>* CShapesCollect::MemberParameters(const CString& name, std::size_t arity) const {
  return DispatchMemberParameters(ShapesDispatchTable(), name, arity);
}

std::vector<CString> CShapesCollect::MemberNames() const { return DispatchMemberNames(ShapesDispatchTable()); }
