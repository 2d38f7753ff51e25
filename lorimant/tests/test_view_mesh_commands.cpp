// The section view's mesh, weld and material commands run as the window
// runs them (RunCommand) on a real document with a material database of
// the test's own: their refusals, the model they leave, their journal lines
// and the replay of those lines; and the node and element labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/model/CDot.h"
#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CWeld.h"
#include "lorimant/automation/MaterialRecord.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/SectionViewMeshCommands.h"
#include "platform/sqldb/CSQLDatabase.h"
#include "test_journal_support.h"

using journal_test::JournalSessionTest;

namespace mesh_commands_test {

namespace MC = SectionCommand;

// Fixture for the mesh, weld and material command tests: it builds a material database of three
// metals in the session's folder, points the model at it and keeps every set-up line in script_,
// so that replay() can rebuild the same section in a second document and compare it with this one.
class MeshCommands : public JournalSessionTest {
 protected:
  // The base SetUp runs first because root_, doc, model() and host all come from it.
  void SetUp() override {
    JournalSessionTest::SetUp();
    database = root_ / "materials.sqldb";
    // The file is created, given its metal and controls tables and filled here. It is closed again
    // before the model is pointed at it, since the commands reach it only through
    // materialDatabasePath.
    CSQLDatabase db(database.wstring());
    db.createDatabase(database.wstring());
    db.createMetalTable();
    db.createControlsTable();
    // Two metals share one unit system and S235 has another. The test of a selected shape relies
    // on S235 being refused for its units, while the other two are accepted.
    const struct {
      const wchar_t* name;
      const wchar_t* units;
      double E;
    } metals[] = {
        {L"Steel Default", L"USCSin", 29e6}, {L"Aluminum Default", L"USCSin", 10.5e6}, {L"S235", L"SIcm", 2.1e7}};
    for (const auto& m : metals) {
      MaterialRecord record;
      record.metal.name = m.name;
      record.metal.units = m.units;
      record.metal.E(m.E);
      // A failed write returns from SetUp at once, so no test body runs on a half-filled database.
      ASSERT_TRUE(record.write(db, false));
    }
    db.close();
    model()->materialDatabasePath = CString(database.wstring().c_str());
    // replay() gives the second document the same unit system before running any lines, so both
    // documents read the same materials alike.
    doc->setUnitSystem(1);
    // The expected mesh lines below, with TRIANGLE_3NODES,100,0.001,1, are what these defaults
    // produce. A test that needs a cancelled dialog resets this answer.
    host.meshAnswer = MeshParameters{};  // the dialog's defaults, confirmed
  }

