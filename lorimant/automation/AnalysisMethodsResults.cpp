// The document's automation methods over meshes: meshing, welds, result
// values at points, extremes, plots and the box sums.
#include <cmath>
#include <memory>
#include <stdexcept>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CSectionForces.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/CWeld.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/ResultCurrency.h"
#include "lorimant/automation/AnalysisMethodsSupport.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/LorimantTypeLibrary.h"
#include "lorimant/view/SectionViewHandle.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewAutomation.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewResults.h"

namespace AnalysisSupport {

// Returns the current sub-section as a reference, so callers need no null check. When the model
// has none it refuses with code 1 before any other argument is looked at.
CSubSection& CurrentSubSection(CXSectionAnalysis& model) {
  CSubSection* sub = ResolveCurrentSubSection(model);
  if (sub == nullptr) AfxThrowOleDispatchException(1, L"There is no current sub-section.");
  return *sub;
}

// Looks the sub-section up by name and refuses with code 1 when the model has none of that name,
// so the caller always gets a usable reference.
CSubSection& NamedSubSection(CXSectionAnalysis& model, const CString& name) {
  CSubSection* sub = ResolveSubSection(model, name);
  if (sub == nullptr) AfxThrowOleDispatchException(1, L"SubSection doesn't exist");
  return *sub;
}

}  // namespace AnalysisSupport

using namespace AnalysisSupport;

namespace {

// The meshing budgets the automation hands the model.
constexpr int kSubSectionBudget = 100000;
constexpr int kShapeBudget = 1000000;

// The result kind of a plot or a value: stress (3) or strain (4).
RESULTS resultKind(int value) {
  // Any other integer is refused with code 1 before the cast, so the cast only ever yields one of
  // the two accepted kinds.
  if (value != QHT_STRESSZZ && value != QHT_STRAINZZ) AfxThrowOleDispatchException(1, L"Unsupported result.");
  return static_cast<RESULTS>(value);
}

// Only these two element kinds reach the mesher; any other integer is refused with code 1 before
// the cast.
ELEMENT_TYPE elementType(int type) {
  if (type != TRIANGLE_3NODES && type != QUAD_4NODES) AfxThrowOleDispatchException(1, L"Unknown element type.");
  return static_cast<ELEMENT_TYPE>(type);
}

// Refuses (1001) a node count past the mesh dialog's range limit, which
// every mesh the mesher then makes can be stored with, and sizes that are
// not numbers.
void checkMeshRequest(long nodes, double tolerance, double thickness) {
  // Zero is accepted; a negative count or one past the bound taken from CMesh is refused.
  constexpr long kMaxNodes = CMesh::kMaxRequestNodes;
  if (nodes < 0 || nodes > kMaxNodes)
    AfxThrowOleDispatchException(1001, L"The number of nodes must lie between 0 and 100000");
  // std::isfinite rejects both infinities and NaN, and a plain range comparison would let NaN
  // through.
  if (!std::isfinite(tolerance) || !std::isfinite(thickness))
    AfxThrowOleDispatchException(1001, L"The mesh sizes must be finite numbers");
}

// Refuses (1) unless the results of the applied load condition of sub (its
// node values and its section forces' extremes) are current.
void requireCurrentLoadResults(const CSubSection& sub) {
  // ResultRefusal gives an empty text when the results are current and otherwise the reason, which
  // becomes the exception text.
  const CString text = ResultRefusal(sub, ResultKind::LoadCondition);
  if (!text.IsEmpty()) AfxThrowOleDispatchException(1, text);
}

// The section forces of the current sub-section's current load condition,
// whose results are current; refuses (1) without one.
CSectionForces& currentForces(CSubSection& sub) {
  const std::shared_ptr<CLoadCondition> lc = sub.curAppLC();
  // A missing load condition and a load condition without section forces are refused alike.
  CSectionForces* forces = lc ? lc->scnForcesMutable() : nullptr;
  if (forces == nullptr) AfxThrowOleDispatchException(1, L"There is no current load condition.");
  // The forces are checked to exist before their results are checked for currency, so a section
  // with no load condition gets the load-condition message rather than a currency one.
  requireCurrentLoadResults(sub);
  return *forces;
}

// Force and first moment of the stresses in the box of the two corners.
void boxSums(CXSectionAnalysis& model, double xmin, double ymin, double xmax, double ymax, double* force, double* q) {
  CSubSection& sub = CurrentSubSection(model);
  // Called only for its refusals, with its return discarded. The corners are passed as given, and
  // boxForce's other two outputs are discarded here.
  currentForces(sub);
  Point<double> a(xmin, ymin, 0.0), b(xmax, ymax, 0.0);
  double other = 0.0;
  bool flag = false;
  sub.boxForce(a, b, force, q, &other, &flag);
}

// Runs a weld operation; a model failure is refused 1001 with text.
template <class Work>
void weldOperation(const wchar_t* text, Work&& work) {
  // Dispatch exceptions are rethrown with their own codes. Any other thrown type becomes code 1001
  // with the given text, so a model failure never leaves as a raw C++ exception.
  try {
    work();
  } catch (const COleDispatchException&) {
    throw;
  } catch (...) {
    AfxThrowOleDispatchException(1001, text);
  }
}

}  // namespace

