// The model root: materials, unit labels, bounding boxes and the model's
// part of the document stream.
#include "analysis/model/CModel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "analysis/model/Globals.h"
#include "analysis/model/Units.h"
#include "platform/core/CArchive.h"
#include "platform/core/Settings.h"
#include "platform/sqldb/CSQLDatabase.h"

IMPLEMENT_SERIAL(CModel, CObject, 1)

namespace {

// The first lent material of that name; empty when none is lent.
std::shared_ptr<CMetal> reusableMaterial(const CString& name) {
  // An empty result also comes back when no other model lends materials, that is, when
  // reusableMaterials is null.
  if (CModel::reusableMaterials == nullptr) return nullptr;
  // This is a linear scan in list order. Null entries are skipped, and names are compared exactly,
  // so "Steel" and "steel" differ.
  for (POSITION pos = CModel::reusableMaterials->GetHeadPosition(); pos != nullptr;) {
    const std::shared_ptr<CMetal>& m = CModel::reusableMaterials->GetNext(pos);
    if (m && m->name == name) return m;
  }
  return nullptr;
}

// Marker that ends the model's part of the stream.
constexpr int kModelMarker = 444;
// Extent of the embedded picture once a model has been read.
constexpr CSize kEmbedSize(572, 400);

// Unit labels a new model starts with (US customary).
const std::array<const wchar_t*, kUnitLabelCount> kConstructedLabels = {
    L"in",     L"in^2", L"\u00B5in", L"\u00B5in/in/\u00B0F", L"in/in/lbf/lbf", L"lbf", L"psi", L"in-lbf/in",
    L"in-lbf", L"",     L"lbf/in^3"};
// Unit labels after a model is read; null keeps the label as it was.
const std::array<const wchar_t*, kUnitLabelCount> kReadLabels = {
    L"in",  nullptr,      L"\u00B5in", L"\u00B5in/in/\u00B0F", L"in/in/lbf/lbf", L"lbf",
    L"psi", L"in-lbf/in", L"in-lbf",   L"QuenholtDatabase",    L"lbf/in^3"};

// --- Unit labels of named result quantities ---------------------------------

// A piece of a unit text: one of the model's labels, or a literal text.
constexpr int kLiteral = -1;
// kEndOfUnit is the default label, so any piece that a rule's initializer leaves out ends the unit
// text.
constexpr int kEndOfUnit = -2;
struct UnitPiece {
  int label = kEndOfUnit;
  const wchar_t* text = nullptr;
};
// The names a rule covers (null-terminated) and the unit text it builds.
struct UnitRule {
  // Names that an initializer leaves out are null, and they end the list. A rule with all eight
  // names filled stops at the end of the array instead.
  const wchar_t* names[8] = {};
  UnitPiece pieces[4] = {};
};

// Searched in order; the first rule that names the quantity decides.
constexpr UnitRule kUnitRules[] = {
    {{L"x", L"y", L"X", L"z", L"Z", L"Y"}, {{kLengthLabel}}},
    {{L"twist"}, {{kLiteral, L"deg"}}},
    {{L"twistRate"}, {{kLiteral, L"deg/"}, {kLengthLabel}}},
    {{L"Vx", L"Vxp", L"Vsv", L"Vw", L"Vy", L"Vyp", L"Vz"}, {{kForceLabel}}},
    {{L"WarpingShear", L"VenantsShear"}, {{kForceLabel}, {kLiteral, L"/"}, {kLengthLabel}, {kLiteral, L"2"}}},
    {{L"Mx", L"Mxp", L"My", L"Mtw", L"Msv", L"Mt", L"Myp", L"Mz"}, {{kMomentLabel}}},
    {{L"Sx", L"Sy", L"Sw"}, {{kLengthLabel}, {kLiteral, L"3"}}},
    {{L"w"}, {{kLengthLabel}, {kLiteral, L"2"}}},
    {{L"bimoment", L"Mbi"}, {{kForceLabel}, {kLengthLabel}, {kLiteral, L"2"}}},
    {{L"BendingDirect", L"BendingShear", L"VenantsShear", L"WarpingDirect", L"WarpingShear", L"ResultShear",
      L"ResultDirect"},
     {{kStressLabel}}},
};

// The scan stops at the first null name, so names listed after a gap are never seen.
bool ruleNames(const UnitRule& rule, const CString& name) {
  for (const wchar_t* n : rule.names) {
    if (n == nullptr) return false;
    if (name == n) return true;
  }
  return false;
}

// --- Material database record -------------------------------------------------

// A text output of the database record: a zeroed buffer of its capacity.
struct TextField {
  // The buffer starts all zeros, so text() always finds a terminator as long as the writer stays
  // below capacity.
  explicit TextField(std::size_t capacity) : buffer(capacity, L'\0') {}
  wchar_t* data() { return buffer.data(); }
  // The text up to the first zero.
  CString text() const { return CString(buffer.data()); }
  std::vector<wchar_t> buffer;
};

}  // namespace