  // Runs set-up lines on the document and keeps them for the replay.
  void script(const std::string& lines) {
    // A line that fails stops the helper before it is kept. script_ therefore holds only lines
    // that ran, and the replay never repeats a failure.
    const JournalRunResult r = run(*doc, lines);
    ASSERT_TRUE(r.ok) << r.line << ": " << r.description;
    script_ += lines;
    // The rebuild makes display records for the new shapes; without it pick() would find no record
    // for them.
    view->RebuildAndRedraw();
  }
  // Gives nullptr for a name the model lacks; the undo test relies on this after a shape is
  // removed.
  CShapeAnalysis* shape(const wchar_t* name) const { return model()->findShape(CString(name)); }
  // Asserting on the record makes a test fail here, at the pick, when the shape is not shown,
  // rather than later when the command runs.
  void pick(const CShapeAnalysis* s) { ASSERT_NE(PickRecordOf(*view, s), nullptr); }
  // Picks the dot (vertex or construction point) at (x, y) of the root.
  void pickDot(double x, double y) {
    // Brought up to date first: a rebuild makes the vertex dots anew.
    view->updateDisplayLists();
    // Vertex dots come before construction points. So where a vertex and a construction point
    // share a location, the vertex is the one picked.
    std::vector<CDot*> all(root()->dots.begin(), root()->dots.end());
    all.insert(all.end(), root()->constructionPoints.begin(), root()->constructionPoints.end());
    for (CDot* d : all)
      if (std::fabs(d->location.x - x) < 1e-12 && std::fabs(d->location.y - y) < 1e-12) {
        ASSERT_NE(PickRecordOf(*view, d), nullptr);
        return;
      }
    // Reached only when no dot matched; the test fails rather than running a command with nothing
    // picked.
    FAIL() << "no dot at " << x << "," << y;
  }
  // The journal lines that start with prefix.
  std::vector<std::string> journalled(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : journalLines(*doc))
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  void clearMessages() {
    host.messages.clear();
    host.captions.clear();
  }
  // A fresh document on the same database that replays the set-up and
  // then the journal lines starting with one of prefixes.
  std::unique_ptr<CXSectionAnalysisDoc> replay(const std::vector<std::string>& prefixes) {
    // Lines are appended prefix by prefix, each group in journal order. With several prefixes, the
    // replay order follows the prefixes, not the original interleaving.
    std::string macro = script_;
    for (const std::string& p : prefixes)
      for (const std::string& l : journalled(p)) macro += l + "\n";
    auto other = std::make_unique<CXSectionAnalysisDoc>(&frame);
    // The replay document is hidden, new, and given this fixture's database path and unit system
    // before any line runs, so materials named in the lines can be found.
    other->hidden = true;
    other->OnNewDocument();
    other->model()->materialDatabasePath = CString(database.wstring().c_str());
    other->setUnitSystem(1);
    const JournalRunResult r = run(*other, macro);
    // EXPECT rather than ASSERT, because the helper returns a value. The macro is printed in full
    // so a failing line can be located.
    EXPECT_TRUE(r.ok) << r.line << ": " << r.description << "\n" << macro;
    // Running lines on the other document leaves it current; this makes the fixture's own document
    // current again for the rest of the test.
    doc->MakeCurrent();
    return other;
  }
  // Mesh name -> node count of a sub-section.
  static std::map<std::string, std::size_t> meshNodes(const CSubSection& sub) {
    std::map<std::string, std::size_t> out;
    // Keyed by mesh name, so two meshes with one name would collapse into one entry. The
    // comparison covers names and node counts only, not node positions.
    for (const CMesh* m : sub.meshes) out[m->name.ToUtf8()] = m->nodes.size();
    return out;
  }
  // Shape name -> material name ("" for none) over the whole model.
  static std::map<std::string, std::string> materials(CXSectionAnalysis& model) {
    std::map<std::string, std::string> out;
    // GetNext returns the shape at pos and moves pos on; the walk ends when pos becomes nullptr.
    for (POSITION pos = model.shapes.GetHeadPosition(); pos != nullptr;) {
      const CShapeAnalysis* s = model.shapes.GetNext(pos);
      // A shape without a material maps to an empty string; in the three-rectangle set-up that is
      // how the hole "h" shows.
      out[s->name().ToUtf8()] = s->material() ? s->material()->name.ToUtf8() : "";
    }
    return out;
  }

