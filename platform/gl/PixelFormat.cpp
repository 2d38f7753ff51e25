// Pixel-format tables: description, choice, scoring and setting.
#include "platform/gl/PixelFormat.h"

namespace {

// Builds one software-rendered format that draws into memory; the two table entries differ only in
// depth. Fields not set here, such as stencil bits, keep the struct's zero defaults.
PIXELFORMATDESCRIPTOR osmesaFormat(BYTE depthBits) {
  PIXELFORMATDESCRIPTOR f;
  f.nSize = 40;
  f.nVersion = 1;
  f.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT;
  f.iPixelType = PFD_TYPE_RGBA;
  f.cColorBits = 32;
  f.cRedBits = f.cGreenBits = f.cBlueBits = f.cAlphaBits = 8;
  f.cRedShift = 16;  // bytes blue, green, red, alpha: little-endian 0xAARRGGBB
  f.cGreenShift = 8;
  f.cBlueShift = 0;
  f.cAlphaShift = 24;
  f.cDepthBits = depthBits;
  f.iLayerType = PFD_MAIN_PLANE;
  return f;
}

int formatCount(const PixelFormatDevice* device) {
  return device == nullptr ? 0 : static_cast<int>(device->formats.size());
}

const PIXELFORMATDESCRIPTOR& formatAt(const PixelFormatDevice& device, int index) {
  // Format indices are 1-based, so index 1 reads formats[0]. Nothing is checked here; callers keep
  // 1 <= index <= formatCount.
  return device.formats[static_cast<std::size_t>(index - 1)];
}

// How a format is rendered: by the card's own driver (ICD), by the generic
// implementation with the card's help (MCD), or in software alone.
enum class Rendering { Icd, Mcd, Software, Other };

// Classifies by the two generic flags. Neither flag set means the card's driver, both set means
// the helped path, and generic alone means software. Accelerated without generic falls to Other.
Rendering rendering(const PIXELFORMATDESCRIPTOR& f) {
  const bool generic = (f.dwFlags & PFD_GENERIC_FORMAT) != 0;
  const bool helped = (f.dwFlags & PFD_GENERIC_ACCELERATED) != 0;
  if (!generic && !helped) return Rendering::Icd;
  if (generic && helped) return Rendering::Mcd;
  if (generic) return Rendering::Software;
  return Rendering::Other;
}

// The small bonus that separates a driver format from a helped one.
int driverBonus(Rendering r) {
  if (r == Rendering::Icd) return 66;
  if (r == Rendering::Mcd) return 64;
  return 0;
}

// request -1 gives every kind the 0x1000 weight; 1 gives it only to Icd and Mcd. For 0, Software
// gets the weight, while Icd (66) and Mcd (64) keep just their bonus.
int accelerationScore(Rendering r, int request) {
  switch (request) {
    case -1: return 0x1000 + driverBonus(r);
    case 0: return r == Rendering::Software ? 0x1000 : driverBonus(r);
    case 1: return r == Rendering::Icd || r == Rendering::Mcd ? 0x1000 + driverBonus(r) : 0;
    default: return driverBonus(r);
  }
}

// Each weight exceeds all smaller terms together, so criteria rank strictly: window plus OpenGL,
// depth present, double buffering, acceleration, exact colour, exact depth, then small bonuses.
// Example, off-screen table with colour -1, depth 16, double -1, acceleration 1: the 24-depth
// format scores 0x4000+0x2000+0x800+32+16+128+1 = 26801. The 16-depth one adds 0x400 and gets 20
// instead of 16, so it reaches 27829 and wins.
int formatScore(const PIXELFORMATDESCRIPTOR& f, int colour, int depth, int doubleBuffer, int acceleration) {
  const bool isDouble = (f.dwFlags & PFD_DOUBLEBUFFER) != 0;
  int score = 0;
  if ((f.dwFlags & PFD_SUPPORT_OPENGL) && (f.dwFlags & PFD_DRAW_TO_WINDOW)) score += 0x8000;
  if (depth == -1 || (depth > 0 && f.cDepthBits > 0)) score += 0x4000;
  if (doubleBuffer == -1 || (doubleBuffer == 1 && isDouble) || (doubleBuffer == 0 && !isDouble)) score += 0x2000;
  score += accelerationScore(rendering(f), acceleration);
  if (colour == -1 || colour == f.cColorBits) score += 0x800;
  if (f.cColorBits >= 16) score += f.cColorBits == 16 ? 40 : 32;
  if (depth == -1 || depth == f.cDepthBits) score += 0x400;
  if (f.cDepthBits >= 16) score += f.cDepthBits == 16 ? 20 : 16;
  if (f.iPixelType == PFD_TYPE_RGBA) score += 128;
  if (f.dwFlags & PFD_DRAW_TO_BITMAP) score += 1;
  return score;
}

DWORD drawTarget(PixelDeviceKind kind) {
  if (kind == PixelDeviceKind::Memory) return PFD_DRAW_TO_BITMAP;
  if (kind == PixelDeviceKind::Window) return PFD_DRAW_TO_WINDOW;
  return 0;
}

}  // namespace

