// The update rules of the section view's commands over a table of view
// states: every command is asked in every state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lorimant/view/SectionViewCommands.h"

namespace {

namespace C = SectionCommand;

// Every command the view binds, and one it does not.
// clang-format off
const std::vector<UINT> kAllCommands = {
    C::Undo, C::Redo, C::Delete, C::ChangeSign, C::FullView, C::RubberZoom, C::ShapeIds, C::PositionPoints,
    C::ShowMaterials, C::GridPosition, C::BackgroundColor, C::Rectangle, C::Trapezoid, C::Disk, C::Triangle,
    C::Sector, C::Fillet, C::SectorChord, C::Annulus, C::Polygon, C::ExtrudedTee, C::FormedL, C::ExtrudedL,
    C::IBeam, C::ExtrudedC, C::ExtrudedZ, C::FormedZ, C::FormedC, C::ExtrudedJ, C::Distance2Points,
    C::Deltas2Points, C::AddPointsBetween, C::PointsAtIntersections, C::Angle2Points, C::Angle3Points,
    C::PointAtDistance, C::PointsAtRadius, C::KeyinLocation, C::DeletePoints, C::Calculator, C::TranslateAll,
    C::TranslateSelected, C::TranslateDuplicate, C::RotateAll, C::RotateSelected, C::RotateDuplicate,
    C::MirrorHorizontal, C::MirrorVertical, C::MirrorDuplicateHorizontal, C::MirrorDuplicateVertical, C::Union,
    C::UndoUnion, C::CreateDatabase, C::ConnectDatabase, C::ShowDatabasePath, C::EditMaterials, C::SetMaterialAll,
    C::SetMaterialSelected, C::DisplayPrecision, C::SectionProperties, C::MeshSelected, C::DeleteAllMeshes,
    C::MoveChildMeshes, C::DisplayMesh, C::DisplayElementIds, C::DisplayNodeIds, C::CreateWeld, C::DeleteWelds,
    C::ExecuteWelds, C::UnrestrainedBending, C::RestrainedBending, C::PlasticAnalysis, C::CozzoneMethod,
    C::UnsymmetricSection, C::ConvertForces, C::ProjectForces, C::RambergOsgood, C::LoadCondition,
    C::ExportPropertiesXml, C::ExportPolygon, C::ImportIges, C::ExportIges, kCommandPrint, kCommandPrintPreview, kCommandFileNew,
    C::MoveVertexToLocation, C::MoveVertexToVertex, C::MirrorHorizontalAboutVertex, C::MirrorVerticalAboutVertex,
    C::Rename, C::SetMaterialContext, C::RotateAboutVertex, C::RecomputeProperties, C::ToggleGrid, C::MoveToBack,
    C::AddPoint, C::UnlabelledCheck, C::RefreshPoints, C::RelativePoint, C::RubberZoomAlias, C::FullViewAlias,
    C::Rebuild, C::Blend, C::PropertiesOutOfDate, C::ClearPicks, C::UnpickLast, C::LocalMeshSize,
    C::ClearResultLocations, 12345u};
// clang-format on

// Commands whose rule is D: blocked by any shape-definition or bending dialog.
const std::vector<UINT> kDCommands = {
    C::Rectangle, C::Trapezoid, C::Disk,        C::Triangle,  C::Sector,       C::Fillet,    C::SectorChord,
    C::Annulus,   C::Polygon,   C::ExtrudedTee, C::FormedL,   C::ExtrudedL,    C::IBeam,     C::ExtrudedC,
    C::ExtrudedZ, C::FormedZ,   C::FormedC,     C::ExtrudedJ, C::TranslateAll, C::RotateAll, C::Blend};
const std::vector<UINT> kP2Commands = {C::Distance2Points, C::Deltas2Points, C::AddPointsBetween, C::Angle2Points};
// Always enabled, whatever the state.
const std::vector<UINT> kAlways = {
    C::FullView,         C::RubberZoom,    C::GridPosition,        C::BackgroundColor, C::KeyinLocation,
    C::DeletePoints,     C::Calculator,    C::CreateDatabase,      C::ConnectDatabase, C::ShowDatabasePath,
    C::DisplayPrecision, C::DisplayMesh,   C::UnrestrainedBending, C::ExportIges,      kCommandFileNew,
    C::ShapeIds,         C::PositionPoints};

struct Expect {
  UINT id;
  bool enabled;
  int checked = -1;
};

struct Case {
  std::string name;
  std::function<void(SectionViewState&)> set;
  std::vector<Expect> expect;
};

// Mirrors the D rule in one place: any one of the four flags blocks every command in kDCommands.
// For example, basicShapeOpen alone makes Rectangle disabled, and clearing all four enables it
// again.
bool blocked(const SectionViewState& s) {
  return s.profilePending || s.basicShapeOpen || s.bendingOpen || s.pointSetOpen;
}

// A model with one rectangle, nothing picked.
SectionViewState base() {
  // Starts from the default state and sets only the fields of an opened one-rectangle model. The
  // "just opened" case, whose setter does nothing, tests this state as it stands.
  SectionViewState s;
  s.modelExists = true;
  s.currentSubSection = true;
  s.treeHasShape = true;
  // With only one shape, Union stays disabled. The union case raises this to 2 and sets unionOn to
  // enable it.
  s.modelShapes = 1;
  // Because these two are true here, "just opened" expects ToggleGrid and UnlabelledCheck checked
  // (1). The labels case clears both and expects 0.
  s.gridShown = true;
  s.unlabelledCheck = true;
  return s;
}

// The table is built on the first call and shared by every later call. Each setter changes a fresh
// copy of base(), so no case sees fields set by another.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"no model",
       [](SectionViewState& s) { s = SectionViewState{}; },
       {{C::Delete, false},
        {C::SectionProperties, false},
        {C::DisplayNodeIds, false, 0},
        {C::Undo, false},
        {C::DisplayMesh, true, 1}}},
      {"just opened",
       [](SectionViewState&) {},
       {{C::Undo, false},
        {C::Redo, false},
        {C::SectionProperties, true},
        {C::Union, false},
        {C::ToggleGrid, true, 1},
        {C::UnlabelledCheck, true, 1},
        {C::Rectangle, true}}},
      {"after one change", [](SectionViewState& s) { s.canUndo = true; }, {{C::Undo, true}, {C::Redo, false}}},
      {"after an undo", [](SectionViewState& s) { s.canRedo = true; }, {{C::Undo, false}, {C::Redo, true}}},
      {"undo store full, profile pending",
       [](SectionViewState& s) {
         // Undo and Redo would both be enabled, but a pending profile disables them and, through
         // the D rule, Rectangle too.
         s.canUndo = s.canRedo = true;
         s.profilePending = true;
       },
       {{C::Undo, false}, {C::Redo, false}, {C::Rectangle, false}}},
      {"basic-shape dialog open",
       [](SectionViewState& s) {
         // The dialog disables Delete and TranslateAll with a shape picked, while MeshSelected
         // stays enabled.
         s.basicShapeOpen = true;
         s.picks = 1;
         s.pickedShapes = 1;
       },
       {{C::Delete, false}, {C::TranslateAll, false}, {C::MeshSelected, true}}},
      {"bending dialog open", [](SectionViewState& s) { s.bendingOpen = true; }, {{C::IBeam, false}}},
      {"point-set dialog open", [](SectionViewState& s) { s.pointSetOpen = true; }, {{C::Polygon, false}}},
      {"one point picked",
       [](SectionViewState& s) {
         // A single picked point enables the one-point commands. MirrorHorizontalAboutVertex stays
         // disabled because no shape is picked.
         s.picks = 1;
         s.pickedPoints = 1;
       },
       {{C::PointsAtRadius, true},
        {C::MoveVertexToLocation, true},
        {C::Delete, true},
        {C::MirrorHorizontalAboutVertex, false},
        {C::ClearPicks, true}}},
      {"two points picked",
       [](SectionViewState& s) {
         // Exactly two points enable the four kP2Commands through p2 in the test's loop.
         // Angle3Points still needs a third point.
         s.picks = 2;
         s.pickedPoints = 2;
       },
       {{C::PointAtDistance, true}, {C::MoveVertexToVertex, true}, {C::Angle3Points, false}}},
      {"two points picked, profile pending",
       [](SectionViewState& s) {
         // PointAtDistance ignores the pending profile. Delete and the kP2Commands do not: here p2
         // is false, so all four must be disabled.
         s.picks = 2;
         s.pickedPoints = 2;
         s.profilePending = true;
       },
       {{C::PointAtDistance, true}, {C::Delete, false}}},
      {"three points picked",
       [](SectionViewState& s) {
         // PointAtDistance turns off again at three points, so it needs exactly two picked points,
         // not at least two.
         s.picks = 3;
         s.pickedPoints = 3;
       },
       {{C::Angle3Points, true}, {C::PointAtDistance, false}}},
      {"three points picked, profile pending",
       [](SectionViewState& s) {
         // Unlike PointAtDistance, Angle3Points is blocked by the pending profile.
         s.picks = 3;
         s.pickedPoints = 3;
         s.profilePending = true;
       },
       {{C::Angle3Points, false}}},
      {"shape picked in section",
       [](SectionViewState& s) {
         // A shape picked inside the current section enables the shape edits. SetMaterialSelected
         // stays disabled without databasePathSet, and RotateAboutVertex without a picked point;
         // the case with the shape, the point and the database enables both.
         s.picks = 1;
         s.pickedShapes = 1;
         s.pickedShapeInSection = true;
       },
       {{C::ChangeSign, true},
        {C::TranslateSelected, true},
        {C::Rename, true},
        {C::MoveToBack, true},
        {C::SetMaterialSelected, false},
        {C::RotateAboutVertex, false}}},
      {"shape picked outside the section",
       [](SectionViewState& s) {
         // pickedShapeInSection stays false, so ChangeSign and MirrorHorizontal are off.
         // MeshSelected still only needs a picked shape.
         s.picks = 1;
         s.pickedShapes = 1;
       },
       {{C::ChangeSign, false}, {C::MirrorHorizontal, false}, {C::MeshSelected, true}}},
      {"shape and point picked, database",
       [](SectionViewState& s) {
         // picks counts the shape and the point together: 1 + 1 = 2.
         s.picks = 2;
         s.pickedShapes = 1;
         s.pickedPoints = 1;
         s.pickedShapeInSection = true;
         s.databasePathSet = true;
       },
       {{C::RotateAboutVertex, true},
        {C::MirrorVerticalAboutVertex, true},
        {C::SetMaterialSelected, true},
        {C::EditMaterials, true}}},
      {"mesh, nothing shown",
       [](SectionViewState& s) { s.meshes = 1; },
       {{C::DisplayNodeIds, true, 0},
        {C::DisplayElementIds, true, 0},
        {C::CreateWeld, true},
        {C::DeleteAllMeshes, true},
        {C::DeleteWelds, false}}},
      {"mesh, node ids",
       [](SectionViewState& s) {
         // One mesh with nodeIds set reports DisplayNodeIds checked and DisplayElementIds
         // unchecked.
         s.meshes = 1;
         s.nodeIds = true;
       },
       {{C::DisplayNodeIds, true, 1}, {C::DisplayElementIds, true, 0}}},
      {"mesh, element ids",
       [](SectionViewState& s) {
         // Two meshes give the same result as one: only meshes being nonzero matters to these
         // commands.
         s.meshes = 2;
         s.elementIds = true;
       },
       {{C::DisplayNodeIds, true, 0}, {C::DisplayElementIds, true, 1}}},
      {"mesh, both flags",
       [](SectionViewState& s) {
         // With both flags set, element ids win: DisplayNodeIds reports 0. The loop's rule also
         // forbids both being checked at once.
         s.meshes = 1;
         s.nodeIds = s.elementIds = true;
       },
       {{C::DisplayNodeIds, true, 0}, {C::DisplayElementIds, true, 1}}},
      {"flags kept, mesh deleted",
       [](SectionViewState& s) {
         // meshes stays 0 from base(), so both id commands are disabled and unchecked even though
         // their flags are set.
         s.nodeIds = true;
         s.elementIds = true;
       },
       {{C::DisplayNodeIds, false, 0}, {C::DisplayElementIds, false, 0}, {C::DeleteAllMeshes, false}}},
      {"welds",
       [](SectionViewState& s) {
         // With welds present, DeleteWelds and ExecuteWelds are enabled. "mesh, nothing shown" has
         // no welds and expects DeleteWelds disabled.
         s.meshes = 2;
         s.welds = 1;
       },
       {{C::DeleteWelds, true}, {C::ExecuteWelds, true}}},
      {"union of two shapes",
       [](SectionViewState& s) {
         s.modelShapes = 2;
         s.unionOn = true;
       },
       {{C::Union, true}, {C::UndoUnion, true}}},
      {"labels: materials, position points, mesh hidden",
       [](SectionViewState& s) {
         // labelMode 1 with a shape that has a material checks ShowMaterials and unchecks
         // ShapeIds. The next case, labelMode 2 with shapeWithMaterial left false, reverses this
         // and disables ShowMaterials.
         s.labelMode = 1;
         s.shapeWithMaterial = true;
         s.positionPoints = true;
         // The default state reports DisplayMesh checked, as "no model" expects. Clearing
         // meshDisplay here reports 0, and the command stays enabled.
         s.meshDisplay = false;
         s.gridShown = false;
         s.unlabelledCheck = false;
       },
       {{C::ShowMaterials, true, 1},
        {C::ShapeIds, true, 0},
        {C::PositionPoints, true, 1},
        {C::DisplayMesh, true, 0},
        {C::ToggleGrid, true, 0},
        {C::UnlabelledCheck, true, 0}}},
      {"labels: identifiers",
       [](SectionViewState& s) { s.labelMode = 2; },
       {{C::ShowMaterials, false, 0}, {C::ShapeIds, true, 1}}},
      {"empty tree, child mesh, result locations",
       [](SectionViewState& s) {
         // An empty tree disables SectionProperties. ClearPicks is off because picks is 0,
         // compared with the one-point case, where picks is 1.
         s.treeHasShape = false;
         s.childMesh = true;
         s.resultLocations = true;
       },
       {{C::SectionProperties, false},
        {C::MoveChildMeshes, true},
        {C::ClearResultLocations, true},
        {C::ClearPicks, false}}},
  };
  return table;
}