  std::filesystem::path database;
  std::string script_;
};

// Three unit squares, "a", "h" and "b", at x 0, 3 and 5. They differ only in their last argument,
// and the first test shows "h" to be the negative one.
constexpr const char* kThreeRectangles =
    "xscn.AddRectangle \"root\",\"a\",1,1,0,0,0,1,0,1\n"
    "xscn.AddRectangle \"root\",\"h\",1,1,3,0,0,1,0,0\n"
    "xscn.AddRectangle \"root\",\"b\",1,1,5,0,0,1,0,1\n";
// An extruded L profile. The tests find the sub-section it creates under the name "L1".
constexpr const char* kExtrudedL = "xscn.AddExtrudedL \"root\",\"L1\",10,1,8,1.2,0.5,90,0,2,0,0,0,0\n";

TEST_F(MeshCommands, MeshSelectedStopsAtAHoleAndReplays) {
  script(kThreeRectangles);
  script("xscn.ApplyMaterial \"a\", \"Steel Default\"\nxscn.ApplyMaterial \"b\", \"Steel Default\"\n");
  pick(shape(L"a"));
  pick(shape(L"h"));
  pick(shape(L"b"));
  root()->scnPrpUTD(true);
  // The picks are walked in order a, h, b: "a" is meshed, the hole stops the walk with a message,
  // and "b" is never reached.
  ASSERT_TRUE(view->RunCommand(MC::MeshSelected));
  EXPECT_EQ(journalled("xscn.MeshShape"), std::vector<std::string>{"xscn.MeshShape \"a\",TRIANGLE_3NODES,100,0.001,1"});
  EXPECT_EQ(host.messages, std::vector<CString>{L"Meshing negative objects is not allowed."});
  EXPECT_EQ(host.captions, std::vector<CString>{L"Meshing"});
  ASSERT_EQ(root()->meshes.size(), 1u);
  EXPECT_EQ(root()->meshes[0]->name, CString(L"a"));
  // Still rebuilt and the change routine run (properties out of date).
  EXPECT_TRUE(view->listsOutOfDate());
  EXPECT_FALSE(root()->scnPrpUTD());
  // The wait cursor is balanced even though the walk ended early on a refusal.
  EXPECT_EQ(Hooks::waitCursorDepth(), 0);

  // Only the MeshShape line is replayed on top of the set-up. Equal node counts per mesh show that
  // the line rebuilds the same mesh.
  const auto other = replay({"xscn.MeshShape"});
  EXPECT_EQ(meshNodes(*other->model()->rootSubSection()), meshNodes(*root()));
}

// A pick without a record ends the walk where it stands: the shape before it
// is meshed and journalled, the one after it is not, and the failure is
// shown.
TEST_F(MeshCommands, MeshSelectedEndsAtAPickWithoutARecord) {
  script(kThreeRectangles);
  script("xscn.ApplyMaterial \"a\", \"Steel Default\"\nxscn.ApplyMaterial \"b\", \"Steel Default\"\n");
  pick(shape(L"a"));
  // A raw value put straight into the pick list, which matches no display record, stands between
  // the two shapes.
  view->COpenGLView::m_pickList.AddTail(987654);
  pick(shape(L"b"));
  ASSERT_TRUE(view->RunCommand(MC::MeshSelected));
  EXPECT_EQ(journalled("xscn.MeshShape"), std::vector<std::string>{"xscn.MeshShape \"a\",TRIANGLE_3NODES,100,0.001,1"});
  EXPECT_EQ(host.messages, std::vector<CString>{L"null pointer to selected object"});
  EXPECT_EQ(host.captions, std::vector<CString>{L"Mesh Creation Failure"});
  ASSERT_EQ(root()->meshes.size(), 1u);
  EXPECT_EQ(root()->meshes[0]->name, CString(L"a"));
}

TEST_F(MeshCommands, MeshSelectedRefusesAShapeWithoutMaterialAndCancelDoesNothing) {
  script(kThreeRectangles);
  pick(shape(L"a"));
  ASSERT_TRUE(view->RunCommand(MC::MeshSelected));
  // With no material on "a", the command refuses with a message and makes no mesh.
  EXPECT_EQ(host.messages, std::vector<CString>{L"Material must be defined for object before it may be meshed"});
  EXPECT_EQ(host.captions, std::vector<CString>{L"Meshing"});
  EXPECT_TRUE(root()->meshes.empty());

  clearMessages();
  // Resetting the answer makes the mesh dialog act as cancelled. The prefix "xscn.Mesh" then
  // covers both MeshShape and MeshSubSection lines, and there are none.
  host.meshAnswer.reset();
  script("xscn.ApplyMaterial \"a\", \"Steel Default\"\n");
  pick(shape(L"a"));
  ASSERT_TRUE(view->RunCommand(MC::MeshSelected));
  EXPECT_TRUE(root()->meshes.empty());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(journalled("xscn.Mesh").empty());
}

TEST_F(MeshCommands, MeshSelectedWithoutCurrentSubSectionThrows) {
  script(kThreeRectangles);
  pick(shape(L"a"));
  CString none(L"none");
  // Choosing a name that no sub-section has leaves the model without a current sub-section. The
  // command then throws instead of showing a message.
  model()->setSubSection(none);
  ASSERT_EQ(model()->currentSubSectionMutable(), nullptr);
  try {
    view->RunCommand(MC::MeshSelected);
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "current subsection does not exist");
  }
}

TEST_F(MeshCommands, MeshSelectedMeshesAProfileOnceAndReplays) {
  script(kExtrudedL);
  script("xscn.ApplyMaterial \"L1\", \"Steel Default\"\n");
  const CSubSection* l1 = model()->findSubSection(CString(L"L1"));
  ASSERT_NE(l1, nullptr);
  const std::unique_ptr<ShapeList> shown = l1->getShapes();
  ASSERT_GE(shown->GetCount(), 1);
  // Two pieces of the profile: one meshing of it.
  pick(shown->GetHead());
  // The profile may show one piece or more. Either way exactly one MeshSubSection line is
  // expected, with a space after its first comma.
  if (shown->GetCount() > 1) pick(shown->GetTail());
  ASSERT_TRUE(view->RunCommand(MC::MeshSelected));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(journalled("xscn.MeshSubSection"),
            std::vector<std::string>{"xscn.MeshSubSection \"L1\", TRIANGLE_3NODES,100,0.001,1"});
  ASSERT_FALSE(root()->meshes.empty());
  const auto other = replay({"xscn.MeshSubSection"});
  EXPECT_EQ(meshNodes(*other->model()->rootSubSection()), meshNodes(*root()));
}

