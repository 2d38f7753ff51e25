// The material names of mesh and element records: looked up when the
// records are loaded, written from kept bytes when they are stored.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "analysis/model/CMetal.h"
#include "analysis/model/CModel.h"
#include "analysis/model/Globals.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/CString.h"

// The material called `name` in the model being loaded (`gModel`), or one the
// load may reuse, which that model's list then owns. Throws `missingText` as a
// logic error when there is no current model or no such material.
inline CMetal* loadedMaterial(const CString& name, const char* missingText)
{
    std::shared_ptr<CMetal> found = gModel ? gModel->loadedMaterial(name) : nullptr;
    if (!found)
        throw std::logic_error(missingText);
    return found.get();
}

// The bytes `ar << name` writes, kept for the last name asked: a mesh's
// records mostly share one material, and storing its name afresh for each
// triangle and element cost two allocations each (an undo step of a large
// mesh writes every record at each command).
inline const std::vector<BYTE>& materialNameBytes(const CString& name)
{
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

// Writes name to ar as `ar << name` does, from the kept bytes.
inline void writeMaterialName(CArchive& ar, const CString& name)
{
    const std::vector<BYTE>& bytes = materialNameBytes(name);
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}
