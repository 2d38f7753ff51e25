// The main frame's keyboard shortcuts: every key of the command table's key
// map that sends a command, with its modifiers and the command it sends to
// the frame, which passes the section view's commands on to the active
// document's view. The view's own keys (Esc, the arrows, Ctrl+A) are no
// shortcut of the frame: they go on to the view. The frame
// takes these keys whatever child window has the focus, except a text box
// that is being edited (there the key edits the text). The table needs no
// window.
#pragma once

#include <span>

#include "lorimant/view/CommandTable.h"

// The keys of the table: a letter is its upper-case character code.
enum FrameKey : int {
  kFrameKeyNone = kCommandKeyNone,
  kFrameKeyDelete = kCommandKeyDelete,
  kFrameKeyBack = kCommandKeyBack
};

struct FrameAccelerator {
  int key;  // a letter 'A' to 'Z' or a FrameKey
  bool ctrl;
  bool shift;
  bool alt;
  int command;
};

// Every shortcut of the frame, in the command table's order.
std::span<const FrameAccelerator> FrameAccelerators();
// The command of key with these modifiers; 0 when no shortcut has it.
int FrameAcceleratorCommand(int key, bool ctrl, bool shift, bool alt);