TEST_F(MeshCommands, MoveChildMeshesToRootIsJournalled) {
  script(
      "xscn.CreateSubSection \"c\",\"root\"\nxscn.AddRectangle \"c\",\"p\",1,1,0,0,0,1,0,1\n"
      "xscn.ApplyMaterial \"p\", \"Steel Default\"\n");
  CSubSection* c = model()->findSubSectionMutable(CString(L"c"));
  ASSERT_NE(c, nullptr);
  // The mesh is made directly on the child sub-section, without a journal line, so the only line
  // looked for below is the move's.
  c->meshShape(shape(L"p"), TRNG3, 5, 0, 0.5, 100000, 0);
  ASSERT_EQ(c->meshes.size(), 1u);
  // The command moves the child's mesh into the root and writes one line that carries no
  // arguments.
  ASSERT_TRUE(view->RunCommand(MC::MoveChildMeshes));
  EXPECT_TRUE(c->meshes.empty());
  EXPECT_EQ(root()->meshes.size(), 1u);
  EXPECT_EQ(journalled("xscn.MoveSubSectionMeshesToRoot"), std::vector<std::string>{"xscn.MoveSubSectionMeshesToRoot"});
}

TEST_F(MeshCommands, LocalSizeControlIsKeptByTheModelAndJournalled) {
  script(kThreeRectangles);
  // (0,0) is a corner of shape "a", so the control is kept under that shape's name.
  pickDot(0, 0);
  host.localControlAnswer = std::array<double, 2>{0.1, 0.5};
  ASSERT_TRUE(view->RunCommand(MC::LocalMeshSize));
  EXPECT_TRUE(host.messages.empty());
  // The control waits in the model under the shape's name, with the picked location, the size and
  // the radius from the dialog.
  const std::vector<LocalSizeControl> kept = model()->pendingSizeControls(CString(L"a"));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].x, 0.0);
  EXPECT_EQ(kept[0].y, 0.0);
  EXPECT_EQ(kept[0].size, 0.1);
  EXPECT_EQ(kept[0].radius, 0.5);
  EXPECT_EQ(journalled("xscn.AddLocalSizeControl"),
            std::vector<std::string>{"xscn.AddLocalSizeControl \"a\",0,0,0.1,0.5"});
  // A control that is taken clears the picks.
  EXPECT_EQ(view->pickedCountLenient(), 0);
}

TEST_F(MeshCommands, LocalSizeControlRefusesFreePointsAndSizesNotPositive) {
  script(kThreeRectangles);
  // (-2,2) lies on no shape, so picking it tests the refusal of a point with no shape.
  root()->addConstructionPoint(-2, 2);
  view->RebuildAndRedraw();
  const struct {
    double size, radius;
    bool freePoint;
    const wchar_t* message;
  } cases[] = {
      {0.1, 0.5, true, L"Point is not associated with a shape."},
      {0.0, 0.5, false, L"The element size and the radius must be positive."},
      {0.1, -1.0, false, L"The element size and the radius must be positive."},
  };
  for (const auto& c : cases) {
    clearMessages();
    if (c.freePoint)
      pickDot(-2, 2);
    else
      pickDot(0, 0);
    host.localControlAnswer = std::array<double, 2>{c.size, c.radius};
    ASSERT_TRUE(view->RunCommand(MC::LocalMeshSize));
    EXPECT_EQ(host.messages, std::vector<CString>{c.message});
    EXPECT_EQ(host.captions, std::vector<CString>{L"Local Size Control Failure"});
    // Cleared after each case, so every case starts with exactly one pick.
    view->ClearPicks();
  }
  // None of the three cases kept a control or wrote a line.
  EXPECT_TRUE(model()->pendingSizeControls(CString(L"a")).empty());
  EXPECT_TRUE(journalled("xscn.AddLocalSizeControl").empty());
}

// Two meshed unit squares side by side, [0,1] x [0,1] and [1,2] x [0,1], in
// a view showing x 0..2 and y -0.5..1.5 (0.01 per pixel).
class WeldCommands : public MeshCommands {
 protected:
  void SetUp() override {
    MeshCommands::SetUp();
    // The two unit squares meet along x = 1, the border the weld boxes cross.
    left = rectangle(L"left", 0, 0, 1, 1);
    right = rectangle(L"right", 1, 0, 1, 1);
    // Meshed as Mesh Selected meshes with the dialog's defaults: fine
    // enough that border segments lie wholly between y 0.2 and 0.8.
    for (CShapeAnalysis* s : {left, right}) {
      s->material(doc->FetchMaterial(L"Steel Default"));
      // Meshed directly through the model, so no mesh line is journalled; the weld tests look only
      // for weld lines.
      model()->meshShape(s, TRNG3, 100, 1.0, 0.001, -1, 100000);
    }
    view->RebuildAndRedraw();
    // The view is looking down the z axis at (1, 0.5). viewWindow(1.0) gives the extents of 0..2
    // by -0.5..1.5 described above.
    view->m_center = Point<float>(1.0f, 0.5f, 0.0f);
    view->m_eye = Point<float>(1.0f, 0.5f, 100.0f);
    view->viewWindow(1.0f);
    view->RefreshScene();
    view->renderPixels();
  }
  // Client pixel (y downwards) of a model point.
  CPoint at(double x, double y) const {
    // For example, (0.95, 0.2) gives lround(95) = 95 and lround(130) = 130. These are the pixels
    // the next test maps back through pixel2Model.
    return CPoint(static_cast<int>(std::lround(x * 100.0)), static_cast<int>(std::lround((1.5 - y) * 100.0)));
  }
  void dragBox(double x1, double y1, double x2, double y2) {
    // Press at the first corner, move to the second and release there, as a mouse drag would.
    view->mouseLoopEvent(ViewMouseEvent::LeftDown, at(x1, y1));
    view->mouseLoopEvent(ViewMouseEvent::Move, at(x2, y2));
    view->mouseLoopEvent(ViewMouseEvent::LeftUp, at(x2, y2));
  }
  CShapeAnalysis* left = nullptr;
  CShapeAnalysis* right = nullptr;
};

