// The main frame's keyboard shortcuts as one table: each key with its
// modifiers and the command it sends to the frame, which passes the
// section view's commands on to the active document's view. The frame
// takes these keys whatever child window has the focus, except a text box
// that is being edited (there the key edits the text). The table needs no
// window.
#pragma once

#include <span>

// The keys of the table: a letter is its upper-case character code.
enum FrameKey : int { kFrameKeyNone = 0, kFrameKeyDelete = -1, kFrameKeyBack = -2 };

struct FrameAccelerator {
  int key;  // a letter 'A' to 'Z' or a FrameKey
  bool ctrl;
  bool shift;
  bool alt;
  int command;
};

// Every shortcut of the frame.
std::span<const FrameAccelerator> FrameAccelerators();
// The command of key with these modifiers; 0 when no shortcut has it.
int FrameAcceleratorCommand(int key, bool ctrl, bool shift, bool alt);
