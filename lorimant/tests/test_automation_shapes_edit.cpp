// The automation methods that edit shapes and sub-sections, the transforms
// of a name, and the arbitrary-shape object, also replayed from a journal.
#include <cmath>
#include <sstream>

#include "lorimant/automation/CArbitraryShape.h"
#include "lorimant/automation/JournalInterpreter.h"
#include "test_automation_objects_support.h"

using namespace automation_test;

namespace {

// Fixture with a sub-section G holding web, a 1 x 3 rectangle at (10, 0) with midpoint (10.5,
// 1.5), and R1, a 4 x 2 rectangle in root with midpoint (2, 1); the worked numbers below start
// from these.
class AutomationShapeEdits : public AutomationObjectsTest {
 protected:
  void SetUp() override {
    AutomationObjectsTest::SetUp();
    group = subSection(root(), L"G");
    web = rectangle(group, L"web", 1, 3, 10, 0);
    r1 = rectangle(root(), L"R1", 4, 2);
  }
  // Keeps only the journal lines containing text, so each test checks just the lines of the method
  // it calls.
  std::vector<std::string> linesWith(const char* text) {
    std::vector<std::string> out;
    for (const std::string& l : journalLines())
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  // Looks the name up model-wide and reads its midpoint; the name must exist.
  Point<double> mid(const wchar_t* name) {
    Point<double> p;
    doc->model()->findShape(name)->midPt(&p);
    return p;
  }
  CSubSection* group = nullptr;
  CShapeAnalysis* web = nullptr;
  CShapeAnalysis* r1 = nullptr;
};

}  // namespace

TEST_F(AutomationShapeEdits, GroupDeleteRefusesTheCurrentAndRoot) {
  // Root is refused while current, and G is refused once made current; both give code 1001 with
  // the same text.
  for (const wchar_t* name : {L"root", L"G"}) {
    if (CString(name) == L"G") {
      ASSERT_EQ(invoke(L"SetCurrentSubSection", {T(L"G")}), S_OK);
    }
    expectRefused(invoke(L"GroupDelete", {T(name)}), 1001,
                  L"Cannot delete the current group or root group. Change current first");
  }
  // With root current again, deleting G succeeds and takes its shape web with it, while R1 in root
  // survives.
  ASSERT_EQ(invoke(L"SetCurrentSubSection", {T(L"root")}), S_OK);
  ASSERT_EQ(invoke(L"GroupDelete", {T(L"G")}), S_OK);
  EXPECT_EQ(doc->model()->findSubSection(L"G"), nullptr);
  EXPECT_EQ(doc->model()->findShape(L"web"), nullptr);
  EXPECT_NE(doc->model()->findShape(L"R1"), nullptr);
}

TEST_F(AutomationShapeEdits, AGroupHoldingTheRootIsNotDeleted) {
  // G2 heads a tree of its own; the root is moved under it, and the current
  // sub-section is another group outside both.
  ASSERT_EQ(invoke(L"GroupMirrorDuplicate", {T(L"G"), T(L"G2"), R(0), R(0), R(1), R(0)}), S_OK);
  subSection(root(), L"E");
  ASSERT_EQ(invoke(L"GroupMirrorDuplicate", {T(L"E"), T(L"G3"), R(0), R(0), R(1), R(0)}), S_OK);
  ASSERT_EQ(invoke(L"ChangeSubSectionParent", {T(L"root"), T(L"G2")}), S_OK);
  ASSERT_EQ(invoke(L"SetCurrentSubSection", {T(L"G3")}), S_OK);
  // Both delete methods refuse G2 with the text used for the root group, and nothing under it is
  // lost.
  for (const wchar_t* method : {L"GroupDelete", L"DeleteSubSection"})
    expectRefused(invoke(method, {T(L"G2")}), 1001,
                  L"Cannot delete the current group or root group. Change current first");
  EXPECT_NE(doc->model()->rootSubSection(), nullptr);
  EXPECT_EQ(doc->model()->findShape(L"web"), web);
}

TEST_F(AutomationShapeEdits, DeleteShapeJournalsOnlyForASubSection) {
  // Deleting a plain shape writes no journal line.
  ASSERT_EQ(invoke(L"DeleteShape", {T(L"R1")}), S_OK);
  EXPECT_EQ(doc->model()->findShape(L"R1"), nullptr);
  EXPECT_TRUE(linesWith("DeleteShape").empty());
  // Given a sub-section name, DeleteShape removes G with web and journals exactly one line.
  ASSERT_EQ(invoke(L"DeleteShape", {T(L"G")}), S_OK);
  EXPECT_EQ(doc->model()->findSubSection(L"G"), nullptr);
  EXPECT_EQ(doc->model()->findShape(L"web"), nullptr);
  // One line replays the deletion; the document's own line is held back.
  EXPECT_EQ(linesWith("xscn.Delete"), std::vector<std::string>{"xscn.DeleteShape \"G\""});
}

TEST_F(AutomationShapeEdits, SetCurrentSubSectionWithAnUnknownNameKeepsThePreviousOne) {
  ASSERT_EQ(invoke(L"SetCurrentSubSection", {T(L"G")}), S_OK);
  // The refused name leaves the current sub-section at G.
  expectRefused(invoke(L"SetCurrentSubSection", {T(L"nowhere")}), 1, L"SubSection not found.");
  EXPECT_EQ(doc->model()->currentName, L"G");
}

TEST_F(AutomationShapeEdits, MirrorShapeTakesTheNormalOfTheMirrorLine) {
  // The line through the origin with normal (1, 0) is the y axis: x -> -x.
  ASSERT_EQ(invoke(L"MirrorShape", {T(L"R1"), R(0), R(0), R(1), R(0)}), S_OK);
  EXPECT_NEAR(mid(L"R1").x, -2.0, 1e-9);
  EXPECT_NEAR(mid(L"R1").y, 1.0, 1e-9);
  EXPECT_NEAR(r1->area(), 8.0, 1e-9);
  // A sub-section name mirrors every shape of it.
  ASSERT_EQ(invoke(L"MirrorShape", {T(L"G"), R(0), R(0), R(0), R(1)}), S_OK);
  EXPECT_NEAR(mid(L"web").x, 10.5, 1e-9);
  EXPECT_NEAR(mid(L"web").y, -1.5, 1e-9);
}

TEST_F(AutomationShapeEdits, TransformsOfANameMoveTheShapeOrTheSubSection) {
  // R1's midpoint (2, 1) moves by (1, -1) to (3, 0).
  ASSERT_EQ(invoke(L"TranslateShape", {T(L"R1"), R(1), R(-1)}), S_OK);
  EXPECT_NEAR(mid(L"R1").x, 3.0, 1e-9);
  EXPECT_NEAR(mid(L"R1").y, 0.0, 1e-9);
  // Rotation is about (10, 0) by 90 degrees counterclockwise: web's midpoint offset (0.5, 1.5)
  // turns to (-1.5, 0.5), giving (8.5, 0.5).
  ASSERT_EQ(invoke(L"RotateShape", {T(L"G"), R(10), R(0), R(90)}), S_OK);
  EXPECT_NEAR(mid(L"web").x, 10 - 1.5, 1e-9);
  EXPECT_NEAR(mid(L"web").y, 0.5, 1e-9);
}

TEST_F(AutomationShapeEdits, WholeSubSectionTransformsJournalOneLineEach) {
  // Every shape moves by (1, 2): R1 (2, 1) -> (3, 3) and web (10.5, 1.5) -> (11.5, 3.5).
  ASSERT_EQ(invoke(L"TranslateAll", {R(1), R(2)}), S_OK);
  EXPECT_NEAR(mid(L"R1").x, 3.0, 1e-9);
  EXPECT_NEAR(mid(L"web").y, 3.5, 1e-9);
  // Half a turn about the origin sends R1's (3, 3) to (-3, -3).
  ASSERT_EQ(invoke(L"RotateAll", {R(0), R(0), R(180)}), S_OK);
  EXPECT_NEAR(mid(L"R1").x, -3.0, 1e-9);
  EXPECT_NEAR(mid(L"R1").y, -3.0, 1e-9);
  EXPECT_EQ(linesWith("All "), (std::vector<std::string>{"xscn.TranslateAll 1,2", "xscn.RotateAll 0,0,180"}));
}

// Coordinates beyond 1e50 are refused as the builders refuse them, before
// any shape moves or any line is journalled: an outline moved that far has
// no area left to compute.
TEST_F(AutomationShapeEdits, TransformsRefuseAbsurdCoordinatesAndChangeNothing) {
  const Point<double> before = mid(L"R1"), webBefore = mid(L"web");
  const std::size_t journalled = journalLines().size();
  // Each method is tried once with a coordinate past the limit; a normal component of 1e300 counts
  // too, in MirrorShape and GroupMirrorDuplicate.
  const std::vector<std::pair<const wchar_t*, std::vector<COleVariant>>> calls = {
      {L"TranslateShape", {T(L"R1"), R(1e300), R(0)}},
      {L"TranslateShape", {T(L"G"), R(0), R(-1e51)}},
      {L"TranslateAll", {R(0), R(1e300)}},
      {L"RotateAll", {R(1e300), R(0), R(30)}},
      {L"RotateShape", {T(L"R1"), R(0), R(-1e300), R(30)}},
      {L"MirrorShape", {T(L"R1"), R(1e300), R(0), R(1), R(0)}},
      {L"MirrorShape", {T(L"R1"), R(0), R(0), R(1e300), R(0)}},
      {L"MirrorDuplicate", {T(L"R1"), T(L"c"), R(0), R(1e300), R(1), R(0)}},
      {L"RotateDuplicateShape", {T(L"R1"), T(L"c"), R(1e300), R(0), R(30)}},
      {L"TranslateDuplicateShape", {T(L"R1"), T(L"c"), R(1e300), R(0)}},
      {L"GroupMirrorDuplicate", {T(L"G"), T(L"G9"), R(0), R(0), R(1e300), R(1)}},
  };
  for (const auto& [name, args] : calls) {
    ASSERT_EQ(invoke(name, args), DISP_E_EXCEPTION) << CString(name).ToUtf8();
    EXPECT_EQ(excep.wCode, 1);
    const std::string text = CString(excep.bstrDescription).ToUtf8();
    // rfind from position 0 is a starts-with test; the text after the opening parenthesis is not
    // compared.
    EXPECT_EQ(text.rfind("Lengths and coordinates must lie between -1e+50 and 1e+50 (", 0), 0u)
        << CString(name).ToUtf8() << ": " << text;
  }
  // Midpoints compare exactly: a refused call must not move a shape even by rounding.
  EXPECT_EQ(mid(L"R1"), before);
  EXPECT_EQ(mid(L"web"), webBefore);
  EXPECT_EQ(doc->model()->findShape(L"c"), nullptr);
  EXPECT_EQ(journalLines().size(), journalled);
  // The limit itself is a coordinate like any other.
  ASSERT_EQ(invoke(L"TranslateShape", {T(L"R1"), R(1e50), R(0)}), S_OK);
  ASSERT_EQ(invoke(L"TranslateShape", {T(L"R1"), R(-1e50), R(0)}), S_OK);
}

TEST_F(AutomationShapeEdits, UnknownNamesAreRefusedAndChangeNothing) {
  const Point<double> before = mid(L"R1");
  const int shapes = doc->model()->shapes.GetCount();
  // For ChangeSign the first name is the parent sub-section and the second the shape; each
  // position gets an unknown name in turn, and likewise for GroupAdd.
  const std::vector<std::pair<const wchar_t*, std::vector<COleVariant>>> calls = {
      {L"MirrorShape", {T(L"zz"), R(0), R(0), R(1), R(0)}},
      {L"RotateShape", {T(L"zz"), R(0), R(0), R(90)}},
      {L"TranslateShape", {T(L"zz"), R(1), R(1)}},
      {L"MirrorDuplicate", {T(L"zz"), T(L"c"), R(0), R(0), R(1), R(0)}},
      {L"ChangeSign", {T(L"zz"), T(L"R1")}},
      {L"ChangeSign", {T(L"root"), T(L"zz")}},
      {L"AddPoint", {T(L"zz"), R(1), R(1)}},
      {L"GroupAdd", {T(L"zz"), T(L"R1"), COleVariant::FromBool(true)}},
      {L"GroupAdd", {T(L"G"), T(L"zz"), COleVariant::FromBool(true)}},
      {L"GroupRemove", {T(L"zz"), T(L"R1")}},
      {L"DeleteShape", {T(L"zz")}},
      {L"SelectShape", {T(L"zz")}},
      {L"GroupMirrorDuplicate", {T(L"zz"), T(L"G9"), R(0), R(0), R(1), R(0)}},
  };
  // All these unknown names are refused with code 1.
  for (const auto& [name, args] : calls) {
    EXPECT_EQ(invoke(name, args), DISP_E_EXCEPTION) << name;
    EXPECT_EQ(excep.wCode, 1) << name;
  }
  // None of the calls created, moved, flipped or regrouped anything: G9 is absent, R1 stays solid
  // in root.
  EXPECT_EQ(doc->model()->shapes.GetCount(), shapes);
  EXPECT_EQ(doc->model()->findSubSection(L"G9"), nullptr);
  EXPECT_NEAR(mid(L"R1").x, before.x, 1e-12);
  EXPECT_FALSE(r1->isNegative());
  EXPECT_EQ(group->findShape(L"R1"), nullptr);
}

TEST_F(AutomationShapeEdits, RotateDuplicateOfAGroupNamesItsCopiesRotated) {
  // A group source takes no new name: its copy is filed under root as G_Rotated, and the given
  // name is not used; its area is web's 1 x 3 = 3.
  ASSERT_EQ(invoke(L"RotateDuplicateShape", {T(L"G"), T(L"ignored"), R(0), R(0), R(90)}), S_OK);
  CShapeAnalysis* copy = root()->findShape(L"G_Rotated");
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->area(), 3.0, 1e-9);
  EXPECT_EQ(doc->model()->findShape(L"ignored"), nullptr);
  // A shape of the current sub-section is copied under the new name.
  ASSERT_EQ(invoke(L"RotateDuplicateShape", {T(L"R1"), T(L"R2"), R(0), R(0), R(180)}), S_OK);
  ASSERT_NE(root()->findShape(L"R2"), nullptr);
  EXPECT_NEAR(mid(L"R2").x, -2.0, 1e-9);
  // An unknown source here gives code 1001, where TranslateDuplicateShape below gives code 1.
  expectRefused(invoke(L"RotateDuplicateShape", {T(L"zz"), T(L"n"), R(0), R(0), R(90)}), 1001, L"Object doesn't exist");
}

