// The document's automation methods that read section properties and
// bending results and manage loads: GetValue, the load conditions, the
// elastic and plastic analyses and the values read from their results.
#include <cmath>
#include <memory>
#include <optional>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CSectionForces.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/ResultCurrency.h"
#include "lorimant/analyses/SectionPropertyValues.h"
#include "lorimant/automation/AnalysisMethodsSupport.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/LorimantTypeLibrary.h"

using namespace AnalysisSupport;

namespace {

using ForcesReader = double (*)(const CSectionForces&);
struct ForcesRow {
  int id;
  ForcesReader read;
};

// The plastic neutral-axis values of the current load condition.
const ForcesRow kLoadValueRows[] = {
    {SA_PlasticCentroidalPointNeutralAxisX_PNAx, [](const CSectionForces& f) { return f.neutralPoint.x; }},
    {SA_PlasticCentroidalPointNeutralAxisY_PNAy, [](const CSectionForces& f) { return f.neutralPoint.y; }},
    {SA_PlasticMomentAboutNeutralAxis_Mna, [](const CSectionForces& f) { return f.valueA; }},
    {SA_PlasticResultantMoment_Mr, [](const CSectionForces& f) { return f.valueB; }},
    {SA_PlasticNeutralAxisAngle_PNAAngle, [](const CSectionForces& f) { return f.neutralAxisAngle; }},
    {SA_PlasticResultantMomentAngle_MrAngle, [](const CSectionForces& f) { return f.resultantDirection; }},
};

// Values of a section-forces load condition, by bending-result identifier:
// the applied moments, then what an analysis of it computed.
const ForcesRow kAppliedRows[] = {
    {BA_MomentAboutXAxis, [](const CSectionForces& f) { return f.Mx; }},
    {BA_MomentAboutYAxis, [](const CSectionForces& f) { return f.My; }},
};
const ForcesRow kBendingRows[] = {
    {BA_PointOnNeutralAxisX, [](const CSectionForces& f) { return f.neutralPoint.x; }},
    {BA_PointOnNeutralAxisY, [](const CSectionForces& f) { return f.neutralPoint.y; }},
    {BA_MomentNeutralAxis, [](const CSectionForces& f) { return f.valueA; }},
    {BA_MinStress, [](const CSectionForces& f) { return f.minStress; }},
    {BA_MaxStress, [](const CSectionForces& f) { return f.maxStress; }},
    {BA_MinStrain, [](const CSectionForces& f) { return f.minStrain; }},
    {BA_MaxStrain, [](const CSectionForces& f) { return f.maxStrain; }},
    {BA_MinStressLocationX, [](const CSectionForces& f) { return f.minStressPoint.x; }},
    {BA_MinStressLocationY, [](const CSectionForces& f) { return f.minStressPoint.y; }},
    {BA_MaxStressLocationX, [](const CSectionForces& f) { return f.maxStressPoint.x; }},
    {BA_MaxStressLocationY, [](const CSectionForces& f) { return f.maxStressPoint.y; }},
    {BA_MinStrainLocationX, [](const CSectionForces& f) { return f.minStrainPoint.x; }},
    {BA_MinStrainLocationY, [](const CSectionForces& f) { return f.minStrainPoint.y; }},
    {BA_MaxStrainLocationX, [](const CSectionForces& f) { return f.maxStrainPoint.x; }},
    {BA_MaxStrainLocationY, [](const CSectionForces& f) { return f.maxStrainPoint.y; }},
    {BA_ResultantantMoment, [](const CSectionForces& f) { return f.resultantMagnitude; }},
    {BA_ResultantMomentAngle, [](const CSectionForces& f) { return f.resultantDirection; }},
    {BA_NeutralAxisAngle, [](const CSectionForces& f) { return f.neutralAxisAngle; }},
};

// Refuses (1) a result that is not current (ResultRefusal).
void requireCurrent(const CSubSection& s, ResultKind kind, const std::shared_ptr<CLoadCondition>& lc = nullptr) {
  const CString text = ResultRefusal(s, kind, lc);
  if (!text.IsEmpty()) AfxThrowOleDispatchException(1, text);
}

// The node results and extremes of an elastic condition made again from
// the forces it keeps, on properties computed afresh when they are out of
// date (after an Undo or an opened file, which keep no results): what the
// view draws of it. Whether the automation's results count as current is
// left as it was.
void elasticResultsAgain(CSubSection& sub, CSectionForces& forces) {
  if (!sub.scnPrpUTD()) {
    if (!sub.forceRecalcProperties()) RefuseUncomputedProperties(sub);
    sub.scnPrpUTD(true);
  }
  sub.applyElasticBendingForces(&forces);
  if (!sub.computePointOnNeutralAxis(&forces))
    forces.neutralPoint = Point<double>(CSectionForces::kNoNeutralPoint, CSectionForces::kNoNeutralPoint, 0.0);
  sub.maxmin(&forces, STRAIN_ZZ);
  sub.maxmin(&forces, STRESS_ZZ);
}

template <class Row>
const Row* findRow(const Row* begin, const Row* end, int id) {
  for (const Row* r = begin; r != end; ++r)
    if (r->id == id) return r;
  return nullptr;
}

// The Cozzone results the sub-section keeps.
double cozzoneResult(const CSubSection& s, int id) {
  switch (id) {
    case BA_COZZONE_RUPTUREMODULUSABOUTXP: return s.cozzoneFb;
    case BA_COZZONE_RUPTUREMOMENTABOUTXP: return s.cozzoneMoment;
    case BA_COZZONE_SHEARCORRECTIONFACTOR: return s.shearRatio;
    case BA_COZZONE_Q: return s.shearQ;
    default: AfxThrowOleDispatchException(1, L"Unsupported result.");
  }
}

// Refuses (1) a load condition that BendingAnalysisResult cannot read:
// the established text, then what is wrong in plain words.
[[noreturn]] void refuseLoadCondition(const wchar_t* text, const wchar_t* reason, const CString& name,
                                      const CSubSection& sub) {
  CString message;
  message.Format(L"%s %s \"%s\" in the current sub-section \"%s\".", text, reason, static_cast<const wchar_t*>(name),
                 static_cast<const wchar_t*>(sub.name()));
  AfxThrowOleDispatchException(1, message);
}

}  // namespace

