// The material object and the document's material-database methods, run
// against a real material database of the test's own.
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "analysis/model/Globals.h"
#include "analysis/model/Units.h"
#include "lorimant/automation/LorimantTypeLibrary.h"
#include "test_automation_objects_support.h"

using namespace automation_test;

namespace {

// Every output of one stored metal, by the database's own parameter names.
struct Stored {
  // Each buffer's length matches the capacity that
  // SetValueRefusesUnknownIdentifiersTypesAndOverlongTexts checks for the same field, for example
  // 120 for the name and 20 for the temper, so any text the database accepts fits here with its
  // terminator.
  wchar_t name[120] = {}, family[50] = {}, form[50] = {}, temper[20] = {}, size[50] = {}, spec[120] = {},
          units[10] = {}, uns[50] = {};
  bool isotropic = false;
  // These members have no initialiser, so the tests read them only after read has returned true.
  double E, Ec, density, thickness, Ftu_L, Ftu_LT, Fty_L, Fty_LT, Fcy_L, Fcy_LT, Fcu_L, Fcu_LT, Fsu_LT, Fsu_L, nu, G,
      Fbru15, Fbru20, Fbry15, Fbry20, red, green, blue, aTL, aTLT, aCL, aCLT, nyTL, nyTLT, nyCL, nyCLT, nuTL, nuTLT,
      nuCL, nuCLT, maxTensile, maxCompression;

  // Opens a connection of its own to the file, so it sees what the automation layer committed
  // without going through the document. wcsncpy copies at most 119 characters, and name[119] stays
  // zero from the initialiser, so the key is always terminated.
  bool read(const fs::path& file, const wchar_t* key) {
    CSQLDatabase db(file.wstring());
    db.connect();
    std::wcsncpy(name, key, 119);
    // The arguments are positional: this order, with Fsu_LT before Fsu_L, decides which member
    // receives which stored column, so a swap here would silently exchange two fields in every
    // test that uses Stored.
    return db.getMetal(name, family, form, temper, size, spec, units, uns, &isotropic, &E, &Ec, &density, &thickness,
                       &Ftu_L, &Ftu_LT, &Fty_L, &Fty_LT, &Fcy_L, &Fcy_LT, &Fcu_L, &Fcu_LT, &Fsu_LT, &Fsu_L, &nu, &G,
                       &Fbru15, &Fbru20, &Fbry15, &Fbry20, &red, &green, &blue, &aTL, &aTLT, &aCL, &aCLT, &nyTL, &nyTLT,
                       &nyCL, &nyCLT, &nuTL, &nuTLT, &nuCL, &nuCLT, &maxTensile, &maxCompression);
  }
};

// Most tests go through invoke for methods on the document and through material for methods on one
// material object. They then check the result, the exception code and text in excep, the journal,
// or the database file itself.
class AutomationMaterials : public AutomationObjectsTest {
 protected:
  // It uses EXPECT rather than ASSERT because googletest's fatal assertions only work in void
  // functions. A failed AddMaterial therefore gives back a pointer the caller must check, as the
  // first test does with ASSERT_NE.
  std::shared_ptr<CMetalMaterial> newMaterial() {
    COleVariant made;
    EXPECT_EQ(invoke(L"AddMaterial", {}, &made), S_OK);
    return made.GetObject<CMetalMaterial>();
  }
  // The identifier travels as a SHORT variant, and the value is moved into the argument list
  // rather than copied again.
  HRESULT setValue(CMetalMaterial& m, int id, COleVariant value) {
    return material(m, L"SetValue", {COleVariant(static_cast<SHORT>(id)), std::move(value)});
  }
  // If the call fails, the id is streamed into the failure message and the still-empty variant is
  // returned.
  COleVariant getValue(CMetalMaterial& m, int id) {
    COleVariant v;
    EXPECT_EQ(material(m, L"GetValue", {COleVariant(static_cast<SHORT>(id))}, &v), S_OK) << id;
    return v;
  }
  // A material ready to commit: name, E, nu and G.
  std::shared_ptr<CMetalMaterial> committable(const wchar_t* name, double E, double nu, double G) {
    // The object is created fresh on every call, so each committable material starts from the
    // defaults AddMaterial gives.
    auto m = newMaterial();
    EXPECT_EQ(setValue(*m, QHT_NAME, COleVariant(name)), S_OK);
    EXPECT_EQ(setValue(*m, QHT_E, COleVariant(E)), S_OK);
    EXPECT_EQ(setValue(*m, QHT_NU, COleVariant(nu)), S_OK);
    // A negative G is allowed here: Commit replaces it with a value derived from E and nu (see
    // CommitDerivesANegativeShearModulusAndRefusesNuOutsideZeroToOne).
    EXPECT_EQ(setValue(*m, QHT_G, COleVariant(G)), S_OK);
    return m;
  }
  // This always checks the fixture's database file, whatever file the document is connected to at
  // the time, because it opens its own connection.
  bool stored(const wchar_t* name) {
    CSQLDatabase db(database.wstring());
    db.connect();
    return db.matlExists(name);
  }
  // The 46 arguments of AddMaterialDef / EditMaterial: texts, flag, then
  // E = 70 + k for the k-th number.
  static std::vector<COleVariant> definition(const wchar_t* name, const wchar_t* family = L"Aluminium") {
    // Nine leading arguments: name, family, form, temper, size, spec, then units before uns, then
    // the isotropic flag. This is the same order as the texts in the AddMaterialDef journal line.
    std::vector<COleVariant> args = {COleVariant(name),  COleVariant(family),    COleVariant(L"Sheet"),
                                     COleVariant(L"T3"), COleVariant(L"1mm"),    COleVariant(L"AMS"),
                                     COleVariant(L"SI"), COleVariant(L"A92024"), COleVariant::FromBool(true)};
    // There are 37 numbers running from 70 to 106. The first one (E) is 70, the 15th (nu) is 84,
    // and the last (maxCompression) is 106.
    for (int k = 0; k < 37; ++k) args.push_back(COleVariant(70.0 + k));
    return args;
  }
};

}  // namespace