TEST_F(WeldCommands, ABoxOverTheBorderMakesAWeld) {
  // The pixels of the box's corners are where the test takes them.
  int pixel[2] = {95, 130};
  float corner[2];
  view->pixel2Model(pixel, corner);
  ASSERT_NEAR(corner[0], 0.95, 1e-6);
  ASSERT_NEAR(corner[1], 0.2, 1e-6);

  // The command starts a box drag: it shows its prompt and asks once for the user's attention.
  ASSERT_TRUE(view->RunCommand(MC::CreateWeld));
  const CString prompt(
      L"Draw a NARROW rectangular box on the border between two objects you want to  treat as effectively welded "
      L"together.");
  ASSERT_FALSE(host.statuses.empty());
  EXPECT_EQ(host.statuses.back(), prompt);
  EXPECT_EQ(host.attentionRequests, 1);
  const std::size_t before = host.statuses.size();
  dragBox(0.95, 0.2, 1.05, 0.8);
  ASSERT_GT(host.statuses.size(), before);
  // The first status after the drag is empty, which clears the prompt.
  EXPECT_EQ(host.statuses[before], CString());
  // The streamed messages[0] is evaluated only when the expectation fails, that is, only when
  // there is a message to read.
  EXPECT_TRUE(host.messages.empty()) << host.messages[0].ToUtf8();
  ASSERT_EQ(root()->welds.size(), 1u);
  // The corners are single-precision picks (0.95f is 0.949999988079071...
  // exactly): the line keeps the very doubles the weld was made with, so
  // that a replay makes the same weld.
  EXPECT_EQ(journalled("xscn.CreateWeld"),
            std::vector<std::string>{
                "xscn.CreateWeld 0.949999988079071,0.20000000298023224,1.0499999523162842,0.800000011920929"});

  // Deleting the welds empties the list and writes one line without arguments.
  ASSERT_TRUE(view->RunCommand(MC::DeleteWelds));
  EXPECT_TRUE(root()->welds.empty());
  EXPECT_EQ(journalled("xscn.DeleteWelds"), std::vector<std::string>{"xscn.DeleteWelds"});

  ::MeshCommands(CommandServices::of(*view)).createWeldIn(Point<double>(0.95, 0.2, 0), Point<double>(1.05, 0.8, 0));
  ASSERT_EQ(root()->welds.size(), 1u);
  // Executing the welds consumes the weld made just before, leaves the list empty and writes its
  // own line.
  ASSERT_TRUE(view->RunCommand(MC::ExecuteWelds));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(root()->welds.empty());
  EXPECT_EQ(journalled("xscn.ExecuteWelds"), std::vector<std::string>{"xscn.ExecuteWelds"});
}

TEST_F(WeldCommands, ABoxInsideOneMeshOrTooSmallMakesNoWeld) {
  ::MeshCommands(CommandServices::of(*view)).createWeldIn(Point<double>(0.2, 0.2, 0), Point<double>(0.4, 0.4, 0));
  EXPECT_EQ(host.messages, std::vector<CString>{L"The weld rectangle must contain only border elements of two meshes"});
  EXPECT_EQ(host.captions, std::vector<CString>{L"Weld Construction"});
  clearMessages();
  // A diagonal below 1e-4 is a click: nothing at all.
  ::MeshCommands(CommandServices::of(*view))
      .createWeldIn(Point<double>(1.0, 0.5, 0), Point<double>(1.00005, 0.50005, 0));
  // The second box's diagonal is about 7.1e-5, below 1e-4, so it counts as a click: no message, no
  // weld and no line.
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(root()->welds.empty());
  EXPECT_TRUE(journalled("xscn.CreateWeld").empty());
}

