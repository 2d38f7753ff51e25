// The main frame's keyboard shortcuts, read from the command table's key map.
#include "lorimant/app/FrameAccelerators.h"

#include <vector>

// The list is built once, on the first call, from the key map. Bindings without a command are
// skipped. The span views a function-static vector, so it stays valid for the rest of the program.
std::span<const FrameAccelerator> FrameAccelerators() {
  static const std::vector<FrameAccelerator> accelerators = [] {
    std::vector<FrameAccelerator> keys;
    for (const KeyBinding& b : CommandTable::keyMap())
      if (b.command != nullptr)
        keys.push_back({b.key.code, b.key.ctrl, b.key.shift, b.key.alt, static_cast<int>(b.command->id)});
    return keys;
  }();
  return accelerators;
}

// This asks the command table directly, not the cached list. A key with no command gives 0.
int FrameAcceleratorCommand(int key, bool ctrl, bool shift, bool alt) {
  const CommandEntry* e = CommandTable::findKey(CommandKey{key, ctrl, shift, alt});
  return e == nullptr ? 0 : static_cast<int>(e->id);
}
