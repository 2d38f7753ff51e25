/*
 * Provides registry-style keys and string values on top of one text settings file in the user's
 * configuration folder. Key paths map to sections and value names to name=value lines, and both
 * compare without regard to ASCII case. StoreCache keeps the parsed file in memory and parses it
 * again when the file's stamp changes. Every change rewrites the whole file. Each Reg function
 * takes the cache lock, then calls current(), changes the store if needed, and calls save() last.
 * The profile functions place each section under HKEY_CURRENT_USER\Software\<registry
 * key>\<application name>.
 */
#include "platform/core/Settings.h"

#include "platform/core/CSafeFile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Hooks.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// An HKEY points at one of these; path is the whole key path, root name included. Handles come
// only from the four roots or from intern, and none is ever freed.
struct LorimantSettingsKey {
  std::wstring path;  // full path, e.g. HKEY_CURRENT_USER\Software\X
};

namespace {

LorimantSettingsKey rootClasses{L"HKEY_CLASSES_ROOT"};
LorimantSettingsKey rootCurrentUser{L"HKEY_CURRENT_USER"};
LorimantSettingsKey rootLocalMachine{L"HKEY_LOCAL_MACHINE"};
LorimantSettingsKey rootUsers{L"HKEY_USERS"};

// Per thread; the Reg functions here return their codes and never set it.
thread_local DWORD lastError = 0;

// Only A to Z fold, so non-ASCII letters that differ in case stay different names.
wchar_t foldCase(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Keys and value names compare without regard to ASCII case, as registry
// names do: the order of the lower-cased names, without making copies.
struct NoCase {
  using is_transparent = void;
  // Transparent, so lookups can take a wstring_view without building a key; "Software" and
  // "SOFTWARE" compare equivalent.
  bool operator()(std::wstring_view a, std::wstring_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return foldCase(x) < foldCase(y); });
  }
};

bool sameName(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return foldCase(x) == foldCase(y); });
}

using Values = std::map<std::wstring, std::wstring, NoCase>;
using Store = std::map<std::wstring, Values, NoCase>;  // key path -> values

// Roots are told apart by address, which works because intern maps a root's path, in any case, to
// the static root object.
bool isRoot(HKEY key) {
  return key == &rootClasses || key == &rootCurrentUser || key == &rootLocalMachine || key == &rootUsers;
}

// Interned handles: one per key path, alive for the whole process.
HKEY intern(const std::wstring& path) {
  static std::mutex mutex;
  static std::map<std::wstring, std::unique_ptr<LorimantSettingsKey>, NoCase> handles;
  // Root paths are checked before the lock is taken, so "hkey_current_user" yields the root handle
  // itself and isRoot stays true for it.
  for (HKEY root : {&rootClasses, &rootCurrentUser, &rootLocalMachine, &rootUsers})
    if (sameName(root->path, path)) return root;
  std::lock_guard<std::mutex> lock(mutex);
  // The map compares case-insensitively, so spellings that differ only in case share one handle,
  // which keeps the first spelling as its path. The unique_ptr keeps each handle's address stable
  // as the map grows.
  auto& slot = handles[path];
  if (!slot) slot = std::make_unique<LorimantSettingsKey>(LorimantSettingsKey{path});
  return slot.get();
}

// Joins a key path and a relative sub-key path, dropping empty components.
std::wstring join(const std::wstring& base, const wchar_t* sub) {
  std::wstring out = base;
  if (sub == nullptr) return out;
  std::wstring part;
  for (const wchar_t* p = sub;; ++p) {
    if (*p == L'\\' || *p == L'\0') {
      if (!part.empty()) out += L"\\" + part;
      part.clear();
      if (*p == L'\0') break;
    } else {
      part.push_back(*p);
    }
  }
  return out;
}

// At least one character must follow the backslash: "A\B" is below "A", but "A\" is not.
bool isBelow(std::wstring_view path, std::wstring_view ancestor) {
  return path.size() > ancestor.size() + 1 && path[ancestor.size()] == L'\\' &&
         sameName(path.substr(0, ancestor.size()), ancestor);
}

