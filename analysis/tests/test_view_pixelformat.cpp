// Pixel-format tables and palettes of the views' drawing devices.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gl/Palette.h"
#include "platform/gl/PixelFormat.h"

namespace {

// Only the flags, colour bits, depth bits and pixel type are set; the cases below vary nothing
// else.
PIXELFORMATDESCRIPTOR format(DWORD flags, BYTE colour, BYTE depth, BYTE type = PFD_TYPE_RGBA) {
  PIXELFORMATDESCRIPTOR f;
  f.dwFlags = flags;
  f.cColorBits = colour;
  f.cDepthBits = depth;
  f.iPixelType = type;
  return f;
}

// Every card format draws to a window with OpenGL; software formats are generic, and card-helped
// formats are generic and accelerated.
constexpr DWORD kWindowGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr DWORD kSoftware = PFD_GENERIC_FORMAT;
constexpr DWORD kHelped = PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED;

// Formats 1 to 6 of a display card.
PixelFormatDevice card() {
  PixelFormatDevice d;
  d.kind = PixelDeviceKind::Window;
  d.formats = {
      format(kWindowGl | kSoftware | PFD_DOUBLEBUFFER, 32, 16),          // 1 software
      format(kWindowGl | PFD_DOUBLEBUFFER, 32, 24),                      // 2 driver, 24-bit depth
      format(kWindowGl, 32, 16),                                         // 3 driver, single
      format(kWindowGl | PFD_DOUBLEBUFFER, 32, 16),                      // 4 driver, double: ties with 3
      format(kWindowGl | PFD_DOUBLEBUFFER, 8, 16, PFD_TYPE_COLORINDEX),  // 5 colour index
      format(kWindowGl | kHelped | PFD_DOUBLEBUFFER, 16, 32),            // 6 helped by the card
  };
  return d;
}

}  // namespace

