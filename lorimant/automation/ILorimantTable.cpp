/*
 * Builds the automation dispatch table of the section-analysis document, the form in which macros
 * and journals call it. Each row in entries() pairs a member name and DISPID with its parameter
 * and result VARTYPEs and a handler. Most handlers read the DispatchCall's arguments by position
 * with Text, R8, I2 or Bool, forward them to the matching ILorimant function and, where a value
 * comes back, store it in call.result. ILorimantDispatchTable builds the table from those rows
 * once and returns that instance afterwards. A row's type list and its handler's positions must
 * agree, because the handlers read by index without consulting the row.
 */
#include "lorimant/automation/ILorimant.h"

#include <algorithm>

namespace {

using Doc = CXSectionAnalysisDoc;

// Short names for the VARTYPE codes the rows use, so that a long parameter list fits on a few
// lines.
constexpr VARTYPE kText = VT_BSTR;
constexpr VARTYPE kR8 = VT_R8;
constexpr VARTYPE kI2 = VT_I2;
// Only rows served by ILorimantRows handlers (the bending-force and meshing rows) declare kI4; no
// handler in this file reads an I4.
constexpr VARTYPE kI4 = VT_I4;
constexpr VARTYPE kBool = VT_BOOL;
// A double passed by reference is an output the member writes into, as in ExtremeValues and
// GetExtremeValue. The journal interpreter below treats any VT_BYREF parameter as one that needs a
// variable name, not a literal.
constexpr VARTYPE kRef = VT_R8 | VT_BYREF;

// Getter half of the GroupCurrent property; its row carries both this and putGroupCurrent, with
// VT_BSTR as the result type.
void getGroupCurrent(Doc& doc, DispatchCall& call) { call.result = COleVariant(ILorimant::GetGroupCurrent(doc)); }
// The new value of the property arrives as argument 0.
void putGroupCurrent(Doc& doc, DispatchCall& call) { ILorimant::SetGroupCurrent(doc, call.Text(0)); }
// Handlers of members with an empty parameter list leave the call unnamed and never touch
// call.result, so the row's VT_EMPTY result stands.
void computeGeomSectionProperties(Doc& doc, DispatchCall&) { ILorimant::ComputeGeomSectionProperties(doc); }
// The unit system arrives as a short, matching the single kI2 in the SetUnitsystem row.
void setUnitsystem(Doc& doc, DispatchCall& call) { ILorimant::SetUnitsystem(doc, call.I2(0)); }
void clearAll(Doc& doc, DispatchCall&) { ILorimant::ClearAll(doc); }
// Reads five arguments: the shape name at 0 and four doubles at 1 to 4, as the AddLocalSizeControl
// row lists them.
void addLocalSizeControl(Doc& doc, DispatchCall& call) {
  ILorimant::AddLocalSizeControl(doc, call.Text(0), call.R8(1), call.R8(2), call.R8(3), call.R8(4));
}

// Forwards the two doubles at positions 0 and 1 unchanged; the handler adds nothing of its own.
void computeCozzoneUnsymmetricMethod(Doc& doc, DispatchCall& call) {
  ILorimant::ComputeCozzoneUnsymmetricMethod(doc, call.R8(0), call.R8(1));
}

// This handler, readSectionProperties and getFileSectionValue serve DISPIDs 93 to 95, which are
// among the rows appended a second time at the end of entries().
void writeSectionProperties(Doc& doc, DispatchCall& call) {
  ILorimant::WriteSectionProperties(doc, call.Text(0), call.Text(1));
}
void readSectionProperties(Doc& doc, DispatchCall& call) { ILorimant::ReadSectionProperties(doc, call.Text(0)); }
// Returns a double wrapped in a variant, matching the VT_R8 result of its row; argument 1 is read
// as a short.
void getFileSectionValue(Doc& doc, DispatchCall& call) {
  call.result = COleVariant(ILorimant::GetFileSectionValue(doc, call.Text(0), call.I2(1)));
}

// A profile builder: two texts, then its numbers in order (the I2 indices as doubles).
template <void (*Builder)(Doc&, const CString&, const CString&, const std::vector<double>&)>
void profileBuilder(Doc& doc, DispatchCall& call) {
  // Collects every argument after the two texts, so the vector's length is the call's argument
  // count minus two. AddFormedL, with twelve parameters, gives ten values.
  std::vector<double> values;
  for (std::size_t i = 2; i < call.args.size(); ++i)
    values.push_back(call.args[i].vt == VT_I2 ? call.I2(i) : call.R8(i));
  // The builder gets the values in parameter order, so its own indexing must follow the row's list
  // exactly; adding a parameter to a row shifts every later value.
  Builder(doc, call.Text(0), call.Text(1), values);
}

// The result is assigned directly, without the COleVariant wrapping used for plain values; the row
// declares VT_DISPATCH.
void shapes(Doc& doc, DispatchCall& call) { call.result = ILorimant::Shapes(doc); }
void findShape(Doc& doc, DispatchCall& call) { call.result = ILorimant::FindShape(doc, call.Text(0)); }

// The metal of AddMaterialDef and EditMaterial: eight texts, the isotropic
// flag and the 37 numbers in the database record's order.
MaterialRecord materialArguments(const DispatchCall& call) {
  // The record starts default-constructed and is then filled field by field through the pointers
  // its accessors return.
  MaterialRecord record;
  // texts() yields pointers to the record's text fields, filled from argument 0 upward in that
  // order.
  const auto texts = record.texts();
  for (std::size_t i = 0; i < texts.size(); ++i) *texts[i] = call.Text(i);
  // The flag sits right after the texts. With eight texts it is argument 8, the single kBool in
  // the AddMaterialDef and EditMaterial rows.
  record.metal.isotropic = call.Bool(texts.size());
  const auto values = record.values();
  // The numbers start one past the flag. With eight texts and 37 values they occupy arguments 9 to
  // 45, which gives the 46 entries of both material rows.
  for (std::size_t i = 0; i < values.size(); ++i) *values[i] = call.R8(texts.size() + 1 + i);
  return record;
}

void applyMaterialToSelected(Doc& doc, DispatchCall& call) {
  ILorimant::ApplyMaterialToSelected(doc, call.Text(0), call.Text(1));
}
void applyMaterialToAll(Doc& doc, DispatchCall& call) {
  ILorimant::ApplyMaterialToAll(doc, call.Text(0), call.Text(1));
}
void createDatabase(Doc& doc, DispatchCall& call) { ILorimant::CreateDatabase(doc, call.Text(0)); }
// AddMaterialDef and EditMaterial share one argument layout, so their two rows must stay identical
// to each other and to the record's field counts.
void addMaterialDef(Doc& doc, DispatchCall& call) {
  MaterialRecord record = materialArguments(call);
  ILorimant::AddMaterialDef(doc, record);
}
void editMaterial(Doc& doc, DispatchCall& call) {
  MaterialRecord record = materialArguments(call);
  ILorimant::EditMaterial(doc, record);
}
void deleteMaterial(Doc& doc, DispatchCall& call) { ILorimant::DeleteMaterial(doc, call.Text(0)); }
void connectDatabase(Doc& doc, DispatchCall& call) { ILorimant::ConnectDatabase(doc, call.Text(0)); }
// Takes no arguments and returns the new material as an object (VT_DISPATCH in its row).
void addMaterial(Doc& doc, DispatchCall& call) { call.result = ILorimant::AddMaterial(doc); }
void fetchMaterial(Doc& doc, DispatchCall& call) { call.result = ILorimant::FetchMaterial(doc, call.Text(0)); }
void deleteAllMaterials(Doc& doc, DispatchCall&) { ILorimant::DeleteAllMaterials(doc); }
// The result goes back wrapped in a variant; the row declares VT_I2 as its type.
void materialExists(Doc& doc, DispatchCall& call) {
  call.result = COleVariant(ILorimant::MaterialExists(doc, call.Text(0)));
}
void setMaterialOnSubSection(Doc& doc, DispatchCall& call) {
  ILorimant::SetMaterialOnSubSection(doc, call.Text(0), call.Text(1));
}
void setMaterial(Doc& doc, DispatchCall& call) {
  ILorimant::SetMaterial(doc, call.Text(0), call.Text(1), call.Text(2));
}
void applyMaterialToSubSection(Doc& doc, DispatchCall& call) {
  ILorimant::ApplyMaterialToSubSection(doc, call.Text(0), call.Text(1));
}
void applyMaterialToShape(Doc& doc, DispatchCall& call) {
  ILorimant::ApplyMaterialToShape(doc, call.Text(0), call.Text(1));
}
void applyMaterial(Doc& doc, DispatchCall& call) { ILorimant::ApplyMaterial(doc, call.Text(0), call.Text(1)); }

// ---- basic shapes: parentName, nm, the dimensions, then the placement ----
void addAnnulus(Doc& doc, DispatchCall& c) {
  // Positions 0 and 1 are the two texts, 2 to 6 five doubles, then shorts at 7 and 8, a double at
  // 9 and a short at 10, matching the AddAnnulus row; addBlend and addTriangle read the same
  // layout.
  ILorimant::AddAnnulus(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5), c.R8(6), c.I2(7), c.I2(8),
                        c.R8(9), c.I2(10));
}
void addBlend(Doc& doc, DispatchCall& c) {
  ILorimant::AddBlend(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5), c.R8(6), c.I2(7), c.I2(8), c.R8(9),
                      c.I2(10));
}
void addDisk(Doc& doc, DispatchCall& c) {
  // The disk has only three doubles before its single trailing short, six arguments in all.
  ILorimant::AddDisk(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.I2(5));
}
void addFillet(Doc& doc, DispatchCall& c) {
  // Fillet, rectangle, sector and sector-chord share a ten-argument layout: four doubles at 2 to
  // 5, shorts at 6 and 7, a double at 8 and a short at 9.
  ILorimant::AddFillet(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5), c.I2(6), c.I2(7), c.R8(8),
                       c.I2(9));
}
void addParallelogram(Doc& doc, DispatchCall& c) {
  // The parallelogram takes six doubles at 2 to 7, which pushes its shorts to 8 and 9, the double
  // to 10 and the final short to 11.
  ILorimant::AddParallelogram(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5), c.R8(6), c.R8(7), c.I2(8),
                              c.I2(9), c.R8(10), c.I2(11));
}
void addRectangle(Doc& doc, DispatchCall& c) {
  ILorimant::AddRectangle(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5), c.I2(6), c.I2(7), c.R8(8),
                          c.I2(9));
}
void addSector(Doc& doc, DispatchCall& c) {
  ILorimant::AddSector(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5), c.I2(6), c.I2(7), c.R8(8),
                       c.I2(9));
}
void addTriangle(Doc& doc, DispatchCall& c) {
  ILorimant::AddTriangle(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5), c.R8(6), c.I2(7), c.I2(8),
                         c.R8(9), c.I2(10));
}
void addSectorChord(Doc& doc, DispatchCall& c) {
  ILorimant::AddSectorChord(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5), c.I2(6), c.I2(7), c.R8(8),
                            c.I2(9));
}

