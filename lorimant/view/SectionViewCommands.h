// The section view's update rules: each command's rule of the command
// table (enabled, checked) as a pure function of a snapshot of the view, its
// document and its model. The view takes the snapshot; the window adapter
// only asks updateCommand and shows the answer.
#pragma once

#include "lorimant/view/CommandTable.h"

// What the update rules read: a copy of the view's flags and counts of its
// picks, document and model at one moment.
struct SectionViewState {
  // ---- document and model ----
  bool modelExists = false;
  bool canUndo = false;          // the undo store holds an earlier snapshot
  bool canRedo = false;          // the undo store holds a later snapshot
  bool databasePathSet = false;  // the model's material-database path is not empty
  int modelShapes = 0;           // shapes of the whole model
  // ---- current sub-section ----
  bool currentSubSection = false;  // the model has a current sub-section
  bool treeHasShape = false;       // its tree holds at least one shape
  bool shapeWithMaterial = false;  // one of its current shapes has a material
  int meshes = 0;                  // meshes it holds
  int welds = 0;                   // welds it holds
  bool unionOn = false;            // it holds a union
  bool childMesh = false;          // a sub-section below "root" holds a mesh
  bool resultLocations = false;    // it has result locations
  // ---- picks ----
  int picks = 0;                      // entries of the pick list
  int pickedPoints = 0;               // picked construction points
  int pickedShapes = 0;               // picked shapes
  bool pickedShapeInSection = false;  // a picked shape lies in the current section
  // ---- dialogs in progress ----
  bool profilePending = false;  // a profile dialog is open and not finished
  bool basicShapeOpen = false;  // the basic-shape dialog is open
  bool bendingOpen = false;     // a bending dialog exists
  bool pointSetOpen = false;    // the point-set dialog is open
  // ---- view flags ----
  int labelMode = 0;  // 0 none, 1 materials, 2 identifiers
  bool positionPoints = false;
  bool meshDisplay = true;
  bool nodeIds = false;
  bool elementIds = false;
  bool gridShown = false;
  bool unlabelledCheck = false;
};

// The update of command id in state s by its rule in the command table. A
// command without a rule of the view (33150, the frame's Save, any unknown
// identifier) is disabled. Node and element identifiers are never both
// checked: the element flag wins a state that has both.
CommandUpdate updateCommand(UINT id, const SectionViewState& s);

// True when the command table sends id to the view: a command of the view
// whose rule can enable it (not 33150, not the frame's commands).
bool isSectionCommand(UINT id);
