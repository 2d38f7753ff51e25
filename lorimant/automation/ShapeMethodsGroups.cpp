// The document's automation methods that edit shapes and sub-sections:
// union, deletion, groups, the current sub-section, signs, points, names
// and the view's selection.
#include <stdexcept>
#include <string>
#include <vector>

#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/ILorimant.h"

namespace ILorimant {

namespace {

// Refuses (1) an empty name, which no lookup could reach.
void refuseEmptyName(const CString& name) {
  // Thrown before the caller changes anything, so a refused rename leaves the model as it was.
  if (name.IsEmpty()) AfxThrowOleDispatchException(1, L"A name cannot be empty.");
}

// Gives the shape ResolveShape finds for name, or raises dispatch error 1 with the caller's
// refusal text, so callers hold a reference and never test for null.
CShapeAnalysis& existingShape(const CXSectionAnalysis& model, const CString& name, const wchar_t* refusal) {
  CShapeAnalysis* shape = ResolveShape(model, name);
  if (shape == nullptr) AfxThrowOleDispatchException(1, refusal);
  return *shape;
}

}  // namespace

void Union(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // The union acts on the sub-section that RequireCurrentSubSection gives. ModelChanged comes
    // after it, so the step it records holds the unioned shapes.
    RequireCurrentSubSection(model).Union(-1);
    doc.ModelChanged();
    RefreshRedraw(doc, true);
  });
}

void DeleteShape(CXSectionAnalysisDoc& doc, const CString& nm) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // A name is tried as a sub-section first, then as a shape: when a sub-section and a shape
    // share a name, the sub-section and its child shapes go.
    if (CSubSection* sub = ResolveSubSection(model, nm)) {
      // Checked before the journal line, so a refused deletion writes no line.
      RefuseDeletingHeldSubSection(model, *sub);
      JournalLine(doc, L"xscn.DeleteShape \"%s\"", nm);
      // The line above replays the whole deletion: the document's own
      // line would delete a second time.
      JournalBlock block(doc, L"DeleteShape");
      doc.DeleteSubSectionAndChildShapes(nm);
    } else {
      // Only checks that the shape exists, since deleteShape itself takes the name.
      existingShape(model, nm, L"Object doesn't exist");
      model.deleteShape(nm);
      // The shape left the model's list and every sub-section that
      // listed it or its meshes; no other shape changed.
      doc.DeclareChange(std::vector<const void*>(model.subSections.begin(), model.subSections.end()));
      // A step of its own, as the view's deletion: Undo brings the
      // shape back instead of undoing the change before.
      doc.ModelChanged();
    }
    RefreshRedraw(doc, true);
  });
}

void GroupAdd(CXSectionAnalysisDoc& doc, const CString& scnnm, const CString& objnm, bool resetParent) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& group = ExistingSubSection(model, scnnm, L"Subsection does not exist");
    CShapeAnalysis& shape = existingShape(model, objnm, L"Shape does not exist");
    // Checked after both lookups and before any list changes, so a refusal leaves every
    // sub-section as it was.
    RefuseWhileUnionHides(group);
    if (resetParent) {
      // With resetParent the shape moves: every sub-section of another name drops it as a child
      // before the group takes it. Without resetParent, addShape adds it and other sub-sections
      // keep it.
      for (CSubSection* s : model.subSections)
        if (s->name() != scnnm) s->removeChildShape(&shape);
      group.addChildShape(&shape);
    } else {
      group.addShape(&shape);
    }
    // Unlike GroupRemove, no model-change step or redraw follows here.
    group.scnPrpUTD(false);
  });
}

void GroupDelete(CXSectionAnalysisDoc& doc, const CString& scnnm) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& group = ExistingSubSection(model, scnnm, L"Subsection does not exist");
    // A held sub-section is refused before the document deletes it with its child shapes.
    RefuseDeletingHeldSubSection(model, group);
    doc.DeleteSubSectionAndChildShapes(scnnm);
    RefreshModelChanged(doc, true);
  });
}

void GroupRemove(CXSectionAnalysisDoc& doc, const CString& scnnm, const CString& objnm) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& group = ExistingSubSection(model, scnnm, L"Subsection does not exist");
    CShapeAnalysis& shape = existingShape(model, objnm, L"Shape does not exist");
    // A shape the group does not hold is no error: the call returns with no change and no refresh.
    if (!group.contains(&shape)) return;
    group.removeChildShape(&shape);
    group.scnPrpUTD(false);
    RefreshModelChanged(doc, true);
  });
}

void CreateSubSection(CXSectionAnalysisDoc& doc, const CString& name, const CString& parent) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection* up = ResolveSubSection(model, parent);
    // An unknown parent raises std::logic_error, where other refusals here raise dispatch
    // exceptions. It is checked before the new name.
    if (up == nullptr) throw std::logic_error("Parent does not exist: " + std::string(CStringA(parent).GetString()));
    // Sub-sections are found by name: a second of one name could never be reached.
    if (name.IsEmpty() || ResolveSubSection(model, name) != nullptr)
      AfxThrowOleDispatchException(1, L"Subsection already exists.");
    // The new sub-section goes both into its parent's children and into the model's own list, the
    // list that DeleteShape and GroupAdd walk.
    auto* sub = new CSubSection(&model, up);
    sub->name(name);
    up->addChildSubSection(sub);
    model.subSections.push_back(sub);
    // Journalled only after every check has passed and the change is made.
    JournalLine(doc, L"xscn.CreateSubSection \"%s\",\"%s\"", name, parent);
    // The new sub-section and its parent's list of children changed.
    doc.DeclareChange({sub, up});
    doc.ModelChanged();
    if (ActiveSectionView* view = doc.activeView()) view->ClearPicks();
  });
}

