// The document's automation methods that rearrange the sub-section tree
// and copy shapes and sub-sections.
#include <algorithm>
#include <memory>

#include "analysis/model/CDot.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/ILorimant.h"

namespace ILorimant {

namespace {

// A copy's name: refuses (2) an empty one as well as a taken one.
void refuseTakenShapeName(const CXSectionAnalysis& model, const CString& name) {
  // An empty name is refused with code 2 and the same text as a taken one, before the shared check
  // for a taken name.
  if (name.IsEmpty()) AfxThrowOleDispatchException(2, L"Object with that name already exists.");
  RefuseTakenShapeName(model, name);
}

// True when ancestor is sub or lies above it.
bool isAncestor(const CSubSection* ancestor, const CSubSection* sub) {
  // Walks up from sub through each parent until null. Example: with A holding B holding C,
  // isAncestor(A, C) visits C, B, A and is true. isAncestor(C, A) visits only A and is false, and
  // isAncestor(A, A) is true at once.
  for (; sub != nullptr; sub = sub->parent())
    if (sub == ancestor) return true;
  return false;
}

// The end of a paste, as the tree's Paste ends it: the receiving
// sub-section's points refreshed, the tree checked and one undo step.
void pasted(CXSectionAnalysisDoc& doc, CXSectionAnalysis& model, CSubSection& parent) {
  parent.refreshDots();
  model.verifySubsections();
  // ModelChanged comes last, so the one undo step is recorded after the tree is checked.
  doc.ModelChanged();
}

}  // namespace

void DeleteSubSectionAndChildShapes(CXSectionAnalysisDoc& doc, const CString& name) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // Only existence is checked here, not whether the sub-section is held, and no model-change
    // step follows the deletion.
    ExistingSubSection(model, name, L"Subsection does not exist");
    doc.DeleteSubSectionAndChildShapes(name);
    if (ActiveSectionView* view = doc.activeView()) view->ClearPicks();
  });
}

void DeleteSubSection(CXSectionAnalysisDoc& doc, const CString& name) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // An empty name returns quietly, while an unknown one is refused.
    if (name.IsEmpty()) return;
    RefuseDeletingHeldSubSection(model, ExistingSubSection(model, name, L"Subsection does not exist"));
    doc.DeleteSubSectionAndChildShapes(name);
    model.verifySubsections();
    doc.ModelChanged();
    RefreshRedraw(doc);
  });
}

void ChangeSubSectionParent(CXSectionAnalysisDoc& doc, const CString& name, const CString& parentName) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = ExistingSubSection(model, name, L"Subsection does not exist");
    CSubSection& parent = ExistingSubSection(model, parentName, L"Parent subsection does not exist.");
    // Under itself or its own descendant the sub-section would leave the tree.
    if (isAncestor(&sub, &parent)) AfxThrowOleDispatchException(1, L"A subsection cannot be its own parent.");
    RefuseWhileUnionHides(parent);
    // The sub-section leaves its old parent's children before joining the new parent's, so it is
    // never listed under two. One without a parent is only added.
    if (CSubSection* old = sub.parent()) old->removeChildSubSection(&sub);
    parent.addChildSubSection(&sub);
    model.verifySubsections();
    doc.ModelChanged();
  });
}

void ChangeShapeParent(CXSectionAnalysisDoc& doc, const CString& name, const CString& parentName) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CShapeAnalysis* shape = ResolveShape(model, name);
    // One message covers a missing shape; a missing parent has its own message below.
    if (shape == nullptr) AfxThrowOleDispatchException(1, L"Shape or parent subsection does not exist.");
    CSubSection& parent = ExistingSubSection(model, parentName, L"Parent subsection does not exist.");
    RefuseWhileUnionHides(parent);
    // The shape leaves its old sub-section before addShapeToLists files it under the new one.
    if (CSubSection* old = shape->subSection()) old->removeChildShape(shape);
    model.addShapeToLists(&parent, shape);
    doc.ModelChanged();
    RefreshRedraw(doc);
  });
}

void BringSubSectionToFront(CXSectionAnalysisDoc& doc, const CString& name) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // Only the lookup happens here; the move itself and any refresh are left to the document.
    doc.BringToFront(&ExistingSubSection(model, name, L"Subsection not found"));
  });
}

void PushSubSectionToBack(CXSectionAnalysisDoc& doc, const CString& name) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    doc.PushToBack(&ExistingSubSection(model, name, L"Subsection not found"));
  });
}

void DeleteConstructionPoints(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection* current = ResolveCurrentSubSection(model);
    // Without a current sub-section the call does nothing, not even clearing the picks.
    if (current == nullptr) return;
    if (ActiveSectionView* view = doc.activeView()) view->ClearPicks();
    // The sub-section's list owns its points: each is deleted, then the list is emptied so no
    // freed pointer stays in it.
    for (CDot* point : current->constructionPoints) delete point;
    current->constructionPoints.clear();
    doc.ModelChanged();
    RefreshRedraw(doc);
  });
}

void CopyPasteShape(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& shapeName,
                    const CString& copyName) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CShapeAnalysis* shape = ResolveShape(model, shapeName);
    if (shape == nullptr) AfxThrowOleDispatchException(1, L"Shape object could not be found");
    CSubSection& parent = ExistingSubSection(model, parentName, L"Parent subsection does not exist.");
    RefuseWhileUnionHides(parent);
    refuseTakenShapeName(model, copyName);
    // The unique_ptr frees the copy if anything up to addShapeToLists throws; it is released only
    // once the lists hold it.
    auto copy = std::make_unique<CShapeAnalysis>(shape);
    copy->name(copyName);
    model.addShapeToLists(&parent, copy.get());
    copy.release();
    pasted(doc, model, parent);
    RefreshRedraw(doc);
  });
}

void CopyPasteSubSection(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& subsectionName,
                         const CString& copyName) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& source = ExistingSubSection(model, subsectionName, L"Subsection does not exist");
    CSubSection& parent = ExistingSubSection(model, parentName, L"Parent subsection does not exist.");
    RefuseWhileUnionHides(parent);
    const std::unique_ptr<ShapeList> shapes = source.getShapes();
    // getShapes may give null. A source with more than one own shape is refused, since the copy
    // carries at most one.
    if (shapes && shapes->GetCount() > 1)
      AfxThrowOleDispatchException(1, L"Subsection may have only one shape assocated with it");
    if (copyName.IsEmpty() || ResolveSubSection(model, copyName) != nullptr)
      AfxThrowOleDispatchException(1, L"Subsection already exists.");
    CShapeAnalysis* copy = nullptr;
    if (shapes && !shapes->IsEmpty()) {
      // The copied shape takes copyName too, so that name must also be free among shapes.
      refuseTakenShapeName(model, copyName);
      copy = new CShapeAnalysis(shapes->GetHead());
      copy->name(copyName);
    }
    model.createSubSection(&parent, &source, copy);
    // The sub-section that createSubSection adds is taken to be the last of the model's list, and
    // it takes copyName.
    model.subSections.back()->name(copyName);
    // The copy joins the model's shapes only when createSubSection did not already list it, so it
    // is never listed twice.
    if (copy != nullptr && model.shapes.Find(copy) == nullptr) model.shapes.AddTail(copy);
    pasted(doc, model, parent);
    RefreshRedraw(doc, true);
  });
}

}  // namespace ILorimant