// --- Material database location -----------------------------------------------

CString defaultMaterialDatabaseFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A set but empty XDG_DATA_HOME is treated as unset.
  if (dataHome != nullptr && *dataHome != '\0') return CString(dataHome) + L"/lorimant";
  return GetProfileFolder() + L"/.local/share/lorimant";
}

CString resolveMaterialDatabasePath(const CString& stored, const CString& folder) {
  // A path counts as relative only when it is non-empty, does not start with '/', has no backslash
  // and has no ':' as its second character.
  const bool relative = !stored.IsEmpty() && stored[0] != L'/' && stored.Find(L'\\') < 0 &&
                        !(stored.GetLength() >= 2 && stored[1] == L':');
  // For example, "mats.db" with the folder "/home/u/docs" becomes "/home/u/docs/mats.db". The
  // joined path is returned without checking that it exists.
  if (relative && !folder.IsEmpty()) return folder + L"/" + stored;
  return resolveMaterialDatabasePath(stored);
}

CString resolveMaterialDatabasePath(const CString& stored) {
  if (stored.IsEmpty()) return stored;
  std::error_code error;
  // Because the error_code overload is used, a path whose status cannot be read counts as not
  // existing instead of throwing.
  if (std::filesystem::exists(std::filesystem::path(stored.ToUtf8()), error)) return stored;

  const auto isAsciiLetter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
  const bool hasDrive = stored.GetLength() >= 2 && isAsciiLetter(stored[0]) && stored[1] == L':';
  const bool hasBackslash = stored.Find(L'\\') >= 0;
  // A missing path in plain '/' form is returned unchanged, so opening it later fails on that
  // path.
  if (!hasDrive && !hasBackslash) return stored;

  // The file name follows the last separator of either kind (or the drive).
  int cut = std::max(stored.ReverseFind(L'\\'), stored.ReverseFind(L'/'));
  if (hasDrive) cut = std::max(cut, 1);
  const CString fileName = stored.Mid(cut + 1);
  // A path that ends in a separator, ".", or ".." has no usable file name, so it is kept as
  // stored.
  if (fileName.IsEmpty() || fileName == L"." || fileName == L"..") return stored;
  return defaultMaterialDatabaseFolder() + L"/" + fileName;
}

// --- CModel -------------------------------------------------------------------

CModel::CModel() : metalList(10), isotropics(nullptr), materials(10) {
  for (int i = 0; i < kUnitLabelCount; ++i) unitLabels[i] = kConstructedLabels[i];
  // Each new model replaces the previous one as gModel.
  gModel = this;
}

void CModel::setUnitLabels(int units) {
  // Only 0 selects SI; any other value selects the US labels. Only the length and force labels
  // change here, so for example the stress label keeps "psi".
  const bool si = units == 0;
  unitLabels[kLengthLabel] = si ? L"cm" : L"in";
  unitLabels[kForceLabel] = si ? L"GPa" : L"lbs";
}

CModel::~CModel() {
  // A destroyed model must not stay reachable as the current one.
  if (gModel == this) gModel = nullptr;
}

void CModel::Serialize(CArchive& ar) {
  // Storing and loading both go through CObject::Serialize first, so the two directions stay in
  // step.
  CObject::Serialize(ar);
  if (ar.IsStoring())
    write(ar);
  else
    read(ar);
}

void CModel::solve() {}

bool CModel::isMaterialUsed(const CString&) { return false; }

void CModel::extents(Point<double>*, Point<double>*) {}

// write and read must keep the same order: path, material block, marker.
void CModel::write(CArchive& ar) {
  ar << materialDatabasePath;
  writeMaterials(ar);
  ar << kModelMarker;
}