// True when `key` starts with `path` and a backslash. In the store's order
// such keys form one run, starting where `path` and a backslash would stand.
bool startsBelow(std::wstring_view key, std::wstring_view path) {
  // Unlike isBelow, this also accepts a key that is path plus a bare backslash.
  return key.size() > path.size() && key[path.size()] == L'\\' && sameName(key.substr(0, path.size()), path);
}

// The run of keys that start with `path` and a backslash.
std::pair<Store::iterator, Store::iterator> runBelow(Store& store, const std::wstring& path) {
  // Every key that begins with path plus a backslash sorts at or after that string, and all such
  // keys come next to each other.
  const auto first = store.lower_bound(path + L"\\");
  auto last = first;
  while (last != store.end() && startsBelow(last->first, path)) ++last;
  return {first, last};
}

// True when some key lies below `path`; looks at the start of the run only.
bool hasKeysBelow(Store& store, const std::wstring& path) {
  // Returns at the first key with a real component after the backslash, skipping a bare "path\"
  // entry.
  for (auto it = store.lower_bound(path + L"\\"); it != store.end() && startsBelow(it->first, path); ++it)
    if (isBelow(it->first, path)) return true;
  return false;
}

// ---- the file ---------------------------------------------------------------

std::string escape(const std::wstring& text) {
  // Characters that mean something in the file syntax get a backslash, and line breaks become \n
  // and \r, so that every name or value stays on one line; "a=b" is written as "a\=b".
  std::string out;
  for (char c : wideToUtf8(text)) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\':
      case '=':
      case '[':
      case ']':
      case ';':
      case '@':
        out.push_back('\\');
        out.push_back(c);
        break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::wstring unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash followed by n or r gives a line break, and one followed by any other character
    // gives that character; a lone trailing backslash is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[++i];
      out.push_back(c == 'n' ? '\n' : (c == 'r' ? '\r' : c));
    } else {
      out.push_back(text[i]);
    }
  }
  return utf8ToWide(out);
}

// Position of the first '=' that is not escaped, or npos.
std::size_t separator(const std::string& line) {
  // Escaped characters are skipped, so in "a\=b=c" the name is "a\=b" and the value is "c".
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\')
      ++i;
    else if (line[i] == '=')
      return i;
  }
  return std::string::npos;
}

std::filesystem::path storePath() { return std::filesystem::path(Settings::StoreFile().ToUtf8()); }

// The largest store file read: settings are a few kilobytes.
constexpr std::size_t kMaxStoreBytes = 16u << 20;

// The store the file holds; none when it cannot be read (a FIFO or device
// in its place, a file beyond kMaxStoreBytes), which is never waited on.
std::optional<Store> parse(const std::filesystem::path& path) {
  Store store;
  std::istringstream in;
  try {
    // ReadWholeFile signals a file it will not read, including one over the size limit, with a
    // CFileException.
    const std::vector<char> bytes = ReadWholeFile(CString::FromUtf8(path.string()), kMaxStoreBytes);
    in.str(std::string(bytes.begin(), bytes.end()));
  } catch (const CFileException&) {
    return std::nullopt;
  }
  std::string line;
  Values* current = nullptr;
  while (std::getline(in, line)) {
    // Lines ending in CRLF are read the same as lines ending in LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    // A name with a NUL character could never be asked for (names are
    // passed as C strings): such a section or value is left out.
    if (line[0] == '[' && line.size() >= 2 && line.back() == ']' &&
        (line.size() < 3 || line[line.size() - 2] != '\\')) {
      std::wstring key = unescape(line.substr(1, line.size() - 2));
      // With current null, value lines are dropped until the next header.
      current = key.find(L'\0') == std::wstring::npos ? &store[std::move(key)] : nullptr;
      continue;
    }
    const std::size_t eq = separator(line);
    // Value lines before the first header and lines without an unescaped '=' are ignored.
    if (current == nullptr || eq == std::string::npos) continue;
    const std::string rawName = line.substr(0, eq);
    // A bare "@" stands for the unnamed default value; escape writes a literal @ as "\@", which
    // unescapes to "@".
    const std::wstring name = rawName == "@" ? std::wstring() : unescape(rawName);
    // A later line with the same name, in any case, overwrites the earlier one.
    if (name.find(L'\0') == std::wstring::npos) (*current)[name] = unescape(line.substr(eq + 1));
  }
  return store;
}