// ---- shapes and sub-sections: editing, transforms, arbitrary shapes ----
void unionShapes(Doc& doc, DispatchCall&) { ILorimant::Union(doc); }
void deleteShape(Doc& doc, DispatchCall& c) { ILorimant::DeleteShape(doc, c.Text(0)); }
// The third argument is a Boolean, the only kBool in the table outside the two material rows.
void groupAdd(Doc& doc, DispatchCall& c) { ILorimant::GroupAdd(doc, c.Text(0), c.Text(1), c.Bool(2)); }
void groupDelete(Doc& doc, DispatchCall& c) { ILorimant::GroupDelete(doc, c.Text(0)); }
void groupRemove(Doc& doc, DispatchCall& c) { ILorimant::GroupRemove(doc, c.Text(0), c.Text(1)); }
void mirrorShape(Doc& doc, DispatchCall& c) {
  ILorimant::MirrorShape(doc, c.Text(0), c.R8(1), c.R8(2), c.R8(3), c.R8(4));
}
void rotateDuplicateShape(Doc& doc, DispatchCall& c) {
  ILorimant::RotateDuplicateShape(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4));
}
// Shape transforms take the shape name first; rotateShape then reads three doubles and
// translateShape two.
void rotateShape(Doc& doc, DispatchCall& c) { ILorimant::RotateShape(doc, c.Text(0), c.R8(1), c.R8(2), c.R8(3)); }
void translateShape(Doc& doc, DispatchCall& c) { ILorimant::TranslateShape(doc, c.Text(0), c.R8(1), c.R8(2)); }
// The whole-section transforms take no shape name, so their doubles start at argument 0.
void rotateAll(Doc& doc, DispatchCall& c) { ILorimant::RotateAll(doc, c.R8(0), c.R8(1), c.R8(2)); }
void translateAll(Doc& doc, DispatchCall& c) { ILorimant::TranslateAll(doc, c.R8(0), c.R8(1)); }
void createSubSection(Doc& doc, DispatchCall& c) { ILorimant::CreateSubSection(doc, c.Text(0), c.Text(1)); }
void translateDuplicateShape(Doc& doc, DispatchCall& c) {
  ILorimant::TranslateDuplicateShape(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3));
}
void groupMirrorDuplicate(Doc& doc, DispatchCall& c) {
  ILorimant::GroupMirrorDuplicate(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5));
}
void selectShape(Doc& doc, DispatchCall& c) { ILorimant::SelectShape(doc, c.Text(0)); }
void deleteSelected(Doc& doc, DispatchCall&) { ILorimant::DeleteSelected(doc); }
void mirrorDuplicate(Doc& doc, DispatchCall& c) {
  ILorimant::MirrorDuplicate(doc, c.Text(0), c.Text(1), c.R8(2), c.R8(3), c.R8(4), c.R8(5));
}
// Shared by two rows, ClearSelection (40) and ClearPicks (80), which therefore do the same thing
// under different DISPIDs.
void clearPicks(Doc& doc, DispatchCall&) { ILorimant::ClearPicks(doc); }
void breakUnion(Doc& doc, DispatchCall&) { ILorimant::BreakUnion(doc); }
void renameShape(Doc& doc, DispatchCall& c) { ILorimant::RenameShape(doc, c.Text(0), c.Text(1)); }
void setCurrentSubSection(Doc& doc, DispatchCall& c) { ILorimant::SetCurrentSubSection(doc, c.Text(0)); }
void renameSubSection(Doc& doc, DispatchCall& c) { ILorimant::RenameSubSection(doc, c.Text(0), c.Text(1)); }
void changeSign(Doc& doc, DispatchCall& c) { ILorimant::ChangeSign(doc, c.Text(0), c.Text(1)); }
// The name comes first, then two doubles at positions 1 and 2, as the AddPoint row lists them.
void addPoint(Doc& doc, DispatchCall& c) { ILorimant::AddPoint(doc, c.Text(0), c.R8(1), c.R8(2)); }
// Returns the new arbitrary shape as an object; its row declares VT_DISPATCH, and the short at
// position 1 is passed on as read.
void addArbitraryShape(Doc& doc, DispatchCall& c) { c.result = ILorimant::AddArbitraryShape(doc, c.Text(0), c.I2(1)); }