void CModel::read(CArchive& ar) {
  ar >> materialDatabasePath;
  // The folder must be set before readMaterials, because materialDatabaseFile() resolves a
  // relative path against it.
  documentFolder = loadingDocumentFolder != nullptr ? *loadingDocumentFolder : CString();
  // readMaterials opens the database only while this is empty, so a record left over from an
  // earlier load would stop the database from opening.
  missingMaterialDatabase.Empty();
  materials.RemoveAll();
  for (int i = 0; i < kUnitLabelCount; ++i)
    if (kReadLabels[i] != nullptr) unitLabels[i] = kReadLabels[i];
  gEmbedSizePixels = kEmbedSize;
  readMaterials(ar);
  int marker = 0;
  // The marker is read only to move the archive past it.
  ar >> marker;  // any value is accepted
}

void CModel::writeMaterials(CArchive& ar) {
  ar << static_cast<int>(materials.GetCount());
  for (POSITION pos = materials.GetHeadPosition(); pos != nullptr;) ar << materials.GetNext(pos)->name;
  // An unset designated material is written as kNoMaterialName, which readMaterials skips.
  ar << (defaultMaterial ? defaultMaterial->name : CString(kNoMaterialName));
  ar << (defaultMaterial2 ? defaultMaterial2->name : CString(kNoMaterialName));
}

void CModel::readMaterials(CArchive& ar) {
  int count = 0;
  ar >> count;
  // A negative stored count is clamped to zero for the check, and the loop below then runs no
  // times.
  ar.EnsureCount(static_cast<ULONGLONG>(std::max(count, 0)), 1);  // a name each
  materials.RemoveAll();
  // The database is opened only for a material no model lends; in a
  // document file, a database that is not there leaves the materials by
  // name only (missingMaterialDatabase).
  const CString file = materialDatabaseFile();
  // The database is opened lazily, at most once, and only for the first name that is neither
  // repeated nor lent.
  std::unique_ptr<CSQLDatabase> db;
  std::unordered_set<CString> listed;
  for (int i = 0; i < count; ++i) {
    CString name;
    ar >> name;
    // A name that is already listed is skipped. For example, the names "A", "B", "A" give two
    // materials.
    if (!listed.insert(name).second) continue;
    // A lent material is shared as the same object and does not need the database.
    if (std::shared_ptr<CMetal> known = reusableMaterial(name)) {
      materials.AddTail(known);
      continue;
    }
    // After one attempt, either db is set or missingMaterialDatabase is non-empty, so the open is
    // never tried again.
    if (!db && missingMaterialDatabase.IsEmpty()) {
      std::error_code error;
      // Only a document-file read tolerates the absence. Any other read always constructs and
      // connects, and whatever that throws ends the load.
      if (readingDocumentFile && !std::filesystem::is_regular_file(std::filesystem::path(file.ToUtf8()), error)) {
        // An empty path is recorded as a placeholder text so that missingMaterialDatabase becomes
        // non-empty and blocks any retry.
        missingMaterialDatabase = file.IsEmpty() ? CString(L"(no material database)") : file;
      } else {
        db = std::make_unique<CSQLDatabase>(file.ToStdWString());
        db->connect();
      }
    }
    if (db) {
      // fetchMetal throws for a name the database lacks, and the materials added before it stay in
      // the list.
      materials.AddTail(fetchMetal(*db, name));
      continue;
    }
    auto byName = std::make_shared<CMetal>();  // no values: computing refuses it
    byName->name = name;
    materials.AddTail(byName);
  }

  // The names are read in the order writeMaterials stores them: defaultMaterial, then
  // defaultMaterial2.
  for (std::shared_ptr<CMetal>* designated : {&defaultMaterial, &defaultMaterial2}) {
    CString name;
    ar >> name;
    // A name not found in the list loaded above sets an empty pointer. kNoMaterialName leaves the
    // pointer as it was.
    if (name != kNoMaterialName) *designated = findMaterial(name);
  }
}