TEST(ViewPixelFormat, ScoringPrefersAcceleratedRgbaWithSixteenBitDepth) {
  // With buffering left free, formats 3 and 4 tie, and the lower index, 3, is returned.
  const PixelFormatDevice d = card();
  // All requests null: accelerated, 16 depth bits, any buffering, any colour.
  EXPECT_EQ(ChoosePixelFormatEx(&d, nullptr, nullptr, nullptr, nullptr), 3);

  // Each case gives the requests, the chosen index, and the chosen format's values written back
  // into the requests; -1 asks for any value. Accelerated 0 picks software format 1. 16 colour
  // bits pick format 6 even though its depth is 32, and it is reported as accelerated.
  struct Case {
    int colour, depth, doubleBuffer, accelerated;
    int index;
    int outColour, outDepth, outDouble, outAccelerated;
  };
  for (const Case& c : {
           Case{-1, 16, 1, 1, 4, 32, 16, 1, 1},   // double buffering wanted
           Case{-1, 16, -1, 0, 1, 32, 16, 1, 0},  // software wanted
           Case{16, 16, -1, 1, 6, 16, 32, 1, 1},  // 16 colour bits wanted
           Case{-1, 24, 1, 1, 2, 32, 24, 1, 1},   // 24 depth bits wanted
       }) {
    int colour = c.colour, depth = c.depth, doubleBuffer = c.doubleBuffer, accelerated = c.accelerated;
    EXPECT_EQ(ChoosePixelFormatEx(&d, &colour, &depth, &doubleBuffer, &accelerated), c.index);
    EXPECT_EQ(colour, c.outColour);
    EXPECT_EQ(depth, c.outDepth);
    EXPECT_EQ(doubleBuffer, c.outDouble);
    EXPECT_EQ(accelerated, c.outAccelerated);
  }
  // A device without formats, or no device at all, gives 0.
  const PixelFormatDevice empty;
  EXPECT_EQ(ChoosePixelFormatEx(&empty, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ChoosePixelFormatEx(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(ViewPixelFormat, BitmapFormatsAreSetByDeviceKind) {
  PixelFormatDevice memory{PixelDeviceKind::Memory, osmesaPixelFormats(), 0};
  PIXELFORMATDESCRIPTOR chosen;
  // A memory device with the OSMesa formats takes format 1, records it as current and copies it
  // out.
  EXPECT_EQ(InitBitmapPixelFormat(&memory, 32, &chosen), 1);
  EXPECT_EQ(memory.current, 1);
  EXPECT_EQ(chosen.dwFlags & 0x28u, 0x28u);
  EXPECT_EQ(chosen.cColorBits, 32);
  EXPECT_EQ(chosen.cDepthBits, 24);

  PixelFormatDevice window{PixelDeviceKind::Window, osmesaPixelFormats(), 0};
  EXPECT_EQ(InitBitmapPixelFormat(&window, 32, nullptr), 0);  // nothing draws to a window
  // A device of any other kind gets no format either, and neither does a null device.
  PixelFormatDevice other{PixelDeviceKind::Other, osmesaPixelFormats(), 0};
  EXPECT_EQ(InitBitmapPixelFormat(&other, 32, nullptr), 0);
  EXPECT_EQ(InitBitmapPixelFormat(nullptr, 32, nullptr), 0);

  // First fit: a bitmap format with 32 depth bits; a window keeps its first format.
  PixelFormatDevice deep{PixelDeviceKind::Memory,
                         {format(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, 32, 24),
                          format(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, 32, 32)},
                         0};
  PIXELFORMATDESCRIPTOR selected;
  // Format 2 is taken over format 1, which has only 24 depth bits.
  SelectPixelFormat(&deep, selected);
  EXPECT_EQ(deep.current, 2);
  EXPECT_EQ(selected.cDepthBits, 32);
  PixelFormatDevice shown = card();
  EXPECT_TRUE(SetPixelFormat(&shown, 3, nullptr));
  // A second, different format is refused, and index 7 lies past the card's six formats.
  EXPECT_FALSE(SetPixelFormat(&shown, 4, nullptr));
  EXPECT_FALSE(SetPixelFormat(&shown, 7, nullptr));
}

TEST(ViewPixelFormat, RgbPaletteOfThreeThreeTwoFormat) {
  struct Case {
    int index;
    UINT bits, shift;
    BYTE expected;
  };
  // The traced cases fit (index >> shift) masked to bits and scaled to 0..255. 5 with 3 bits gives
  // 5 * 255 / 7 = 182. 0xC0 >> 6 = 3 of 3 gives 255, and 0x40 >> 6 = 1 gives 85. 2 >> 1 = 1 of 1
  // gives 255. With 4 bits, 7 gives 0.
  for (const Case& c :
       {Case{5, 3, 0, 182}, Case{0xC0, 2, 6, 255}, Case{0x40, 2, 6, 85}, Case{2, 1, 1, 255}, Case{7, 4, 0, 0}}) {
    EXPECT_EQ(ComponentFromIndex(c.index, c.bits, c.shift), c.expected) << c.index << " " << c.bits;
  }

  // This is a 3-3-2 layout: red in the low three bits, green in bits 3 to 5, blue in bits 6 and 7,
  // giving 256 entries. Index 0x49 is red 1, green 1, blue 1, so 1 * 255 / 7 = 36 and 1 * 255 / 3
  // = 85.
  PIXELFORMATDESCRIPTOR f = format(PFD_NEED_PALETTE, 8, 16, PFD_TYPE_RGBA);
  f.cRedBits = 3;
  f.cGreenBits = 3;
  f.cGreenShift = 3;
  f.cBlueBits = 2;
  f.cBlueShift = 6;
  const std::vector<PALETTEENTRY> palette = CreateRGBPalette(f);
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[0], (PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_EQ(palette[255], (PALETTEENTRY{255, 255, 255, 0}));
  // Index 7 is red 7 of 7.
  EXPECT_EQ(palette[7], (PALETTEENTRY{255, 0, 0, 0}));
  EXPECT_EQ(palette[0x49], (PALETTEENTRY{36, 36, 85, 0}));  // red 1, green 1, blue 1
  EXPECT_EQ(palette[3], (PALETTEENTRY{128, 0, 0, 0}));      // system colours
  EXPECT_EQ(palette[173], (PALETTEENTRY{192, 192, 192, 0}));
  EXPECT_EQ(palette[247], (PALETTEENTRY{255, 251, 240, 0}));

  f.cBlueBits = 1;  // not 3-3-2: no system colours
  // Without the system colours, index 3 is plain red 3 of 7: 3 * 255 / 7 = 109.
  EXPECT_EQ(CreateRGBPalette(f)[3], (PALETTEENTRY{109, 0, 0, 0}));
  // Without PFD_NEED_PALETTE, no palette is made.
  f.dwFlags = 0;
  EXPECT_TRUE(CreateRGBPalette(f).empty());
}