// What tells one version of the store's file from another.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  // A file renamed over the old one has a new inode, so a replacement is noticed even when its
  // size and time match.
  static FileStamp of(const std::filesystem::path& path) {
    FileStamp stamp;
    struct stat st {};
    // When stat fails, all fields are zero, so two missing files compare equal and do not force a
    // parse.
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    return stamp;
  }
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

// The store held in memory: parsed from its file once, written through on
// every change, and parsed again only when the file changed on disk (another
// process, or an edit by hand) or the store's place moved.
class StoreCache {
 public:
  // Locks the cache for one operation.
  std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

  // The store as the file now holds it (empty when there is no file or no place for it).
  Store& current() {
    // Must be called with the lock held. It parses again when nothing is held yet, when the
    // store's place moved, or when the file's stamp changed.
    const auto path = storePath();
    const FileStamp stamp = path.empty() ? FileStamp{} : FileStamp::of(path);
    if (!valid_ || path != path_ || !(stamp == stamp_)) {
      // A missing file gives an empty store that is not marked unreadable, so the first save
      // creates the file.
      std::optional<Store> read = stamp.exists ? parse(path) : Store{};
      // A file that cannot be read is not overwritten either.
      unreadable_ = !read.has_value();
      store_ = read ? std::move(*read) : Store{};
      path_ = path;
      stamp_ = stamp;
      valid_ = true;
      // Bumping the generation invalidates the children cache.
      ++generation_;
    }
    return store_;
  }

  // Writes the store to its file after a change: a sibling file renamed
  // over it, so that a reader never sees half a file. When writing fails
  // the memory no longer matches the file and is read again next time.
  LONG save() {
    // The caller has already changed store_, so the children cache is invalidated before the
    // write, whether the write succeeds or not.
    ++generation_;
    const LONG result = write();
    if (result == ERROR_SUCCESS)
      stamp_ = FileStamp::of(path_);
    else
      valid_ = false;
    return result;
  }

  // Why the last write failed, a sentence naming the file and the cause;
  // empty when it succeeded.
  const CString& failure() const { return failure_; }

  // The direct sub-key names of a key in name order, worked out once per
  // version of the store.
  const std::vector<std::wstring>& children(const std::wstring& path) {
    // Repeated calls for one key between changes, such as an index loop in RegEnumKey, return the
    // list worked out the first time.
    if (childrenGeneration_ == generation_ && sameName(childrenOf_, path)) return children_;
    std::set<std::wstring, NoCase> names;
    auto [first, last] = runBelow(store_, path);
    for (auto it = first; it != last; ++it) {
      if (!isBelow(it->first, path)) continue;
      const std::wstring_view rest = std::wstring_view(it->first).substr(path.size() + 1);
      // Only the first component after the key counts, and the set merges names that differ in
      // case. For key "A" with keys "A\B", "A\b\C" and "A\D", the result is "B", "D".
      names.emplace(rest.substr(0, rest.find(L'\\')));
    }
    children_.assign(names.begin(), names.end());
    childrenOf_ = path;
    childrenGeneration_ = generation_;
    return children_;
  }

 private:
  LONG write() {
    // The path is empty when neither XDG_CONFIG_HOME nor a home folder gives a place for the file.
    if (path_.empty()) {
      failure_ = L"There is no folder for the settings ($XDG_CONFIG_HOME or $HOME).";
      return ERROR_ACCESS_DENIED;
    }
    if (unreadable_) {
      failure_ =
          L"The settings file " + CString::FromUtf8(path_.string()) + L" could not be read, so it is not written over.";
      return ERROR_ACCESS_DENIED;
    }
    std::error_code ec;
    // An error here is not reported on its own; WriteWholeFile then fails and reports it.
    std::filesystem::create_directories(path_.parent_path(), ec);
    std::ostringstream file;
    // The header line begins with ';', so parse skips it.
    file << "; Lorimant settings\n";
    for (const auto& [key, values] : store_) {
      file << '[' << escape(key) << "]\n";
      for (const auto& [name, value] : values)
        file << (name.empty() ? std::string("@") : escape(name)) << '=' << escape(value) << '\n';
    }
    const std::string text = file.str();
    try {
      WriteWholeFile(CString::FromUtf8(path_.string()), text.data(), text.size());
    } catch (const CFileException& e) {
      failure_ = e.ErrorText();
      return ERROR_WRITE_FAULT;
    }
    failure_.Empty();
    return ERROR_SUCCESS;
  }

