/*
 * Builds a model shape from points a script supplies: AddPoint collects the outline, and LinearFit
 * or SplineFit turn it into a shape under a named sub-section. Each member first calls document(),
 * which checks through a weak pointer to the document's shape collection that the document is
 * still open, so a script holding this object after a close gets error 1 rather than reaching the
 * document. Both fits share closedPoints and fitPlace for their refusals, and the points are kept
 * for a later fit. AddArbitraryShape hands the object out, and the dispatch table routes calls to
 * it by name.
 */
#include "lorimant/automation/CArbitraryShape.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/AutomationObject.h"
#include "lorimant/automation/CShapesCollect.h"
#include "lorimant/automation/ILorimant.h"

namespace {

// The sub-section a fit builds under and the model, after the refusals.
struct FitPlace {
  CXSectionAnalysis* model;
  CSubSection* parent;
};

// The refusals run in a fixed order: a missing parent (1), then the union check, then a taken
// name. A script that gives a bad parent and a taken name therefore sees the parent message.
FitPlace fitPlace(CXSectionAnalysisDoc& doc, const CString& name, const CString& parentName) {
  CXSectionAnalysis& model = PublishDocumentModel(doc);
  CSubSection* parent = ResolveSubSection(model, parentName);
  if (parent == nullptr) AfxThrowOleDispatchException(1, CString(L"Parent does not exist: ") + parentName);
  RefuseWhileUnionHides(*parent);
  RefuseTakenShapeName(model, name);
  return {&model, parent};
}

// A fitted polygon is a change of its own, one undo step as the polygon
// dialog's OK and every other shape builder take; the view shows it whole.
void changedAndFit(CXSectionAnalysisDoc& doc) { RefreshModelChanged(doc, false); }

}  // namespace

HRESULT CArbitraryShape::CallMethod(const CString& name, std::vector<COleVariant> args, COleVariant* result,
                                    EXCEPINFO* excep, UINT* argErr) {
  return CallDispatchMember(ArbitraryShapeDispatchTable(), *this, name, std::move(args), result, excep, argErr);
}

// Only a weak pointer to the shape collection is held, so this object does not keep the collection
// alive, and m_doc is used only after document() finds the collection still attached.
CArbitraryShape::CArbitraryShape(CXSectionAnalysisDoc& doc, const CString& name, short sign)
    : m_doc(&doc), m_docAlive(doc.shapesCollection()), m_name(name), m_sign(sign) {}

CXSectionAnalysisDoc& CArbitraryShape::document() const {
  const std::shared_ptr<CShapesCollect> alive = m_docAlive.lock();
  if (alive == nullptr || !alive->attached())
    AfxThrowOleDispatchException(1, L"The document of this shape has been closed.");
  return *m_doc;
}

void CArbitraryShape::AddPoint(double x, double y) {
  AutomationObjectMethod([&] {
    // Called only for its refusal, so a closed document refuses before the point is checked or
    // stored.
    document();
    // NaN or infinite coordinates are refused before they reach m_points, so no fit ever sees
    // them.
    RefuseNonFinite({x, y});
    m_points.emplace_back(x, y, 0.0);
  });
}

std::vector<Point<double>> CArbitraryShape::closedPoints() const {
  // Three distinct corners at least: fewer enclose nothing. Counting
  // stops at three, so a long outline costs one pass.
  std::vector<Point<double>> corners;
  for (const Point<double>& p : m_points) {
    // A point counts as a new corner only when it lies more than 1e-5 from each corner kept. For
    // (0,0), (0,0.000001), (1,0) only two corners are found, so the fit is refused.
    if (corners.size() == 3) break;
    const auto near = [&](const Point<double>& c) { return (p - c).length() <= 1e-5; };
    if (std::none_of(corners.begin(), corners.end(), near)) corners.push_back(p);
  }
  if (corners.size() < 3) AfxThrowOleDispatchException(1, L"An arbitrary shape needs at least three points.");
  std::vector<Point<double>> pts = m_points;
  // Closes the outline by repeating the first point: the square (0,0), (1,0), (1,1), (0,1) becomes
  // five points, while an outline already ending at (0,0) is left as it is. back() is reached only
  // with at least three points.
  if ((pts.back() - pts.front()).length() > 1e-5) pts.push_back(pts.front());
  return pts;
}

