// Giving a material to shapes and sub-sections of a model.
#include "lorimant/automation/MaterialAssignment.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "analysis/model/CMaterial.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Units.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "platform/sqldb/CSQLDatabase.h"

#include <set>

namespace {

// The unit-system texts of a material record, by EUnitSystem.
constexpr const wchar_t* kUnitTexts[] = {L"SIcm", L"USCSin"};

[[noreturn]] void refuseValue(const CMetal& metal, const char* what, double value) {
  char given[40];
  std::snprintf(given, sizeof given, "%g", value);
  throw std::logic_error("Material \"" + CString(metal.name).ToUtf8() + "\": " + what + " (" + given + " given).");
}

// The model keeps one material per name: a new name joins its list.
void adopt(CXSectionAnalysis& model, const std::shared_ptr<CMetal>& metal) {
  if (!model.findMaterial(metal->name)) model.materials.AddTail(metal);
}

// Every shape of sub's tree, holes only when withHoles.
void giveToShapes(const CSubSection& sub, const std::shared_ptr<CMetal>& metal, bool withHoles) {
  const std::unique_ptr<ShapeList> shapes = sub.getShapesRecursive();
  for (POSITION pos = shapes->GetHeadPosition(); pos != nullptr;) {
    CShapeAnalysis* s = shapes->GetNext(pos);
    if (withHoles || !s->isNegative()) s->material(metal);
  }
}

// sub and every sub-section below it.
void giveToSubSections(CSubSection& sub, const std::shared_ptr<CMetal>& metal) {
  sub.material(metal);
  for (CSubSection* child : sub.children) giveToSubSections(*child, metal);
}

// The moduli and yields of the section changed: every property kept so far
// (moduli-weighted values, plastic and Cozzone results) is out of date.
void propertiesChanged(CXSectionAnalysis& model) {
  for (CSubSection* s : model.subSections) s->scnPrpUTD(false);
}

}  // namespace

std::shared_ptr<CMetal> SectionMaterial(const std::shared_ptr<CMetal>& metal) {
  // Every number of the record must be finite (the colour, kept apart as
  // floats, is not among them).
  double rgb[3] = {0.0, 0.0, 0.0};
  const auto values = metal->recordValues(rgb);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == &rgb[0] || values[i] == &rgb[1] || values[i] == &rgb[2]) continue;
    if (!std::isfinite(*values[i])) {
      const std::string what =
          std::string(CSQLDatabase::metalValueName(static_cast<int>(i))) + " is not a finite number";
      refuseValue(*metal, what.c_str(), *values[i]);
    }
  }
  // Written so that values that are not numbers fail too.
  if (!(metal->E() > 0.0) || !std::isfinite(metal->E()))
    refuseValue(*metal, "Young's modulus E must be a positive number", metal->E());
  if (isMaterialValueSet(metal->nu()) && !(metal->nu() > -1.0 && metal->nu() <= 0.5))
    refuseValue(*metal, "Poisson's ratio must lie above -1 and at most 0.5", metal->nu());
  if (isMaterialValueSet(metal->density()) && !(metal->density() >= 0.0))
    refuseValue(*metal, "the density must not be negative", metal->density());
  if (gUnitSystem != SI && gUnitSystem != USCS) return metal;
  const CString& wanted = kUnitTexts[gUnitSystem];
  const CString& other = kUnitTexts[gUnitSystem == SI ? USCS : SI];
  if (metal->units != other) return metal;
  auto converted = std::make_shared<CMetal>(*metal);
  if (gUnitSystem == SI)
    converted->convertUSCSinToSIcm();
  else
    converted->convertSIcmToUSCSin();
  converted->units = wanted;
  return converted;
}

void GiveMaterialToShape(CXSectionAnalysis& model, CShapeAnalysis& shape, const std::shared_ptr<CMetal>& given) {
  const std::shared_ptr<CMetal> metal = SectionMaterial(given);
  shape.material(metal);
  adopt(model, metal);
  propertiesChanged(model);
}

void GiveMaterialToSubSection(CXSectionAnalysis& model, const CSubSection& sub, const std::shared_ptr<CMetal>& given,
                              bool solidOnly) {
  const std::shared_ptr<CMetal> metal = SectionMaterial(given);
  giveToShapes(sub, metal, !solidOnly);
  adopt(model, metal);
  propertiesChanged(model);
}

void GiveMaterialToAll(CXSectionAnalysis& model, CSubSection& sub, const std::shared_ptr<CMetal>& given) {
  const std::shared_ptr<CMetal> metal = SectionMaterial(given);
  giveToSubSections(sub, metal);
  giveToShapes(sub, metal, false);
  adopt(model, metal);
  propertiesChanged(model);
}

bool TakeEditedMaterial(CXSectionAnalysis& model, const CMetal& edited) {
  // Each metal object once, whoever holds it.
  std::set<CMetal*> metals;
  const auto note = [&](const std::shared_ptr<CMetal>& m) {
    if (m && m.get() != &edited && m->name == edited.name) metals.insert(m.get());
  };
  for (POSITION pos = model.materials.GetHeadPosition(); pos != nullptr;) note(model.materials.GetNext(pos));
  for (POSITION pos = model.shapes.GetHeadPosition(); pos != nullptr;) {
    const CShapeAnalysis* s = model.shapes.GetNext(pos);
    note(s->material());
    note(s->matl2());
  }
  for (const CSubSection* sub : model.subSections) {
    note(sub->material());
    for (const CMesh* mesh : sub->meshes) note(mesh->material);
  }
  if (metals.empty()) return false;
  for (CMetal* m : metals) *m = edited;
  propertiesChanged(model);
  return true;
}
