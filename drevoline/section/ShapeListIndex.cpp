// Lookups in a list of shapes by name and by shape, kept in step with the
// list and with every rename.
#include "drevoline/section/ShapeListIndex.h"

#include "drevoline/section/CShapeAnalysis.h"

namespace {

unsigned long long gShapeRenames = 0;

std::wstring key(const CString& name) {
  return std::wstring(name.GetString(), static_cast<std::size_t>(name.GetLength()));
}

}  // namespace

void NoteShapeRenamed() { ++gShapeRenames; }

unsigned long long ShapeRenameCount() { return gShapeRenames; }

CShapeAnalysis* ShapeListIndex::first(const CList<CShapeAnalysis*>& list, const CString& name) const {
  catchUp(list);
  const auto it = m_byName.find(key(name));
  return it != m_byName.end() ? it->second : nullptr;
}

bool ShapeListIndex::holds(const CList<CShapeAnalysis*>& list, const CShapeAnalysis* shape) const {
  catchUp(list);
  return m_members.count(shape) != 0;
}

void ShapeListIndex::removeAt(CList<CShapeAnalysis*>& list, POSITION pos) const {
  catchUp(list);  // at most the elements appended since the last lookup
  CShapeAnalysis* shape = list.GetAt(pos);
  list.RemoveAt(pos);
  if (m_repeats != 0) {
    // Another element may hold the name or the pointer: read the list again.
    forget();
    return;
  }
  m_members.erase(shape);
  if (shape != nullptr) m_byName.erase(key(shape->name()));
  m_count = list.GetCount();
  m_changes = list.GetChangeCount();
}

void ShapeListIndex::catchUp(const CList<CShapeAnalysis*>& list) const {
  const bool current = m_list == &list && m_changes == list.GetChangeCount() && m_renames == ShapeRenameCount() &&
                       m_count <= list.GetCount();
  if (!current) {
    forget();
    m_list = &list;
    m_changes = list.GetChangeCount();
    m_renames = ShapeRenameCount();
  }
  // Only appends since: the new elements are the last ones, in order.
  INT_PTR fresh = list.GetCount() - m_count;
  if (fresh == 0) return;
  POSITION pos = list.GetTailPosition();
  for (INT_PTR i = 1; i < fresh; ++i) list.GetPrev(pos);
  while (pos) take(list.GetNext(pos));
  m_count = list.GetCount();
}

void ShapeListIndex::take(CShapeAnalysis* shape) const {
  if (!m_members.insert(shape).second) ++m_repeats;
  if (shape == nullptr) return;
  // From now on a rename of the shape is noted.
  shape->m_nameIndexed = true;
  // The first of a name stays: lookups give the first in list order.
  if (!m_byName.emplace(key(shape->name()), shape).second) ++m_repeats;
}

void ShapeListIndex::forget() const {
  m_list = nullptr;
  m_count = 0;
  m_repeats = 0;
  m_byName.clear();
  m_members.clear();
}
