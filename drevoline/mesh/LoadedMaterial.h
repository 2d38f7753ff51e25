// The material names of mesh and element records: looked up when the
// records are loaded, written from kept bytes when they are stored.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "analysis/model/CMetal.h"
#include "analysis/model/CModel.h"
#include "analysis/model/Globals.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/CString.h"

// The bytes `ar << name` writes, kept for the last name asked: a mesh's
// records mostly share one material, and storing its name afresh for each
// triangle and element cost two allocations each (an undo step of a large
// mesh writes every record at each command).
inline const std::vector<BYTE>& materialNameBytes(const CString& name) {
  thread_local CString last;
  thread_local std::vector<BYTE> bytes;
  thread_local bool known = false;
  if (!known || name != last) {
    CMemFile file;
    CArchive text(&file, CArchive::store);
    text << name;
    text.Close();
    bytes = file.GetBytes();
    last = name;
    known = true;
  }
  return bytes;
}

// While one mesh loads: the last material name its records looked up, in
// which model, and the material found. A mesh's records mostly name one
// material, and each lookup compared the name with every material of the
// model. The model keeps what it found for the length of the load.
struct LoadedMaterialMemo {
  bool active = false;
  const CModel* model = nullptr;
  CString name;
  std::vector<BYTE> stored;  // the name as `ar << name` writes it
  CMetal* found = nullptr;

  static LoadedMaterialMemo& current() {
    thread_local LoadedMaterialMemo memo;
    return memo;
  }
};

// Keeps the memo for as long as it lives (the load of one mesh); the memo is
// forgotten when it ends, so no lookup outside a load answers from it.
class LoadedMaterialScope {
 public:
  LoadedMaterialScope() {
    LoadedMaterialMemo fresh;
    fresh.active = true;
    LoadedMaterialMemo::current() = std::move(fresh);
  }
  ~LoadedMaterialScope() { LoadedMaterialMemo::current() = LoadedMaterialMemo{}; }
  LoadedMaterialScope(const LoadedMaterialScope&) = delete;
  LoadedMaterialScope& operator=(const LoadedMaterialScope&) = delete;
};

// The material called `name` in the model being loaded (`gModel`), or one the
// load may reuse, which that model's list then owns. Throws `missingText` as a
// logic error when there is no current model or no such material.
inline CMetal* loadedMaterial(const CString& name, const char* missingText) {
  LoadedMaterialMemo& memo = LoadedMaterialMemo::current();
  if (memo.active && memo.found && memo.model == gModel && memo.name == name) return memo.found;
  std::shared_ptr<CMetal> found = gModel ? gModel->loadedMaterial(name) : nullptr;
  if (!found) throw std::logic_error(missingText);
  if (memo.active) {
    memo.model = gModel;
    memo.name = name;
    memo.stored = materialNameBytes(name);
    memo.found = found.get();
  }
  return found.get();
}

// Reads a record's material name and gives its material as loadedMaterial
// does. While a mesh loads, a name stored in the very bytes of the last one
// looked up is read past without being decoded: the same name, so the same
// material. Any other bytes (another name, another form of the same name,
// a file that ends there) are read and looked up as usual.
inline CMetal* readLoadedMaterial(CArchive& ar, const char* missingText) {
  const LoadedMaterialMemo& memo = LoadedMaterialMemo::current();
  if (memo.active && memo.found && memo.model == gModel && ar.SkipIfNext(memo.stored.data(), memo.stored.size()))
    return memo.found;
  CString name;
  ar >> name;
  return loadedMaterial(name, missingText);
}

// Writes name to ar as `ar << name` does, from the kept bytes.
inline void writeMaterialName(CArchive& ar, const CString& name) {
  const std::vector<BYTE>& bytes = materialNameBytes(name);
  ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}