TEST_F(AutomationShapeEdits, DuplicatesOfAShapeAreCopiesUnderTheNewName) {
  const Point<double> r1 = mid(L"R1");
  // The mirror line through the origin with normal (1, 0) maps x to -x; the
  // original stays where it was (a replayed MirrorDuplicate line makes the copy).
  ASSERT_EQ(invoke(L"MirrorDuplicate", {T(L"R1"), T(L"M1"), R(0), R(0), R(1), R(0)}), S_OK);
  ASSERT_NE(doc->model()->findShape(L"M1"), nullptr);
  EXPECT_NEAR(mid(L"M1").x, -r1.x, 1e-9);
  EXPECT_NEAR(mid(L"R1").x, r1.x, 1e-12);
  // The copy's midpoint is R1's (2, 1) plus (1, 2), i.e. (3, 3), while R1 stays put.
  ASSERT_EQ(invoke(L"TranslateDuplicateShape", {T(L"R1"), T(L"T1"), R(1), R(2)}), S_OK);
  ASSERT_NE(root()->findShape(L"T1"), nullptr);
  EXPECT_NEAR(mid(L"T1").x, r1.x + 1, 1e-9);
  EXPECT_NEAR(mid(L"T1").y, r1.y + 2, 1e-9);
  EXPECT_NEAR(mid(L"R1").y, r1.y, 1e-12);
  // A name already taken by an earlier copy is refused with code 2 for both duplicate methods.
  expectRefused(invoke(L"TranslateDuplicateShape", {T(L"R1"), T(L"T1"), R(1), R(2)}), 2,
                L"Object with that name already exists.");
  expectRefused(invoke(L"MirrorDuplicate", {T(L"R1"), T(L"M1"), R(0), R(0), R(1), R(0)}), 2,
                L"Object with that name already exists.");
  expectRefused(invoke(L"TranslateDuplicateShape", {T(L"zz"), T(L"T2"), R(1), R(2)}), 1, L"Object doesn't exist");
}

