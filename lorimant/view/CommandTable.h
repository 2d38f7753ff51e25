// The program's commands as one table. Per command: its identifier, its one
// name, its place on the ribbon (page, panel, kind) and in the "Section
// Operations" menu, its texts (ribbon label, menu label, tooltip), its
// picture, its keys, its update rule and what runs it. The ribbon, the
// context menu, the frame's and the view's keys, the update routing and the
// view's one dispatcher all read it; it needs no window.
#pragma once

#include <span>
#include <vector>

#include "lorimant/document/Commands.h"

class CThickSectionView;

// What an element of the ribbon is.
enum class RibbonKind {
  Button,       // a push button that sends its command
  Toggle,       // a button with a check state (a check box of the command table)
  Choice,       // a drop-down list in the panel; a choice sends the command with the item's index
  SplitButton,  // a button that sends its command, with a drop-down part (Open: the recent files)
  MenuButton,   // a button that only drops down a menu (Style: the looks)
};

// The drop-down menu of a split or menu button.
enum class RibbonMenu { None, RecentFiles, Looks };

// A key of a command: a letter is its upper-case character code, the other
// keys are these codes.
enum CommandKeyCode : int { kCommandKeyNone = 0, kCommandKeyDelete = -1, kCommandKeyBack = -2 };

struct CommandKey {
  int code = kCommandKeyNone;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;

  friend bool operator==(const CommandKey&, const CommandKey&) = default;
};

// When a command is enabled. The view's rules read the view's state
// (SectionViewState); the frame's rules (marked) read the frame's.
enum class CommandRule {
  Always,            // A
  Never,             // no handler: shown disabled
  D,                 // no shape-definition or bending dialog in progress
  Undo,              // D and an earlier snapshot
  Redo,              // D and a later snapshot
  Delete,            // a model, a pick, not D-blocked
  S,                 // a picked shape in the current section
  P2,                // P(2): no profile pending, two picked points
  P3,                // P(3)
  TwoPoints,         // exactly two picked points
  OnePoint,          // exactly one picked point
  OnePointAndShape,  // one picked point and a picked shape
  OneShape,          // exactly one picked shape
  AnyShape,          // a picked shape
  ModelNotBlockedS,  // a model, not D-blocked, S
  NotBlockedS,       // not D-blocked, S
  M,                 // a mesh in the current sub-section
  ModelM,            // a model and M
  W,                 // a weld in the current sub-section
  DB,                // a material-database path
  SAndDB,            // S and DB
  MaterialShape,     // a current shape with a material
  TreeShape,         // the current sub-section's tree holds a shape
  ManyShapes,        // the model holds more than one shape
  UnionInCurrent,    // the current sub-section holds a union
  ChildMesh,         // a sub-section below "root" holds a mesh
  MeshIds,           // M (the mesh identifiers' own rule)
  PicksNotEmpty,     // the pick list is not empty
  ResultLocations,   // the current sub-section has result locations
  ActiveDocument,    // the frame's: a document is active
};

// What a command's check mark shows.
enum class CommandCheck {
  None,
  ShapeIds,        // label mode 2
  PositionPoints,  // the position-points flag
  Materials,       // label mode 1
  MeshDisplay,     // meshes drawn
  ElementIds,      // M and the element flag
  NodeIds,         // M and the node flag, the element flag off
  Grid,            // the grid shown
  Unlabelled,      // the unlabelled check state
  CaptionBar,      // the frame's: the caption bar shown
};

// The answer of an update rule. checked is -1 for a command that shows no
// check mark, else 0 or 1.
struct CommandUpdate {
  bool enabled = false;
  int checked = -1;

  friend bool operator==(const CommandUpdate&, const CommandUpdate&) = default;
};

// What the main frame does for its own commands; the wx frame implements it.
class FrameCommandTarget {
 public:
  virtual ~FrameCommandTarget() = default;
  virtual void OnFileNew() = 0;
  virtual void OnFileOpen() = 0;
  virtual void OnFileSave() = 0;
  virtual void OnFileSaveAs() = 0;
  virtual void OnPrintSetup() = 0;
  virtual void OnAbout() = 0;
  virtual void OnAppExit() = 0;
  virtual void OnUnits() = 0;
  virtual void OnToggleCaptionBar() = 0;
  virtual void OnWindows() = 0;
  virtual void OnCaptionOptions() = 0;
};

// What the frame's rules read.
struct FrameCommandState {
  bool activeDocument = false;
  bool captionBarShown = false;
};

// What runs a command: the view's handler with the item chosen in a list
// (else 0), and what it needs to run now (its window or its dialog; null:
// nothing); or the frame's handler.
using ViewCommandHandler = void (*)(CThickSectionView& view, int value);
using ViewCommandNeed = bool (*)(const CThickSectionView& view);
using FrameCommandHandler = void (*)(FrameCommandTarget& frame);

struct CommandEntry {
  UINT id = 0;
  const char* name = nullptr;  // the command's one name, as a user would say it
  // ---- places ----
  const wchar_t* page = nullptr;  // ribbon page; null: not on the ribbon
  const wchar_t* panel = nullptr;
  RibbonKind kind = RibbonKind::Button;
  RibbonMenu dropDown = RibbonMenu::None;
  int menuOrder = 0;        // its place in the "Section Operations" menu, from 1; 0: none
  bool captionBar = false;  // the caption bar's button
  bool unplaced = false;    // bound without any ribbon, menu or key
  // ---- texts, picture, keys ----
  const wchar_t* ribbonLabel = nullptr;
  const wchar_t* menuLabel = nullptr;
  const wchar_t* tooltip = nullptr;  // null: the ribbon label
  const char* image = nullptr;
  CommandKey keys[2] = {};
  // ---- update and handler ----
  CommandRule rule = CommandRule::Always;
  CommandCheck check = CommandCheck::None;
  ViewCommandHandler view = nullptr;
  ViewCommandNeed needs = nullptr;
  FrameCommandHandler frame = nullptr;

  // True when the view runs it; false for the frame's commands and those without a handler.
  bool viewCommand() const { return view != nullptr; }
};

class CommandTable {
 public:
  // Every command: the ribbon's in ribbon order (page by page, panel by
  // panel), then those only in the context menu or bound without a place.
  static std::span<const CommandEntry> entries();
  // The entry of id; null when no command has it.
  static const CommandEntry* find(UINT id);
  // The command that key with exactly these modifiers runs; null when none.
  static const CommandEntry* findKey(const CommandKey& key);
  // The entries of the "Section Operations" menu in menu order.
  static std::vector<const CommandEntry*> contextMenu();
  // The tooltip of an entry: its own, else its ribbon label.
  static const wchar_t* tooltip(const CommandEntry& entry);
  // The update of a frame command in state s (the frame's rules).
  static CommandUpdate frameUpdate(const CommandEntry& entry, const FrameCommandState& s);
};
