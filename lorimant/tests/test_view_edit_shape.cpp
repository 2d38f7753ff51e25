// Edit on picked shapes, on a real document and view with the real
// profile, basic-shape and point-set dialogs in memory windows: which dialog
// opens, what it is filled with, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>

#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/shapes/CFormedExtrudedDlg.h"
#include "lorimant/shapes/CPointSet.h"
#include "lorimant/shapes/CSector.h"
#include "lorimant/tests/test_view_internals.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/ProfileStoredArguments.h"
#include "platform/core/Exceptions.h"
#include "test_basic_shape_dialog_support.h"

namespace view_edit_shape_test {

namespace C = SectionCommand;
using D = CFormedExtrudedDlg;

const std::vector<int> kEditSectorIds = {CSector::IDC_VALUE1,      CSector::IDC_VALUE2,   CSector::IDC_VALUE3,
                                         CSector::IDC_ANGLE1,      CSector::IDC_ANGLE2,   CSector::IDC_X,
                                         CSector::IDC_Y,           CSector::IDC_ROTATION, CSector::IDC_NEGATIVE,
                                         CSector::IDC_NAME,        CSector::IDC_UNITS,    CSector::IDC_LABEL1,
                                         CSector::IDC_LABEL2,      CSector::IDC_LABEL3,   CSector::IDC_LABEL_ANGLE1,
                                         CSector::IDC_LABEL_ANGLE2};
const std::vector<int> kEditPointSetIds = {CPointSet::IDC_DELTA_X,  CPointSet::IDC_DELTA_Y,  CPointSet::IDC_NAME,
                                           CPointSet::IDC_NEGATIVE, CPointSet::IDC_DISTANCE, CPointSet::IDC_ANGLE};

constexpr const wchar_t* kMirroredText =
    L"This object has been mirrored.  The editor does not track mirroring operations, you will have to re-mirror "
    L"the object after editing it.";

// One profile of each kind with every dimension different from the others
// and from the dialog's default: dimensions and trailing values in the
// builder's argument order.
struct ProfileCase {
  int kind;
  std::vector<double> dimensions;
  std::vector<double> trailing;
};

const ProfileCase kProfileCases[] = {
    {11, {10, 1, 4, 1.2, 9, 1.3, 0.5, 0.6, 85}, {0.25}},
    {12, {10, 1.1, 8, 1.2, 0.5, 85}, {0.3}},
    {13, {10, 0.1, 8, 0.2, 85}, {}},
    {14, {10, 1, 4, 1.2, 9, 1.3, 0.5, 0.6, 90, 4.5, 1.4, 9.5, 1.5, 0.7, 0.8, 90}, {0.2, 3}},
    {15, {10, 1, 5, 1.1, 0.5, 90, 5.5, 1.2, 0.6, 90}, {0.2, 5}},
    {16, {10, 1, 5, 1.1, 0.5, 88, 5.5, 1.2, 0.6, 92}, {0.2}},
    {17, {10, 0.2, 4, 0.3, 88, 3, 0.4, 92}, {}},
    {18, {10, 0.2, 4, 0.3, 88, 3, 0.4, 92}, {}},
    {19, {10, 1, 5, 1.1, 0.5, 90, 3, 1.2, 9, 1.3, 0.6, 0.7, 88}, {0.2}},
};

// The placement every case is built with: origin point 2, direction point 3
// (counted from 1), at (3, 4), turned 30 degrees.
constexpr int kOrigin = 1, kDirection = 2;
constexpr double kX = 3, kY = 4, kRotation = 30;

double cellNumber(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

class ViewEditShape : public basic_shape_test::BasicShapeTest {
 protected:
  void SetUp() override {
    BasicShapeTest::SetUp();
    factory.registerMaker(SectionDialogKind::BasicShape, [this](SectionViewServices& v) {
      auto d = std::make_unique<CSector>(v);
      give(*d, kEditSectorIds, {CSector::IDC_ORIGIN, CSector::IDC_DIRECTION});
      return std::unique_ptr<SectionDialog>(std::move(d));
    });
    factory.registerMaker(SectionDialogKind::PointSet, [this](SectionViewServices& v) {
      auto d = std::make_unique<CPointSet>(v);
      give(*d, kEditPointSetIds);
      return std::unique_ptr<SectionDialog>(std::move(d));
    });
    for (const ProfileMember& member : ProfileMembers())
      factory.registerMaker(
          SectionDialogKind::Profile,
          [this, &member](SectionViewServices& v) {
            auto d = std::make_unique<D>(member, v);
            std::vector<int> ids = d->inputCells();
            ids.insert(ids.end(), {D::IDC_NAME, D::IDC_UNITS});
            give(*d, ids, {D::IDC_ORIGIN, D::IDC_DIRECTION});
            ++profileDialogsMade;
            return std::unique_ptr<SectionDialog>(std::move(d));
          },
          member.kind);
    view->setDialogFactory(&factory);
  }
  void TearDown() override {
    view->setDialogFactory(nullptr);
    BasicShapeTest::TearDown();
  }

  // Builds the case's profile under root named name; its union shape.
  CShapeAnalysis* buildProfile(const ProfileCase& c, const CString& name) {
    std::vector<double> values = c.dimensions;
    values.insert(values.end(), {double(kOrigin), double(kDirection), kX, kY, kRotation});
    values.insert(values.end(), c.trailing.begin(), c.trailing.end());
    ProfileMemberOf(c.kind)->builder(*doc, L"root", name, values);
    return model()->findShape(name);
  }
  const ProfileCase& caseOf(int kind) const {
    for (const ProfileCase& c : kProfileCases)
      if (c.kind == kind) return c;
    throw std::logic_error("no case");
  }
  // A rectangle as rectangle() makes it, drawn.
  CShapeAnalysis* drawnRectangle(const wchar_t* name, double x, double y, double w, double h) {
    CShapeAnalysis* shape = rectangle(name, x, y, w, h);
    view->RebuildAndRedraw();
    return shape;
  }
  void pick(const CShapeAnalysis* shape) { ASSERT_NE(PickRecordOf(*view, shape), nullptr); }
  D* profileDialog() const { return dynamic_cast<D*>(view_test::In(*view).pendingProfileDialog); }
  CSector* sector() const { return dynamic_cast<CSector*>(view_test::In(*view).basicShapeDialog); }
  bool sectorOpen() const { return sector() != nullptr && sector()->isRegistered(); }

  SectionDialogFactory factory;
  int profileDialogsMade = 0;
};

// Every stored value has a cell of its parameter in its kind's dialog, and
// the point indices sit where the builders store them.
TEST(ProfileStoredArgumentsTable, EveryStoredValueHasItsCellAndTheIndicesTheirPlaces) {
  const struct {
    int kind;
    std::size_t count;
    int origin;  // zero-based
  } kinds[] = {{11, 12, 9},  {12, 9, 6},  {13, 7, 5},  {14, 20, 16}, {15, 14, 10},
               {16, 13, 10}, {17, 10, 8}, {18, 10, 8}, {19, 16, 13}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::vector<const wchar_t*>* names = ProfileStoredArguments(k.kind);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->size(), k.count);
    EXPECT_EQ(ProfileStoredPosition(k.kind, kStoredOrigin), k.origin);
    EXPECT_EQ(ProfileStoredPosition(k.kind, kStoredDirection), k.origin + 1);
    const ProfileMember& member = *ProfileMemberOf(k.kind);
    std::size_t cells = 0;
    for (const wchar_t* name : *names) {
      if (IsStoredPointIndex(name)) continue;
      int found = 0;
      for (const auto* list : {&member.dimensions, &member.trailing})
        for (const ProfileCell& cell : *list) found += std::wcscmp(cell.parameter, name) == 0;
      EXPECT_EQ(found, 1) << CStringA(name).GetString();
      ++cells;
    }
    EXPECT_EQ(cells, member.dimensions.size() + member.trailing.size());
  }
  EXPECT_EQ(ProfileStoredArguments(10), nullptr);
  EXPECT_EQ(ProfileStoredArguments(20), nullptr);
}

// Each kind opens its own dialog with each dimension in its own cell, the
// placement and the name; OK unchanged replaces the part by the same one.
TEST_F(ViewEditShape, EachProfileOpensFilledAndOkRebuildsTheSamePart) {
  for (const ProfileCase& c : kProfileCases) {
    const ProfileMember& member = *ProfileMemberOf(c.kind);
    SCOPED_TRACE(CStringA(member.caption).GetString());
    CString name;
    name.Format(L"Part%d", c.kind);
    CShapeAnalysis* part = buildProfile(c, name);
    ASSERT_NE(part, nullptr) << ::testing::PrintToString(messages());
    const std::string built = journal().back();
    const std::vector<double> stored = part->subSection()->kindArguments;
    const std::vector<Point<double>> points = part->definingPoints;
    pick(part);
    ASSERT_TRUE(view->RunCommand(C::Edit));

    D* dialog = profileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption(), CString(member.caption));
    EXPECT_TRUE(dialog->isRegistered());
    for (std::size_t i = 0; i < member.dimensions.size(); ++i)
      EXPECT_DOUBLE_EQ(cellNumber(window().c.GetText(member.dimensions[i].id)), c.dimensions[i])
          << CStringA(member.dimensions[i].parameter).GetString();
    for (std::size_t i = 0; i < member.trailing.size(); ++i)
      EXPECT_DOUBLE_EQ(cellNumber(window().c.GetText(member.trailing[i].id)), c.trailing[i])
          << CStringA(member.trailing[i].parameter).GetString();
    EXPECT_NEAR(dialog->m_originX, kX, 1e-12);
    EXPECT_NEAR(dialog->m_originY, kY, 1e-12);
    EXPECT_NEAR(dialog->m_rotation, kRotation, 1e-9);
    EXPECT_EQ(dialog->m_originPoint, kOrigin);
    EXPECT_EQ(dialog->m_directionPoint, kDirection);
    EXPECT_EQ(window().c.GetText(D::IDC_NAME), name);
    EXPECT_EQ(dialog->appliedName(), name);
    EXPECT_EQ(dialog->parentName(), CString(L"root"));

    const std::size_t before = journal().size();
    dialog->OnOK();
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    CString deleted;
    deleted.Format(L"xscn.DeleteSubSectionAndChildShapes \"%s\"", name.GetString());
    EXPECT_EQ(journalAfter(before), (std::vector<std::string>{std::string(CStringA(deleted).GetString()), built}));
    EXPECT_EQ(view_test::In(*view).pendingProfileDialog, nullptr);
    const CShapeAnalysis* again = model()->findShape(name);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->subSection()->kindArguments.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
      EXPECT_NEAR(again->subSection()->kindArguments[i], stored[i], 1e-9) << i;
    ASSERT_EQ(again->definingPoints.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(again->definingPoints[i].x, points[i].x, 1e-9) << i;
      EXPECT_NEAR(again->definingPoints[i].y, points[i].y, 1e-9) << i;
    }
    Hooks::reset();
  }
}

