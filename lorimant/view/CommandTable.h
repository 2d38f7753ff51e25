// The program's commands as one table. Per command: its identifier, its one
// name, its place on the ribbon (page, panel, kind) and in the "Section
// Operations" menu, its texts (ribbon label, menu label, tooltip), its
// picture, its keys, its enable rule and what runs it; beside the commands,
// the keys of the view's own work, so that every key of the program is
// here. The ribbon, the context menu, the frame's and the view's keys, the
// update routing and the view's one dispatcher all read it; it needs no
// window.
#pragma once

#include <functional>
#include <span>
#include <string>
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

// A key of the program's one key map: a letter is its upper-case
// character code, the other keys are these codes (none is a letter's).
enum CommandKeyCode : int {
  kCommandKeyNone = 0,
  kCommandKeyBack = 0x08,
  kCommandKeyEscape = 0x1B,
  kCommandKeyLeft = 0x25,
  kCommandKeyUp = 0x26,
  kCommandKeyRight = 0x27,
  kCommandKeyDown = 0x28,
  kCommandKeyDelete = 0x2E,
};

// A key with the modifiers held with it.
struct CommandKey {
  int code = kCommandKeyNone;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;

  friend bool operator==(const CommandKey&, const CommandKey&) = default;
};

struct SectionViewState;

// What the frame's rules read.
struct FrameCommandState {
  bool activeDocument = false;
  bool captionBarShown = false;
};

// What an enable rule reads: the view's state for the view's commands, the
// frame's for the frame's (null: not known where the rule is asked).
struct CommandContext {
  const SectionViewState* view = nullptr;
  const FrameCommandState* frame = nullptr;
};

// When a command is enabled: a named predicate over the view's or the
// frame's state. Rules combine with &&, || and ! into a rule of their own,
// so that a command's rule is one line of the table. Two rules are equal
// when their names are (a combination is named by its parts).
class CommandCondition {
 public:
  using ViewTest = std::function<bool(const SectionViewState&)>;
  using FrameTest = std::function<bool(const FrameCommandState&)>;
  // What a rule reads, as bits.
  enum Reads : unsigned { kReadsNothing = 0, kReadsView = 1, kReadsFrame = 2 };

  // A rule that is always value.
  static CommandCondition constant(std::string name, bool value);
  // A rule over the view's state.
  static CommandCondition onView(std::string name, ViewTest test);
  // A rule over the frame's state.
  static CommandCondition onFrame(std::string name, FrameTest test);

  // True when the command is enabled in context; false where the context
  // lacks a state the rule reads (a view's rule asked of the frame), be it
  // read under a ! or not.
  bool operator()(const CommandContext& context) const;
  const std::string& name() const { return m_name; }
  // The states the rule reads (Reads bits).
  unsigned reads() const { return m_reads; }

  friend CommandCondition operator&&(const CommandCondition& a, const CommandCondition& b);
  friend CommandCondition operator||(const CommandCondition& a, const CommandCondition& b);
  friend CommandCondition operator!(const CommandCondition& a);
  friend bool operator==(const CommandCondition& a, const CommandCondition& b) { return a.m_name == b.m_name; }

 private:
  CommandCondition(std::string name, unsigned reads, std::function<bool(const CommandContext&)> test);

  std::string m_name;
  unsigned m_reads = kReadsNothing;
  std::function<bool(const CommandContext&)> m_test;
};

// The named rules the command table combines.
namespace CommandRule {
extern const CommandCondition Always;
extern const CommandCondition Never;  // no handler: shown disabled
// ---- the view's state ----
extern const CommandCondition DialogInProgress;  // a profile, basic-shape, point-set or bending dialog
extern const CommandCondition ProfilePending;    // a profile dialog is open and not finished
extern const CommandCondition CanUndo;           // an earlier snapshot
extern const CommandCondition CanRedo;           // a later snapshot
extern const CommandCondition ModelExists;
extern const CommandCondition HasPicks;           // the pick list is not empty
extern const CommandCondition ShapeInSection;     // a picked shape lies in the current section
extern const CommandCondition AnyShapePicked;     // at least one picked shape
extern const CommandCondition HasMesh;            // a mesh in the current sub-section
extern const CommandCondition HasWeld;            // a weld in the current sub-section
extern const CommandCondition DatabasePath;       // a material-database path is set
extern const CommandCondition CurrentSubSection;  // the model has a current sub-section
extern const CommandCondition ShapeWithMaterial;  // a current shape has a material
extern const CommandCondition TreeHasShape;       // the current sub-section's tree holds a shape
extern const CommandCondition ManyShapes;         // the model holds more than one shape
extern const CommandCondition HasUnion;           // the current sub-section holds a union
extern const CommandCondition ChildMesh;          // a sub-section below "root" holds a mesh
extern const CommandCondition ResultLocations;    // the current sub-section has result locations
// Exactly n picked construction points; exactly n picked shapes.
CommandCondition PointsPicked(int n);
CommandCondition ShapesPicked(int n);
// ---- the frame's state ----
extern const CommandCondition ActiveDocument;  // a document is active
}  // namespace CommandRule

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
  CommandCondition rule = CommandRule::Always;
  CommandCheck check = CommandCheck::None;
  ViewCommandHandler view = nullptr;
  ViewCommandNeed needs = nullptr;
  FrameCommandHandler frame = nullptr;

  // True when the view runs it; false for the frame's commands and those without a handler.
  bool viewCommand() const { return view != nullptr; }
};

// What a key of the view's own does: work on the picture or the picks,
// no command of the table.
enum class ViewKeyWork {
  Escape,     // ends a rubber band or the pan mode, else clears the picks
  Pan,        // pans by (x, y) pixels, y upwards
  Zoom,       // one zoom step; x is the step's code
  SelectAll,  // picks every shape
};

// One key of the program's one key map: the command it sends (the frame's
// or the view's), or else the view's own work.
struct KeyBinding {
  CommandKey key;
  const CommandEntry* command = nullptr;  // null: the view's own work
  ViewKeyWork work = ViewKeyWork::Escape;
  int x = 0;
  int y = 0;
};

class CommandTable {
 public:
  // Every command: the ribbon's in ribbon order (page by page, panel by
  // panel), then those only in the context menu or bound without a place.
  static std::span<const CommandEntry> entries();
  // The entry of id; null when no command has it.
  static const CommandEntry* find(UINT id);
  // The command that key with exactly these modifiers runs; null when none
  // (a key of the view's own work runs none).
  static const CommandEntry* findKey(const CommandKey& key);
  // Every key of the program: each command's keys in table order, then the
  // view's own (Esc, the arrows, Shift with the arrows, Ctrl+A). The frame,
  // the view and its input handler all read their keys here.
  static std::span<const KeyBinding> keyMap();
  // The binding of key with exactly these modifiers; null when none.
  static const KeyBinding* findBinding(const CommandKey& key);
  // The entries of the "Section Operations" menu in menu order.
  static std::vector<const CommandEntry*> contextMenu();
  // The tooltip of an entry: its own, else its ribbon label.
  static const wchar_t* tooltip(const CommandEntry& entry);
  // The update of a frame command in state s (the frame's rules).
  static CommandUpdate frameUpdate(const CommandEntry& entry, const FrameCommandState& s);
};