// Rows 44 and 74 both take a single sub-section name but route it to two different document
// functions, this one and deleteSubSection below.
void deleteSubSectionAndChildShapes(Doc& doc, DispatchCall& c) {
  ILorimant::DeleteSubSectionAndChildShapes(doc, c.Text(0));
}
void deleteSubSection(Doc& doc, DispatchCall& c) { ILorimant::DeleteSubSection(doc, c.Text(0)); }
void changeSubSectionParent(Doc& doc, DispatchCall& c) { ILorimant::ChangeSubSectionParent(doc, c.Text(0), c.Text(1)); }
void changeShapeParent(Doc& doc, DispatchCall& c) { ILorimant::ChangeShapeParent(doc, c.Text(0), c.Text(1)); }
void bringSubSectionToFront(Doc& doc, DispatchCall& c) { ILorimant::BringSubSectionToFront(doc, c.Text(0)); }
void pushSubSectionToBack(Doc& doc, DispatchCall& c) { ILorimant::PushSubSectionToBack(doc, c.Text(0)); }
void deleteConstructionPoints(Doc& doc, DispatchCall&) { ILorimant::DeleteConstructionPoints(doc); }
// Copy-paste of shapes and of sub-sections reads three texts, at positions 0 to 2.
void copyPasteShape(Doc& doc, DispatchCall& c) { ILorimant::CopyPasteShape(doc, c.Text(0), c.Text(1), c.Text(2)); }
void copyPasteSubSection(Doc& doc, DispatchCall& c) {
  ILorimant::CopyPasteSubSection(doc, c.Text(0), c.Text(1), c.Text(2));
}