// Too few stored values or a point index that names no defining point: the
// invalid-argument failure, and no dialog.
TEST_F(ViewEditShape, DamagedStoredArgumentsOpenNothing) {
  const struct {
    const char* what;
    int kind;
    std::function<void(std::vector<double>&, double points)> damage;
  } cases[] = {
      {"one short", 14, [](std::vector<double>& a, double) { a.pop_back(); }},
      {"one short, no toe", 13, [](std::vector<double>& a, double) { a.pop_back(); }},
      {"origin past the points", 12, [](std::vector<double>& a, double n) { a[6] = n; }},
      {"direction below zero", 19, [](std::vector<double>& a, double) { a[14] = -1; }},
      {"origin no number", 11, [](std::vector<double>& a, double) { a[9] = std::nan(""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CShapeAnalysis* part = buildProfile(caseOf(c.kind), CString(c.what));
    ASSERT_NE(part, nullptr);
    c.damage(part->subSection()->kindArguments, static_cast<double>(part->definingPoints.size()));
    pick(part);
    EXPECT_THROW(view->RunCommand(C::Edit), CInvalidArgException);
    EXPECT_EQ(view_test::In(*view).pendingProfileDialog, nullptr);
    EXPECT_EQ(profileDialogsMade, 0);
    view->ClearPicks();
  }
}

// The last pick is handled first; a pending profile dialog keeps further
// profiles out while a basic shape still fills Basic Shapes.
TEST_F(ViewEditShape, LastPickedProfileOpensAndAPendingDialogBlocksOnlyProfiles) {
  CShapeAnalysis* first = buildProfile(caseOf(12), L"L1");
  CShapeAnalysis* second = buildProfile(caseOf(17), L"FC");
  CShapeAnalysis* box = drawnRectangle(L"R", 20, 0, 3, 2);
  pick(first);
  pick(second);
  ASSERT_TRUE(view->RunCommand(C::Edit));
  D* opened = profileDialog();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->m_name, CString(L"FC"));
  EXPECT_EQ(opened->member().kind, 17);
  EXPECT_EQ(profileDialogsMade, 1);

  view->ClearPicks();
  pick(box);
  pick(first);
  view->OnEdit();
  EXPECT_EQ(profileDialog(), opened);
  EXPECT_EQ(profileDialogsMade, 1);
  ASSERT_TRUE(sectorOpen());
  EXPECT_EQ(sector()->shapeName(), CString(L"R"));
  EXPECT_EQ(sector()->shapeKind(), int(qhtShapeRectangle));
  EXPECT_DOUBLE_EQ(sector()->m_value1, 3);
  EXPECT_DOUBLE_EQ(sector()->m_value2, 2);
  EXPECT_DOUBLE_EQ(sector()->m_originX, 20);
  EXPECT_TRUE(sector()->hasShape());
}

// A mirrored profile: the notice, exact, before its dialog is shown.
TEST_F(ViewEditShape, MirroredProfileShowsTheNoticeBeforeItsDialog) {
  CShapeAnalysis* part = buildProfile(caseOf(16), L"Z1");
  view->mirrorShape(part, false, Point<double>(0, 0, 0), Point<double>(1, 0, 0));
  part = model()->findShape(L"Z1");
  ASSERT_TRUE(part->mark);
  bool shownYet = true;
  host.onMessage = [&] { shownYet = view_test::In(*view).pendingProfileDialog != nullptr; };
  pick(part);
  ASSERT_TRUE(view->RunCommand(C::Edit));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], CString(kMirroredText));
  EXPECT_EQ(host.captions[0], CString(L"Editing Notice"));
  EXPECT_FALSE(shownYet);
  ASSERT_NE(profileDialog(), nullptr);
  EXPECT_TRUE(profileDialog()->isRegistered());
}

