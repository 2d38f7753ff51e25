// The ILorimant dispatch table: the members as journals name them, the
// DISPIDs left out, the repeated entries, the dispatch form's parameter
// types, and the type library's named constants.
#include <gtest/gtest.h>

#include <algorithm>

#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/LorimantTypeLibrary.h"

namespace {

// Shortcut to the one dispatch table of the document class, shared by every test here.
const CDispatchTable<CXSectionAnalysisDoc>& table() { return ILorimantDispatchTable(); }

}  // namespace

TEST(AutomationTable, MembersResolveAsTheDispatchFormNamesThem) {
  const struct {
    const wchar_t* name;
    DISPID id;
  } names[] = {
      {L"Union", 10},
      {L"AddMaterialDef", 54},
      {L"SetUnitSystem", 110},  // as journals spell it; the table has "SetUnitsystem"
      {L"DeleteSubsectionAndChildShapes", 44},
      {L"GroupCurrent", 31},
      {L"ComputeGeomSectionProperties", 11},
      {L"AddRectangle", 7},
      {L"CopyPasteSubSection", 116},
      {L"BooleanSum", DISPID_UNKNOWN},
      {L"AddMetal", DISPID_UNKNOWN},
  };
  // The wide name is converted only so that a failing case can be told apart in the output.
  for (const auto& n : names) EXPECT_EQ(table().GetIDOfName(n.name), n.id) << wideToUtf8(n.name);
}

TEST(AutomationTable, HoldsEveryMemberWithDispids93To98Twice) {
  // The 121 entries are made up as follows: 113 assigned ids in 1..116, six repeats for 93..98,
  // and the entries for 117 and 118 (113 + 6 + 2).
  EXPECT_EQ(table().Entries().size(), 121u);  // with the two journalled members 117 and 118
  // These three ids inside 1..116 have no entry.
  for (DISPID id : {62, 91, 106}) EXPECT_EQ(table().Find(id), nullptr) << id;
  int assigned = 0;
  for (DISPID id = 1; id <= 116; ++id) assigned += table().Find(id) != nullptr;
  // There are 116 ids, and less the three gaps that leaves 113 ids with an entry.
  EXPECT_EQ(assigned, 113);

  for (DISPID id = 93; id <= 98; ++id) {
    std::vector<const DispatchEntry<CXSectionAnalysisDoc>*> same;
    for (const auto& e : table().Entries())
      if (e.dispid == id) same.push_back(&e);
    ASSERT_EQ(same.size(), 2u) << id;
    // When an id is repeated, Find returns the first entry in table order, and both copies must
    // agree in name, parameters and method.
    EXPECT_EQ(table().Find(id), same[0]);
    EXPECT_STREQ(same[0]->name, same[1]->name);
    EXPECT_EQ(same[0]->params, same[1]->params);
    EXPECT_EQ(same[0]->method, same[1]->method);
  }
  EXPECT_STREQ(table().Find(93)->name, L"WriteSectionProperties");
}

TEST(AutomationTable, TheDispatchFormOfTypesRules) {
  const auto* save = table().Find(28);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->result, VT_EMPTY);  // FileSave returns nothing

  const auto* material = table().Find(54);
  ASSERT_NE(material, nullptr);
  // The 46 parameters are 8 strings, then one BOOL, then 37 doubles (8 + 1 + 37).
  ASSERT_EQ(material->params.size(), 46u);
  EXPECT_EQ(std::count(material->params.begin(), material->params.begin() + 8, VT_BSTR), 8);
  EXPECT_EQ(material->params[8], VT_BOOL);
  EXPECT_EQ(std::count(material->params.begin() + 9, material->params.end(), VT_R8), 37);
  // DISPID 55 takes exactly the same parameter list as 54.
  EXPECT_EQ(table().Find(55)->params, material->params);

  EXPECT_EQ(table().Find(15)->params, (std::vector<VARTYPE>{VT_BSTR, VT_BSTR, VT_BOOL}));
  EXPECT_EQ(table().Find(111)->params, (std::vector<VARTYPE>{VT_BSTR, VT_R8, VT_R8}));
  // The three byref doubles are passed by reference after the leading 16-bit integer.
  EXPECT_EQ(table().Find(92)->params,
            (std::vector<VARTYPE>{VT_I2, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}));
  EXPECT_EQ(table().Find(31)->result, VT_BSTR);
  // Beyond returning a string, entry 31 also has a put function.
  EXPECT_NE(table().Find(31)->put, nullptr);

  // Every enumerated parameter of the type library is a 16-bit integer here.
  const struct {
    DISPID id;
    std::size_t index;
  } enumerated[] = {{14, 0}, {66, 0}, {84, 1}, {90, 4}, {92, 0}, {95, 1}, {98, 1}, {99, 1}, {110, 0}};
  for (const auto& e : enumerated) {
    const auto* entry = table().Find(e.id);
    ASSERT_NE(entry, nullptr);
    // The index is checked first, so a parameter list that is too short fails the test instead of
    // reading past its end.
    ASSERT_LT(e.index, entry->params.size()) << e.id;
    EXPECT_EQ(entry->params[e.index], VT_I2) << e.id;
  }
}

TEST(AutomationTable, TypeLibraryConstantsByName) {
  const struct {
    const wchar_t* name;
    LONG value;
  } constants[] = {{L"QHT_SI", 0},
                   {L"QHT_USCS", 1},
                   {L"QHT_STRESSZZ", 3},
                   {L"TRIANGLE_3NODES", 0},
                   {L"QUAD_4NODES", 1},
                   {L"QHT_MAXSTRAIN", 4},
                   {L"BA_MinStressLocationX", 11},
                   {L"BA_COZZONE_MSSHEAR", 29},
                   {L"QHT_E", 14},
                   {L"QHT_LOCKED", 46},
                   {L"SA_AreaMinumum2ndMomentOfInertia", 10},
                   {L"SA_ElasticArea", 50},
                   {L"SA_PlasticMaximumShapeFactor_Kmax", 72}};
  for (const auto& c : constants) {
    // The -99 sentinel shows whether the lookup wrote the value.
    LONG value = -99;
    EXPECT_TRUE(TypeLibraryConstant(c.name, &value)) << wideToUtf8(c.name);
    EXPECT_EQ(value, c.value) << wideToUtf8(c.name);
  }
  LONG untouched = -99;
  // An unknown name returns false and leaves the output as it was.
  EXPECT_FALSE(TypeLibraryConstant(L"QHT_STRESSXX", &untouched));
  EXPECT_EQ(untouched, -99);
  // Enumeration names ignore case, as method names do.
  EXPECT_TRUE(TypeLibraryConstant(L"qht_si", &untouched));
  EXPECT_EQ(untouched, 0);
  // The same constants are checked at compile time as C++ names, alongside the lookup by string at
  // run time.
  static_assert(QHT_STRAINZZ == 4 && BA_NeutralAxisAngle == 21 && SA_AreaPolarRadiusGyration == 29);
}
