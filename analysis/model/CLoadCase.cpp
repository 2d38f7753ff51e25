// Load case: list of loads and its archive record.
#include "analysis/model/CLoadCase.h"

#include <algorithm>
#include <unordered_set>

#include "analysis/model/CLoad.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CLoadCase, CObject, 1)

CLoadCase::CLoadCase() = default;

CLoadCase::CLoadCase(CString& name) : m_name(name) {}

CLoadCase::~CLoadCase() { deleteAllLoads(); }

// Deletes each distinct pointer only once, even when the list holds it several times, so a
// repeated entry is not deleted twice; the list is emptied afterwards, and the destructor relies
// on this to free every load the case holds.
void CLoadCase::deleteAllLoads() {
  std::unordered_set<CLoad*> deleted;
  for (POSITION pos = m_loads.GetHeadPosition(); pos != nullptr;) {
    CLoad* load = m_loads.GetNext(pos);
    if (deleted.insert(load).second) delete load;
  }
  m_loads.RemoveAll();
}

void CLoadCase::append(CLoad* load) {
  if (load != nullptr) m_loads.AddTail(load);
}

CLoad* CLoadCase::findLoad(int id) const {
  for (POSITION pos = m_loads.GetHeadPosition(); pos != nullptr;) {
    CLoad* load = m_loads.GetNext(pos);
    if (load != nullptr && load->id() == id) return load;
  }
  return nullptr;
}

// Removes every occurrence of the pointer from the list but does not delete the object; the caller
// frees it, as the sub-section's deleteLoadID does right after this call.
void CLoadCase::deleteLoad(CLoad* load) {
  if (load == nullptr) return;
  for (POSITION pos = m_loads.GetHeadPosition(); pos != nullptr;) {
    // GetNext advances pos past the entry, so the entry's own position is kept here for RemoveAt.
    POSITION here = pos;
    if (m_loads.GetNext(pos) == load) m_loads.RemoveAt(here);
  }
}

// True when two non-null loads share an id, for example ids 3, 5, 3; null entries are skipped.
bool CLoadCase::bDuplicated() const {
  std::unordered_set<int> ids;
  for (POSITION pos = m_loads.GetHeadPosition(); pos != nullptr;) {
    const CLoad* load = m_loads.GetNext(pos);
    if (load != nullptr && !ids.insert(load->id()).second) return true;
  }
  return false;
}

// n is 1-based: 1 gives the head, and n of 0, below 0 or above nLoads() gives null.
CLoad* CLoadCase::findNthLoad(int n) const {
  if (n <= 0 || n > nLoads()) return nullptr;
  return m_loads.GetAt(m_loads.FindIndex(n - 1));
}

void CLoadCase::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    read(ar);
  else
    write(ar);
}

// Reads the class-name tag (not checked), the name, the count and one type int per load; the type
// ints are read and dropped, and the loads the case held before are deleted, so the case ends up
// with no loads.
void CLoadCase::read(CArchive& ar) {
  CString className;
  ar >> className;
  ar >> m_name;
  int count = 0;
  ar >> count;
  ar.EnsureCount(static_cast<ULONGLONG>(std::max(count, 0)), sizeof(int));
  for (int i = 0; i < count; ++i) {
    int kind = 0;
    ar >> kind;
  }
  deleteAllLoads();
}

// Writes the tag, name and count, then one type int per load, in the order that read expects.
void CLoadCase::write(CArchive& ar) const {
  ar << CString(L"CLoadCase");
  ar << m_name;
  ar << static_cast<int>(m_loads.GetCount());
  for (POSITION pos = m_loads.GetHeadPosition(); pos != nullptr;) {
    const CLoad* load = m_loads.GetNext(pos);
    ar << static_cast<int>(load->type());
  }
}