TEST_F(MeshCommands, SetMaterialAllIsRefusedOverAMeshAndReplaysHolesIncluded) {
  script(kThreeRectangles);
  host.materialAnswer = doc->FetchMaterial(L"Aluminum Default");
  // A mesh on "a" blocks the command for the whole root.
  mesh(shape(L"a"));
  ASSERT_TRUE(view->RunCommand(MC::SetMaterialAll));
  EXPECT_EQ(host.messages,
            std::vector<CString>{
                L"Must delete all meshes in the root, and/or current subsection before changing the material"});
  EXPECT_EQ(host.captions, std::vector<CString>{L"Set Material"});
  EXPECT_TRUE(journalled("xscn.ApplyMaterialToAll").empty());

  // With the mesh gone and "a" stripped of its material, the command is free to give every shape
  // the chosen material.
  root()->deleteMesh();
  shape(L"a")->material(nullptr);
  ASSERT_TRUE(view->RunCommand(MC::SetMaterialAll));
  EXPECT_EQ(journalled("xscn.ApplyMaterialToAll"),
            std::vector<std::string>{"xscn.ApplyMaterialToAll \"root\",\"Aluminum Default\""});
  // The hole "h" is left without a material, and the replay of the one ApplyMaterialToAll line
  // gives the same result.
  const std::map<std::string, std::string> expected = {{"a", "Aluminum Default"}, {"b", "Aluminum Default"}, {"h", ""}};
  EXPECT_EQ(materials(*model()), expected);
  // The chosen material is now held by the model itself.
  EXPECT_TRUE(model()->findMaterial(L"Aluminum Default"));
  const auto other = replay({"xscn.ApplyMaterialToAll"});
  EXPECT_EQ(materials(*other->model()), expected);
}

TEST_F(MeshCommands, SetMaterialForSelectedChecksUnitsAndNamesShapesAndProfiles) {
  script(kThreeRectangles);
  script(kExtrudedL);
  const CSubSection* l1 = model()->findSubSection(CString(L"L1"));
  ASSERT_NE(l1, nullptr);
  host.materialAnswer = doc->FetchMaterial(L"S235");
  pick(shape(L"a"));
  ASSERT_TRUE(view->RunCommand(MC::SetMaterialSelected));
  EXPECT_EQ(host.messages,
            std::vector<CString>{L"The unit system doesn't match the unit system of the document, to use "
                                 L"this material, create a similar material and then convert the units"});
  EXPECT_EQ(host.captions, std::vector<CString>{L"Material Settings"});
  // The refused material is not applied, so "a" keeps no material.
  EXPECT_FALSE(shape(L"a")->material());

  clearMessages();
  view->ClearPicks();
  host.materialAnswer = doc->FetchMaterial(L"Steel Default");
  pick(shape(L"a"));
  const std::unique_ptr<ShapeList> shown = l1->getShapes();
  pick(shown->GetHead());
  // One shape and one piece of the profile are picked. The command writes a line naming the shape
  // and a line naming the profile "L1", not the piece.
  ASSERT_TRUE(view->RunCommand(MC::SetMaterialContext));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(journalled("xscn.ApplyMaterial "),
            (std::vector<std::string>{"xscn.ApplyMaterial \"a\", \"Steel Default\"",
                                      "xscn.ApplyMaterial \"L1\", \"Steel Default\""}));
  std::map<std::string, std::string> given = materials(*model());
  EXPECT_EQ(given["a"], "Steel Default");
  // "b" was never picked, so it stays without a material.
  EXPECT_EQ(given["b"], "");
  // The profile's shown shapes (its union) take it.
  for (POSITION pos = shown->GetHeadPosition(); pos != nullptr;) {
    const CShapeAnalysis* piece = shown->GetNext(pos);
    ASSERT_TRUE(piece->material()) << piece->name().ToUtf8();
    EXPECT_EQ(piece->material()->name, CString(L"Steel Default"));
  }
  const auto other = replay({"xscn.ApplyMaterial "});
  EXPECT_EQ(materials(*other->model()), given);

  // Closed without a material: the picks go, nothing else.
  pick(shape(L"b"));
  // A nullptr answer stands for the window closed without a choice; the picks are dropped and
  // nothing is changed.
  host.materialAnswer = nullptr;
  ASSERT_TRUE(view->RunCommand(MC::SetMaterialSelected));
  EXPECT_EQ(view->pickedCountLenient(), 0);
  EXPECT_EQ(materials(*model())["b"], "");
}