// For each case, the test checks the listed entries exactly, then checks the rules that must hold
// in every state: the check range, the id-flag exclusion, the two-point rule, the D rule, the
// always-enabled set and the two ids that stay off.
TEST(ViewCommands, EveryCommandInEveryState) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Each case is applied to a fresh base(), so an expectation reflects only that case's setter.
    SectionViewState s = base();
    c.set(s);
    for (const Expect& e : c.expect) {
      const CommandUpdate u = updateCommand(e.id, s);
      // An entry written with two values compares checked against -1, the default of Expect.
      EXPECT_EQ(u.enabled, e.enabled) << "command " << e.id;
      EXPECT_EQ(u.checked, e.checked) << "command " << e.id;
    }
    // Every command, including 12345u, must report checked within -1..1 whatever the state.
    for (UINT id : kAllCommands) {
      const CommandUpdate u = updateCommand(id, s);
      EXPECT_GE(u.checked, -1);
      EXPECT_LE(u.checked, 1);
    }
    const CommandUpdate nodes = updateCommand(C::DisplayNodeIds, s);
    const CommandUpdate elements = updateCommand(C::DisplayElementIds, s);
    EXPECT_FALSE(nodes.checked == 1 && elements.checked == 1);
    // With no mesh, neither id command may be enabled, whatever the id flags say. The "flags kept,
    // mesh deleted" case tests exactly this.
    if (s.meshes == 0) {
      EXPECT_FALSE(nodes.enabled);
      EXPECT_FALSE(elements.enabled);
    }
    // For example, pickedPoints 2 with profilePending true gives false, so all four kP2Commands
    // must be disabled.
    const bool p2 = s.pickedPoints == 2 && !s.profilePending;
    for (UINT id : kP2Commands) EXPECT_EQ(updateCommand(id, s).enabled, p2) << "command " << id;
    for (UINT id : kDCommands) EXPECT_EQ(updateCommand(id, s).enabled, !blocked(s)) << "command " << id;
    for (UINT id : kAlways) EXPECT_TRUE(updateCommand(id, s).enabled) << "command " << id;
    // PointsAtIntersections is disabled in every state; HandledCommands also shows the view does
    // not claim it.
    EXPECT_FALSE(updateCommand(C::PointsAtIntersections, s).enabled);
    EXPECT_FALSE(updateCommand(12345u, s).enabled);
  }
}

// Every id in kAllCommands is claimed by the view except three: PointsAtIntersections, 12345u and
// kCommandFileNew.
TEST(ViewCommands, HandledCommands) {
  EXPECT_FALSE(isSectionCommand(C::PointsAtIntersections));
  EXPECT_FALSE(isSectionCommand(12345u));
  // New is the frame's command: the view leaves it to the frame.
  EXPECT_FALSE(isSectionCommand(kCommandFileNew));
  for (UINT id : kAllCommands)
    if (id != C::PointsAtIntersections && id != 12345u && id != kCommandFileNew) {
      EXPECT_TRUE(isSectionCommand(id)) << id;
    }
}

}  // namespace