void CArbitraryShape::LinearFit(const CString& parentName) {
  AutomationObjectMethod([&] {
    CXSectionAnalysisDoc& doc = document();
    // The points are checked before any of fitPlace's steps run.
    std::vector<Point<double>> pts = closedPoints();
    const FitPlace at = fitPlace(doc, m_name, parentName);
    auto shape = std::make_unique<CShapeAnalysis>(at.model);
    // A sign below 1 passes 1 (a hole), otherwise 0.
    shape->polygon(at.parent, m_name, pts.data(), static_cast<int>(pts.size()), m_sign < 1 ? 1 : 0, doc.journal());
    // A hole runs clockwise like the basic shapes' holes, whatever
    // order the points came in.
    shape->orient();
    // Released only after polygon and orient both return, so if either throws, the unique_ptr
    // deletes the shape.
    shape.release();
    changedAndFit(doc);
  });
}

void CArbitraryShape::SplineFit(const CString& parentName) {
  AutomationObjectMethod([&] {
    CXSectionAnalysisDoc& doc = document();
    std::vector<Point<double>> pts = closedPoints();
    const FitPlace at = fitPlace(doc, m_name, parentName);
    auto shape = std::make_unique<CShapeAnalysis>(at.model);
    // The parent is set before splineFit runs, and set again below once the shape has been added
    // to it.
    shape->parent = at.parent;
    shape->splineFit(pts.data(), static_cast<int>(pts.size()), m_sign < 1 ? 1 : 0);
    CShapeAnalysis* built = shape.release();
    // The fit lists the shape in the current sub-section: it belongs to
    // the parent alone.
    if (CSubSection* current = at.model->currentSubSectionMutable(); current != at.parent && current != nullptr)
      current->removeChildShape(built);
    built->name(m_name);
    built->orient();
    at.parent->addChildShape(built);
    built->parent = at.parent;
    // The shape is added to the model's list only when it is not already there, so it is never
    // listed twice.
    if (at.model->shapes.Find(built) == nullptr) at.model->shapes.AddTail(built);
    changedAndFit(doc);
  });
}

namespace {

// The wrappers take their arguments by position from the dispatch call; the table's parameter
// types say what each position holds.
void addArbitraryPoint(CArbitraryShape& s, DispatchCall& c) { s.AddPoint(c.R8(0), c.R8(1)); }
void linearFit(CArbitraryShape& s, DispatchCall& c) { s.LinearFit(c.Text(0)); }
void splineFit(CArbitraryShape& s, DispatchCall& c) { s.SplineFit(c.Text(0)); }

}  // namespace

const CDispatchTable<CArbitraryShape>& ArbitraryShapeDispatchTable() {
  // Lookup by name ignores case and also matches the argument count, so AddPoint is found with two
  // arguments and each fit with one.
  static const CDispatchTable<CArbitraryShape> table({
      {L"AddPoint", 1, {VT_R8, VT_R8}, VT_EMPTY, addArbitraryPoint},
      {L"LinearFit", 2, {VT_BSTR}, VT_EMPTY, linearFit},
      {L"SplineFit", 3, {VT_BSTR}, VT_EMPTY, splineFit},
  });
  return table;
}

namespace ILorimant {

COleVariant AddArbitraryShape(CXSectionAnalysisDoc& doc, const CString& name, short sign) {
  return AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // A taken name is refused as soon as the object is made, and again at each fit by fitPlace,
    // since another shape may take the name in between.
    RefuseTakenShapeName(model, name);
    return COleVariant::FromObject(std::make_shared<CArbitraryShape>(doc, name, sign));
  });
}

}  // namespace ILorimant

const std::vector<VARTYPE>* CArbitraryShape::MemberParameters(const CString& name, std::size_t arity) const {
  return DispatchMemberParameters(ArbitraryShapeDispatchTable(), name, arity);
}

std::vector<CString> CArbitraryShape::MemberNames() const { return DispatchMemberNames(ArbitraryShapeDispatchTable()); }
