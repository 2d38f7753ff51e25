// The readers of the section properties by automation value identifier.
#include "lorimant/analyses/SectionPropertyValues.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "analysis/model/CMetal.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/ResultCurrency.h"
#include "lorimant/automation/LorimantTypeLibrary.h"

namespace {

// A comparison with a value that is not a number gives the second operand.
double larger(double a, double b) { return a > b ? a : b; }
// smaller follows the same rule as larger: smaller(NaN, 2.0) gives 2.0 while smaller(2.0, NaN)
// gives NaN, so the argument order in the rows below decides what a not-a-number input yields.
double smaller(double a, double b) { return a < b ? a : b; }

using Reader = double (*)(const CSubSection&);

// A stored value of the sub-section's own value table.
template <int Id>
double stored(const CSubSection& s) {
  // Each Id instantiates its own plain function, which is why stored<17> and the like fit the
  // Reader function-pointer type in kValueRows.
  return s.getValue(Id);
}

// The first index is the search direction (1 when AlongY) and the second the axis system (1 when
// Principal); for example plastic<true, false> reads plasticValues[1][0].
template <bool AlongY, bool Principal>
const CSubSection::PlasticValues& plastic(const CSubSection& s) {
  return s.plasticValues[AlongY ? 1 : 0][Principal ? 1 : 0];
}
// The plastic values of one (search direction, axes) pair: the neutral
// axis, Z (the halves' moment), the capacity Fy Z, the yield moment S Fy
// and the shape factor.
template <bool Y, bool P>
double hinge(const CSubSection& s) {
  // The hinge rows of kValueRows pass Y=true for the X hinge identifiers and false for the Y ones,
  // the opposite pairing from the other plastic readers.
  return plastic<Y, P>(s).axis;
}
template <bool Y, bool P>
double modulusZ(const CSubSection& s) {
  return plastic<Y, P>(s).halvesMoment;
}
template <bool Y, bool P>
double capacity(const CSubSection& s) {
  // Reads the field plasticModulus; the capacity rows of kValueRows go through here.
  return plastic<Y, P>(s).plasticModulus;
}
template <bool Y, bool P>
double yieldMoment(const CSubSection& s) {
  return plastic<Y, P>(s).yieldMoment;
}
template <bool Y, bool P>
double shapeFactor(const CSubSection& s) {
  return plastic<Y, P>(s).shapeFactor;
}

// Captureless lambdas in the table convert to Reader implicitly; a lambda that captured anything
// would not convert.
struct ValueRow {
  int id;
  Reader read;
};

// Section properties by automation identifier. The names say which axis a
// moment is about: "about X" is the integral of y squared (value 62).
const ValueRow kValueRows[] = {
    {SA_Area, stored<17>},
    {SA_AreaCGx, stored<132>},
    {SA_AreaCGy, stored<133>},
    {SA_Area1stMomentOfInertiaAboutX, stored<121>},
    {SA_Area1stMomentOfInertiaAboutY, stored<120>},
    {SA_Area2ndMomentOfInertiaAboutXc, stored<62>},
    {SA_Area2ndMomentOfInertiaAboutYc, stored<60>},
    {SA_Area2ndMomentOfInertiaAboutXcYc, stored<61>},
    {SA_AreaMaximum2ndMomentOfInertia, [](const CSubSection& s) { return larger(s.getValue(145), s.getValue(146)); }},
    {SA_AreaMinumum2ndMomentOfInertia, [](const CSubSection& s) { return smaller(s.getValue(145), s.getValue(146)); }},
    {SA_AreaPrincipalAngle, stored<39>},
    {SA_AreaRadiusGyrationAboutPrincipalMin, [](const CSubSection& s) { return smaller(s.IrxpA(), s.IrypA()); }},
    {SA_AreaRadiusGyrationAboutPrincipalMax, [](const CSubSection& s) { return larger(s.IrxpA(), s.IrypA()); }},
    {SA_AreaRadiusGyrationAboutX, [](const CSubSection& s) { return s.IryA(); }},
    {SA_AreaRadiusGyrationAboutY, [](const CSubSection& s) { return s.IrxA(); }},
    {SA_AreaPolarMomentOfInertia, stored<169>},
    {SA_Area2ndMomentOfInertiaAboutXAxis, stored<79>},
    {SA_Area2ndMomentOfInertiaAboutYAxis, stored<78>},
    {SA_Area2ndMomentOfInertiaAboutXaxisYAxis, stored<80>},
    {SA_AreaElasticSectionModulusX, [](const CSubSection& s) { return s.elasticModulusX; }},
    {SA_AreaElasticSectionModulusY, [](const CSubSection& s) { return s.elasticModulusY; }},
    {SA_AreaElasticSectionModulusXp, [](const CSubSection& s) { return s.elasticModulusXp; }},
    {SA_AreaElasticSectionModulusYp, [](const CSubSection& s) { return s.elasticModulusYp; }},
    {SA_AreaPolarRadiusGyration, [](const CSubSection& s) { return s.IrA(); }},
    {SA_PlasticShapeFactorAboutPlasticCentroidalX_Kx, shapeFactor<false, false>},
    {SA_PlasticShapeFactorAboutPlasticCentroidalY_Ky, shapeFactor<true, false>},
    {SA_PlasticShapeFactorAboutPlasticPrincipalX_Kxp, shapeFactor<false, true>},
    {SA_PlasticShapeFactorAboutPlasticPrincipalY_Kyp, shapeFactor<true, true>},
    {SA_PlasticSectionModulusAboutPlasticCentroidalX_Zx, modulusZ<false, false>},
    {SA_PlasticSectionModulusAboutPlasticCentroidalY_Zy, modulusZ<true, false>},
    {SA_PlasticMomentAboutPlasticCentroidalX_MxCapacity, capacity<false, false>},
    {SA_PlasticMomentAboutPlasticCentroidalY_MyCapacity, capacity<true, false>},
    {SA_PlasticYieldMomentAboutPlasticCentroidalX_MxYield, yieldMoment<false, false>},
    {SA_PlasticYieldMomentAboutPlasticCentroidalY_MyYield, yieldMoment<true, false>},
    {SA_PlasticSectionModulusAboutPlasticPrincipalX_Zxp, modulusZ<false, true>},
    {SA_PlasticSectionModulusAboutPlasticPrincipalY_Zyp, modulusZ<true, true>},
    {SA_PlasticMomentAboutPlasticPrincipalX_MxpCapacity, capacity<false, true>},
    {SA_PlasticMomentAboutPlasticPrincipalY_MypCapacity, capacity<true, true>},
    {SA_PlasticYieldMomentAboutPlasticPrincipalX_MxpYield, yieldMoment<false, true>},
    {SA_PlasticYieldMomentAboutPlasticPrincipalY_MypYield, yieldMoment<true, true>},
    {SA_ElasticArea, stored<18>},
    {SA_ElasticCGx, stored<135>},
    {SA_ElasticCGy, stored<136>},
    {SA_ElasticPrincipalAngle, [](const CSubSection& s) { return s.principalAngleE(); }},
    {SA_Elastic2ndMomentOfInertiaAboutCentroidalX_EIx, stored<76>},
    {SA_Elastic2ndMomentOfInertiaAboutCentroidalY_EIy, stored<74>},
    {SA_ElasticMinimum2ndMomentOfInertia_EImin, [](const CSubSection& s) { return s.IminE(); }},
    {SA_ElasticMaximum2ndMomentOfInertia_EImax, [](const CSubSection& s) { return s.ImaxE(); }},
    {SA_PlasticCentroidalPlasticHingeX, hinge<true, false>},
    {SA_PlasticCentroidalPlasticHingeY, hinge<false, false>},
    {SA_PlasticPrincipalPlasticHingeX, hinge<true, true>},
    {SA_PlasticPrincipalPlasticHingeY, hinge<false, true>},
    {SA_ElasticProductOfInertiaAboutCentroidalAxes_EIxy, stored<75>},
    {SA_PlasticMaximumSectionModulus_Zmax,
     [](const CSubSection& s) { return larger(modulusZ<false, true>(s), modulusZ<true, true>(s)); }},
    {SA_PlasticMinimumSectionModulus_Zmin,
     [](const CSubSection& s) { return smaller(modulusZ<false, true>(s), modulusZ<true, true>(s)); }},
    {SA_PlasticMinimumShapeFactor_Kmin,
     [](const CSubSection& s) { return smaller(shapeFactor<false, true>(s), shapeFactor<true, true>(s)); }},
    {SA_PlasticMaximumShapeFactor_Kmax,
     [](const CSubSection& s) { return larger(shapeFactor<false, true>(s), shapeFactor<true, true>(s)); }},
};

// The first of the sub-section's solid shapes that stops plastic values,
// as a text: with withoutMaterial also one that has no material; always
// a material without usable yields.
CString plasticStopper(const CSubSection& sub, bool withoutMaterial) {
  // The list is owned here and freed on every return, including the early ones inside the loop.
  const std::unique_ptr<ShapeList> shapes = sub.getShapesRecursive();
  // GetNext returns the shape at pos and advances pos, so the loop ends after the last shape when
  // pos becomes null.
  for (POSITION pos = shapes->GetHeadPosition(); pos != nullptr;) {
    const CShapeAnalysis* shape = shapes->GetNext(pos);
    // Negative shapes are skipped whatever their material, so only solid shapes can stop the
    // plastic values.
    if (shape->isNegative()) continue;
    const std::shared_ptr<CMetal> metal = shape->material();
    if (!metal) {
      // With withoutMaterial false, a shape lacking material is passed over and the search goes on
      // to the next shape.
      if (!withoutMaterial) continue;
      CString text;
      text.Format(
          L"Shape \"%s\" has no material: plastic values need a material with yield strengths "
          L"(Fcy and Fty of at least 1) for every shape.",
          shape->name().GetString());
      return text;
    }
    const CString missing = metal->missingYieldText();
    // An empty missingYieldText means this material's yields are usable; otherwise its text leads
    // the returned message. The first failing shape wins, and later ones are not reported.
    if (!missing.IsEmpty()) return missing + L" Plastic values need Fcy and Fty of at least 1.";
  }
  // Empty when no solid shape stops the values under the chosen rule.
  return CString();
}

// The other sub-section that holds a mesh made from sub (named like sub,
// or like it with "_" and a number); null when none does.
const CSubSection* meshHolder(const CSubSection& sub) {
  const CXSectionAnalysis* model = sub.scn();
  // Without a model there are no other sub-sections to search.
  if (model == nullptr) return nullptr;
  const std::wstring base(sub.name().GetString());
  // Matches the exact name, or the name followed by "_" and only digits: with base "Web", "Web"
  // and "Web_12" match, while "Web_", "Web_1a" and "Webb" do not.
  const auto madeFrom = [&](const CMesh* m) {
    const std::wstring n(m->name.GetString());
    return n == base || (n.size() > base.size() + 1 && n.compare(0, base.size() + 1, base + L"_") == 0 &&
                         n.find_first_not_of(L"0123456789", base.size() + 1) == std::wstring::npos);
  };
  // The first other sub-section in the model's order wins; sub itself is skipped even when its own
  // meshes match.
  for (const CSubSection* other : model->subSections)
    if (other != &sub && std::any_of(other->meshes.begin(), other->meshes.end(), madeFrom)) return other;
  return nullptr;
}

}  // namespace

