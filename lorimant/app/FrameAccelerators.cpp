// The main frame's keyboard shortcuts, read from the command table.
#include "lorimant/app/FrameAccelerators.h"

#include <vector>

std::span<const FrameAccelerator> FrameAccelerators() {
  static const std::vector<FrameAccelerator> accelerators = [] {
    std::vector<FrameAccelerator> keys;
    for (const CommandEntry& e : CommandTable::entries())
      for (const CommandKey& k : e.keys)
        if (k.code != kCommandKeyNone) keys.push_back({k.code, k.ctrl, k.shift, k.alt, static_cast<int>(e.id)});
    return keys;
  }();
  return accelerators;
}

int FrameAcceleratorCommand(int key, bool ctrl, bool shift, bool alt) {
  const CommandEntry* e = CommandTable::findKey(CommandKey{key, ctrl, shift, alt});
  return e == nullptr ? 0 : static_cast<int>(e->id);
}
