// Section model root: duplicating, turning holes into solids and renaming.
#include <stdexcept>
#include <string>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/mesh/CWeld.h"
#include "drevoline/section/CXSectionAnalysis.h"

namespace {

// Every edit below goes through this, so a model with no current sub-section fails with a
// logic_error instead of dereferencing null.
CSubSection* requireCurrent(CXSectionAnalysis& model) {
  CSubSection* c = model.currentSubSectionMutable();
  if (c == nullptr) throw std::logic_error("There is no current subsection.");
  return c;
}

// A weld finds its two meshes by name when the model is loaded: a mesh
// renamed in s takes the welds that name it along.
void renameWeldMeshes(CSubSection& s, const CString& oldName, const CString& newName) {
  // A weld whose two ends name the same mesh has both ends renamed.
  for (CWeld* w : s.welds) {
    if (w->mesh1 == oldName) w->mesh1 = newName;
    if (w->mesh2 == oldName) w->mesh2 = newName;
  }
}

}  // namespace

// Picks where the copy goes. It joins the current union when the source is a union shape there,
// gets a new sub-section under a formed or extruded owner, or goes into the ordinary lists. If any
// step throws, the copy is unhooked from references and dots, deleted, and the exception rethrown,
// so callers must not touch it afterwards.
void CXSectionAnalysis::placeCopy(CSubSection* current, CShapeAnalysis* shape, CShapeAnalysis* copy) {
  try {
    CSubSection* owner = shape->subSection();
    if (current->isUnionShape(shape)) {
      current->unionShapes->AddTail(copy);
    } else if (owner != nullptr && owner->isFormedOrExtrudedSection()) {
      createSubSection(owner, copy);
    } else {
      addShapeToLists(current, copy);
    }
    // Skips the append when the copy is already listed, so the model's list never holds it twice.
    if (shapes.Find(copy) == nullptr) shapes.AddTail(copy);
  } catch (...) {
    removeShapeReferences(copy);
    current->removeShapeDots(copy);
    if (copy->parent != nullptr) copy->parent->removeShapeDots(copy);
    copy->parent = nullptr;
    delete copy;
    throw;
  }
}

void CXSectionAnalysis::MirrorDuplicate(CShapeAnalysis* shape, Point<double>& a, Point<double>& b, CString& newName) {
  CSubSection* c = requireCurrent(*this);
  CShapeAnalysis* r = c->MirrorDuplicate(shape, newName, a.x, a.y, b.x, b.y);
  r->addDots(c);
  r->mark = true;
  placeCopy(c, shape, r);
}

// Only a copy of a non-union shape with a formed or extruded owner goes through placeCopy. Every
// other copy, union shapes included, goes straight to the ordinary lists and is not appended to
// the model's shape list here.
void CXSectionAnalysis::rotateDuplicateShapeOrSubSection(CShapeAnalysis* shape, CString n, double x, double y,
                                                         double angle) {
  CSubSection* c = requireCurrent(*this);
  CShapeAnalysis* r = c->rotateDuplicateShape(shape, n, x, y, angle);
  CSubSection* owner = shape->subSection();
  if (owner != nullptr && owner->isFormedOrExtrudedSection() && !c->isUnionShape(shape)) {
    placeCopy(c, shape, r);
    return;
  }
  try {
    addShapeToLists(c, r);
  } catch (...) {
    // Same unwinding as placeCopy's, without removeShapeReferences.
    c->removeShapeDots(r);
    if (r->parent != nullptr) r->parent->removeShapeDots(r);
    r->parent = nullptr;
    delete r;
    throw;
  }
}

void CXSectionAnalysis::changeSign(CShapeAnalysis* shape) {
  // Flips the boundary's sign: a negative shape (a hole) gets 1 and becomes solid, any other gets
  // -1. orient then re-orients the boundary, and the owner's section properties are marked out of
  // date.
  shape->boundary->sign(shape->isNegative() ? 1 : -1);
  shape->orient();
  if (CSubSection* owner = shape->subSection()) owner->scnPrpUTD(false);
}

void CXSectionAnalysis::renameShape(CShapeAnalysis* shape, CString& newName) {
  // A second shape of one name in a sub-section could never be found again.
  if (CSubSection* owner = shape->subSection()) {
    const CShapeAnalysis* same = owner->findShape(newName);
    // Comparing against shape lets a shape be renamed to its own name.
    if (same != nullptr && same != shape)
      throw std::logic_error("A shape named " + newName.ToUtf8() + " already exists in " + owner->name().ToUtf8());
  }
  // Copied before the rename because the mesh and weld renames below must still find the old name.
  const CString old = shape->name();
  shape->name(newName);
  shape->boundary->name(newName);
  CSubSection* current = currentSubSectionMutable();
  if (current != nullptr) {
    current->renameMesh(old, newName);
    renameWeldMeshes(*current, old, newName);
  }
  // For a formed or extruded owner, the owner takes the new name too. Its mesh is looked up under
  // the owner's old name, so this lookup and the weld rename must run before the owner is renamed
  // on the last line.
  CSubSection* o = shape->subSection();
  if (o != nullptr && o->isFormedOrExtrudedSection()) {
    if (current != nullptr)
      if (CMesh* m = current->findMeshMutable(o->name())) {
        CSubSection::updateMeshName(m, newName);
        renameWeldMeshes(*current, o->name(), newName);
      }
    o->name(newName);
  }
}