// A linear search of a small static table; null for every identifier not listed, whether it has a
// value or is unknown.
const wchar_t* ValuelessPropertyNote(int valueId) {
  static const struct {
    int id;
    const wchar_t* note;
  } kNotes[] = {
      {SA_AreaBalanceInertiaAboutPrincipalMin,
       L"12 (SA_AreaBalanceInertiaAboutPrincipalMin) names no value this program computes."},
      {SA_AreaBalanceInertiaAboutPrincipalMax,
       L"13 (SA_AreaBalanceInertiaAboutPrincipalMax) names no value this program computes."},
      {SA_AreaPlasticCentroidXc, L"26 (SA_AreaPlasticCentroidXc) names no value this program computes."},
      {SA_AreaPlasticCentroidYc, L"27 (SA_AreaPlasticCentroidYc) names no value this program computes."},
      {SA_AreaIPolar,
       L"28 (SA_AreaIPolar) names no value this program computes; the polar moment of inertia is "
       L"SA_AreaPolarMomentOfInertia (18)."},
      {SA_PlasticPrincipalPointNeutralAxisX_PNAxp,
       L"32 (SA_PlasticPrincipalPointNeutralAxisX_PNAxp) names no value this program computes; the point on the "
       L"plastic neutral axis is SA_PlasticCentroidalPointNeutralAxisX_PNAx and Y (30, 31)."},
      {SA_PlasticPrincipalPointNeutralAxisY_PNAyp,
       L"33 (SA_PlasticPrincipalPointNeutralAxisY_PNAyp) names no value this program computes; the point on the "
       L"plastic neutral axis is SA_PlasticCentroidalPointNeutralAxisX_PNAx and Y (30, 31)."},
      {SA_PlasticMomentAboutCentroidalX_MxResult,
       L"62 (SA_PlasticMomentAboutCentroidalX_MxResult) names no value this program computes; a plastic bending "
       L"analysis gives its resultant moment SA_PlasticResultantMoment_Mr (59) at the angle "
       L"SA_PlasticResultantMomentAngle_MrAngle (61)."},
      {SA_PlasticMomentAboutCentroidalY_MyResult,
       L"63 (SA_PlasticMomentAboutCentroidalY_MyResult) names no value this program computes; a plastic bending "
       L"analysis gives its resultant moment SA_PlasticResultantMoment_Mr (59) at the angle "
       L"SA_PlasticResultantMomentAngle_MrAngle (61)."},
  };
  for (const auto& n : kNotes)
    if (n.id == valueId) return n.note;
  return nullptr;
}

