// Lookups of sub-sections by name, kept in step with the list and with
// every rename and deletion of a sub-section.
#include "drevoline/section/SubSectionIndex.h"

#include <cstring>

#include "drevoline/section/CSubSection.h"

namespace {

std::wstring nameKey(const CString& name) {
  return std::wstring(name.GetString(), static_cast<std::size_t>(name.GetLength()));
}

}  // namespace

CSubSection* SubSectionIndex::first(const std::vector<CSubSection*>& list, const CString& name) const {
  catchUp(list);
  if (m_repeats) {
    for (CSubSection* s : list)
      if (s != nullptr && s->nameText() == name) return s;
    return nullptr;
  }
  const auto it = m_byName.find(nameKey(name));
  return it != m_byName.end() ? list[it->second] : nullptr;
}

void SubSectionIndex::catchUp(const std::vector<CSubSection*>& list) const {
  const std::size_t n = m_taken.size();
  const bool current = m_nameChanges == CBaseSubSection::nameChangeCount() && list.size() >= n &&
                       (n == 0 || std::memcmp(list.data(), m_taken.data(), n * sizeof(CSubSection*)) == 0);
  if (!current) {
    forget();
    m_nameChanges = CBaseSubSection::nameChangeCount();
  }
  for (std::size_t i = m_taken.size(); i < list.size(); ++i) {
    CSubSection* s = list[i];
    m_taken.push_back(s);
    if (s != nullptr) s->noteNameIndexed();
    // The first of a name stays: lookups give the first in list order.
    if (s == nullptr || !m_byName.emplace(nameKey(s->nameText()), i).second) m_repeats = true;
  }
}

void SubSectionIndex::forget() const {
  m_taken.clear();
  m_repeats = false;
  m_byName.clear();
}
