// Compiled-in version information of this program.
#include "analysis/model/CVersionInfo.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Numbers of the release: 2.0.4.0.
constexpr DWORD kVersionMS = (2u << 16) | 0u;
// The low half of the version: kVersionMS holds the first two numbers and this one the last two,
// each as (high << 16) | low, so join(kVersionMS, kVersionLS) gives 0x0002000000040000.
constexpr DWORD kVersionLS = (4u << 16) | 0u;
constexpr DWORD kFlagsMask = 0x3F;
constexpr DWORD kTypeApplication = 1;

// US English, Unicode: the string table "040904b0".
constexpr TRANSLATION kTranslation{0x0409, 0x04b0};

// One name/value pair of the string table; both point at static wide-string literals.
struct StringValue {
  const wchar_t* name;
  const wchar_t* value;
};

// ownBlock turns each entry into one key of Block::strings under the path of kTranslation.
constexpr StringValue kStrings[] = {
    {L"CompanyName", L"Quenholt"},  {L"FileDescription", L"Lorimant"},  {L"FileVersion", L"2.0.4"},
    {L"InternalName", L"Lorimant"}, {L"OriginalFilename", L"lorimant"}, {L"ProductName", L"Lorimant"},
    {L"ProductVersion", L"2.0.4"},
};

// The program's own file name, compared without case and without ".exe".
constexpr const wchar_t* kProgramName = L"lorimant";

// Takes the text by value and lowers each character with std::towlower, which follows the current
// C locale.
std::wstring lowered(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

// Only the file-name part counts, so any directory is ignored. It is lowered, and one trailing
// ".exe" is dropped when something comes before it. For example "dir/Name.Exe" becomes "name". A
// null path gives false.
bool isOwnProgram(const wchar_t* path) {
  if (path == nullptr) return false;
  std::wstring name = lowered(std::filesystem::path(path).filename().wstring());
  const std::wstring exe = L".exe";
  if (name.size() > exe.size() && name.ends_with(exe)) name.resize(name.size() - exe.size());
  return name == kProgramName;
}

}  // namespace

// The loaded information: fixed numbers, translation table and strings by
// their sub-block path "\StringFileInfo\<language><code page>\<name>".
struct CVersionInfo::Block {
  DWORD fileVersionMS = 0;
  DWORD fileVersionLS = 0;
  DWORD productVersionMS = 0;
  DWORD productVersionLS = 0;
  DWORD fileFlagsMask = 0;
  DWORD fileFlags = 0;
  DWORD fileOS = 0;
  DWORD fileType = 0;
  DWORD fileSubtype = 0;
  DWORD fileDateMS = 0;
  DWORD fileDateLS = 0;
  std::vector<TRANSLATION> translations;
  std::map<std::wstring, std::wstring> strings;
};

namespace {

// Writes language and code page as four lowercase hex digits each, so {0x0409, 0x04b0} and
// "FileVersion" give "\StringFileInfo\040904b0\FileVersion".
std::wstring stringPath(TRANSLATION t, const wchar_t* name) {
  CString path;
  path.Format(L"\\StringFileInfo\\%04x%04x\\%s", static_cast<unsigned>(t.language), static_cast<unsigned>(t.codePage),
              name);
  return path.str();
}

// Builds the block from the compiled-in constants. File and product versions are equal, and flags,
// OS, subtype and dates stay zero.
std::unique_ptr<CVersionInfo::Block> ownBlock() {
  auto block = std::make_unique<CVersionInfo::Block>();
  block->fileVersionMS = block->productVersionMS = kVersionMS;
  block->fileVersionLS = block->productVersionLS = kVersionLS;
  block->fileFlagsMask = kFlagsMask;
  block->fileType = kTypeApplication;
  block->translations.push_back(kTranslation);
  for (const StringValue& s : kStrings) block->strings.emplace(stringPath(kTranslation, s.name), s.value);
  return block;
}

// Puts high in the upper 32 bits and low in the lower 32.
ULONGLONG join(DWORD high, DWORD low) { return (static_cast<ULONGLONG>(high) << 32) | low; }

}  // namespace

CVersionInfo::CVersionInfo() = default;

CVersionInfo::~CVersionInfo() = default;

// Takes a non-const reference because the block is moved out. Afterwards other's getters return 0
// or empty, but its translation keeps its value.
CVersionInfo::CVersionInfo(CVersionInfo& other)
    : m_translation(other.m_translation), m_block(std::move(other.m_block)) {}

// The self-check stops a self-move from emptying this object's own block.
CVersionInfo& CVersionInfo::operator=(CVersionInfo& other) {
  if (this != &other) {
    m_block = std::move(other.m_block);
    m_translation = other.m_translation;
  }
  return *this;
}

// Nothing is read from the file at path. The data always comes from ownBlock, and only when path
// names this program. Any other path, including null, leaves the object unloaded and returns 0.
int CVersionInfo::Load(const wchar_t* path) {
  Unload();
  if (!isOwnProgram(path)) return 0;
  m_block = ownBlock();
  // ownBlock always adds one translation; the check keeps front() valid all the same.
  if (!m_block->translations.empty()) m_translation = m_block->translations.front();
  return 1;
}

void CVersionInfo::Unload() {
  m_block.reset();
  // An unloaded object falls back to this translation, which no loaded string path uses.
  m_translation = TRANSLATION{0, 1252};
}

// The lookup uses the current translation, so a name missing under it gives an empty CString. So
// does an unloaded object.
CString CVersionInfo::GetValue(const CString& name) const {
  if (!m_block) return CString();
  const auto it = m_block->strings.find(stringPath(m_translation, name.GetString()));
  return it == m_block->strings.end() ? CString() : CString(it->second);
}

ULONGLONG CVersionInfo::GetFileVersion() const {
  return m_block ? join(m_block->fileVersionMS, m_block->fileVersionLS) : 0;
}

ULONGLONG CVersionInfo::GetProductVersion() const {
  return m_block ? join(m_block->productVersionMS, m_block->productVersionLS) : 0;
}

DWORD CVersionInfo::GetFileFlagsMask() const { return m_block ? m_block->fileFlagsMask : 0; }

DWORD CVersionInfo::GetFileFlags() const { return m_block ? m_block->fileFlags : 0; }

DWORD CVersionInfo::GetOS() const { return m_block ? m_block->fileOS : 0; }

DWORD CVersionInfo::GetFileType() const { return m_block ? m_block->fileType : 0; }

DWORD CVersionInfo::GetFileSubType() const { return m_block ? m_block->fileSubtype : 0; }

// FILETIME takes the low word first, so LS comes before MS.
FILETIME CVersionInfo::GetCreationTime() const {
  if (!m_block) return FILETIME{0, 0};
  return FILETIME{m_block->fileDateLS, m_block->fileDateMS};
}

// The pointer points into the block's vector and holds only until Unload, Load, or a copy or
// assignment that moves the block away.
TRANSLATION* CVersionInfo::GetTranslation(int i) {
  if (!m_block || i < 0 || i >= static_cast<int>(m_block->translations.size())) return nullptr;
  return &m_block->translations[static_cast<std::size_t>(i)];
}

// An index out of range, or no block at all, leaves the current translation unchanged.
void CVersionInfo::SetTranslation(int i) {
  if (const TRANSLATION* t = GetTranslation(i)) m_translation = *t;
}
