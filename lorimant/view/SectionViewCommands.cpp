// The update rules of the section view's commands: the named rules of the
// command table, each a small predicate over the view's or the frame's
// state, and how they combine.
#include "lorimant/view/SectionViewCommands.h"

#include <utility>

CommandCondition::CommandCondition(std::string name, unsigned reads, std::function<bool(const CommandContext&)> test)
    : m_name(std::move(name)), m_reads(reads), m_test(std::move(test)) {}

CommandCondition CommandCondition::constant(std::string name, bool value) {
  return {std::move(name), kReadsNothing, [value](const CommandContext&) { return value; }};
}

CommandCondition CommandCondition::onView(std::string name, ViewTest test) {
  return {std::move(name), kReadsView, [test = std::move(test)](const CommandContext& c) { return test(*c.view); }};
}

CommandCondition CommandCondition::onFrame(std::string name, FrameTest test) {
  return {std::move(name), kReadsFrame, [test = std::move(test)](const CommandContext& c) { return test(*c.frame); }};
}

bool CommandCondition::operator()(const CommandContext& context) const {
  // The reads mask is checked before the test runs, so a test never dereferences a missing
  // pointer. A condition that needs the view answers false without one, and so does its negation:
  // with no view, both ModelExists and !ModelExists give false.
  if ((m_reads & kReadsView) != 0 && context.view == nullptr) return false;
  if ((m_reads & kReadsFrame) != 0 && context.frame == nullptr) return false;
  return m_test(context);
}

// The combined mask is the union of both sides, so the guard in operator() can reject the pair
// before either side runs. CanUndo || ActiveDocument with a view but no frame is false even when
// canUndo is set.
CommandCondition operator&&(const CommandCondition& a, const CommandCondition& b) {
  return {"(" + a.m_name + " && " + b.m_name + ")", a.m_reads | b.m_reads,
          [a, b](const CommandContext& c) { return a(c) && b(c); }};
}

CommandCondition operator||(const CommandCondition& a, const CommandCondition& b) {
  return {"(" + a.m_name + " || " + b.m_name + ")", a.m_reads | b.m_reads,
          [a, b](const CommandContext& c) { return a(c) || b(c); }};
}

CommandCondition operator!(const CommandCondition& a) {
  // The name and mask are carried over from a, so the negation inherits a's missing-pointer rule
  // instead of turning its false into true.
  return {"!" + a.m_name, a.m_reads, [a](const CommandContext& c) { return !a(c); }};
}