// The material window closed without a material changes nothing, from each
// of the three commands: no undo step (Redo still brings back the rectangle
// undone), no modified mark and no line.
TEST_F(MeshCommands, AMaterialWindowClosedWithoutAMaterialKeepsTheUndoHistory) {
  script(kThreeRectangles);
  // Undo removes "b", leaving one step to redo. A command that took a new undo step would discard
  // that redo, so CanRedo reports whether one was taken.
  doc->Undo();
  ASSERT_EQ(shape(L"b"), nullptr);
  ASSERT_TRUE(doc->CanRedo());
  // Cleared so that IsModified shows whether any of the three commands marked the document.
  doc->SetModifiedFlag(false);
  host.materialAnswer = nullptr;
  for (const UINT command : {MC::SetMaterialSelected, MC::SetMaterialContext, MC::SetMaterialAll}) {
    SCOPED_TRACE(command);
    // Rebuilt before each pick, so "a" has a current record after the previous command.
    view->RebuildAndRedraw();
    pick(shape(L"a"));
    ASSERT_TRUE(view->RunCommand(command));
    EXPECT_TRUE(doc->CanRedo());
    EXPECT_FALSE(doc->IsModified());
  }
  EXPECT_TRUE(journalled("xscn.ApplyMaterial").empty());
  doc->Redo();
  // Redo still brings "b" back after all three commands.
  EXPECT_NE(shape(L"b"), nullptr);
}

// A profile given another material by the view's command leaves the
// properties computed before out of date, its own as the root's, while the
// root is the current sub-section.
TEST_F(MeshCommands, AMaterialGivenToAProfileMakesThePropertiesOutOfDate) {
  script(kExtrudedL);
  // The properties of both the root and L1 are computed first, so both begin up to date.
  script(
      "xscn.ApplyMaterial \"L1\", \"Aluminum Default\"\nxscn.ComputeAllSectionProperties \"root\"\n"
      "xscn.ComputeAllSectionProperties \"L1\"\n");
  const CSubSection* l1 = model()->findSubSection(CString(L"L1"));
  ASSERT_NE(l1, nullptr);
  ASSERT_TRUE(root()->scnPrpUTD());
  ASSERT_TRUE(l1->scnPrpUTD());
  host.materialAnswer = doc->FetchMaterial(L"Steel Default");
  const std::unique_ptr<ShapeList> shown = l1->getShapes();
  pick(shown->GetHead());
  ASSERT_TRUE(view->RunCommand(MC::SetMaterialContext));
  EXPECT_TRUE(host.messages.empty());
  ASSERT_TRUE(shown->GetHead()->material());
  EXPECT_EQ(shown->GetHead()->material()->name, CString(L"Steel Default"));
  // Both the root's properties and the profile's go out of date after the profile's material
  // changes.
  EXPECT_FALSE(root()->scnPrpUTD());
  EXPECT_FALSE(l1->scnPrpUTD());
}

TEST_F(MeshCommands, EditMaterialsSaysWhenTheDatabaseCannotOpen) {
  // With the fixture's database, the editor opens once and no message is shown.
  ASSERT_TRUE(view->RunCommand(MC::EditMaterials));
  EXPECT_EQ(host.materialEdits, 1);
  EXPECT_TRUE(host.messages.empty());

  const CString missing((root_ / "missing" / "none.sqldb").wstring().c_str());
  model()->materialDatabasePath = missing;
  ASSERT_TRUE(view->RunCommand(MC::EditMaterials));
  // With the path set to a missing file, the editor count stays at 1, and an SQL error message
  // names the path.
  EXPECT_EQ(host.materialEdits, 1);
  EXPECT_EQ(host.captions, std::vector<CString>{L"SQL error"});
  EXPECT_EQ(host.messages, std::vector<CString>{NoMaterialDatabaseText(missing)});
}