TEST_F(AutomationMaterials, EveryIdentifierReadsBackWhatWasSetAndCommitsToItsNamedPlace) {
  auto m = newMaterial();
  ASSERT_NE(m, nullptr);
  // Every id gets a value that reveals it: a text "t<id>" or the number 100 + id. After Commit,
  // each stored column shows which id fed it. For example, E reads 114, so id 14 is E.
  for (int id = 0; id <= 46; ++id) {
    if (id <= 7) {
      const CString text = CString(L"t") + std::to_wstring(id).c_str();
      ASSERT_EQ(setValue(*m, id, COleVariant(text)), S_OK) << id;
      const COleVariant v = getValue(*m, id);
      EXPECT_EQ(v.vt, VT_BSTR) << id;
      EXPECT_EQ(v.bstrVal, text) << id;
    } else if (id == QHT_ISISOTROPIC || id == QHT_LOCKED) {
      ASSERT_EQ(setValue(*m, id, COleVariant::FromBool(true)), S_OK) << id;
      const COleVariant v = getValue(*m, id);
      EXPECT_EQ(v.vt, VT_BOOL) << id;
      EXPECT_EQ(v.boolVal, VARIANT_TRUE) << id;
    } else {
      // Every id that is neither text nor one of the two flags is set as a double and must come
      // back as VT_R8 with exactly the same value.
      ASSERT_EQ(setValue(*m, id, COleVariant(100.0 + id)), S_OK) << id;
      const COleVariant v = getValue(*m, id);
      EXPECT_EQ(v.vt, VT_R8) << id;
      EXPECT_EQ(v.dblVal, 100.0 + id) << id;
    }
  }
  // Integers are taken as doubles; nu must lie in 0..1 to commit.
  ASSERT_EQ(setValue(*m, QHT_NU, COleVariant(SHORT(0))), S_OK);
  EXPECT_EQ(getValue(*m, QHT_NU).dblVal, 0.0);
  ASSERT_EQ(setValue(*m, QHT_NU, COleVariant(0.25)), S_OK);
  // On failure, the exception description is printed so the reason for the refused commit is
  // visible.
  ASSERT_EQ(material(*m, L"Commit", {}), S_OK) << wideToUtf8(excep.bstrDescription.GetString());

  // Reads the committed row back under the name set for id 0, through a separate connection.
  Stored s;
  ASSERT_TRUE(s.read(database, L"t0"));
  EXPECT_STREQ(s.family, L"t1");
  EXPECT_STREQ(s.form, L"t2");
  EXPECT_STREQ(s.temper, L"t3");
  EXPECT_STREQ(s.size, L"t4");
  EXPECT_STREQ(s.spec, L"t5");
  EXPECT_STREQ(s.uns, L"t6");
  EXPECT_STREQ(s.units, L"t7");
  EXPECT_TRUE(s.isotropic);
  // nu is expected as 0.25 and not 117 because it was overwritten before the commit. Every other
  // number is 100 + its id.
  const std::pair<double, double> placed[] = {
      {s.thickness, 109}, {s.density, 110}, {s.red, 111},    {s.green, 112},  {s.blue, 113},   {s.E, 114},
      {s.Ec, 115},        {s.G, 116},       {s.nu, 0.25},    {s.Fty_L, 118},  {s.Fty_LT, 119}, {s.Ftu_L, 120},
      {s.Ftu_LT, 121},    {s.Fcy_L, 122},   {s.Fcy_LT, 123}, {s.Fcu_L, 124},  {s.Fcu_LT, 125}, {s.Fsu_L, 126},
      {s.Fsu_LT, 127},    {s.aCL, 128},     {s.aCLT, 129},   {s.aTL, 130},    {s.aTLT, 131},   {s.nyCL, 132},
      {s.nyCLT, 133},     {s.nyTL, 134},    {s.nyTLT, 135},  {s.nuCL, 136},   {s.nuCLT, 137},  {s.nuTL, 138},
      {s.nuTLT, 139},     {s.Fbru15, 140},  {s.Fbru20, 141}, {s.Fbry15, 142}, {s.Fbry20, 143}, {s.maxCompression, 144},
      {s.maxTensile, 145}};
  for (const auto& [got, want] : placed) EXPECT_EQ(got, want);

  // The journal line gives the texts and numbers in AddMaterialDef's order.
  EXPECT_EQ(journalLines().back(),
            "xscn.AddMaterialDef \"t0\",\"t1\",\"t2\",\"t3\",\"t4\",\"t5\",\"t7\",\"t6\",1,114,115,110,109,120,121,"
            "118,119,122,123,124,125,127,126,0.25,116,140,141,142,143,111,112,113,130,131,128,129,134,135,132,133,"
            "138,139,136,137,145,144");

  // Fetch reads the same record back into a new object, colour exactly.
  COleVariant fetched;
  // Fetching by the stored name builds a separate material object from the database row.
  ASSERT_EQ(invoke(L"FetchMaterial", {COleVariant(L"t0")}, &fetched), S_OK);
  auto again = fetched.GetObject<CMetalMaterial>();
  ASSERT_NE(again, nullptr);
  // Ids 9 to 45 are the numeric fields. Comparing them as doubles with EXPECT_EQ checks that each
  // value, the colour included, survives the round trip exactly.
  for (int id = 9; id <= 45; ++id) EXPECT_EQ(getValue(*again, id).dblVal, getValue(*m, id).dblVal) << id;
  EXPECT_EQ(getValue(*again, QHT_UNITS).bstrVal, CString(L"t7"));
}