namespace ILorimant {

void MeshSubSection(CXSectionAnalysisDoc& doc, const CString& subSection, int type, long nodes, double tolerance,
                    double thickness) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // The name is checked before the sizes and the element type, so a wrong name is reported
    // before a bad size. Tolerance and thickness reach the model in the reverse order of this
    // method's parameters.
    CSubSection& sub = NamedSubSection(model, subSection);
    checkMeshRequest(nodes, tolerance, thickness);
    model.meshSubSection(&sub, elementType(type), nodes, thickness, tolerance, -1, kSubSectionBudget);
    doc.ModelChanged();  // one undo step, as the view's mesh command of one item
    RefreshRedraw(doc, true);
  });
}

void MeshShape(CXSectionAnalysisDoc& doc, const CString& shapeName, int type, long nodes, double tolerance,
               double thickness) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // Called only to refuse with code 1 when there is no current sub-section, which would
    // otherwise surface as the 1001 "Object not found" below.
    CurrentSubSection(model);
    // Only shapes of the current sub-section are found; a shape of that name elsewhere in the
    // model is reported as not found.
    CShapeAnalysis* shape = ResolveShapeInCurrent(model, shapeName);
    if (shape == nullptr) AfxThrowOleDispatchException(1001, L"Object not found");
    checkMeshRequest(nodes, tolerance, thickness);
    model.meshShape(shape, elementType(type), nodes, thickness, tolerance, -1, kShapeBudget);
    doc.ModelChanged();  // one undo step, as the view's mesh command of one item
    RefreshRedraw(doc, true);
  });
}

void MoveSubSectionMeshesToRoot(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    model.moveMeshesToRoot();
    doc.ModelChanged();
    RefreshRedraw(doc, true);
  });
}

void DeleteMeshes(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis&) {
    // With an active view the view's own delete is used, otherwise the document's; the model
    // argument is not used.
    if (auto* view = AutomationOfActive(doc.activeView()))
      view->DeleteMeshes();
    else
      doc.DeleteMeshes();
  });
}

void CreateWeld(CXSectionAnalysisDoc& doc, double x1, double y1, double x2, double y2) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    Point<double> a(x1, y1, 0.0), b(x2, y2, 0.0);
    bool made = false;
    // A std::exception from createWeld becomes code 1001 carrying its what() text; other thrown
    // types fall through to AutomationMethod's boundary.
    try {
      made = sub.createWeld(a, b);
    } catch (const std::exception& e) {
      AfxThrowOleDispatchException(1001, CString(e.what()));
    }
    if (!made)
      AfxThrowOleDispatchException(1001, L"The weld rectangle must contain only border elements of two meshes");
    RefreshModelChanged(doc);
  });
}

void DeleteWelds(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    weldOperation(L"Unable to delete welds", [&] {
      // Each weld in the sub-section's list is deleted before the list is cleared, so the list is
      // left holding no pointers to freed welds.
      for (CWeld* weld : sub.welds) delete weld;
      sub.welds.clear();
    });
    RefreshModelChanged(doc);
  });
}

void ExecuteWelds(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    weldOperation(L"Unable to create weld", [&] { sub.executeWelds(); });
    RefreshModelChanged(doc);
  });
}