TEST_F(AutomationShapeEdits, GroupMirrorDuplicateJournalsEachCopyAsAMirrorDuplicate) {
  // Each shape's copy is named source name, underscore, new group name; web's midpoint x of 10.5
  // mirrors to -10.5.
  ASSERT_EQ(invoke(L"GroupMirrorDuplicate", {T(L"G"), T(L"G2"), R(0), R(0), R(1), R(0)}), S_OK);
  CShapeAnalysis* copy = doc->model()->findShape(L"web_G2");
  ASSERT_NE(copy, nullptr);
  // The copy is found both under root's lookup and under G2.
  EXPECT_EQ(root()->findShape(L"web_G2"), copy);
  const CSubSection* g2 = doc->model()->findSubSection(L"G2");
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(g2->findShape(L"web_G2"), copy);
  EXPECT_NEAR(mid(L"web_G2").x, -10.5, 1e-9);
  // The group copy is journalled as one MirrorDuplicate line per shape, not as a
  // GroupMirrorDuplicate line.
  EXPECT_EQ(linesWith("MirrorDuplicate"), std::vector<std::string>{"xscn.MirrorDuplicate \"web\",\"web_G2\",0,0,1,0"});
  // An empty source gives an empty group and no line.
  subSection(root(), L"E");
  // An empty source still creates G3 but adds no line, so the count stays at 1.
  ASSERT_EQ(invoke(L"GroupMirrorDuplicate", {T(L"E"), T(L"G3"), R(0), R(0), R(1), R(0)}), S_OK);
  EXPECT_NE(doc->model()->findSubSection(L"G3"), nullptr);
  EXPECT_EQ(linesWith("MirrorDuplicate").size(), 1u);
}