TEST_F(AutomationMaterials, CommitDerivesANegativeShearModulusAndRefusesNuOutsideZeroToOne) {
  // G = -1 asks Commit to derive the shear modulus from E = 70 and nu = 0.4.
  auto m = committable(L"2024", 70, 0.4, -1);
  ASSERT_EQ(material(*m, L"Commit", {}), S_OK);
  Stored s;
  ASSERT_TRUE(s.read(database, L"2024"));
  EXPECT_DOUBLE_EQ(s.G, 25.0);  // 70 / (2 (1 + 0.4))

  // Refused before the database is touched: the path leads nowhere, yet the
  // refusal is about nu and nothing was journalled.
  doc->model()->materialDatabasePath = CString((root_ / "absent.sqldb").wstring().c_str());
  // The journal length is recorded so the test can prove that refused commits add nothing to it.
  const size_t before = journalLines().size();
  // One value lies above the range and one below it, so both ends of the 0..1 check are exercised.
  for (double nu : {1.5, -0.1}) {
    auto bad = committable(L"7075", 70, nu, -1);
    const HRESULT hr = material(*bad, L"Commit", {});
    CString text;
    // %g prints 1.5 and -0.1 as they are written, so the expected text matches the refusal
    // exactly.
    text.Format(L"Poisson's ration must be between 0 and 1, %g was given", nu);
    expectRefused(hr, 1, text);
    // A refused commit does not derive G either, so the -1 set by committable remains.
    EXPECT_EQ(getValue(*bad, QHT_G).dblVal, -1.0);  // nothing changed
  }
  EXPECT_EQ(journalLines().size(), before);
  // The file does not exist afterwards, which shows the nu check happens before any connection to
  // the configured path is attempted.
  EXPECT_FALSE(fs::exists(root_ / "absent.sqldb"));
}