// withoutMaterial is false, so shapes without material are ignored and only a material with
// missing yields produces text.
CString MissingYieldsText(const CSubSection& sub) { return plasticStopper(sub, false); }

bool IsPlasticPropertyId(int valueId) {
  // Accepts 24 identifiers, exactly those of the plastic export table; for example 35 and 66 are
  // plastic, while 50 and 68 are not.
  return (valueId >= 34 && valueId <= 49) || (valueId >= 64 && valueId <= 67) || (valueId >= 69 && valueId <= 72);
}

bool NeedsOneMaterial(int valueId) {
  // Z, the shape factors and the yield moments divide by one yield
  // stress; the hinges and the capacities weigh each material's own.
  return IsPlasticPropertyId(valueId) && !(valueId >= 40 && valueId <= 41) && !(valueId >= 46 && valueId <= 47) &&
         !(valueId >= 64 && valueId <= 67);
}

CString PlasticPropertiesRefusal(const CSubSection& sub) {
  // Computed values override every check below, so no reason is given once they exist.
  if (sub.plasticValuesComputed) return CString();
  CString text;
  const CString name = sub.name();
  // The checks run in a fixed order and the first failing one gives the text: mesh, then material
  // count, then shape materials and yields, then the general advice.
  if (sub.analysedMeshes().empty()) {
    // When a mesh sits under another sub-section, the message names that holder instead of the
    // general no-mesh text.
    if (const CSubSection* holder = meshHolder(sub)) {
      // A profile's mesh, or that of a united sub-section that was
      // not current, goes to the sub-section current when it is made.
      text.Format(
          L"Plastic values need a mesh: sub-section \"%s\" has none of its own; its mesh went to "
          L"sub-section \"%s\", which was current when it was meshed. Make \"%s\" current "
          L"(SetCurrentSubSection) and mesh it again, then run ComputeAllSectionProperties.",
          name, holder->name().GetString(), name);
      return text;
    }
    text.Format(
        L"Plastic values need a mesh: sub-section \"%s\" has no mesh. Mesh it (MeshSubSection or "
        L"MeshShape), then run ComputeAllSectionProperties.",
        name);
    return text;
  }
  if (sub.isMultipleMaterials()) {
    text.Format(L"Plastic values are not computed for sub-section \"%s\": it uses more than one material.", name);
    return text;
  }
  // Here shapes without material also count, unlike in MissingYieldsText.
  const CString material = plasticStopper(sub, true);
  if (!material.IsEmpty()) return material;
  // Every listed cause has passed, yet no values exist.
  text.Format(
      L"Plastic values of sub-section \"%s\" were not computed: run ComputeAllSectionProperties; if "
      L"they still are not, the mesh follows the outline too coarsely (decrease its chord height "
      L"tolerance).",
      name);
  return text;
}