  // Guards every field below; each Reg function holds it through lock() for its whole operation.
  std::mutex mutex_;
  CString failure_;  // why the last write failed; empty after one that succeeded
  bool valid_ = false;
  bool unreadable_ = false;
  std::filesystem::path path_;
  FileStamp stamp_;
  Store store_;
  std::uint64_t generation_ = 0;
  std::wstring childrenOf_;
  std::uint64_t childrenGeneration_ = 0;
  std::vector<std::wstring> children_;
};

// One cache per process, so all handles see one store.
StoreCache& storeCache() {
  static StoreCache cache;
  return cache;
}

// A key exists when it has its own section or any key below it, so with only "A\B\C" stored, "A"
// and "A\B" exist too.
bool exists(Store& store, const std::wstring& path) { return store.count(path) != 0 || hasKeysBelow(store, path); }

bool keyExists(Store& store, HKEY key) { return isRoot(key) || exists(store, key->path); }

}  // namespace

// The four roots are always present and can never be deleted.
const HKEY HKEY_CLASSES_ROOT = &rootClasses;
const HKEY HKEY_CURRENT_USER = &rootCurrentUser;
const HKEY HKEY_LOCAL_MACHINE = &rootLocalMachine;
const HKEY HKEY_USERS = &rootUsers;

// Roots open without a look at the store; any other key must exist. On failure *result is left
// untouched.
LONG RegOpenKey(HKEY key, const wchar_t* subKey, HKEY* result) {
  if (key == nullptr || result == nullptr) return ERROR_INVALID_HANDLE;
  const std::wstring path = join(key->path, subKey);
  const HKEY handle = intern(path);
  if (!isRoot(handle)) {
    auto& cache = storeCache();
    const auto lock = cache.lock();
    if (!exists(cache.current(), path)) return ERROR_FILE_NOT_FOUND;
  }
  *result = handle;
  return ERROR_SUCCESS;
}

// A section is added and saved only when the key does not exist yet, not even through a key below
// it. When the save fails, its code is returned and *result is not set.
LONG RegCreateKey(HKEY key, const wchar_t* subKey, HKEY* result) {
  if (key == nullptr || result == nullptr) return ERROR_INVALID_HANDLE;
  const std::wstring path = join(key->path, subKey);
  const HKEY handle = intern(path);
  if (!isRoot(handle)) {
    auto& cache = storeCache();
    const auto lock = cache.lock();
    Store& store = cache.current();
    if (!exists(store, path)) {
      // operator[] inserts an empty value map for the new key.
      store[path];
      if (const LONG r = cache.save(); r != ERROR_SUCCESS) return r;
    }
  }
  *result = handle;
  return ERROR_SUCCESS;
}

// Handles are interned for the life of the process, so closing frees nothing.
LONG RegCloseKey(HKEY key) { return key == nullptr ? ERROR_INVALID_HANDLE : ERROR_SUCCESS; }

// Only the key's own section is searched; a key that exists only through keys below it has no
// values. A null name reads the unnamed value.
LONG RegQueryString(HKEY key, const wchar_t* valueName, CString& data) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  auto& cache = storeCache();
  const auto lock = cache.lock();
  const Store& store = cache.current();
  const auto section = store.find(key->path);
  if (section == store.end()) return ERROR_FILE_NOT_FOUND;
  const auto value = section->second.find(std::wstring_view(valueName ? valueName : L""));
  if (value == section->second.end()) return ERROR_FILE_NOT_FOUND;
  data = CString(value->second);
  return ERROR_SUCCESS;
}

LONG RegSetString(HKEY key, const wchar_t* valueName, const wchar_t* data) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  // Roots hold no values. A null name or null data is stored as the empty string.
  if (isRoot(key)) return ERROR_ACCESS_DENIED;
  auto& cache = storeCache();
  const auto lock = cache.lock();
  cache.current()[key->path][valueName ? valueName : L""] = data ? data : L"";
  return cache.save();
}