const std::vector<PIXELFORMATDESCRIPTOR>& osmesaPixelFormats() {
  static const std::vector<PIXELFORMATDESCRIPTOR> formats = {osmesaFormat(24), osmesaFormat(16)};
  return formats;
}

int DescribePixelFormat(const PixelFormatDevice* device, int index, PIXELFORMATDESCRIPTOR* out) {
  const int n = formatCount(device);
  // out is written only for a valid index, but the count is returned either way, so index 0 or a
  // null out just asks how many formats exist.
  if (out != nullptr && index >= 1 && index <= n) *out = formatAt(*device, index);
  return n;
}

int ChoosePixelFormat(const PixelFormatDevice* device, const PIXELFORMATDESCRIPTOR* request) {
  if (request == nullptr) return 0;
  // Double buffering is dropped from the required flags, so a single-buffered format still fits a
  // double-buffered request.
  const DWORD needed = request->dwFlags & ~PFD_DOUBLEBUFFER;
  int best = 0;
  int bestScore = -1;
  for (int i = 1; i <= formatCount(device); ++i) {
    const PIXELFORMATDESCRIPTOR& f = formatAt(*device, i);
    if ((f.dwFlags & needed) != needed || f.iPixelType != request->iPixelType || f.iLayerType != request->iLayerType)
      continue;
    // Colour match weighs 2 and enough depth 1, so scores run 0 to 3 and an exact colour outranks
    // enough depth.
    const int score = (f.cColorBits == request->cColorBits ? 2 : 0) + (f.cDepthBits >= request->cDepthBits ? 1 : 0);
    // The strict comparison keeps the earliest of equal scores. Starting bestScore at -1 lets a
    // fitting format with score 0 still win.
    if (score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

BOOL SetPixelFormat(PixelFormatDevice* device, int index, const PIXELFORMATDESCRIPTOR* /*request*/) {
  // The range check comes first: for a null device formatCount is 0, so this returns FALSE before
  // device is dereferenced.
  if (index < 1 || index > formatCount(device)) return FALSE;
  // Only a window is locked to its first format. Setting the same index again succeeds, and memory
  // devices may switch freely.
  if (device->kind == PixelDeviceKind::Window && device->current != 0 && device->current != index) return FALSE;
  device->current = index;
  return TRUE;
}

int ChoosePixelFormatEx(const PixelFormatDevice* device, int* colourBits, int* depthBits, int* doubleBuffer,
                        int* accelerated) {
  const int colour = colourBits != nullptr ? *colourBits : -1;
  const int depth = depthBits != nullptr ? *depthBits : 16;
  const int wantDouble = doubleBuffer != nullptr ? *doubleBuffer : -1;
  const int acceleration = accelerated != nullptr ? *accelerated : 1;

  int best = 0;
  int bestScore = -1;
  for (int i = 1; i <= formatCount(device); ++i) {
    const int score = formatScore(formatAt(*device, i), colour, depth, wantDouble, acceleration);
    if (score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best == 0) return 0;

  const PIXELFORMATDESCRIPTOR& f = formatAt(*device, best);
  if (colourBits != nullptr) *colourBits = f.cColorBits;
  if (depthBits != nullptr) *depthBits = f.cDepthBits;
  if (doubleBuffer != nullptr) *doubleBuffer = (f.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0;
  if (accelerated != nullptr) *accelerated = rendering(f) == Rendering::Software ? 0 : 1;
  return best;
}

int InitBitmapPixelFormat(PixelFormatDevice* device, int colourBits, PIXELFORMATDESCRIPTOR* out) {
  if (device == nullptr) return 0;
  const DWORD target = drawTarget(device->kind);
  if (target == 0) return 0;
  PIXELFORMATDESCRIPTOR request;
  request.nSize = 40;
  request.nVersion = 1;
  request.dwFlags = PFD_SUPPORT_OPENGL | target;
  request.iPixelType = PFD_TYPE_RGBA;
  request.cColorBits = static_cast<BYTE>(colourBits);
  request.cDepthBits = 32;
  request.iLayerType = PFD_MAIN_PLANE;
  // Example, off-screen table on a memory device with colourBits 32: both formats fit and score 2
  // (16 and 24 are below 32 depth bits), so index 1 with 24 depth bits is chosen.
  const int index = ChoosePixelFormat(device, &request);
  if (index == 0 || !SetPixelFormat(device, index, &request)) return 0;
  if (out != nullptr) DescribePixelFormat(device, index, out);
  return 1;
}

void SelectPixelFormat(PixelFormatDevice* device, PIXELFORMATDESCRIPTOR& out) {
  if (device == nullptr) return;
  const DWORD target = drawTarget(device->kind);
  if (target == 0) return;
  for (int i = 1; i <= formatCount(device); ++i) {
    const PIXELFORMATDESCRIPTOR& f = formatAt(*device, i);
    if ((f.dwFlags & target) && (f.dwFlags & PFD_SUPPORT_OPENGL) && f.iPixelType == PFD_TYPE_RGBA &&
        f.cDepthBits == 32 && f.iLayerType == PFD_MAIN_PLANE) {
      // out is written only when the set succeeds, but the search stops at the first match either
      // way, so later matching formats are not tried.
      if (SetPixelFormat(device, i, &f)) out = f;
      return;
    }
  }
}
