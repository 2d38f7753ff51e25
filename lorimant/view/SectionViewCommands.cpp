// The update rules of the section view's commands: what each named rule of
// the command table reads in the view's state.
#include "lorimant/view/SectionViewCommands.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// A shape-definition or bending dialog is in progress.
bool dBlocked(const SectionViewState& s) { return s.profilePending || s.basicShapeOpen || s.bendingOpen || s.pointSetOpen; }
bool pickedInSection(const SectionViewState& s) { return s.pickedShapeInSection; }
bool pointsPicked(const SectionViewState& s, int n) { return !s.profilePending && s.pickedPoints == n; }

using Enable = CommandRule;
using Check = CommandCheck;

bool enabled(Enable rule, const SectionViewState& s) {
  switch (rule) {
    case Enable::Always: return true;
    case Enable::Never: return false;
    case Enable::D: return !dBlocked(s);
    case Enable::Undo: return !dBlocked(s) && s.canUndo;
    case Enable::Redo: return !dBlocked(s) && s.canRedo;
    case Enable::Delete: return s.modelExists && s.picks > 0 && !dBlocked(s);
    case Enable::S: return pickedInSection(s);
    case Enable::P2: return pointsPicked(s, 2);
    case Enable::P3: return pointsPicked(s, 3);
    case Enable::TwoPoints: return s.pickedPoints == 2;
    case Enable::OnePoint: return s.pickedPoints == 1;
    case Enable::OnePointAndShape: return s.pickedPoints == 1 && s.pickedShapes >= 1;
    case Enable::OneShape: return s.pickedShapes == 1;
    case Enable::AnyShape: return s.pickedShapes >= 1;
    case Enable::ModelNotBlockedS: return s.modelExists && !dBlocked(s) && pickedInSection(s);
    case Enable::NotBlockedS: return !dBlocked(s) && pickedInSection(s);
    case Enable::M: return s.meshes > 0;
    case Enable::ModelM: return s.modelExists && s.meshes > 0;
    case Enable::W: return s.welds > 0;
    case Enable::DB: return s.databasePathSet;
    case Enable::SAndDB: return pickedInSection(s) && s.databasePathSet;
    case Enable::MaterialShape: return s.currentSubSection && s.shapeWithMaterial;
    case Enable::TreeShape: return s.treeHasShape;
    case Enable::ManyShapes: return s.modelShapes > 1;
    case Enable::UnionInCurrent: return s.currentSubSection && s.unionOn;
    case Enable::ChildMesh: return s.childMesh;
    case Enable::MeshIds: return s.meshes > 0;
    case Enable::PicksNotEmpty: return s.picks > 0;
    case Enable::ResultLocations: return s.resultLocations;
    case Enable::ActiveDocument: return false;  // the frame's
  }
  return false;
}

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
  return -1;
}

}  // namespace

CommandUpdate updateCommand(UINT id, const SectionViewState& s) {
  const CommandEntry* e = CommandTable::find(id);
  if (e == nullptr) return {};
  return {enabled(e->rule, s), checked(e->check, s)};
}

bool isSectionCommand(UINT id) {
  const CommandEntry* e = CommandTable::find(id);
  return e != nullptr && e->frame == nullptr && e->rule != Enable::Never;
}