// What stops Edit before any dialog opens.
TEST_F(ViewEditShape, MeshesExternalShapesAndOrphansAreRefused) {
  CShapeAnalysis* box = drawnRectangle(L"R", 0, 0, 2, 1);
  CShapeAnalysis* other = drawnRectangle(L"S", 5, 0, 2, 1);
  // Read from another program: kind 6, and the IGES import's kind 20. The
  // earlier pick is not reached.
  for (ShapeType external : {qhtShapeUnbuilt, qhtShapeCurve}) {
    SCOPED_TRACE(int(external));
    other->kind = external;
    pick(box);
    pick(other);
    view->OnEdit();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], CString(L"Can't edit an object defined in an external source e.g. AutoCAD"));
    EXPECT_FALSE(sectorOpen());
    host.messages.clear();
    view->ClearPicks();
  }
  other->kind = qhtShapeRectangle;

  CSubSection* owner = box->parent;
  box->parent = nullptr;
  pick(box);
  try {
    view->OnEdit();
    ADD_FAILURE() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No parent defined for object");
  }
  box->parent = owner;
  EXPECT_FALSE(sectorOpen());

  view->ClearPicks();
  mesh(other);
  pick(box);
  view->OnEdit();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], CString(L"Meshes must be deleted before object may be edited."));
  EXPECT_FALSE(sectorOpen());
}