TEST_F(AutomationShapeEdits, CreateSubSectionJournalsAndRefusesAMissingParent) {
  // The first argument is the new name and the second its parent.
  ASSERT_EQ(invoke(L"CreateSubSection", {T(L"S1"), T(L"G")}), S_OK);
  const CSubSection* s1 = doc->model()->findSubSection(L"S1");
  ASSERT_NE(s1, nullptr);
  EXPECT_EQ(s1->parent(), group);
  EXPECT_EQ(linesWith("CreateSubSection"), std::vector<std::string>{"xscn.CreateSubSection \"S1\",\"G\""});
  expectRefused(invoke(L"CreateSubSection", {T(L"S2"), T(L"nowhere")}), 1, L"Parent does not exist: nowhere");
  // A second S1 is refused even under another parent, and no line is written for it, leaving one
  // CreateSubSection line.
  EXPECT_EQ(invoke(L"CreateSubSection", {T(L"S1"), T(L"root")}), DISP_E_EXCEPTION);
  EXPECT_EQ(linesWith("CreateSubSection").size(), 1u);
}

TEST_F(AutomationShapeEdits, ChangeSignGroupAddAndRename) {
  // ChangeSign takes the parent first, then the shape, and makes R1 a hole.
  ASSERT_EQ(invoke(L"ChangeSign", {T(L"root"), T(L"R1")}), S_OK);
  EXPECT_TRUE(r1->isNegative());
  // GroupAdd moves R1 from root into G rather than copying it: the same object now sits in G
  // alone.
  ASSERT_EQ(invoke(L"GroupAdd", {T(L"G"), T(L"R1"), COleVariant::FromBool(true)}), S_OK);
  EXPECT_EQ(group->findShape(L"R1"), r1);
  EXPECT_EQ(root()->findShape(L"R1"), nullptr);
  // Renaming keeps the same shape object under its new name.
  ASSERT_EQ(invoke(L"RenameShape", {T(L"R1"), T(L"R9")}), S_OK);
  EXPECT_EQ(doc->model()->findShape(L"R9"), r1);
  ASSERT_EQ(invoke(L"AddPoint", {T(L"G"), R(7), R(8)}), S_OK);
}

