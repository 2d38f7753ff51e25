// The section view's commands as its window and the tests run them: the
// update a command shows in the present state, and the command run through
// its handler in the command table. Not one of the dialogs' services: a
// dialog runs no command.
#pragma once

#include "lorimant/view/CommandTable.h"
#include "platform/core/Types.h"

class ViewCommands {
 public:
  virtual ~ViewCommands() = default;
  // Runs command id through its handler when its update enables it; value
  // is the item chosen in a list command (the grid list), else 0. False
  // when it is disabled or nothing runs it. The document's model becomes
  // the current one first.
  virtual bool RunCommand(UINT id, int value = 0) = 0;
  // The update the window shows: the command's rule, and enabled only when
  // its handler can run now.
  virtual CommandUpdate OnUpdateCommandUI(UINT id) const = 0;
};
