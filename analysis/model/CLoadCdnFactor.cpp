// Load-combination factor: its link to a condition and its archive record.
#include "analysis/model/CLoadCdnFactor.h"

#include "analysis/model/CLoadCondition.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CLoadCdnFactor, CObject, 1)

CLoadCdnFactor::CLoadCdnFactor() = default;

CLoadCdnFactor::CLoadCdnFactor(const CLoadCondition* c, double f) : m_factor(f) { ldCdn(c); }

// Before the link changes, the name of the condition being left is copied into m_conditionName, so
// an unlinked factor still reports that name and relinkLoadCombinations can find the condition
// again by it.
void CLoadCdnFactor::ldCdn(const CLoadCondition* c) {
  if (m_ldCdn != nullptr) m_conditionName = m_ldCdn->name();
  m_ldCdn = c;
}

CLoadCase* CLoadCdnFactor::ldCase() const {
  if (m_ldCdn == nullptr) return nullptr;
  return m_ldCdn->ldCase().get();
}

const CString& CLoadCdnFactor::conditionName() const { return m_ldCdn != nullptr ? m_ldCdn->name() : m_conditionName; }

void CLoadCdnFactor::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    read(ar);
  else
    write(ar);
}

// A loaded factor stays unlinked; only its stored name and value are known until the sub-section
// relinks it by that name.
void CLoadCdnFactor::read(CArchive& ar) {
  ar >> m_conditionName;
  ar >> m_factor;
  m_ldCdn = nullptr;
}

void CLoadCdnFactor::write(CArchive& ar) const {
  ar << conditionName();
  ar << m_factor;
}