TEST_F(AutomationShapeEdits, CopiesAndTheTree) {
  // A sub-section of two shapes cannot be copied.
  rectangle(group, L"flange", 1, 1, 20, 0);
  expectRefused(invoke(L"CopyPasteSubSection", {T(L"root"), T(L"G"), T(L"G copy")}), 1,
                L"Subsection may have only one shape assocated with it");
  EXPECT_EQ(doc->model()->findSubSection(L"G copy"), nullptr);
  // One shape: the copy and its shape take the new name.
  CSubSection* single = subSection(root(), L"One");
  rectangle(single, L"only", 2, 2, 30, 0);
  // Arguments run new parent, source, new name: Two goes under G, and its one shape takes the name
  // Two with the source's 2 x 2 = 4 area.
  ASSERT_EQ(invoke(L"CopyPasteSubSection", {T(L"G"), T(L"One"), T(L"Two")}), S_OK);
  const CSubSection* two = doc->model()->findSubSection(L"Two");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->parent(), group);
  ASSERT_NE(doc->model()->findShape(L"Two"), nullptr);
  EXPECT_NEAR(doc->model()->findShape(L"Two")->area(), 4.0, 1e-9);

  expectRefused(invoke(L"CopyPasteShape", {T(L"G"), T(L"zz"), T(L"c")}), 1, L"Shape object could not be found");
  // The copy goes into G while the original R1 stays in root.
  ASSERT_EQ(invoke(L"CopyPasteShape", {T(L"G"), T(L"R1"), T(L"R1 copy")}), S_OK);
  EXPECT_NE(group->findShape(L"R1 copy"), nullptr);
  EXPECT_EQ(root()->findShape(L"R1"), r1);

  // A sub-section under its own descendant would leave the tree.
  EXPECT_EQ(invoke(L"ChangeSubSectionParent", {T(L"G"), T(L"Two")}), DISP_E_EXCEPTION);
  EXPECT_EQ(group->parent(), root());
  ASSERT_EQ(invoke(L"ChangeSubSectionParent", {T(L"One"), T(L"G")}), S_OK);
  EXPECT_EQ(single->parent(), group);
  // ChangeShapeParent moves R1 out of root into One.
  ASSERT_EQ(invoke(L"ChangeShapeParent", {T(L"R1"), T(L"One")}), S_OK);
  EXPECT_EQ(r1->subSection(), single);
  EXPECT_EQ(root()->findShape(L"R1"), nullptr);

  // AddPoint adds a construction point to the named sub-section, which DeleteConstructionPoints
  // then clears.
  ASSERT_EQ(invoke(L"AddPoint", {T(L"root"), R(7), R(8)}), S_OK);
  ASSERT_FALSE(root()->constructionPoints.empty());
  ASSERT_EQ(invoke(L"DeleteConstructionPoints", {}), S_OK);
  EXPECT_TRUE(root()->constructionPoints.empty());
}