LONG RegDeleteValue(HKEY key, const wchar_t* valueName) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  auto& cache = storeCache();
  const auto lock = cache.lock();
  Store& store = cache.current();
  const auto section = store.find(key->path);
  // When the section or the name is missing, nothing is written.
  if (section == store.end() || section->second.erase(valueName ? valueName : L"") == 0) return ERROR_FILE_NOT_FOUND;
  return cache.save();
}

LONG RegEnumKey(HKEY key, DWORD index, CString& name) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  auto& cache = storeCache();
  const auto lock = cache.lock();
  // Roots can be enumerated even when the store is empty; an index past the last child gives
  // ERROR_NO_MORE_ITEMS.
  if (!keyExists(cache.current(), key)) return ERROR_FILE_NOT_FOUND;
  const auto& children = cache.children(key->path);
  if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
  name = CString(children[index]);
  return ERROR_SUCCESS;
}

LONG RegDeleteKey(HKEY key, const wchar_t* subKey) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  const std::wstring path = join(key->path, subKey);
  if (isRoot(intern(path))) return ERROR_ACCESS_DENIED;
  auto& cache = storeCache();
  const auto lock = cache.lock();
  Store& store = cache.current();
  if (!exists(store, path)) return ERROR_FILE_NOT_FOUND;
  // Only a key with nothing below it may be deleted. A key that exists only implicitly has no
  // section of its own, so erase does nothing, but the file is still saved.
  if (hasKeysBelow(store, path)) return ERROR_ACCESS_DENIED;
  store.erase(path);
  return cache.save();
}

LONG RegDeleteTree(HKEY key, const wchar_t* subKey) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  const std::wstring path = join(key->path, subKey);
  if (isRoot(intern(path))) return ERROR_ACCESS_DENIED;
  auto& cache = storeCache();
  const auto lock = cache.lock();
  Store& store = cache.current();
  if (!exists(store, path)) return ERROR_FILE_NOT_FOUND;
  // The keys below are erased first, as one run, and then the key's own section.
  const auto [first, last] = runBelow(store, path);
  store.erase(first, last);
  store.erase(path);
  return cache.save();
}

CString RegKeyPath(HKEY key) { return key ? CString(key->path) : CString(); }

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

// These are texts for the codes this file returns; any other code gets a generic sentence with its
// number.
CString FormatSystemMessage(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return CString(L"The operation completed successfully.");
    case ERROR_FILE_NOT_FOUND: return CString(L"The settings key or value does not exist.");
    case ERROR_ACCESS_DENIED: return CString(L"The settings store cannot be changed there.");
    case ERROR_INVALID_HANDLE: return CString(L"The settings key handle is not valid.");
    case ERROR_WRITE_FAULT: return CString(L"The settings file could not be written.");
    case ERROR_NO_MORE_ITEMS: return CString(L"No more data is available.");
    default: break;
  }
  CString text;
  text.Format(L"System error %u.", code);
  return text;
}

// ---- profile ----------------------------------------------------------------

namespace {

// The profile path is built from these on every call, so a change to either applies to every later
// profile call.
struct ProfileNames {
  CString registryKey = L"Local AppWizard-Generated Applications";
  CString applicationName = L"Lorimant";
};

ProfileNames& profileNames() {
  static ProfileNames names;
  return names;
}

// join drops empty components, so a section name that holds backslashes nests as sub-keys.
HKEY profileSection(const wchar_t* section) {
  return intern(join(rootCurrentUser.path, Settings::ProfileKeyPath() + L"\\" + CString(section)));
}

}  // namespace

void Settings::SetRegistryKey(const wchar_t* company) { profileNames().registryKey = company; }

void Settings::SetApplicationName(const wchar_t* name) { profileNames().applicationName = name; }

CString Settings::ProfileKeyPath() {
  return L"Software\\" + profileNames().registryKey + L"\\" + profileNames().applicationName;
}

CString Settings::GetProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue) {
  CString value;
  // A null section or entry, or any read failure, gives the default.
  if (section == nullptr || entry == nullptr || RegQueryString(profileSection(section), entry, value) != ERROR_SUCCESS)
    return CString(defaultValue);
  return value;
}

