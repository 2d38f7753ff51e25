// The drawing objects of the device-context layer.
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <limits>

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
  // A null LOGFONT leaves the font unchanged and returns FALSE.
  if (font == nullptr) return FALSE;
  m_logFont = *font;
  m_created = true;
  return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const wchar_t* face) {
  // The arguments are packed into a LOGFONT and go through CreateFontIndirect; a null face gives
  // an empty face name.
  LOGFONT f;
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfEscapement = escapement;
  f.lfOrientation = orientation;
  f.lfWeight = weight;
  f.lfItalic = italic;
  f.lfUnderline = underline;
  f.lfStrikeOut = strikeOut;
  f.lfCharSet = charSet;
  f.lfOutPrecision = outPrecision;
  f.lfClipPrecision = clipPrecision;
  f.lfQuality = quality;
  f.lfPitchAndFamily = pitchAndFamily;
  f.lfFaceName = face != nullptr ? CString(face) : CString();
  return CreateFontIndirect(&f);
}

namespace {

// Bit counts accepted by CreateDIBSection, and so by CreateFromDIB.
bool knownBitCount(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// A bitmap never takes more than this (a 16384 x 16384 picture of 32 bits).
constexpr std::size_t kMaxBitmapBytes = std::size_t{1} << 30;

}  // namespace

BOOL CBitmap::CreateDIBSection(int width, int height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || !knownBitCount(bitsPerPixel)) return FALSE;
  const std::size_t row = dibRowBytes(width, bitsPerPixel);
  // The limit is divided by the height rather than multiplying row by height, so the check itself
  // cannot overflow.
  if (row > kMaxBitmapBytes / static_cast<std::size_t>(height)) return FALSE;
  // Reassigns all pixels to zero. A bitmap of 8 bits or fewer gets a table of 2^bits entries, all
  // zero; deeper bitmaps get no table.
  m_pixels.assign(row * static_cast<std::size_t>(height), 0);
  m_colours.assign(bitsPerPixel <= 8 ? (std::size_t{1} << bitsPerPixel) : 0, RGBQUAD{});
  m_width = width;
  m_height = height;
  m_bits = bitsPerPixel;
  m_created = true;
  return TRUE;
}

BOOL CBitmap::CreateFromDIB(const BITMAPINFO* info, const void* bits, UINT usage) {
  // Only uncompressed BI_RGB data is read.
  if (info == nullptr || bits == nullptr || info->bmiHeader.biCompression != BI_RGB) return FALSE;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (!CreateDIBSection(h.biWidth, height, h.biBitCount)) return FALSE;
  // The table is copied only for DIB_RGB_COLORS and a bitmap that has one. A biClrUsed of 0 means
  // the full table; a larger count is clamped to the table. Otherwise the entries stay zero.
  if (usage == DIB_RGB_COLORS && !m_colours.empty()) {
    const std::size_t n = h.biClrUsed != 0 ? std::min<std::size_t>(h.biClrUsed, m_colours.size()) : m_colours.size();
    std::copy(info->bmiColors, info->bmiColors + n, m_colours.begin());
  }
  const auto* src = static_cast<const BYTE*>(bits);
  const std::size_t row = rowBytes();
  // bits must hold height rows of rowBytes() each. Rows are copied in stored order, or reversed
  // for a top-down source.
  for (int r = 0; r < height; ++r) {
    // A top-down source (negative height) is stored bottom-up here.
    const int from = h.biHeight < 0 ? height - 1 - r : r;
    std::copy(src + static_cast<std::size_t>(from) * row, src + static_cast<std::size_t>(from + 1) * row,
              m_pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * row));
  }
  return TRUE;
}

COLORREF CBitmap::GetPixel(int x, int y) const {
  // Coordinates outside the bitmap read as 0. y counts from the top, so the stored bottom-up row
  // is m_height - 1 - y.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  const BYTE* row = m_pixels.data() + static_cast<std::size_t>(m_height - 1 - y) * rowBytes();
  switch (m_bits) {
    case 24:
    case 32: {
      const BYTE* p = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(m_bits / 8);
      // The bytes are stored blue, green, red.
      return RGB(p[2], p[1], p[0]);
    }
    case 16: {
      const WORD v = static_cast<WORD>(row[2 * x] | (row[2 * x + 1] << 8));
      // Each 5-bit field is scaled to 0 to 255: 31 gives 255, 16 gives 131.
      return RGB(static_cast<BYTE>(((v >> 10) & 31) * 255 / 31), static_cast<BYTE>(((v >> 5) & 31) * 255 / 31),
                 static_cast<BYTE>((v & 31) * 255 / 31));
    }
    default: {
      const int perByte = 8 / m_bits;
      // Pixels are packed from the most significant bits. At 4 bits, x = 3 gives a shift of (2 - 1
      // - 1) * 4 = 0, the low nibble of byte 1.
      const int shift = (perByte - 1 - x % perByte) * m_bits;
      const int index = (row[x / perByte] >> shift) & ((1 << m_bits) - 1);
      const RGBQUAD& c = m_colours[static_cast<std::size_t>(index)];
      return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
  }
}

void CBitmap::SetPixel(int x, int y, COLORREF colour) {
  // Writes outside the bitmap are ignored.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  BYTE* row = m_pixels.data() + static_cast<std::size_t>(m_height - 1 - y) * rowBytes();
  switch (m_bits) {
    case 24:
    case 32: {
      // Writes the three colour bytes only; a 32-bit pixel's fourth byte is left unchanged.
      BYTE* p = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(m_bits / 8);
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
      return;
    }
    case 16: {
      // Each channel keeps its top 5 bits, so 255 is stored as 31 and reads back as 255.
      const WORD v = static_cast<WORD>(((GetRValue(colour) >> 3) << 10) | ((GetGValue(colour) >> 3) << 5) |
                                       (GetBValue(colour) >> 3));
      row[2 * x] = static_cast<BYTE>(v & 0xFF);
      row[2 * x + 1] = static_cast<BYTE>(v >> 8);
      return;
    }
    default: {
      int best = 0;
      long bestDistance = std::numeric_limits<long>::max();
      // Picks the table entry nearest by squared RGB distance; ties go to the lowest index.
      for (std::size_t i = 0; i < m_colours.size(); ++i) {
        const RGBQUAD& c = m_colours[i];
        const long dr = c.rgbRed - GetRValue(colour), dg = c.rgbGreen - GetGValue(colour),
                   db = c.rgbBlue - GetBValue(colour);
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
          bestDistance = d;
          best = static_cast<int>(i);
        }
      }
      const int perByte = 8 / m_bits;
      const int shift = (perByte - 1 - x % perByte) * m_bits;
      const int mask = ((1 << m_bits) - 1) << shift;
      BYTE& b = row[x / perByte];
      // Only the pixel's own bits in the byte are replaced.
      b = static_cast<BYTE>((b & ~mask) | (best << shift));
    }
  }
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
  // A null output or a start at or past the end copies nothing and returns 0.
  if (out == nullptr || start >= m_entries.size()) return 0;
  // The count is clamped to the entries after start: with 16 entries, start 10 and count 20 copy
  // 6.
  const UINT n = std::min<UINT>(count, static_cast<UINT>(m_entries.size()) - start);
  std::copy(m_entries.begin() + start, m_entries.begin() + start + n, out);
  return n;
}