namespace ILorimant {

double GetValue(CXSectionAnalysisDoc& doc, int valueID) {
  return AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    const CSubSection& sub = CurrentSubSection(model);
    // A value never computed, or computed before the last change, is
    // no result: say which computation gives it.
    const CString refusal = SectionPropertyRefusal(sub, valueID);
    if (!refusal.IsEmpty()) AfxThrowOleDispatchException(1, refusal);
    if (const std::optional<double> value = SectionPropertyValue(sub, valueID)) return *value;
    const std::shared_ptr<CLoadCondition> lc = sub.curAppLC();
    const CSectionForces* forces = lc ? lc->scnForces() : nullptr;
    const ForcesRow* row = findRow(std::begin(kLoadValueRows), std::end(kLoadValueRows), valueID);
    if (row == nullptr) {
      // A name of the type library without a value says so.
      if (const wchar_t* note = ValuelessPropertyNote(valueID))
        throw std::logic_error("GetValue has unrecognized valueID: " + CString(note).ToUtf8());
      throw std::logic_error("GetValue has unrecognized valueID");
    }
    // Values of a plastic bending analysis: the applied load condition
    // must hold one, current.
    if (forces == nullptr || forces->kind != 6) {
      CString text;
      text.Format(
          L"GetValue(%d) is a result of a plastic bending analysis, and sub-section \"%s\" has none "
          L"applied: run BruhnPlasticBendingAnalysis first.",
          valueID, sub.name().GetString());
      AfxThrowOleDispatchException(1, text);
    }
    requireCurrent(sub, ResultKind::LoadCondition, lc);
    return row->read(*forces);
  });
}

