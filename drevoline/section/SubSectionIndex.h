// Lookups of a model's sub-sections by name without walking the list: a
// chain of thousands of sub-sections asks for a name at every command.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/CString.h"

class CSubSection;

// The index of one list of sub-sections, owned beside it. It answers from
// what it took in while the list still begins with the very elements taken
// (compared as pointers) and no sub-section it took was renamed or deleted
// since (CBaseSubSection::nameChangeCount); elements appended since are taken in
// at the next lookup, any other change makes it read the list again. A copy
// starts empty.
class SubSectionIndex {
 public:
  SubSectionIndex() = default;
  SubSectionIndex(const SubSectionIndex&) {}
  SubSectionIndex& operator=(const SubSectionIndex&) {
    forget();
    return *this;
  }

  // The first sub-section of list, in list order, named name; null when
  // none is.
  CSubSection* first(const std::vector<CSubSection*>& list, const CString& name) const;

 private:
  void catchUp(const std::vector<CSubSection*>& list) const;
  void forget() const;

  mutable std::vector<CSubSection*> m_taken;  // the list's elements taken in, in order
  mutable unsigned long long m_nameChanges = 0;
  mutable bool m_repeats = false;  // a name or a null taken twice: lookups walk the list
  mutable std::unordered_map<std::wstring, std::size_t> m_byName;  // name -> first place
};