// A union was made by no dialog: Edit says why, as it does for a shape read
// from another program, and opens nothing.
TEST_F(ViewEditShape, AUnionSaysWhyItCannotBeEdited) {
  drawnRectangle(L"A", 0, 0, 4, 2);
  drawnRectangle(L"B", 2, 1, 4, 2);
  ILorimant::Union(*doc);
  view->RebuildAndRedraw();
  ASSERT_TRUE(root()->isUnionOn());
  const CShapeAnalysis* joined = root()->getUnionShapes()->GetHead();
  pick(joined);
  view->OnEdit();
  EXPECT_EQ(host.messages, std::vector<CString>{L"Can't edit a union.  Undo Union gives back the objects it joins, "
                                                L"which can then be edited."});
  EXPECT_FALSE(sectorOpen());
  EXPECT_EQ(profileDialog(), nullptr);
}

// A picked construction point is passed over; a polygon fills the point-set
// dialog; nothing happens while the view pans.
TEST_F(ViewEditShape, PointsArePassedOverPolygonsOpenThePointSetAndPanningStopsEdit) {
  auto* polygon = new CShapeAnalysis(model());
  Point<double> corners[] = {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}};
  polygon->polygon(root(), L"Poly", corners, 3, 0, nullptr);
  root()->addConstructionPoint(7, 7);
  view->RebuildAndRedraw();
  pick(polygon);
  const std::vector<DspRecord*> dots = records(SectionRecord::kDot);
  ASSERT_FALSE(dots.empty());
  view->addPickList(dots.back());

  view->COpenGLView::m_panning = 1;
  view->OnEdit();
  EXPECT_EQ(view_test::In(*view).pointSetDialog, nullptr);
  view->COpenGLView::m_panning = 0;

  view->OnEdit();
  auto* points = dynamic_cast<CPointSet*>(view_test::In(*view).pointSetDialog);
  ASSERT_NE(points, nullptr);
  EXPECT_TRUE(points->isRegistered());
  EXPECT_TRUE(points->editing());
  EXPECT_EQ(points->editedName(), CString(L"Poly"));
  ASSERT_EQ(points->rows().size(), 3u);
  EXPECT_EQ(points->rowPoint(1).x, 3);
  EXPECT_EQ(points->rowPoint(2).y, 2);
  EXPECT_TRUE(host.messages.empty());
}