double BendingAnalysisResult(CXSectionAnalysisDoc& doc, const CString& loadCaseName, int result) {
  return AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    const CSubSection& sub = CurrentSubSection(model);
    switch (result) {
      case BA_COZZONE_RUPTUREMODULUSABOUTXP:
      case BA_COZZONE_RUPTUREMOMENTABOUTXP:
      case BA_COZZONE_SHEARCORRECTIONFACTOR:
      case BA_COZZONE_Q: requireCurrent(sub, ResultKind::Cozzone); return cozzoneResult(sub, result);
      case BA_COZZONE_MSBENDING:
      case BA_COZZONE_MSSHEAR:
        AfxThrowOleDispatchException(1,
                                     L"The Cozzone margins of safety are computed by the Cozzone Method "
                                     L"dialog from its allowables; no macro method computes them.");
      case BA_COZZONE_RUPTUREMODULUSABOUTYP:
      case BA_COZZONE_RUPTUREMOMENTABOUTYP: AfxThrowOleDispatchException(1, L"Unsupported result.");
      default: break;
    }
    const CLoadCondition* lc = sub.findLoadConditionMutable(loadCaseName);
    if (lc == nullptr)
      refuseLoadCondition(L"Load condition does not exist does not exist.", L"There is no load condition", loadCaseName,
                          sub);
    const CSectionForces* forces = lc->scnForces();
    if (lc->type() != SectionForces || forces == nullptr)
      refuseLoadCondition(L"Load condition is not a section forces load condition does not exist does not exist.",
                          L"No bending analysis has given section forces to the load condition", loadCaseName, sub);
    if (const ForcesRow* row = findRow(std::begin(kAppliedRows), std::end(kAppliedRows), result))
      return row->read(*forces);
    const ForcesRow* row = findRow(std::begin(kBendingRows), std::end(kBendingRows), result);
    if (row == nullptr) AfxThrowOleDispatchException(1, L"Unsupported result.");
    requireCurrent(sub, ResultKind::LoadCondition, sub.findLoadCondition(loadCaseName));
    if ((result == BA_PointOnNeutralAxisX || result == BA_PointOnNeutralAxisY) && !forces->hasNeutralPoint())
      refuseLoadCondition(L"No point on the neutral axis was found", L"(no mesh, or no stress changes sign) for",
                          loadCaseName, sub);
    return row->read(*forces);
  });
}

void CreateFatSectionLoad(CXSectionAnalysisDoc& doc, const CString& name, double vx, double vy, double vz, double mx,
                          double my, double mz) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    const CurrentStateKept kept(&doc);  // the load is no undo step of its own
    CurrentSubSection(model);
    CString n = name;
    model.createFatSectionLoad(n, vx, vy, vz, mx, my, mz);
  });
}

void DeleteLoad(CXSectionAnalysisDoc& doc, const CString& name) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    std::shared_ptr<CLoadCondition> lc = sub.findLoadCondition(name);
    if (!lc) AfxThrowOleDispatchException(1, L"Load condition does not exist.");
    // A deleted condition no longer stays applied behind the user's back.
    if (sub.curAppLC() == lc) sub.curAppLC(nullptr);
    sub.deleteLoadCondition(lc);
    model.verifySubsections();
    doc.ModelChanged();
  });
}

void SetCurrentLoad(CXSectionAnalysisDoc& doc, const CString& name) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    std::shared_ptr<CLoadCondition> lc = sub.findLoadCondition(name);
    if (!lc) AfxThrowOleDispatchException(1, L"Load condition does not exist.");
    sub.curAppLC(lc);
    CSectionForces* forces = lc->scnForcesMutable();
    if (forces != nullptr && (forces->kind == 4 || forces->kind == 5)) elasticResultsAgain(sub, *forces);
  });
}

void ApplyBendingForces(CXSectionAnalysisDoc& doc, bool restrained, const CString& loadCaseName, double p, double a,
                        double b, long grainL) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    const CurrentStateKept kept(&doc);  // its load condition, also when the analysis fails
    CSubSection& sub = CurrentSubSection(model);
    if (restrained)
      sub.applyRestrainedBendingForces(loadCaseName, p, a, b, grainL != 0);
    else
      sub.applyUnrestrainedBendingForces(loadCaseName, p, a, b, grainL != 0);
    // The analysis changed no section: its results and those kept
    // before stay current.
    const CheckPointsHeld held(doc);  // the bending dialog's Apply is no undo step
    RefreshModelChanged(doc);
  });
}

