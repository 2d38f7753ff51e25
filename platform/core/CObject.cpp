/*
 * Implements the run-time class machinery: a registry keyed by class name, filled by AfxClassInit
 * statics, lookup by narrow or wide name, and base-chain walking behind IsKindOf. It also holds
 * CObject's default virtuals, a stream-backed dump sink and the zero-filled storage used by
 * dynamic creation. The registry is built on first use, so registration works from any static
 * initialiser.
 */
#include "platform/core/CObject.h"

#include "platform/core/CArchive.h"
#include "platform/core/CString.h"

#include <cstring>
#include <iostream>
#include <map>
#include <string>

namespace {

// The registry of classes by name. A function-local static, so that
// registrations from static initialisers of any library find it ready.
std::map<std::string, CRuntimeClass*>& classRegistry() {
  static std::map<std::string, CRuntimeClass*> registry;
  return registry;
}

}  // namespace

// A null factory and a null base make CObject the end of every base chain, and its CreateObject
// gives null.
constinit CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), NON_SERIAL_SCHEMA,
                                                 nullptr, nullptr};
static const AfxClassInit lorimantClassInit_CObject(&CObject::classCObject);

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Walks the base pointers until the null base of CObject; for example, C derived from B derived
  // from CObject tests C, B, then CObject.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

CRuntimeClass* CRuntimeClass::FromName(const char* name) {
  if (name == nullptr) return nullptr;
  const auto& registry = classRegistry();
  const auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second;
}

CRuntimeClass* CRuntimeClass::FromName(const wchar_t* name) {
  // The wide name is converted to UTF-8, so it matches the narrow names the classes registered
  // under.
  return name == nullptr ? nullptr : FromName(wideToUtf8(name).c_str());
}

void CRuntimeClass::Register(CRuntimeClass* cls) {
  // A class with no name is never registered.
  if (cls != nullptr && cls->m_lpszClassName != nullptr) classRegistry()[cls->m_lpszClassName] = cls;
}

CDumpContext::CDumpContext(std::ostream* out) : m_out(out ? out : &std::clog) {}

CDumpContext& CDumpContext::operator<<(const char* text) {
  *m_out << (text ? text : "(null)");
  return *this;
}

CDumpContext& CDumpContext::operator<<(const wchar_t* text) {
  *m_out << (text ? wideToUtf8(text) : std::string("(null)"));
  return *this;
}

CDumpContext& CDumpContext::operator<<(long long value) {
  *m_out << value;
  return *this;
}

CDumpContext& CDumpContext::operator<<(double value) {
  *m_out << value;
  return *this;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
  // The address is printed as a decimal integer.
  dc << "a " << GetRuntimeClass()->m_lpszClassName << " at "
     << static_cast<long long>(reinterpret_cast<std::intptr_t>(this)) << "\n";
}

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

bool CObject::IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

CObject* afxReadObjectOf(CArchive& ar, const CRuntimeClass* cls) { return ar.ReadObject(cls); }

void* afxAllocZeroFilled(std::size_t size) {
  // The storage comes from the global operator new, so it goes back through ::operator delete if
  // construction throws.
  void* p = ::operator new(size);
  std::memset(p, 0, size);
  return p;
}