TEST_F(AutomationMaterials, CommitRefusesANameTheDatabaseHoldsAndKeepsItsLock) {
  // The first material is locked before its commit, so the stored 2024 record is locked.
  auto first = committable(L"2024", 70, 0.3, 27);
  ASSERT_EQ(material(*first, L"Locked", {COleVariant(SHORT(1))}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
  ASSERT_EQ(material(*first, L"Commit", {}), S_OK);
  auto second = committable(L"2024", 10, 0.3, 4);
  // A second commit under a name that is already stored is refused with code 1, even though its
  // values differ.
  EXPECT_EQ(material(*second, L"Commit", {}), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 1);
  COleVariant locked;
  // Locked was never set on the second object, yet it reads 1. The test name says Locked reads the
  // database, so this comes from the stored 2024 record, which the refusal left locked.
  ASSERT_EQ(material(*second, L"Locked", {}, &locked, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(locked.iVal, 1);
  Stored s;
  ASSERT_TRUE(s.read(database, L"2024"));
  // The stored E is still 70 and not the 10 from the refused object, so nothing was overwritten.
  EXPECT_EQ(s.E, 70.0);
}

TEST_F(AutomationMaterials, LockedTakesAnyNonZeroValueAsLockedAndReadsTheDatabase) {
  const struct {
    SHORT value;
    bool locked;
  } cases[] = {{-1, true}, {1, true}, {0, false}, {2, true}};
  for (const auto& c : cases) {
    auto m = newMaterial();
    ASSERT_EQ(material(*m, L"Locked", {COleVariant(c.value)}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    // locked() is checked straight on the C++ object, with no automation round trip.
    EXPECT_EQ(m->locked(), c.locked) << c.value;
  }
  // Automation True (-1) commits a locked material.
  auto m = committable(L"6061", 69, 0.33, 26);
  // FromBool(true) sends VARIANT_TRUE, that is -1.
  ASSERT_EQ(material(*m, L"Locked", {COleVariant::FromBool(true)}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
  ASSERT_EQ(material(*m, L"Commit", {}), S_OK);
  COleVariant locked;
  ASSERT_EQ(material(*m, L"Locked", {}, &locked, DISPATCH_PROPERTYGET), S_OK);
  // The getter reports a locked material as 1, not as the -1 it was given.
  EXPECT_EQ(locked.iVal, 1);
  auto open = committable(L"5052", 69, 0.33, 26);
  ASSERT_EQ(material(*open, L"Commit", {}), S_OK);
  ASSERT_EQ(material(*open, L"Locked", {}, &locked, DISPATCH_PROPERTYGET), S_OK);
  // A material committed without setting Locked reads 0.
  EXPECT_EQ(locked.iVal, 0);
}

TEST_F(AutomationMaterials, SetValueRefusesUnknownIdentifiersTypesAndOverlongTexts) {
  auto m = newMaterial();
  // Both 50 and -1 are outside the identifier range. GetValue with 47 below is refused too, so
  // valid ids run from 0 to 46, as the first test's loop assumes.
  expectRefused(setValue(*m, 50, COleVariant(1.0)), 1001, L"Material identifier is not recognized");
  expectRefused(setValue(*m, -1, COleVariant(1.0)), 1001, L"Material identifier is not recognized");
  COleVariant v;
  expectRefused(material(*m, L"GetValue", {COleVariant(SHORT(47))}, &v), 1001,
                L"Material identifier is not recognized");
  // Both an empty variant and an object variant are refused with code 1001. A number or a text is
  // all SetValue takes.
  expectRefused(setValue(*m, QHT_E, COleVariant()), 1001, L"Value type is not of type  BSTR or Double");
  expectRefused(setValue(*m, QHT_E, COleVariant::FromObject(m)), 1001, L"Value type is not of type  BSTR or Double");

  // A number takes no text or boolean, a text no number.
  ASSERT_EQ(setValue(*m, QHT_E, COleVariant(70.0)), S_OK);
  // Each mismatch is refused outright, and the E of 70 set just above stays in place, as the final
  // read shows.
  EXPECT_EQ(setValue(*m, QHT_E, COleVariant(L"71")), DISP_E_EXCEPTION);
  EXPECT_EQ(setValue(*m, QHT_E, COleVariant::FromBool(true)), DISP_E_EXCEPTION);
  EXPECT_EQ(setValue(*m, QHT_NAME, COleVariant(3.0)), DISP_E_EXCEPTION);
  EXPECT_EQ(getValue(*m, QHT_E).dblVal, 70.0);

  // QHT_LOCKED takes only a boolean: a double changes nothing.
  ASSERT_EQ(setValue(*m, QHT_LOCKED, COleVariant(1.0)), S_OK);
  // The call returns S_OK, yet the flag still reads VARIANT_FALSE: the double is accepted and
  // ignored.
  EXPECT_EQ(getValue(*m, QHT_LOCKED).boolVal, VARIANT_FALSE);
  // The isotropic flag: any non-zero number is true.
  ASSERT_EQ(setValue(*m, QHT_ISISOTROPIC, COleVariant(LONG(-3))), S_OK);
  // LONG(-3) arrives as a 32-bit integer and is stored as VARIANT_TRUE.
  EXPECT_EQ(getValue(*m, QHT_ISISOTROPIC).boolVal, VARIANT_TRUE);

  // Each text holds at most its field's capacity less one.
  const struct {
    int id;
    int capacity;
  } fields[] = {{QHT_NAME, 120}, {QHT_FAMILY, 50}, {QHT_FORM, 50}, {QHT_TEMPER, 20},
                {QHT_SIZE, 50},  {QHT_SPEC, 120},  {QHT_UNS, 50},  {QHT_UNITS, 10}};
  for (const auto& f : fields) {
    // A text of capacity - 1 characters fits. For example, the temper takes 19, because its buffer
    // of 20 needs one place for the terminator.
    const CString fits(std::wstring(f.capacity - 1, L'x').c_str());
    ASSERT_EQ(setValue(*m, f.id, COleVariant(fits)), S_OK) << f.id;
    // One more character is refused with code 1, and the text that fitted is kept unchanged.
    EXPECT_EQ(setValue(*m, f.id, COleVariant(fits + L"y")), DISP_E_EXCEPTION) << f.id;
    EXPECT_EQ(excep.wCode, 1) << f.id;
    EXPECT_EQ(getValue(*m, f.id).bstrVal, fits) << f.id;
  }
}

TEST_F(AutomationMaterials, FetchOfAnAbsentMaterialIsRefused) {
  auto m = newMaterial();
  // The material object's Fetch and the document's FetchMaterial both refuse an absent name with
  // code 1.
  EXPECT_EQ(material(*m, L"Fetch", {COleVariant(L"Unobtainium")}), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 1);
  COleVariant fetched;
  EXPECT_EQ(invoke(L"FetchMaterial", {COleVariant(L"Unobtainium")}, &fetched), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 1);
}

TEST_F(AutomationMaterials, ConnectAndCreateStoreThePathOnlyAfterSuccess) {
  // The current path is saved so the test can check that failed calls leave it unchanged and can
  // reconnect to it at the end.
  const CString kept = doc->model()->materialDatabasePath;
  const fs::path missing = root_ / "missing.sqldb";
  // ConnectDatabase refuses a file that does not exist.
  EXPECT_EQ(invoke(L"ConnectDatabase", {COleVariant(missing.wstring().c_str())}), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 1);
  EXPECT_FALSE(fs::exists(missing));  // connecting never creates a file
  EXPECT_EQ(doc->model()->materialDatabasePath, kept);

  // An existing file is never replaced.
  EXPECT_EQ(invoke(L"CreateDatabase", {COleVariant(database.wstring().c_str())}), DISP_E_EXCEPTION);
  // The fixture's file already exists, so CreateDatabase refuses it with code 1001. The message
  // names the file by its weakly_canonical path.
  EXPECT_EQ(excep.wCode, 1001);
  EXPECT_EQ(
      excep.bstrDescription,
      CString::FromUtf8("Unable to construct the database: the file \"" + fs::weakly_canonical(database).string() +
                        "\" already exists. It is left as it is; ConnectDatabase uses it, or give CreateDatabase "
                        "a new file."));
  EXPECT_EQ(doc->model()->materialDatabasePath, kept);
  // After the failed create, the kept database still takes new metals.
  storeMetal(L"2024");
  EXPECT_TRUE(stored(L"2024"));

  const CString fresh((root_ / "fresh.sqldb").wstring().c_str());
  ASSERT_EQ(invoke(L"CreateDatabase", {COleVariant(fresh)}), S_OK);
  // Only a successful create switches the document to the new file.
  EXPECT_EQ(doc->model()->materialDatabasePath, fresh);
  // A material definition can be added at once, so the freshly created file already has the tables
  // the insert needs.
  ASSERT_EQ(invoke(L"AddMaterialDef", definition(L"2024")), S_OK);  // both tables are there

  // Reconnecting to the saved path restores the fixture's database for the rest of the test.
  ASSERT_EQ(invoke(L"ConnectDatabase", {COleVariant(kept)}), S_OK);
  EXPECT_EQ(doc->model()->materialDatabasePath, kept);
}

// A database the user was sent is data: one holding code of its own is not
// connected, a write-protected one is never written (even by root), and
// each refusal names the file and the reason.
TEST_F(AutomationMaterials, HostileOrProtectedDatabasesAreRefusedByName) {
  // Reads a whole file as raw bytes, so the test can show that a refused operation left the file
  // byte for byte the same.
  const auto bytes = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const fs::path hostile = root_ / "sent.sqldb";
  // The copy gets the trigger, so the fixture's own database stays free of code.
  fs::copy_file(database, hostile);
  {
    sqlite3* db = nullptr;
    // A raw sqlite3 connection adds the trigger the way another program would. The trigger would
    // fire on every insert into Metals.
    ASSERT_EQ(sqlite3_open(hostile.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TRIGGER grow AFTER INSERT ON Metals BEGIN SELECT 1; END;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string hostileBytes = bytes(hostile);
  const CString kept = doc->model()->materialDatabasePath;
  EXPECT_EQ(invoke(L"ConnectDatabase", {COleVariant(hostile.wstring().c_str())}), DISP_E_EXCEPTION);
  const std::string refusal = CString(excep.bstrDescription).ToUtf8();
  // The refusal names the trigger and the file path.
  EXPECT_NE(refusal.find("trigger \"grow\""), std::string::npos) << refusal;
  EXPECT_NE(refusal.find(hostile.string()), std::string::npos) << refusal;
  EXPECT_EQ(doc->model()->materialDatabasePath, kept);
  // Connecting was refused without writing anything to the copy.
  EXPECT_EQ(bytes(hostile), hostileBytes);

  // The metal is stored while the file is still writable, so the later reads have a row to find.
  storeMetal(L"2024");
  // Only read permission is left, for owner, group and others.
  fs::permissions(database, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = bytes(database);
  // These are four calls that would write to the database: add, edit, delete one and delete all.
  for (const auto& [method, args] : std::vector<std::pair<const wchar_t*, std::vector<COleVariant>>>{
           {L"AddMaterialDef", definition(L"7075")},
           {L"EditMaterial", definition(L"2024", L"Other")},
           {L"DeleteMaterial", {COleVariant(L"2024")}},
           {L"DeleteAllMaterials", {}},
       }) {
    // Each write is refused, and its message must contain "write-protected" and the file's path.
    EXPECT_EQ(invoke(method, args), DISP_E_EXCEPTION) << CString(method).ToUtf8();
    const std::string text = CString(excep.bstrDescription).ToUtf8();
    EXPECT_NE(text.find("write-protected"), std::string::npos) << text;
    EXPECT_NE(text.find(database.string()), std::string::npos) << text;
  }
  // No refused write changed a single byte.
  EXPECT_EQ(bytes(database), before);
  EXPECT_TRUE(stored(L"2024"));  // still read
  // Owner write permission is given back to the fixture's file.
  fs::permissions(database, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(AutomationMaterials, AddEditAndDeleteMaterialDefinitions) {
  // The definition holds E = 70, nu = 84 and maxCompression = 106, as built by definition.
  ASSERT_EQ(invoke(L"AddMaterialDef", definition(L"2024")), S_OK);
  Stored s;
  ASSERT_TRUE(s.read(database, L"2024"));
  EXPECT_STREQ(s.units, L"SI");
  EXPECT_STREQ(s.uns, L"A92024");
  EXPECT_EQ(s.E, 70.0);
  EXPECT_EQ(s.nu, 84.0);  // the 15th number
  EXPECT_EQ(s.maxCompression, 106.0);
  EXPECT_TRUE(journalLines().back().find("AddMaterialDef") == std::string::npos);  // no line of its own

  // Adding an existing name is refused with code 1, and the stored family stays Aluminium.
  expectRefused(invoke(L"AddMaterialDef", definition(L"2024", L"Other")), 1,
                L"Material 2024 already exists in the database.");
  ASSERT_TRUE(s.read(database, L"2024"));
  EXPECT_STREQ(s.family, L"Aluminium");

  // EditMaterial overwrites the existing row, which is how the family becomes Other.
  ASSERT_EQ(invoke(L"EditMaterial", definition(L"2024", L"Other")), S_OK);
  ASSERT_TRUE(s.read(database, L"2024"));
  EXPECT_STREQ(s.family, L"Other");
  // Editing a name that is not stored is refused and does not create the row.
  EXPECT_EQ(invoke(L"EditMaterial", definition(L"7075")), DISP_E_EXCEPTION);
  EXPECT_FALSE(stored(L"7075"));

  // A text longer than its field is refused and nothing is written.
  EXPECT_EQ(invoke(L"AddMaterialDef", definition(L"7075", std::wstring(50, L'f').c_str())), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 1);
  EXPECT_FALSE(stored(L"7075"));

  ASSERT_EQ(invoke(L"DeleteMaterial", {COleVariant(L"2024")}), S_OK);
  EXPECT_FALSE(stored(L"2024"));
  // Deleting a name that is no longer stored is refused.
  EXPECT_EQ(invoke(L"DeleteMaterial", {COleVariant(L"2024")}), DISP_E_EXCEPTION);
}

TEST_F(AutomationMaterials, DeleteAllMaterialsJournalsFirstAndPassesADatabaseWithoutTables) {
  storeMetal(L"2024");
  storeMetal(L"7075");
  ASSERT_EQ(invoke(L"DeleteAllMaterials", {}), S_OK);
  EXPECT_FALSE(stored(L"2024"));
  EXPECT_FALSE(stored(L"7075"));
  // After the rows are deleted, the journal's last line is the DeleteAllMaterials call.
  EXPECT_EQ(journalLines().back(), "xscn.DeleteAllMaterials");

  const fs::path bare = root_ / "bare.sqldb";
  {
    // The test name calls this a database without tables. DeleteAllMaterials must succeed on it
    // anyway.
    CSQLDatabase db(bare.wstring());
    db.createDatabase(bare.wstring());
  }
  ASSERT_EQ(invoke(L"ConnectDatabase", {COleVariant(bare.wstring().c_str())}), S_OK);
  const size_t before = journalLines().size();
  ASSERT_EQ(invoke(L"DeleteAllMaterials", {}), S_OK);
  // Exactly one line is journalled, although there were no tables to empty.
  EXPECT_EQ(journalLines().size(), before + 1);
  EXPECT_EQ(journalLines().back(), "xscn.DeleteAllMaterials");
}

TEST_F(AutomationMaterials, MaterialExistsAnswersOneOrZero) {
  storeMetal(L"2024");
  COleVariant found;
  ASSERT_EQ(invoke(L"MaterialExists", {COleVariant(L"2024")}, &found), S_OK);
  // The answer is a VT_I2: 1 for a stored name and 0 for any other name.
  EXPECT_EQ(found.vt, VT_I2);
  EXPECT_EQ(found.iVal, 1);
  ASSERT_EQ(invoke(L"MaterialExists", {COleVariant(L"Unobtainium")}, &found), S_OK);
  EXPECT_EQ(found.iVal, 0);
}

TEST_F(AutomationMaterials, ApplyMaterialToAllSkipsHolesAndJoinsTheModelsMaterialsOnce) {
  // The layout is Web under root with Lip under Web. Web holds a solid and a hole, Lip holds
  // nested, and outside sits directly under root.
  CSubSection* web = subSection(root(), L"Web");
  CSubSection* lip = subSection(web, L"Lip");
  CShapeAnalysis* solid = rectangle(web, L"solid", 10, 5);
  CShapeAnalysis* hole = rectangle(web, L"hole", 2, 1, 1, 1, true);
  CShapeAnalysis* nested = rectangle(lip, L"nested", 1, 1, 20, 0);
  CShapeAnalysis* outside = rectangle(root(), L"outside", 1, 1, 40, 0);
  storeMetal(L"2024");

  ASSERT_EQ(invoke(L"ApplyMaterialToAll", {COleVariant(L"Web"), COleVariant(L"2024")}), S_OK);
  ASSERT_NE(solid->material(), nullptr);
  EXPECT_EQ(solid->material()->name, CString(L"2024"));
  // nested, two levels down inside Lip, receives the very same CMetal object as solid, which is
  // the one the model's single entry refers to.
  EXPECT_EQ(nested->material(), solid->material());
  // The hole keeps no material, and the rectangle outside Web is not touched.
  EXPECT_EQ(hole->material(), nullptr);
  EXPECT_EQ(outside->material(), nullptr);
  EXPECT_EQ(doc->model()->materials.GetCount(), 1);

  ASSERT_EQ(invoke(L"ApplyMaterialToAll", {COleVariant(L"Lip"), COleVariant(L"2024")}), S_OK);
  // Applying the same metal again to Lip does not add a second entry to the model's materials.
  EXPECT_EQ(doc->model()->materials.GetCount(), 1);

  expectRefused(invoke(L"ApplyMaterialToAll", {COleVariant(L"Flange"), COleVariant(L"2024")}), 1,
                L"SubSection doesn't exist");
  // The refusal names the material and the database that lacks it.
  ASSERT_EQ(invoke(L"ApplyMaterialToAll", {COleVariant(L"Web"), COleVariant(L"7075")}), DISP_E_EXCEPTION);
  const std::string refusal = CString(excep.bstrDescription).ToUtf8();
  // rfind with position 0 tests only whether the text begins with the prefix.
  EXPECT_EQ(refusal.rfind("Could not recover material from database: the database \"", 0), 0u) << refusal;
  // The rest of the message names the database file and the material that file does not hold.
  EXPECT_NE(refusal.find("materials.sqldb\" holds no material \"7075\"."), std::string::npos) << refusal;
}

TEST_F(AutomationMaterials, ApplyMaterialChoosesSubSectionThenShapeAndRefusesOtherNames) {
  CSubSection* web = subSection(root(), L"Web");
  CShapeAnalysis* inWeb = rectangle(web, L"a", 1, 1);
  CShapeAnalysis* plate = rectangle(root(), L"plate", 1, 1, 10, 0);
  storeMetal(L"2024");

  // plate is not a subsection, so ApplyMaterial falls back to the shape of that name, and the
  // shape in Web stays bare.
  ASSERT_EQ(invoke(L"ApplyMaterial", {COleVariant(L"plate"), COleVariant(L"2024")}), S_OK);
  ASSERT_NE(plate->material(), nullptr);
  EXPECT_EQ(inWeb->material(), nullptr);
  // Web names a subsection, so its shape a receives the metal.
  ASSERT_EQ(invoke(L"ApplyMaterial", {COleVariant(L"Web"), COleVariant(L"2024")}), S_OK);
  EXPECT_NE(inWeb->material(), nullptr);

  // Each method gives its own text for an unknown name or material. All four refusals carry code
  // 1.
  expectRefused(invoke(L"ApplyMaterial", {COleVariant(L"nothing"), COleVariant(L"2024")}), 1, L"Object does not exist");
  expectRefused(invoke(L"ApplyMaterialToShape", {COleVariant(L"nothing"), COleVariant(L"2024")}), 1,
                L"Shape doesn't exist");
  expectRefused(invoke(L"ApplyMaterialToSubSection", {COleVariant(L"nothing"), COleVariant(L"2024")}), 1,
                L"SubSection doesn't exist");
  expectRefused(invoke(L"ApplyMaterialToShape", {COleVariant(L"plate"), COleVariant(L"7075")}), 1,
                L"Material doesn't exist");
  expectRefused(invoke(L"SetMaterialOnSubSection", {COleVariant(L"Web"), COleVariant(L"7075")}), 1,
                L"Material not found.");
  // None of the refused calls replaced plate's earlier metal.
  EXPECT_EQ(plate->material()->name, CString(L"2024"));
}

TEST_F(AutomationMaterials, SetMaterialGivesTheShapeOrElseTheNamedSubSectionsSolids) {
  CSubSection* web = subSection(root(), L"Web");
  CShapeAnalysis* a = rectangle(web, L"a", 1, 1);
  CSubSection* lip = subSection(root(), L"Lip");
  CShapeAnalysis* b = rectangle(lip, L"b", 4, 4, 10, 0);
  CShapeAnalysis* bHole = rectangle(lip, L"bHole", 1, 1, 11, 1, true);
  storeMetal(L"2024");

  // The second name is a shape, a, so only a receives the metal and b in Lip stays bare.
  ASSERT_EQ(invoke(L"SetMaterial", {COleVariant(L"Web"), COleVariant(L"a"), COleVariant(L"2024")}), S_OK);
  EXPECT_NE(a->material(), nullptr);
  EXPECT_EQ(b->material(), nullptr);
  // Lip is not a shape name, so its solids receive the metal. Lip sits under root, not under Web.
  // The hole bHole is skipped.
  ASSERT_EQ(invoke(L"SetMaterial", {COleVariant(L"Web"), COleVariant(L"Lip"), COleVariant(L"2024")}), S_OK);
  EXPECT_NE(b->material(), nullptr);
  EXPECT_EQ(bHole->material(), nullptr);
  expectRefused(invoke(L"SetMaterial", {COleVariant(L"Flange"), COleVariant(L"a"), COleVariant(L"2024")}), 1,
                L"SubSection doesn't exist");
  // An unknown first name and an unknown second name are refused with different texts.
  expectRefused(invoke(L"SetMaterial", {COleVariant(L"Web"), COleVariant(L"zz"), COleVariant(L"2024")}), 1,
                L"Object does not exist");
}

TEST_F(AutomationMaterials, ApplyMaterialToSelectedGivesThePickedShapesOnly) {
  struct PickingView : ActiveSectionView {
    // The picked names include "gone", which no shape has. The call below still succeeds, and the
    // unknown name is passed over.
    std::vector<CString> pickedShapeNames() const override { return {L"a", L"gone"}; }
  } view;
  doc->setActiveView(&view);
  CShapeAnalysis* a = rectangle(root(), L"a", 1, 1);
  CShapeAnalysis* b = rectangle(root(), L"b", 1, 1, 5, 0);
  storeMetal(L"2024");

  // An absent material is refused before any picked shape changes.
  expectRefused(invoke(L"ApplyMaterialToSelected", {COleVariant(L"root"), COleVariant(L"7075")}), 1,
                L"Material not found in current database");
  EXPECT_EQ(a->material(), nullptr);
  ASSERT_EQ(invoke(L"ApplyMaterialToSelected", {COleVariant(L"root"), COleVariant(L"2024")}), S_OK);
  EXPECT_NE(a->material(), nullptr);
  // b is not picked, so it stays bare.
  EXPECT_EQ(b->material(), nullptr);
  // view is local to this test, so the document must stop pointing at it before the test returns.
  doc->setActiveView(nullptr);
}

TEST_F(AutomationMaterials, ApplyMaterialToSelectedMakesTheModulusWeightedValuesOutOfDate) {
  // Two unit squares at x 0 and 5 of one metal: the modulus-weighted
  // centroid lies at x 3. The left one made twice as stiff moves it to
  // (2 * 0.5 + 5.5) / 3.
  struct PickingView : ActiveSectionView {
    std::vector<CString> pickedShapeNames() const override { return {L"a"}; }
  } view;
  rectangle(root(), L"a", 1, 1);
  rectangle(root(), L"b", 1, 1, 5, 0);
  // The second metal is twice as stiff as the first (140 against 70), which gives the weights 2
  // and 1 in the comment above.
  storeMetal(L"2024", 70);
  storeMetal(L"7075", 140);
  ASSERT_EQ(invoke(L"ApplyMaterialToAll", {T(L"root"), T(L"2024")}), S_OK);
  ASSERT_EQ(invoke(L"ComputeAllSectionProperties", {T(L"root")}), S_OK);
  COleVariant x;
  ASSERT_EQ(invoke(L"GetValue", {COleVariant(static_cast<SHORT>(SA_ElasticCGx))}, &x), S_OK);
  // With equal moduli, the two square centres 0.5 and 5.5 average to 3.
  EXPECT_NEAR(x.dblVal, 3.0, 1e-12);

  doc->setActiveView(&view);
  ASSERT_EQ(invoke(L"ApplyMaterialToSelected", {T(L"root"), T(L"7075")}), S_OK);
  doc->setActiveView(nullptr);
  // Changing a material marks the computed values as out of date, so GetValue refuses to report
  // them until they are computed again.
  expectRefused(invoke(L"GetValue", {COleVariant(static_cast<SHORT>(SA_ElasticCGx))}, &x), 1,
                L"The section properties of \"root\" are out of date (the section changed since they were "
                L"computed): run ComputeGeomSectionProperties again.");
  ASSERT_EQ(invoke(L"ComputeAllSectionProperties", {T(L"root")}), S_OK);
  ASSERT_EQ(invoke(L"GetValue", {COleVariant(static_cast<SHORT>(SA_ElasticCGx))}, &x), S_OK);
  // The value is 6.5 / 3, about 2.1667, taken from the recomputed properties.
  EXPECT_NEAR(x.dblVal, 6.5 / 3.0, 1e-12);
}

namespace {

// Runs sql on the test's material database, as another program would.
void alterDatabase(const fs::path& file, const char* sql) {
  // ASSERT is allowed here because the function returns void. The connection is closed even when
  // the statement fails, and sqlite3's error text is printed first.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

}  // namespace

// A stored field that is not a finite number is refused with the material
// and the field, whichever method reads the row; never read as 0 or inf.
TEST_F(AutomationMaterials, StoredFieldsThatAreNoNumberAreRefusedByName) {
  // The case loop and the text case after it both apply metals to this shape, and
  // ApplyMaterialToAll reaches it through root.
  rectangle(root(), L"plate", 2, 1);
  // A value that is no number is refused as the row is read, one that
  // overflows as the material is applied.
  const wchar_t* const notANumber = L"Could not recover material from database: Material \"bad\": the stored ";
  // The first three values cannot be read as numbers, so the refusal carries the "could not
  // recover" prefix. The last two overflow to infinity: one is the text '1e999', the other the
  // literal 9e999. These get a separate text without the prefix.
  const struct {
    const char* update;
    CString expected;
  } cases[] = {
      {"UPDATE Metals SET E = 'abc' WHERE Name = 'bad'", CString(notANumber) + L"E is not a number"},
      {"UPDATE Metals SET Density = x'0102' WHERE Name = 'bad'", CString(notANumber) + L"Density is not a number"},
      {"UPDATE Metals SET G = '12 psi' WHERE Name = 'bad'", CString(notANumber) + L"G is not a number"},
      {"UPDATE Metals SET Nu = '1e999' WHERE Name = 'bad'",
       L"Material \"bad\": Nu is not a finite number (inf given)."},
      {"UPDATE Metals SET Fty_L = 9e999 WHERE Name = 'bad'",
       L"Material \"bad\": Fty_L is not a finite number (inf given)."},
  };
  for (const auto& c : cases) {
    // Each case stores a fresh "bad" row, spoils one column and deletes the row at the end, so
    // each case starts from the same default metal.
    storeMetal(L"bad");
    alterDatabase(database, c.update);
    const CString& expected = c.expected;
    for (const wchar_t* method : {L"ApplyMaterialToShape", L"ApplyMaterialToAll"}) {
      // ApplyMaterialToAll targets the root subsection, and ApplyMaterialToShape targets plate
      // directly. Both must give the same text.
      const CString target = CString(method) == L"ApplyMaterialToAll" ? L"root" : L"plate";
      expectRefused(invoke(method, {COleVariant(target), COleVariant(L"bad")}), 1, expected.GetString());
    }
    alterDatabase(database, "DELETE FROM Metals WHERE Name = 'bad'");
  }
  // A number stored as text, blanks around it, is a number.
  storeMetal(L"texts");
  // The blanks around 71.5 in the text do not stop it from being read as the number 71.5.
  alterDatabase(database, "UPDATE Metals SET E = ' 71.5 ' WHERE Name = 'texts'");
  ASSERT_EQ(invoke(L"ApplyMaterialToShape", {COleVariant(L"plate"), COleVariant(L"texts")}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  EXPECT_EQ(doc->model()->findShape(L"plate")->material()->E(), 71.5);
}

// Values no section can use are refused when the material is applied, and
// the shape keeps what it had.
TEST_F(AutomationMaterials, ApplyingRefusesImpossibleModuliAndPoissonsRatios) {
  CShapeAnalysis* plate = rectangle(root(), L"plate", 2, 1);
  const struct {
    const wchar_t* name;
    double E, nu;
    const wchar_t* text;
  } cases[] = {
      {L"zeroE", 0, 0.3, L"Material \"zeroE\": Young's modulus E must be a positive number (0 given)."},
      {L"negE", -70, 0.3, L"Material \"negE\": Young's modulus E must be a positive number (-70 given)."},
      {L"bigNu", 70, 2.5, L"Material \"bigNu\": Poisson's ratio must lie above -1 and at most 0.5 (2.5 given)."},
      {L"minusOne", 70, -1, L"Material \"minusOne\": Poisson's ratio must lie above -1 and at most 0.5 (-1 given)."},
  };
  for (const auto& c : cases) {
    // storeMetal writes straight to the database, so these values never pass Commit's own check of
    // nu in 0..1.
    storeMetal(c.name, c.E, c.nu);
    expectRefused(invoke(L"ApplyMaterialToShape", {COleVariant(L"plate"), COleVariant(c.name)}), 1, c.text);
    // A refused apply leaves the plate with no material.
    EXPECT_EQ(plate->material(), nullptr) << CString(c.name).ToUtf8();
  }
  // The density is spoiled after storing, because storeMetal is called here with only a name.
  storeMetal(L"light");
  alterDatabase(database, "UPDATE Metals SET Density = -2.7 WHERE Name = 'light'");
  expectRefused(invoke(L"ApplyMaterialToShape", {COleVariant(L"plate"), COleVariant(L"light")}), 1,
                L"Material \"light\": the density must not be negative (-2.7 given).");
  // The bounds themselves: nu = 0.5 (incompressible) and a tiny E are used.
  storeMetal(L"rubber", 1e-3, 0.5);
  ASSERT_EQ(invoke(L"ApplyMaterialToShape", {COleVariant(L"plate"), COleVariant(L"rubber")}), S_OK);
  // Only rubber entered the model's materials; the refused metals did not.
  EXPECT_EQ(doc->model()->materials.GetCount(), 1);
}

// A material of the other unit system is converted when applied: 10e6 psi
// is 68947572.93178 kPa (6.894757293178 kPa per psi), so the modulus-
// weighted area of the 2 x 1 cm plate is that times 2 in an SI section.
TEST_F(AutomationMaterials, AMaterialOfTheOtherUnitSystemIsConverted) {
  // The global unit system is saved so the end of the test can restore it for later tests.
  const EUnitSystem before = static_cast<EUnitSystem>(gUnitSystem);
  CShapeAnalysis* plate = rectangle(root(), L"plate", 2, 1);
  const double kPaPerPsi = 6.894757293178;
  storeMetal(L"imperial", 10e6, 0.33, 3.8e6);
  // The row is retagged as US customary after storing, with a density and yield strength chosen
  // for the conversion checks.
  alterDatabase(database, "UPDATE Metals SET Units = 'USCSin', Density = 0.1, Fty_L = 50000 WHERE Name = 'imperial'");
  doc->setUnitSystem(SI);
  ASSERT_EQ(gUnitSystem, SI);
  ASSERT_EQ(invoke(L"ApplyMaterialToShape", {COleVariant(L"plate"), COleVariant(L"imperial")}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  const std::shared_ptr<CMetal> used = plate->material();
  // The applied copy is tagged SIcm, the system of the SI section.
  EXPECT_EQ(used->units, CString(L"SIcm"));
  // Stresses and moduli are multiplied by kPaPerPsi. For example, 10e6 psi becomes 68947572.93178
  // kPa.
  EXPECT_NEAR(used->E(), 10e6 * kPaPerPsi, 1e-6);
  EXPECT_NEAR(used->G, 3.8e6 * kPaPerPsi, 1e-6);
  EXPECT_NEAR(used->Fty_L, 50000 * kPaPerPsi, 1e-7);
  // The density is converted by its own factor, 27.6801 in this test.
  EXPECT_NEAR(used->density(), 0.1 * 27.6801, 1e-12);
  // nu has no unit, so it passes through unchanged.
  EXPECT_EQ(used->nu(), 0.33);
  ASSERT_EQ(invoke(L"ComputeGeomSectionProperties", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  // The tolerance of 1e-3 is small against a product of about 1.38e8.
  EXPECT_NEAR(doc->model()->rootSubSection()->getValue(18) * doc->model()->rootSubSection()->Emin(),
              2 * 10e6 * kPaPerPsi, 1e-3);
  // The same material in a US customary section is used as it is.
  doc->setUnitSystem(USCS);
  ASSERT_EQ(invoke(L"ApplyMaterialToShape", {COleVariant(L"plate"), COleVariant(L"imperial")}), S_OK);
  // In the US customary section, E stays at exactly 10e6, with no conversion.
  EXPECT_EQ(plate->material()->E(), 10e6);
  gUnitSystem = before;
}