void BruhnPlasticBendingAnalysis(CXSectionAnalysisDoc& doc, const CString& subSection, const CString& loadCaseName,
                                 double angle) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    const CurrentStateKept kept(&doc);  // its load condition, also when the analysis fails
    CSubSection& sub = NamedSubSection(model, subSection);
    if (!sub.forceRecalcProperties()) RefuseUncomputedProperties(sub);
    // The solution reads the meshes of the sub-section and of its children (as the view's command).
    if (!sub.isMeshed())
      AfxThrowOleDispatchException(1, L"All objects must be meshed before performing a plastic bending analysis.");
    RefuseMissingPlasticWeights(sub);
    const std::shared_ptr<CLoadCondition> given = sub.findLoadCondition(loadCaseName);
    const double p = given && given->scnForces() ? given->scnForces()->axial : 0.0;
    double tension = 0.0, compression = 0.0;
    sub.solveBruhnPlasticBending(loadCaseName, angle, 0, true, p, &tension, &compression);
    const std::shared_ptr<CLoadCondition> lc = sub.curAppLC();
    CSectionForces* forces = lc ? lc->scnForcesMutable() : nullptr;
    if (forces == nullptr) return;
    sub.computeResultantBendingForces(forces);
    // How far the stress field's force is from the one asked for.
    const double closure = forces->resultantForce - p;
    if (!sub.checkCriticalPoints() && std::fabs(closure) > 1.0)
      AfxThrowOleDispatchException(
          1001, L"WARNING,  Results do not match the inputs within tolerance.  Increase the mesh density");
  });
}

void AddCriticalPoint(CXSectionAnalysisDoc& doc, const CString& subSection, double x, double y, double allowable) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    Point<double> p(x, y, 0.0);
    NamedSubSection(model, subSection).addCriticalPoint(p, allowable);
  });
}

void ClearCriticalPoints(CXSectionAnalysisDoc& doc, const CString& subSection) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = NamedSubSection(model, subSection);
    for (CriticalPoint* p : sub.criticalPoints) delete p;
    sub.criticalPoints.clear();
  });
}

void ComputeAllSectionProperties(CXSectionAnalysisDoc& doc, const CString& subSection) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = NamedSubSection(model, subSection);
    if (!sub.forceRecalcProperties()) RefuseUncomputedProperties(sub);
  });
}

void ComputeCozzonePlasticMomentsGivenFo(CXSectionAnalysisDoc& doc, double fm, double foUltimate) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // Written so that a value that is not a number is refused too.
    if (!(foUltimate >= 1.0)) AfxThrowOleDispatchException(1, L"At a minimum you must provide a value for fo Ultimate");
    CSubSection& sub = CurrentSubSection(model);
    const CurrentStateKept kept(&doc);  // its "Cozzone" load condition is no undo step of its own
    sub.cozzoneMethodSolnsGivenfo(fm, foUltimate);
    sub.displayedResult = STRESS_ZZ;
    sub.resultKind = STRESS_ZZ;
    RefreshRedraw(doc, true);
  });
}

double ShapeVQIb(CXSectionAnalysisDoc& doc, const CString& shapeName, double v, double b) {
  return AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = CurrentSubSection(model);
    CShapeAnalysis* shape = sub.searchShape(shapeName);
    if (shape == nullptr) AfxThrowOleDispatchException(1001, L"Object not found");
    const std::shared_ptr<CLoadCondition> lc = sub.curAppLC();
    if (!lc) AfxThrowOleDispatchException(1, L"Load condition does not exist.");
    // Q is taken about the neutral axis that analysis found.
    requireCurrent(sub, ResultKind::LoadCondition, lc);
    return sub.shapeVQIxb(lc->name(), shape, v, b);
  });
}

double CozzoneMaxShear(CXSectionAnalysisDoc& doc, double v, double b, int principal) {
  return AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    const CSubSection& sub = CurrentSubSection(model);
    // The shear factor and Q are the Cozzone solution's.
    requireCurrent(sub, ResultKind::Cozzone);
    return sub.cozzoneShear(v, b, principal != 0);
  });
}

}  // namespace ILorimant