void SetCurrentSubSection(CXSectionAnalysisDoc& doc, const CString& name) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = ExistingSubSection(model, name, L"SubSection not found.");
    CString current = name;
    // The model is set by the name. The sub-section found above then refreshes its points, and the
    // refresh passes no redraw flag.
    model.setSubSection(current);
    sub.refreshDots();
    RefreshModelChanged(doc);
  });
}

void ChangeSign(CXSectionAnalysisDoc& doc, const CString& subsectionName, const CString& objectName) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = ExistingSubSection(model, subsectionName, L"Subsection does not exist");
    // objectName is first sought among the named sub-section's shapes. Failing that, it must name
    // a sub-section, and its shapes at every depth each flip sign. The first sub-section must
    // exist in both cases. Example: with B no shape of A but a sub-section of two shapes,
    // ChangeSign "A","B" flips those two.
    if (CShapeAnalysis* shape = sub.findShape(objectName)) {
      model.changeSign(shape);
    } else {
      CSubSection& profile = ExistingSubSection(model, objectName, L"Object doesn't exist");
      const std::unique_ptr<ShapeList> shapes = profile.getShapesRecursive();
      // GetNext returns the shape at pos and moves pos on; the loop ends when pos becomes null.
      for (POSITION pos = shapes->GetHeadPosition(); pos;) model.changeSign(shapes->GetNext(pos));
    }
    RefreshModelChanged(doc);
  });
}

void AddPoint(CXSectionAnalysisDoc& doc, const CString& subsectionName, double x, double y) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // Checked before the lookup, so a NaN coordinate is refused even for an unknown sub-section.
    RefuseNonFinite({x, y});
    ExistingSubSection(model, subsectionName, L"Subsection does not exist").addConstructionPoint(x, y);
    doc.ModelChanged();  // one undo step, as the view's Key-in Location
    RefreshRedraw(doc);
  });
}

void RenameShape(CXSectionAnalysisDoc& doc, const CString& oldName, const CString& newName) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CShapeAnalysis& shape = existingShape(model, oldName, L"Shape does not exist");
    // Shapes are found by name: an empty name or a second shape of one
    // name could never be reached again.
    refuseEmptyName(newName);
    // A rename to the shape's own name passes, since the shape found is the shape itself. A clash
    // raises code 2, not 1.
    if (CShapeAnalysis* other = ResolveShape(model, newName); other != nullptr && other != &shape)
      AfxThrowOleDispatchException(2, L"Object with that name already exists.");
    CString name = newName;
    model.renameShape(&shape, name);
    doc.ModelChanged();
    RefreshRedraw(doc);
  });
}

void RenameSubSection(CXSectionAnalysisDoc& doc, const CString& previousName, const CString& newName) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection& sub = ExistingSubSection(model, previousName, L"Subsection does not exist.");
    refuseEmptyName(newName);
    // As with shapes, renaming a sub-section to its own name passes; only another sub-section of
    // that name is refused.
    if (CSubSection* other = ResolveSubSection(model, newName); other != nullptr && other != &sub)
      AfxThrowOleDispatchException(1, L"Subsection already exists.");
    doc.RenameSubSectionTo(previousName, newName);
  });
}

void SelectShape(CXSectionAnalysisDoc& doc, const CString& name) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    std::vector<const void*> shapes;
    // A shape name wins over a sub-section name. A sub-section selects every shape that
    // getShapesRecursive lists.
    if (CShapeAnalysis* shape = ResolveShape(model, name)) {
      shapes.push_back(shape);
    } else {
      const std::unique_ptr<ShapeList> list =
          ExistingSubSection(model, name, L"Object doesn't exist").getShapesRecursive();
      for (POSITION pos = list->GetHeadPosition(); pos;) shapes.push_back(list->GetNext(pos));
    }
    ActiveSectionView* view = doc.activeView();
    // Without an active view nothing is selected and no error is raised; only a view that cannot
    // select the shapes raises.
    if (view != nullptr && !view->SelectShapes(shapes))
      throw std::logic_error("Selection of shape failed, object not found in display list.");
  });
}

// This and the two view commands below act only through an active view and do nothing without one.
void ClearPicks(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis&) {
    if (ActiveSectionView* view = doc.activeView()) view->ClearPicks();
  });
}

void DeleteSelected(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis&) {
    if (ActiveSectionView* view = doc.activeView()) view->DeleteSelected();
  });
}

void BreakUnion(CXSectionAnalysisDoc& doc) {
  AutomationMethod(doc, [&](CXSectionAnalysis&) {
    if (ActiveSectionView* view = doc.activeView()) {
      view->ClearPicks();
      view->OnBreakUnion();
    }
  });
}

}  // namespace ILorimant