// The context menu's first entry, enabled once a shape is picked.
TEST_F(ViewEditShape, TheContextMenuEditEntryNeedsAPickedShape) {
  CShapeAnalysis* box = drawnRectangle(L"R", 0, 0, 2, 1);
  const ViewMenu before = view->contextMenu();
  ASSERT_FALSE(before.entries.empty());
  EXPECT_EQ(before.entries[0].id, UINT(C::Edit));
  EXPECT_EQ(before.entries[0].label, CString(L"Edit"));
  EXPECT_FALSE(before.entries[0].enabled);
  EXPECT_FALSE(view->RunCommand(C::Edit));
  pick(box);
  EXPECT_TRUE(view->contextMenu().entries[0].enabled);
  // A last entry without a record ends the walk before the shape.
  view->COpenGLView::m_pickList.AddTail(987654);
  ASSERT_TRUE(view->RunCommand(C::Edit));
  EXPECT_FALSE(sectorOpen());
  view->COpenGLView::m_pickList.RemoveTail();
  ASSERT_TRUE(view->RunCommand(C::Edit));
  EXPECT_TRUE(sectorOpen());
}

}  // namespace view_edit_shape_test

namespace view_edit_shape_test {

// A part turned and moved after it was built opens where it now lies: the
// insertion point (3,4) turned 90 degrees about the origin and moved by
// (1,2) is (-3,5), the rotation 30 + 90; OK unchanged rebuilds it there.
TEST_F(ViewEditShape, ATurnedAndMovedProfileOpensWhereItLies) {
  for (const ProfileCase& c : kProfileCases) {
    SCOPED_TRACE(c.kind);
    CString name;
    name.Format(L"Moved%d", c.kind);
    ASSERT_NE(buildProfile(c, name), nullptr);
    ILorimant::RotateAll(*doc, 0, 0, 90);
    ILorimant::TranslateAll(*doc, 1, 2);
    CShapeAnalysis* part = model()->findShape(name);
    ASSERT_NE(part, nullptr);
    const std::vector<Point<double>> points = part->definingPoints;
    pick(part);
    ASSERT_TRUE(view->RunCommand(C::Edit));
    D* dialog = profileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NEAR(dialog->m_originX, -3.0, 1e-9);
    EXPECT_NEAR(dialog->m_originY, 5.0, 1e-9);
    EXPECT_NEAR(dialog->m_rotation, 120.0, 1e-9);
    dialog->OnOK();
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    const CShapeAnalysis* again = model()->findShape(name);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->definingPoints.size(), points.size());
    // The I-beam's thirteenth point is no point of the part: its builder
    // leaves it at zero, wherever the part is placed.
    const std::size_t placed = c.kind == 14 ? points.size() - 1 : points.size();
    for (std::size_t i = 0; i < placed; ++i) {
      EXPECT_NEAR(again->definingPoints[i].x, points[i].x, 1e-9) << i;
      EXPECT_NEAR(again->definingPoints[i].y, points[i].y, 1e-9) << i;
    }
    ILorimant::DeleteSubSectionAndChildShapes(*doc, name);
    view->ClearPicks();
    Hooks::reset();
  }
}

}  // namespace view_edit_shape_test
namespace view_edit_shape_test {

// Mirrored in the y axis, every kind opens at the image of its insertion
// point, (-3,4), turned 180 - 30 degrees: the placement of the part that,
// mirrored again, is the one the user sees.
TEST_F(ViewEditShape, AMirroredProfileOpensAtTheImageOfItsPlacement) {
  for (const ProfileCase& c : kProfileCases) {
    SCOPED_TRACE(c.kind);
    CString name;
    name.Format(L"Mirrored%d", c.kind);
    CShapeAnalysis* part = buildProfile(c, name);
    ASSERT_NE(part, nullptr);
    view->mirrorShape(part, false, Point<double>(0, 0, 0), Point<double>(1, 0, 0));
    pick(model()->findShape(name));
    ASSERT_TRUE(view->RunCommand(C::Edit));
    D* dialog = profileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NEAR(dialog->m_originX, -kX, 1e-9);
    EXPECT_NEAR(dialog->m_originY, kY, 1e-9);
    EXPECT_NEAR(dialog->m_rotation, 180.0 - kRotation, 1e-9);
    dialog->OnCancel();
    EXPECT_EQ(view_test::In(*view).pendingProfileDialog, nullptr);
    ILorimant::DeleteSubSectionAndChildShapes(*doc, name);
    view->ClearPicks();
    Hooks::reset();
  }
}

}  // namespace view_edit_shape_test