// corners must have room for eight points. For lo=(0,0,0) and hi=(2,3,4), corners[1] is (2,0,0),
// corners[4] is (0,3,4) and corners[7] is (2,3,4).
void CModel::extentCorners(Point<double>* corners) {
  Point<double> lo;
  Point<double> hi;
  extents(&lo, &hi);
  const Point<double> d = hi - lo;
  corners[0] = lo;
  corners[1] = lo + Point<double>(d.x, 0, 0);
  corners[2] = lo + Point<double>(0, d.y, 0);
  corners[3] = lo + Point<double>(0, 0, d.z);
  corners[4] = hi - Point<double>(d.x, 0, 0);
  corners[5] = hi - Point<double>(0, d.y, 0);
  corners[6] = hi - Point<double>(0, 0, d.z);
  corners[7] = hi;
}

void CModel::directionalExtents(Point<double>* origin, Point<double>* u, Point<double>* v, Point<double>* w,
                                Point<float>* lo, Point<float>* hi) {
  Point<double> corners[8];
  extentCorners(corners);
  for (int i = 0; i < 8; ++i) {
    // Each corner is projected with a dot product on u, v and w. These are not normalized here, so
    // the extents scale with their lengths. With origin 0 and u=(1,0,0), the box above gives
    // lo.x=0 and hi.x=2.
    const Point<double> p = corners[i] - *origin;
    const Point<float> q(static_cast<float>(dot(p, *u)), static_cast<float>(dot(p, *v)),
                         static_cast<float>(dot(p, *w)));
    if (i == 0) {
      *lo = q;
      *hi = q;
      continue;
    }
    lo->x = std::min(lo->x, q.x);
    lo->y = std::min(lo->y, q.y);
    lo->z = std::min(lo->z, q.z);
    hi->x = std::max(hi->x, q.x);
    hi->y = std::max(hi->y, q.y);
    hi->z = std::max(hi->z, q.z);
  }
}

std::shared_ptr<CMetal> CModel::findMaterial(const CString& name) const { return findMetal(name); }

const CModel::MaterialList* CModel::reusableMaterials = nullptr;
const CString* CModel::loadingDocumentFolder = nullptr;
bool CModel::readingDocumentFile = false;

std::shared_ptr<CMetal> CModel::loadedMaterial(const CString& name) {
  // The model's own material is checked first, so repeated calls never add the same lent material
  // twice.
  if (std::shared_ptr<CMetal> own = findMaterial(name)) return own;
  std::shared_ptr<CMetal> known = reusableMaterial(name);
  // Keeping the lent material in the list lets later findMaterial calls find it without
  // reusableMaterials.
  if (known) materials.AddTail(known);
  return known;
}

std::shared_ptr<CMetal> CModel::findMetal(const CString& name) const {
  for (POSITION pos = materials.GetHeadPosition(); pos != nullptr;) {
    const std::shared_ptr<CMetal>& metal = materials.GetNext(pos);
    // Every entry's name is read, so the list must not hold null pointers.
    if (metal->name == name) return metal;
  }
  return {};
}

std::shared_ptr<CMetal> CModel::fetchMetal(CSQLDatabase& db, CString name) {
  auto metal = std::make_shared<CMetal>();
  metal->name = name;
  // The check comes before any read, so an unknown name never reaches readMetal.
  if (!db.matlExists(name.ToStdWString())) {
    throw std::logic_error("Material " + name.ToUtf8() +
                           " does not exist in the material database associated with document.");
  }
  double rgb[3] = {0.0, 1.0, 0.0};  // the default green, kept when no row is read
  // The result of readMetal is not checked. When it returns false, the metal keeps only its name
  // and the green colour.
  readMetal(db, *metal, rgb);
  metal->setColour(rgb[0], rgb[1], rgb[2]);
  return metal;
}

