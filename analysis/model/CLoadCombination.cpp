// Load combination: factors, look-up by condition name, archive record.
#include "analysis/model/CLoadCombination.h"

#include <algorithm>

#include "analysis/model/CLoadCdnFactor.h"
#include "analysis/model/CLoadCondition.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CLoadCombination, CObject, 1)

CLoadCombination::CLoadCombination() = default;

CLoadCombination::CLoadCombination(CString& name, ComboType t) : m_name(name), m_comboType(t) {}

CLoadCombination::~CLoadCombination() { deleteFactors(); }

// The combination owns its factors: each one is taken off the list and deleted.
void CLoadCombination::deleteFactors() {
  while (!m_factors.IsEmpty()) delete m_factors.RemoveHead();
}

void CLoadCombination::addLoadCondition(const CLoadCondition* c, double f) {
  m_factors.AddTail(new CLoadCdnFactor(c, f));
}

// Matches only linked factors, by the current name of their condition. An unlinked factor is
// skipped even when its stored name matches, and the result is null when no factor matches.
CLoadCdnFactor* CLoadCombination::findLdCaseFactor(const CString& name) const {
  for (POSITION pos = m_factors.GetHeadPosition(); pos != nullptr;) {
    CLoadCdnFactor* factor = m_factors.GetNext(pos);
    if (factor->ldCdn() != nullptr && factor->ldCdn()->name() == name) return factor;
  }
  return nullptr;
}

// Does nothing when no linked factor has that name.
void CLoadCombination::reset(CString& name, double f) {
  if (CLoadCdnFactor* factor = findLdCaseFactor(name)) factor->factor(f);
}

// True when any linked factor's condition has type SectionForces; unlinked factors do not count.
bool CLoadCombination::isSectionForces() const {
  for (POSITION pos = m_factors.GetHeadPosition(); pos != nullptr;) {
    const CLoadCdnFactor* factor = m_factors.GetNext(pos);
    if (factor->ldCdn() != nullptr && factor->ldCdn()->type() == SectionForces) return true;
  }
  return false;
}

void CLoadCombination::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    read(ar);
  else
    write(ar);
}

// Reads the name, the type, the count and then that many factor objects, which replace the current
// factors; a null object read is dropped.
void CLoadCombination::read(CArchive& ar) {
  ar >> m_name;
  ar >> m_comboType;
  int count = 0;
  ar >> count;
  ar.EnsureCount(static_cast<ULONGLONG>(std::max(count, 0)), sizeof(WORD));  // an object reference each
  deleteFactors();
  for (int i = 0; i < count; ++i) {
    // The list owns its factors: the owning read refuses a factor that this
    // or another combination already holds.
    auto* factor = static_cast<CLoadCdnFactor*>(ar.ReadOwned(RUNTIME_CLASS(CLoadCdnFactor)));
    if (factor != nullptr) m_factors.AddTail(factor);
  }
}

void CLoadCombination::write(CArchive& ar) const {
  ar << m_name;
  ar << m_comboType;
  ar << static_cast<int>(m_factors.GetCount());
  // Each factor is written as an object, matching the ReadOwned call in read.
  for (POSITION pos = m_factors.GetHeadPosition(); pos != nullptr;) ar.WriteObject(m_factors.GetNext(pos));
}