BOOL Settings::WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value) {
  if (section == nullptr) return FALSE;
  const HKEY key = profileSection(section);
  // A null entry deletes the section together with every key below it; deleting what is already
  // gone counts as success.
  if (entry == nullptr) {
    const LONG r = RegDeleteTree(key, nullptr);
    return (r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND) ? TRUE : FALSE;
  }
  if (value == nullptr) {
    const LONG r = RegDeleteValue(key, entry);
    return (r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND) ? TRUE : FALSE;
  }
  return RegSetString(key, entry, value) == ERROR_SUCCESS ? TRUE : FALSE;
}

// Applies every entry under one lock and writes the file once. An entry without a value erases
// that name; an entry with a value creates the section if needed.
BOOL Settings::WriteProfileStrings(const wchar_t* section, const std::vector<ProfileEntry>& entries) {
  if (section == nullptr) return FALSE;
  const std::wstring path = profileSection(section)->path;
  auto& cache = storeCache();
  const auto lock = cache.lock();
  Store& store = cache.current();
  for (const ProfileEntry& e : entries) {
    if (e.value)
      store[path][e.name.GetString()] = e.value->GetString();
    else if (const auto it = store.find(path); it != store.end())
      it->second.erase(e.name.GetString());
  }
  return cache.save() == ERROR_SUCCESS ? TRUE : FALSE;
}

CString Settings::LastWriteFailure() {
  auto& cache = storeCache();
  const auto lock = cache.lock();
  return cache.failure();
}

void Settings::ReportWriteFailure(const wchar_t* what) {
  CString text = CString(what) + L" could not be saved: " + LastWriteFailure();
  text += L" The settings file is left as it was.";
  // Shown through AfxMessageBox, so the hooks decide whether the box appears or is only recorded.
  AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
}

UINT Settings::GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue) {
  const CString text = GetProfileString(section, entry, nullptr);
  const std::string digits = text.ToUtf8();
  if (digits.empty()) return static_cast<UINT>(defaultValue);
  errno = 0;
  char* end = nullptr;
  // Base 10 with leading digits taken, so "12abc" gives 12. A negative value wraps in the UINT
  // cast, so "-1" gives 4294967295. A missing or empty value, one with no digits, or one outside
  // long long gives the default.
  const long long v = std::strtoll(digits.c_str(), &end, 10);
  if (end == digits.c_str() || errno == ERANGE) return static_cast<UINT>(defaultValue);
  return static_cast<UINT>(v);
}

BOOL Settings::WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value) {
  return WriteProfileString(section, entry, CString(std::to_wstring(value)));
}

CString Settings::ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise the folder goes under the
  // home folder's .config. The result is empty when there is no home either.
  if (xdg != nullptr && xdg[0] == '/') return CString(xdg) + L"/lorimant";
  const CString home = GetProfileFolder();
  if (home.IsEmpty()) return CString();
  return home + L"/.config/lorimant";
}

CString Settings::StoreFile() {
  const CString folder = ConfigFolder();
  // An empty result makes storePath empty, so current() holds an empty store and every save fails.
  return folder.IsEmpty() ? CString() : folder + L"/settings.ini";
}

// ---- user and program -------------------------------------------------------

CString GetProfileFolder() {
  // HOME wins when it is set and not empty; after that comes the password entry of the real user
  // id.
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return CString(home);
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return CString(pw->pw_dir);
  return CString();
}

CString GetProgramPath() {
  std::error_code ec;
  // Reads the /proc link of the running executable; any error gives an empty string.
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? CString() : CString(path.string());
}

CString GetProgramFolder() {
  const CString path = GetProgramPath();
  // "/usr/bin/x" gives "/usr/bin", and "/x" gives "/".
  const int slash = path.ReverseFind(L'/');
  if (slash < 0) return CString();
  return slash == 0 ? CString(L"/") : path.Left(slash);
}

CString GetLoginName() {
  // The name comes from the password entry of the effective user id, and only then from USER or
  // LOGNAME.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) return CString(pw->pw_name);
  for (const char* var : {"USER", "LOGNAME"})
    if (const char* v = std::getenv(var); v != nullptr && v[0] != '\0') return CString(v);
  return CString();
}
