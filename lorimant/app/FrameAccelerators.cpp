// The main frame's keyboard shortcuts.
#include "lorimant/app/FrameAccelerators.h"

#include <algorithm>
#include <iterator>

#include "lorimant/document/LorimantApplication.h"
#include "lorimant/document/MainFrameCommands.h"
#include "lorimant/view/SectionViewCommands.h"

namespace {

namespace C = SectionCommand;

// The section view's commands (undo, redo, delete) run only where the
// view's own rule enables them; the file commands are the frame's.
constexpr FrameAccelerator kAccelerators[] = {
    {'N', true, false, false, kCommandFileNew},
    {'O', true, false, false, kCommandFileOpen},
    {'S', true, false, false, kCommandFileSave},
    {'S', true, true, false, kCommandFileSaveAs},
    {'P', true, false, false, kCommandPrint},
    {'Z', true, false, false, C::Undo},
    {kFrameKeyBack, false, false, true, C::Undo},
    {'Y', true, false, false, C::Redo},
    {kFrameKeyDelete, false, false, false, C::Delete},
    {'X', true, false, false, C::Delete},
};

}  // namespace

std::span<const FrameAccelerator> FrameAccelerators() { return kAccelerators; }

int FrameAcceleratorCommand(int key, bool ctrl, bool shift, bool alt) {
  if (key == kFrameKeyNone) return 0;
  const auto it = std::find_if(std::begin(kAccelerators), std::end(kAccelerators), [&](const FrameAccelerator& a) {
    return a.key == key && a.ctrl == ctrl && a.shift == shift && a.alt == alt;
  });
  return it == std::end(kAccelerators) ? 0 : it->command;
}