// Without a material database to choose from, the material commands say so
// and what to do, instead of opening an empty material window; nothing
// changes. Once one is connected the same commands open it.
TEST_F(MeshCommands, SetMaterialWithoutADatabaseSaysSoAndOpensNoWindow) {
  script(kThreeRectangles);
  const std::filesystem::path notADatabase = root_ / "notes.txt";
  // A file with a few text bytes, which is not a database, is the second case, alongside a path to
  // no file at all.
  document_test::writeFile(notADatabase, std::vector<BYTE>{'n', 'o', 't', 'e', 's'});
  const CString connected = model()->materialDatabasePath;
  host.materialAnswer = doc->FetchMaterial(L"Aluminum Default");
  for (const std::filesystem::path& file : {root_ / "missing.sqldb", notADatabase}) {
    model()->materialDatabasePath = CString(file.wstring().c_str());
    for (const UINT command : {MC::SetMaterialAll, MC::SetMaterialSelected, MC::SetMaterialContext}) {
      SCOPED_TRACE(file.string() + " " + std::to_string(command));
      clearMessages();
      pick(shape(L"a"));
      ASSERT_TRUE(view->RunCommand(command));
      // A count of zero shows the material chooser was never opened for either file or any of the
      // three commands.
      EXPECT_EQ(host.materialChoices, 0);
      EXPECT_EQ(host.messages, std::vector<CString>{NoMaterialDatabaseText(model()->materialDatabaseFile())});
      EXPECT_EQ(host.captions, std::vector<CString>{L"Set Material"});
      view->ClearPicks();
    }
  }
  EXPECT_EQ(materials(*model())["a"], "");
  EXPECT_TRUE(journalled("xscn.ApplyMaterial").empty());
  model()->materialDatabasePath = connected;
  clearMessages();
  // Back on the real database the chooser opens once and "a" takes the answer.
  ASSERT_TRUE(view->RunCommand(MC::SetMaterialAll));
  EXPECT_EQ(host.materialChoices, 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(materials(*model())["a"], "Aluminum Default");
}

// A meshed unit square [0,1] x [0,1] fitted into the 200 x 200 view: x and
// y -0.1..1.1, so a model point p lies at pixel (p + 0.1) / 1.2 * 200.
class MeshLabels : public MeshCommands {
 protected:
  void SetUp() override {
    MeshCommands::SetUp();
    // The grid is turned off before any pixels are counted.
    view->SetGridPosition(GridPosition::NoShow);
    square = rectangle(L"sq", 0, 0, 1, 1);
    mesh(square);
    view->RebuildAndRedraw();
    // fullView fits the square into the view with the margins described above.
    view->fullView();
  }
  // For example, 0 maps to lround(16.67) = 17 and 1 maps to lround(183.33) = 183.
  static int toPixel(double v) { return static_cast<int>(std::lround((v + 0.1) / 1.2 * 200.0)); }
  // Pixels of colour within 6 pixels of the model point.
  int countNear(const Point<double>& p, const std::function<bool(const Rgba8&)>& test) const {
    int n = 0;
    // A 13 by 13 block of pixels centred on the point. Pixels outside the 200 by 200 image are
    // skipped instead of being read.
    for (int y = toPixel(p.y) - 6; y <= toPixel(p.y) + 6; ++y)
      for (int x = toPixel(p.x) - 6; x <= toPixel(p.x) + 6; ++x)
        if (x >= 0 && y >= 0 && x < 200 && y < 200 && test(pixel(x, y))) ++n;
    return n;
  }
  CShapeAnalysis* square = nullptr;
};

TEST_F(MeshLabels, NodeIdentifiersShowOnWhiteAtTheirNodes) {
  const CMesh* m = root()->meshes.at(0);
  const CFENodeAnalysis* first = nullptr;
  for (const auto& n : m->nodes)
    if (n && (first == nullptr || n->id() < first->id())) first = n.get();
  ASSERT_NE(first, nullptr);
  const auto white = [](const Rgba8& p) { return p == Rgba8{255, 255, 255, 255}; };
  // Before the command the node shows no white, so any white found later comes from its label.
  EXPECT_EQ(countNear(first->position, white), 0);
  ASSERT_TRUE(view->RunCommand(MC::DisplayNodeIds));
  EXPECT_GT(countNear(first->position, white), 10);
  // Running the same command again hides the labels, so it acts as a toggle.
  ASSERT_TRUE(view->RunCommand(MC::DisplayNodeIds));
  EXPECT_EQ(countNear(first->position, white), 0);
}

TEST_F(MeshLabels, ElementNumbersShowAtTheirCentres) {
  const CMesh* m = root()->meshes.at(0);
  ASSERT_FALSE(m->trng3Elements.empty());
  const auto& e = m->trng3Elements.front();
  const Point<double> centre = e->center();
  // Only exact blue (0, 0, 153) counts; a pixel blended with another colour does not.
  const auto blue = [](const Rgba8& p) { return p.red == 0 && p.green == 0 && p.blue == 153; };
  EXPECT_EQ(countNear(centre, blue), 0);
  ASSERT_TRUE(view->RunCommand(MC::DisplayElementIds));
  // More than 3 blue pixels near the centre of the first triangle show that its number is drawn
  // there.
  EXPECT_GT(countNear(centre, blue), 3);
  ASSERT_TRUE(view->RunCommand(MC::DisplayElementIds));
  EXPECT_EQ(countNear(centre, blue), 0);
}

}  // namespace mesh_commands_test