namespace CommandRule {

namespace {

using S = SectionViewState;

// Adapts a plain function pointer to a ViewTest, which lets the captureless lambdas below convert
// directly; the name becomes the rule's printable name.
CommandCondition view(const char* name, bool (*test)(const S&)) { return CommandCondition::onView(name, test); }

}  // namespace

const CommandCondition Always = CommandCondition::constant("Always", true);
const CommandCondition Never = CommandCondition::constant("Never", false);
// True while any of the four dialogs is open or unfinished, so rules can disable commands that
// would interfere with it.
const CommandCondition DialogInProgress = view("DialogInProgress", [](const S& s) {
  return s.profilePending || s.basicShapeOpen || s.bendingOpen || s.pointSetOpen;
});
const CommandCondition ProfilePending = view("ProfilePending", [](const S& s) { return s.profilePending; });
const CommandCondition CanUndo = view("CanUndo", [](const S& s) { return s.canUndo; });
const CommandCondition CanRedo = view("CanRedo", [](const S& s) { return s.canRedo; });
const CommandCondition ModelExists = view("ModelExists", [](const S& s) { return s.modelExists; });
// Counts every pick-list entry of any kind, while AnyShapePicked counts only picked shapes. A
// single picked point makes HasPicks true and AnyShapePicked false.
const CommandCondition HasPicks = view("HasPicks", [](const S& s) { return s.picks > 0; });
const CommandCondition ShapeInSection = view("ShapeInSection", [](const S& s) { return s.pickedShapeInSection; });
const CommandCondition AnyShapePicked = view("AnyShapePicked", [](const S& s) { return s.pickedShapes >= 1; });
const CommandCondition HasMesh = view("HasMesh", [](const S& s) { return s.meshes > 0; });
const CommandCondition HasWeld = view("HasWeld", [](const S& s) { return s.welds > 0; });
const CommandCondition DatabasePath = view("DatabasePath", [](const S& s) { return s.databasePathSet; });
const CommandCondition CurrentSubSection = view("CurrentSubSection", [](const S& s) { return s.currentSubSection; });
const CommandCondition ShapeWithMaterial = view("ShapeWithMaterial", [](const S& s) { return s.shapeWithMaterial; });
const CommandCondition TreeHasShape = view("TreeHasShape", [](const S& s) { return s.treeHasShape; });
const CommandCondition ManyShapes = view("ManyShapes", [](const S& s) { return s.modelShapes > 1; });
const CommandCondition HasUnion = view("HasUnion", [](const S& s) { return s.unionOn; });
const CommandCondition ChildMesh = view("ChildMesh", [](const S& s) { return s.childMesh; });
const CommandCondition ResultLocations = view("ResultLocations", [](const S& s) { return s.resultLocations; });
const CommandCondition ActiveDocument =
    CommandCondition::onFrame("ActiveDocument", [](const FrameCommandState& f) { return f.activeDocument; });

// Matches the count exactly, not as a minimum: PointsPicked(2) is false with three points picked.
// Its name, for example "PointsPicked(2)", is built at each call.
CommandCondition PointsPicked(int n) {
  return CommandCondition::onView("PointsPicked(" + std::to_string(n) + ")",
                                  [n](const S& s) { return s.pickedPoints == n; });
}

CommandCondition ShapesPicked(int n) {
  return CommandCondition::onView("ShapesPicked(" + std::to_string(n) + ")",
                                  [n](const S& s) { return s.pickedShapes == n; });
}

}  // namespace CommandRule

namespace {

using Check = CommandCheck;

// Returns -1 for a command without a check mark; otherwise the bool converts to 0 or 1. labelMode
// 2 checks ShapeIds, 1 checks Materials, and 0 checks neither. With meshes 3, nodeIds and
// elementIds all set, ElementIds gives 1 and NodeIds gives 0. With no meshes, both give 0.
int checked(Check rule, const SectionViewState& s) {
  switch (rule) {
    case Check::None: return -1;
    case Check::ShapeIds: return s.labelMode == 2;
    case Check::PositionPoints: return s.positionPoints;
    case Check::Materials: return s.labelMode == 1;
    case Check::MeshDisplay: return s.meshDisplay;
    case Check::ElementIds: return s.meshes > 0 && s.elementIds;
    case Check::NodeIds: return s.meshes > 0 && s.nodeIds && !s.elementIds;
    case Check::Grid: return s.gridShown;
    case Check::Unlabelled: return s.unlabelledCheck;
    case Check::CaptionBar: return -1;  // the frame's
  }
  // A value outside the listed enumerators reaches here and shows no check mark.
  return -1;
}

}  // namespace

CommandUpdate updateCommand(UINT id, const SectionViewState& s) {
  const CommandEntry* e = CommandTable::find(id);
  if (e == nullptr) return {};
  // The context carries no frame, so any rule that reads frame state, such as ActiveDocument,
  // evaluates false here.
  return {e->rule(CommandContext{&s, nullptr}), checked(e->check, s)};
}

bool isSectionCommand(UINT id) {
  const CommandEntry* e = CommandTable::find(id);
  // Excludes entries with a frame handler and entries whose rule is Never, so the view only claims
  // commands its rules can enable.
  return e != nullptr && e->frame == nullptr && e->rule != CommandRule::Never;
}
