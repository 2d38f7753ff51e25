// Lookups in a list of shapes without walking it: the first shape of each
// name and whether a shape is listed. Importing thousands of shapes asks
// both for every shape it adds; a walk each time made the import quadratic.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/CList.h"
#include "platform/core/CString.h"

class CShapeAnalysis;

// Counts every change of a shape's name once the shape exists (construction
// names no listed shape): indexes by name are rebuilt after one.
void NoteShapeRenamed();
unsigned long long ShapeRenameCount();

// The index of one list, owned beside it. It answers from what it took in
// while the list's change count (CList::GetChangeCount) and the rename
// count hold, taking in only the elements appended since; any other change
// of the list, or a rename anywhere, makes the next lookup read the list
// again. A copy starts empty: it belongs to no list yet.
class ShapeListIndex {
 public:
  ShapeListIndex() = default;
  ShapeListIndex(const ShapeListIndex&) {}
  ShapeListIndex& operator=(const ShapeListIndex&) {
    forget();
    return *this;
  }

  // The first shape of list, in list order, named name; null when none is.
  CShapeAnalysis* first(const CList<CShapeAnalysis*>& list, const CString& name) const;
  // Whether list holds shape.
  bool holds(const CList<CShapeAnalysis*>& list, const CShapeAnalysis* shape) const;
  // Removes the element at pos from list (pos becomes invalid). The index
  // stays in step with the list without reading it again, unless it holds
  // a name or a shape twice.
  void removeAt(CList<CShapeAnalysis*>& list, POSITION pos) const;

 private:
  void catchUp(const CList<CShapeAnalysis*>& list) const;
  void take(CShapeAnalysis* shape) const;
  void forget() const;

  mutable const void* m_list = nullptr;  // the list taken in, null for none
  mutable INT_PTR m_count = 0;           // its elements taken in
  mutable unsigned long long m_changes = 0;
  mutable unsigned long long m_renames = 0;
  mutable INT_PTR m_repeats = 0;  // shapes taken whose name or pointer was taken before
  mutable std::unordered_map<std::wstring, CShapeAnalysis*> m_byName;
  mutable std::unordered_set<const CShapeAnalysis*> m_members;
};