double GetValueAtLocation(CXSectionAnalysisDoc& doc, int value, double x, double y) {
  return AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    // The kind is checked first, so an unsupported value is refused before the result-currency
    // check.
    const RESULTS kind = resultKind(value);
    // Without a current analysis the nodes hold no result of this
    // section: a zero there, or an old value, would pass for one.
    requireCurrentLoadResults(sub);
    Point<double> p(x, y, 0.0);
    // A point outside every triangle gets its own code, 1002, so a caller can tell a miss from
    // other failures.
    if (sub.findTrng3Element(&p) == nullptr)
      AfxThrowOleDispatchException(1002, L"Location does not lie inside of any triangle");
    double stress = 0.0, strain = 0.0;
    CString material;
    // Stress and strain are both fetched and the kind picks one; the material name is discarded.
    sub.getResultsAtLocation(x, y, &stress, &strain, material);
    return kind == STRESS_ZZ ? stress : strain;
  });
}

void ExtremeValues(CXSectionAnalysisDoc& doc, int result, double& max, double& min) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    const RESULTS kind = resultKind(result);
    // currentForces refuses before maxmin runs when there is no current load condition or current
    // result; maxmin leaves its answer in resultMax and resultMin, which are read back.
    sub.maxmin(&currentForces(sub), kind);
    max = sub.resultMax;
    min = sub.resultMin;
  });
}

void GetExtremeValue(CXSectionAnalysisDoc& doc, int which, double& x, double& y, double& value) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    const CSectionForces& f = currentForces(CurrentSubSection(model));
    const Point<double>* at = nullptr;
    switch (which) {
      case QHT_MINSTRESS: at = &f.minStressPoint, value = f.minStress; break;
      case QHT_MAXSTRESS: at = &f.maxStressPoint, value = f.maxStress; break;
      case QHT_MINSTRAIN: at = &f.minStrainPoint, value = f.minStrain; break;
      case QHT_MAXSTRAIN: at = &f.maxStrainPoint, value = f.maxStrain; break;
      // AfxThrowOleDispatchException does not return, so at is set on every path that reaches the
      // two reads below.
      default: AfxThrowOleDispatchException(1, L"Unsupported result.");
    }
    x = at->x;
    y = at->y;
  });
}

void PlotResult(CXSectionAnalysisDoc& doc, int value) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    // Both the enum form and the raw integer are stored. Unlike the value and line-plot methods,
    // no current results are required here.
    sub.displayedResult = resultKind(value);
    sub.resultKind = value;
    RefreshRedraw(doc);
  });
}

void LinePlot(CXSectionAnalysisDoc& doc, double x1, double y1, double x2, double y2, int result) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    const RESULTS kind = resultKind(result);
    requireCurrentLoadResults(sub);
    // A line plot needs the services of a section view; with no active one the call is refused
    // with code 1.
    SectionViewServices* view = ServicesOfActive(doc.activeView());
    if (view == nullptr) AfxThrowOleDispatchException(1, L"A line plot needs a section view.");
    // The view's drawing context is made current before displayLinePlot builds its display record.
    RedrawOf(*view).makeCurrent();
    Point<double> a(x1, y1, 0.0), b(x2, y2, 0.0);
    DspRecord* record = sub.displayLinePlot(a, b, kind);
    if (record == nullptr) AfxThrowOleDispatchException(1, L"The line plot could not be drawn.");
    ResultsOf(*view).ShowLinePlot(record);
  });
}

double BendingBoxForce(CXSectionAnalysisDoc& doc, double xmin, double ymin, double xmax, double ymax) {
  return AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    double force = 0.0, q = 0.0;
    // BendingBoxForce and BendingBoxQ run the same box sum and each keeps one output, so every
    // call computes both values.
    boxSums(model, xmin, ymin, xmax, ymax, &force, &q);
    return force;
  });
}

double BendingBoxQ(CXSectionAnalysisDoc& doc, double xmin, double ymin, double xmax, double ymax) {
  return AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    double force = 0.0, q = 0.0;
    boxSums(model, xmin, ymin, xmax, ymax, &force, &q);
    return q;
  });
}

}  // namespace ILorimant