bool CModel::readMetal(CSQLDatabase& db, CMetal& metal, double* rgb) {
  TextField texts[] = {TextField(CSQLDatabase::NameCapacity),  TextField(CSQLDatabase::FamilyCapacity),
                       TextField(CSQLDatabase::FormCapacity),  TextField(CSQLDatabase::TemperCapacity),
                       TextField(CSQLDatabase::SizeCapacity),  TextField(CSQLDatabase::SpecCapacity),
                       TextField(CSQLDatabase::UnitsCapacity), TextField(CSQLDatabase::UnsCapacity)};
  const std::wstring& key = metal.name.ToStdWString();
  // At most NameCapacity-1 characters are copied, so the zeroed buffer keeps a terminator. With a
  // capacity of 4, "Steel" becomes "Ste".
  std::copy_n(key.begin(), std::min(key.size(), CSQLDatabase::NameCapacity - 1), texts[0].data());

  // The flag and values start from the metal's current values and are handed to getMetal through
  // pointers to these copies, not to the metal itself.
  bool isotropic = metal.isotropic;
  std::array<double, CMetal::kRecordValueCount> read{};
  const auto values = metal.recordValues(rgb);
  for (std::size_t i = 0; i < read.size(); ++i) read[i] = *values[i];
  bool found = false;
  std::apply(
      [&](auto&... v) {
        found = db.getMetal(texts[0].data(), texts[1].data(), texts[2].data(), texts[3].data(), texts[4].data(),
                            texts[5].data(), texts[6].data(), texts[7].data(), &isotropic, &v...);
      },
      read);
  // Because all outputs went to local copies, a failed lookup leaves the metal untouched.
  if (!found) return false;

  CString* fields[] = {&metal.name, &metal.family, &metal.form,  &metal.temper,
                       &metal.size, &metal.spec,   &metal.units, &metal.uns};
  // The texts are copied in getMetal's argument order, name through uns, and each stops at its
  // first zero.
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = texts[i].text();
  metal.isotropic = isotropic;
  for (std::size_t i = 0; i < read.size(); ++i) *values[i] = read[i];
  return true;
}

void CModel::pushIsotropic(CMetal* metal, bool) {
  static constexpr double CMetal::*kAllowables[] = {&CMetal::Fsy_L,  &CMetal::Fcy_L,  &CMetal::Fty_L,  &CMetal::Fsu_L,
                                                    &CMetal::Fcu_L,  &CMetal::Ftu_L,  &CMetal::Fsy_LT, &CMetal::Fcy_LT,
                                                    &CMetal::Fty_LT, &CMetal::Fsu_LT, &CMetal::Fcu_LT, &CMetal::Ftu_LT};

  Unit modulusFrom;
  Unit stressFrom;
  // The moduli and allowables are converted from psi (USCS) or Pa (SI) into GPa and MPa. USCS also
  // passes the density through unitChange with gPerCm3 and lbPerIn3.
  if (gUnitSystem == USCS) {
    modulusFrom = psi;
    stressFrom = psi;
    double density = metal->density();
    unitChange(&density, gPerCm3, lbPerIn3);
    metal->density(density);
  } else if (gUnitSystem == SI) {
    modulusFrom = Pa;
    stressFrom = Pa;
  } else {
    // Any other unit system returns with nothing converted.
    return;
  }
  double e = metal->E();
  unitChange(&e, modulusFrom, GPa);
  metal->E(e);
  unitChange(&metal->G, modulusFrom, GPa);
  // Nothing marks a metal as converted, so calling this twice on the same metal converts it twice.
  for (double CMetal::*allowable : kAllowables) unitChange(&(metal->*allowable), stressFrom, MPa);
}

bool CModel::uniqueIsotropicName(std::shared_ptr<CMetal> metal) const {
  for (POSITION pos = materials.GetHeadPosition(); pos != nullptr;) {
    const std::shared_ptr<CMetal>& other = materials.GetNext(pos);
    // The metal is compared by object identity, so its own entry never counts. Two separate
    // objects named "A" give false.
    if (other.get() != metal.get() && other->name == metal->name) return false;
  }
  return true;
}

void CModel::removeIsotropic(const wchar_t*) {}

CString CModel::fcnUnits(CString name) const {
  for (const UnitRule& rule : kUnitRules) {
    if (!ruleNames(rule, name)) continue;
    CString unit;
    for (const UnitPiece& piece : rule.pieces) {
      if (piece.label == kEndOfUnit) break;
      // With the US labels, "twistRate" builds "deg/in" and "bimoment" builds "lbfin2".
      // WarpingShear and VenantsShear match the earlier force-per-length rule and give "lbf/in2".
      unit += piece.label == kLiteral ? CString(piece.text) : unitLabels[piece.label];
    }
    return unit;
  }
  // An unmatched name such as "foo" comes back as "foo".
  return name;
}

CString CModel::materialDatabaseFile() const {
  return resolveMaterialDatabasePath(materialDatabasePath, documentFolder);
}