// A row gives the name, DISPID, parameter types, result type, handler and, for a property, a put
// handler. List order is not DISPID order (AddExtrudedJ's 50 stands before 48 and 49), and some
// numbers have no row, among them 62, 91 and 106.
std::vector<DispatchEntry<Doc>> entries() {
  // Parameter and result types as the dispatch table has them (where the
  // type library differs, this form rules: journals replay through it).
  std::vector<DispatchEntry<Doc>> rows = {
      {L"AddAnnulus", 1, {kText, kText, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kI2}, VT_EMPTY, addAnnulus},
      {L"AddBlend", 2, {kText, kText, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kI2}, VT_EMPTY, addBlend},
      {L"AddDisk", 3, {kText, kText, kR8, kR8, kR8, kI2}, VT_EMPTY, addDisk},
      {L"AddFillet", 4, {kText, kText, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kI2}, VT_EMPTY, addFillet},
      {L"AddParallelogram",
       5,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kI2},
       VT_EMPTY,
       addParallelogram},
      {L"AddArbitraryShape", 6, {kText, kI2}, VT_DISPATCH, addArbitraryShape},
      {L"AddRectangle", 7, {kText, kText, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kI2}, VT_EMPTY, addRectangle},
      {L"AddSector", 8, {kText, kText, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kI2}, VT_EMPTY, addSector},
      {L"AddTriangle", 9, {kText, kText, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kI2}, VT_EMPTY, addTriangle},
      {L"Union", 10, {}, VT_EMPTY, unionShapes},
      {L"ComputeGeomSectionProperties", 11, {}, VT_EMPTY, computeGeomSectionProperties},
      {L"DeleteShape", 12, {kText}, VT_EMPTY, deleteShape},
      {L"FindShape", 13, {kText}, VT_DISPATCH, findShape},
      {L"GetValue", 14, {kI2}, VT_R8, ILorimantRows::GetValue},
      {L"GroupAdd", 15, {kText, kText, kBool}, VT_EMPTY, groupAdd},
      {L"GroupDelete", 16, {kText}, VT_EMPTY, groupDelete},
      {L"GroupRemove", 17, {kText, kText}, VT_EMPTY, groupRemove},
      {L"MirrorShape", 18, {kText, kR8, kR8, kR8, kR8}, VT_EMPTY, mirrorShape},
      {L"Shapes", 19, {}, VT_DISPATCH, shapes},
      {L"Show", 20, {}, VT_EMPTY, ILorimantRows::Show},
      {L"RotateAll", 21, {kR8, kR8, kR8}, VT_EMPTY, rotateAll},
      {L"RotateDuplicateShape", 22, {kText, kText, kR8, kR8, kR8}, VT_EMPTY, rotateDuplicateShape},
      {L"RotateShape", 23, {kText, kR8, kR8, kR8}, VT_EMPTY, rotateShape},
      {L"TranslateAll", 24, {kR8, kR8}, VT_EMPTY, translateAll},
      {L"TranslateDuplicateShape", 25, {kText, kText, kR8, kR8}, VT_EMPTY, translateDuplicateShape},
      {L"TranslateShape", 26, {kText, kR8, kR8}, VT_EMPTY, translateShape},
      {L"FileOpen", 27, {kText}, VT_EMPTY, ILorimantRows::FileOpen},
      {L"FileSave", 28, {kText}, VT_EMPTY, ILorimantRows::FileSave},
      {L"ClearAll", 29, {}, VT_EMPTY, clearAll},
      {L"CreateSubSection", 30, {kText, kText}, VT_EMPTY, createSubSection},
      {L"GroupCurrent", 31, {}, VT_BSTR, getGroupCurrent, putGroupCurrent},
      {L"AddSectorChord", 32, {kText, kText, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kI2}, VT_EMPTY, addSectorChord},
      {L"GroupMirrorDuplicate", 33, {kText, kText, kR8, kR8, kR8, kR8}, VT_EMPTY, groupMirrorDuplicate},
      {L"AddExtrudedT",
       34,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddExtrudedT>},
      {L"AddExtrudedL",
       35,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddExtrudedL>},
      {L"AddFormedL",
       36,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddFormedL>},
      {L"SelectShape", 37, {kText}, VT_EMPTY, selectShape},
      {L"DeleteSelected", 38, {}, VT_EMPTY, deleteSelected},
      {L"MirrorDuplicate", 39, {kText, kText, kR8, kR8, kR8, kR8}, VT_EMPTY, mirrorDuplicate},
      {L"ClearSelection", 40, {}, VT_EMPTY, clearPicks},
      {L"Undo", 41, {}, VT_EMPTY, ILorimantRows::Undo},
      {L"Redo", 42, {}, VT_EMPTY, ILorimantRows::Redo},
      {L"BreakUnion", 43, {}, VT_EMPTY, breakUnion},
      {L"DeleteSubSectionAndChildShapes", 44, {kText}, VT_EMPTY, deleteSubSectionAndChildShapes},
      {L"AddIBeam",
       45,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8,
        kR8,   kR8,   kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddIBeam>},
      {L"AddExtrudedZ",
       46,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddExtrudedZ>},
      {L"AddExtrudedC",
       47,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddExtrudedC>},
      {L"AddExtrudedJ",
       50,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddExtrudedJ>},
      {L"AddFormedC",
       48,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddFormedC>},
      {L"AddFormedZ",
       49,
       {kText, kText, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kR8, kI2, kI2, kR8, kR8, kR8},
       VT_EMPTY,
       profileBuilder<ILorimant::AddFormedZ>},
      {L"ApplyMaterialToSelected", 51, {kText, kText}, VT_EMPTY, applyMaterialToSelected},
      {L"ApplyMaterialToAll", 52, {kText, kText}, VT_EMPTY, applyMaterialToAll},
      {L"CreateDatabase", 53, {kText}, VT_EMPTY, createDatabase},
      {L"AddMaterialDef",
       54,
       {kText, kText, kText, kText, kText, kText, kText, kText, kBool, kR8, kR8, kR8, kR8, kR8, kR8, kR8,
        kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8, kR8, kR8, kR8, kR8, kR8, kR8,
        kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       addMaterialDef},
      {L"EditMaterial",
       55,
       {kText, kText, kText, kText, kText, kText, kText, kText, kBool, kR8, kR8, kR8, kR8, kR8, kR8, kR8,
        kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8, kR8, kR8, kR8, kR8, kR8, kR8,
        kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8,   kR8, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       editMaterial},
      {L"DeleteMaterial", 56, {kText}, VT_EMPTY, deleteMaterial},
      {L"ConnectDatabase", 57, {kText}, VT_EMPTY, connectDatabase},
      {L"AddMaterial", 58, {}, VT_DISPATCH, addMaterial},
      {L"FetchMaterial", 59, {kText}, VT_DISPATCH, fetchMaterial},
      {L"DeleteAllMaterials", 60, {}, VT_EMPTY, deleteAllMaterials},
      {L"MaterialExists", 61, {kText}, VT_I2, materialExists},
      {L"DeleteMeshes", 63, {}, VT_EMPTY, ILorimantRows::DeleteMeshes},
      {L"SetMaterialOnSubSection", 64, {kText, kText}, VT_EMPTY, setMaterialOnSubSection},
      {L"ExtremeValues", 65, {kI2, kRef, kRef}, VT_EMPTY, ILorimantRows::ExtremeValues},
      {L"PlotResult", 66, {kI2}, VT_EMPTY, ILorimantRows::PlotResult},
      {L"GetValueAtLocation", 67, {kI2, kR8, kR8}, VT_R8, ILorimantRows::GetValueAtLocation},
      {L"CreateFatSectionLoad",
       68,
       {kText, kR8, kR8, kR8, kR8, kR8, kR8},
       VT_EMPTY,
       ILorimantRows::CreateFatSectionLoad},
      {L"DeleteLoad", 69, {kText}, VT_EMPTY, ILorimantRows::DeleteLoad},
      {L"SetCurrentLoad", 70, {kText}, VT_EMPTY, ILorimantRows::SetCurrentLoad},
      {L"CreateWeld", 71, {kR8, kR8, kR8, kR8}, VT_EMPTY, ILorimantRows::CreateWeld},
      {L"DeleteWelds", 72, {}, VT_EMPTY, ILorimantRows::DeleteWelds},
      {L"ExecuteWelds", 73, {}, VT_EMPTY, ILorimantRows::ExecuteWelds},
      {L"DeleteSubSection", 74, {kText}, VT_EMPTY, deleteSubSection},
      {L"ChangeSubSectionParent", 75, {kText, kText}, VT_EMPTY, changeSubSectionParent},
      {L"ChangeShapeParent", 76, {kText, kText}, VT_EMPTY, changeShapeParent},
      {L"RenameShape", 77, {kText, kText}, VT_EMPTY, renameShape},
      {L"ApplyUnrestrainedBendingForces",
       78,
       {kText, kText, kR8, kR8, kR8, kI4},
       VT_EMPTY,
       ILorimantRows::ApplyUnrestrainedBendingForces},
      {L"ApplyRestrainedBendingForces",
       79,
       {kText, kText, kR8, kR8, kR8, kI4},
       VT_EMPTY,
       ILorimantRows::ApplyRestrainedBendingForces},
      {L"ClearPicks", 80, {}, VT_EMPTY, clearPicks},
      {L"SetCurrentSubSection", 81, {kText}, VT_EMPTY, setCurrentSubSection},
      {L"RenameSubSection", 82, {kText, kText}, VT_EMPTY, renameSubSection},
      {L"BringSubSectionToFront", 83, {kText}, VT_EMPTY, bringSubSectionToFront},
      {L"BendingAnalysisResult", 84, {kText, kI2}, VT_R8, ILorimantRows::BendingAnalysisResult},
      {L"BruhnPlasticBendingAnalysis", 85, {kText, kText, kR8}, VT_EMPTY, ILorimantRows::BruhnPlasticBendingAnalysis},
      {L"AddCriticalPoint", 86, {kText, kR8, kR8, kR8}, VT_EMPTY, ILorimantRows::AddCriticalPoint},
      {L"ClearCriticalPoints", 87, {kText}, VT_EMPTY, ILorimantRows::ClearCriticalPoints},
      {L"ComputeAllSectionProperties", 88, {kText}, VT_EMPTY, ILorimantRows::ComputeAllSectionProperties},
      {L"SetMaterial", 89, {kText, kText, kText}, VT_EMPTY, setMaterial},
      {L"LinePlot", 90, {kR8, kR8, kR8, kR8, kI2}, VT_EMPTY, ILorimantRows::LinePlot},
      {L"GetExtremeValue", 92, {kI2, kRef, kRef, kRef}, VT_EMPTY, ILorimantRows::GetExtremeValue},
      {L"WriteSectionProperties", 93, {kText, kText}, VT_EMPTY, writeSectionProperties},
      {L"ReadSectionProperties", 94, {kText}, VT_EMPTY, readSectionProperties},
      {L"GetFileSectionValue", 95, {kText, kI2}, VT_R8, getFileSectionValue},
      {L"PushSubSectionToBack", 96, {kText}, VT_EMPTY, pushSubSectionToBack},
      {L"MoveSubSectionMeshesToRoot", 97, {}, VT_EMPTY, ILorimantRows::MoveSubSectionMeshesToRoot},
      {L"MeshSubSection", 98, {kText, kI2, kI4, kR8, kR8}, VT_EMPTY, ILorimantRows::MeshSubSection},
      {L"MeshShape", 99, {kText, kI2, kI4, kR8, kR8}, VT_EMPTY, ILorimantRows::MeshShape},
      {L"ChangeSign", 100, {kText, kText}, VT_EMPTY, changeSign},
      {L"AddPoint", 101, {kText, kR8, kR8}, VT_EMPTY, addPoint},
      {L"ApplyMaterialToSubSection", 102, {kText, kText}, VT_EMPTY, applyMaterialToSubSection},
      {L"ApplyMaterialToShape", 103, {kText, kText}, VT_EMPTY, applyMaterialToShape},
      {L"DeleteConstructionPoints", 104, {}, VT_EMPTY, deleteConstructionPoints},
      {L"ApplyMaterial", 105, {kText, kText}, VT_EMPTY, applyMaterial},
      {L"ComputeCozzonePlasticMomentsGivenFo",
       107,
       {kR8, kR8},
       VT_EMPTY,
       ILorimantRows::ComputeCozzonePlasticMomentsGivenFo},
      {L"BendingBoxForce", 108, {kR8, kR8, kR8, kR8}, VT_R8, ILorimantRows::BendingBoxForce},
      {L"BendingBoxQ", 109, {kR8, kR8, kR8, kR8}, VT_R8, ILorimantRows::BendingBoxQ},
      {L"SetUnitsystem", 110, {kI2}, VT_EMPTY, setUnitsystem},
      {L"ShapeVQIb", 111, {kText, kR8, kR8}, VT_R8, ILorimantRows::ShapeVQIb},
      {L"CozzoneMaxShear", 112, {kR8, kR8, kI2}, VT_R8, ILorimantRows::CozzoneMaxShear},
      {L"ReadIGES", 113, {kText}, VT_EMPTY, ILorimantRows::ReadIGES},
      {L"WriteIGES", 114, {kText}, VT_EMPTY, ILorimantRows::WriteIGES},
      {L"CopyPasteShape", 115, {kText, kText, kText}, VT_EMPTY, copyPasteShape},
      {L"CopyPasteSubSection", 116, {kText, kText, kText}, VT_EMPTY, copyPasteSubSection},
      // Members the program journals that the interface lacked: the view's
      // local size control (shape name, x, y, element size, radius) and the
      // unsymmetric Cozzone solution (neutral-axis y, allowable
      // compressive strain), so that such journals replay.
      {L"AddLocalSizeControl", 117, {kText, kR8, kR8, kR8, kR8}, VT_EMPTY, addLocalSizeControl},
      // The sub-section's unsymmetric Cozzone solution is not built yet.
      {L"ComputeCozzoneUnsymmetricMethod", 118, {kR8, kR8}, VT_EMPTY, computeCozzoneUnsymmetricMethod},
  };
  // DISPIDs 93 to 98 stand a second time; lookups find the first.
  std::vector<DispatchEntry<Doc>> again;
  // Picks the six rows whose DISPIDs are 93 to 98: WriteSectionProperties, ReadSectionProperties,
  // GetFileSectionValue, PushSubSectionToBack, MoveSubSectionMeshesToRoot and MeshSubSection. The
  // copies keep their original order.
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(again),
               [](const DispatchEntry<Doc>& e) { return e.dispid >= 93 && e.dispid <= 98; });
  // Appending after every original row leaves each original where it was, so the table grows by
  // exactly six rows and no earlier row moves.
  rows.insert(rows.end(), again.begin(), again.end());
  // Returned by value; the caller hands it straight to the table's constructor.
  return rows;
}

}  // namespace

// The journal interpreter's DocumentObject and its members-only description objects both take
// their member list from this one table.
const CDispatchTable<CXSectionAnalysisDoc>& ILorimantDispatchTable() {
  // A function-local static: entries() runs on the first call only, and every later call returns
  // the same table.
  static const CDispatchTable<CXSectionAnalysisDoc> table(entries());
  // The reference stays valid for the rest of the program, because the static lives until exit.
  return table;
}