// ---- the arbitrary-shape object ----

TEST_F(AutomationShapeEdits, PolygonBlockReplaysIntoAClosedTriangleAndIsJournalled) {
  // A three-point outline (0,0), (3,0), (0,2) is a right triangle of area 3 x 2 / 2 = 3.
  std::istringstream macro(
      "Dim polygon As Quenholt.ArbitraryShape\r\n"
      "Set polygon = xscn.AddArbitraryShape ( \"P1\",1)\r\n"
      "polygon.AddPoint 0,0\r\n"
      "polygon.AddPoint 3,0\r\n"
      "polygon.AddPoint 0,2\r\n"
      "polygon.LinearFit \"root\"\r\n"
      "Set polygon = Nothing\r\n");
  std::ostringstream out;
  // The interpreter runs each macro line against the document's automation object, writing its
  // output to out.
  JournalInterpreter interpreter(DocumentAutomationObject(*doc), out);
  const JournalRunResult r = interpreter.Run(macro);
  ASSERT_TRUE(r.ok) << r.lineNumber << ": " << r.line << ": " << r.description;
  CShapeAnalysis* p1 = root()->findShape(L"P1");
  ASSERT_NE(p1, nullptr);
  EXPECT_NEAR(p1->area(), 3.0, 1e-9);
  EXPECT_FALSE(p1->isNegative());
  const std::vector<std::string> expected = {"Dim polygon As Quenholt.ArbitraryShape",
                                             "Set polygon = xscn.AddArbitraryShape ( \"P1\",1)",
                                             "polygon.AddPoint 0,0",
                                             "polygon.AddPoint 3,0",
                                             "polygon.AddPoint 0,2",
                                             "polygon.AddPoint 0,0",
                                             "polygon.LinearFit \"root\"",
                                             "Set polygon = Nothing"};
  // The journal repeats the macro but closes the outline: the first point (0, 0) is journalled
  // again before LinearFit.
  EXPECT_EQ(linesWith("olygon"), expected);
}

