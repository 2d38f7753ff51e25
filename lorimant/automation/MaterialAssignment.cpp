// Giving a material to shapes and sub-sections of a model.
#include "lorimant/automation/MaterialAssignment.h"

#include "analysis/model/CMetal.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"

#include <set>

namespace {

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

void GiveMaterialToShape(CXSectionAnalysis& model, CShapeAnalysis& shape, const std::shared_ptr<CMetal>& metal) {
  shape.material(metal);
  adopt(model, metal);
  propertiesChanged(model);
}

void GiveMaterialToSubSection(CXSectionAnalysis& model, const CSubSection& sub, const std::shared_ptr<CMetal>& metal,
                              bool solidOnly) {
  giveToShapes(sub, metal, !solidOnly);
  adopt(model, metal);
  propertiesChanged(model);
}

void GiveMaterialToAll(CXSectionAnalysis& model, CSubSection& sub, const std::shared_ptr<CMetal>& metal) {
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