CString SectionPropertyRefusal(const CSubSection& sub, int valueId) {
  const bool plastic = IsPlasticPropertyId(valueId);
  const bool property =
      std::any_of(std::begin(kValueRows), std::end(kValueRows), [&](const ValueRow& r) { return r.id == valueId; });
  // Identifiers with no reader give an empty text, just as readable ones that pass every check do;
  // the caller cannot tell the two apart from the text alone.
  if (!property) return CString();
  // ResultRefusal is asked first, with the plastic kind for plastic identifiers and the plain kind
  // otherwise.
  CString text = ResultRefusal(sub, plastic ? ResultKind::PlasticProperties : ResultKind::SectionProperties);
  if (!text.IsEmpty()) return text;
  const CString name = sub.name();
  // Only identifiers NeedsOneMaterial accepts are refused here. On a two-material sub-section Zx
  // (38) is refused at once, while MxCapacity (40) goes on to PlasticPropertiesRefusal, which
  // returns empty when plasticValuesComputed is set.
  if (plastic && NeedsOneMaterial(valueId) && sub.isMultipleMaterials()) {
    text.Format(L"Plastic values are not computed for sub-section \"%s\": it uses more than one material.", name);
    return text;
  }
  return plastic ? PlasticPropertiesRefusal(sub) : CString();
}

std::optional<double> SectionPropertyValue(const CSubSection& sub, int valueId) {
  for (const ValueRow& row : kValueRows)
    if (row.id == valueId) return row.read(sub);
  return std::nullopt;
}