TEST_F(AutomationShapeEdits, ArbitraryShapeSignsAndRefusals) {
  // Returns the shape object the call hands back through the result variant.
  auto shapeObject = [&](const wchar_t* name, int sign) {
    COleVariant v;
    EXPECT_EQ(invoke(L"AddArbitraryShape", {T(name), COleVariant(static_cast<SHORT>(sign))}, &v), S_OK) << name;
    return v.GetObject<CArbitraryShape>();
  };
  // Dispatches a fit method by name on the shape object, with the parent sub-section as its one
  // argument.
  auto fit = [&](CArbitraryShape& s, const wchar_t* how, const wchar_t* parent) {
    return call(ArbitraryShapeDispatchTable(), s, how, DISPATCH_METHOD, {T(parent)});
  };
  // A name already held by a shape is refused with code 2 before any object is made.
  expectRefused(invoke(L"AddArbitraryShape", {T(L"R1"), COleVariant(static_cast<SHORT>(1))}), 2,
                L"Object with that name already exists.");
  auto hole = shapeObject(L"H", 0);
  ASSERT_NE(hole, nullptr);
  hole->AddPoint(20, 0);
  hole->AddPoint(21, 0);
  // Two points are too few; the refusal leaves the object usable for more points.
  expectRefused(fit(*hole, L"LinearFit", L"root"), 1, L"An arbitrary shape needs at least three points.");
  hole->AddPoint(21, 1);
  expectRefused(fit(*hole, L"LinearFit", L"nowhere"), 1, L"Parent does not exist: nowhere");
  // Neither refused fit created the shape.
  EXPECT_EQ(doc->model()->findShape(L"H"), nullptr);
  ASSERT_EQ(fit(*hole, L"LinearFit", L"root"), S_OK);
  EXPECT_TRUE(doc->model()->findShape(L"H")->isNegative());
  // Sign 0 makes a hole; the triangle (20,0), (21,0), (21,1) has area 0.5, so -0.5.
  EXPECT_NEAR(doc->model()->findShape(L"H")->area(), -0.5, 1e-9);
  // A second fit of the same name is refused.
  EXPECT_EQ(fit(*hole, L"LinearFit", L"root"), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 2);

  const std::size_t journalled = journalLines().size();
  auto spline = shapeObject(L"S", 1);
  // The angle runs 0, 0.5, ..., 6.0: thirteen points on a unit circle centred at (30, 0).
  for (double a = 0; a < 6.28; a += 0.5) spline->AddPoint(30 + std::cos(a), std::sin(a));
  ASSERT_EQ(fit(*spline, L"SplineFit", L"G"), S_OK);
  CShapeAnalysis* s = doc->model()->findShape(L"S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->subSection(), group);
  EXPECT_EQ(group->findShape(L"S"), s);
  EXPECT_EQ(root()->findShape(L"S"), nullptr);
  // The fitted curve encloses more than 3, close to the unit circle's pi.
  EXPECT_GT(s->area(), 3.0);
  // Creating and fitting this shape through these calls adds no journal line.
  EXPECT_EQ(journalLines().size(), journalled);
}
