// Drawing into a memory bitmap.
#include "platform/gdi/CMemoryDC.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gl/GlyphFont.h"

namespace {

// Reported as LOGPIXELSX and LOGPIXELSY whatever bitmap is selected.
constexpr int kScreenDpi = 96;

}  // namespace

// The sizes follow the selected bitmap and are 0 without one. BITSPIXEL falls back to 32 with no
// bitmap, and any index not listed gives 0.
int CMemoryDC::GetDeviceCaps(int index) const {
  const CBitmap* b = GetCurrentBitmap();
  switch (index) {
    case HORZRES:
    case PHYSICALWIDTH: return b != nullptr ? b->width() : 0;
    case VERTRES:
    case PHYSICALHEIGHT: return b != nullptr ? b->height() : 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    case BITSPIXEL: return b != nullptr ? b->bitsPerPixel() : 32;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
  }
}

void CMemoryDC::plot(int x, int y, COLORREF colour) {
  // Takes device pixels. Nothing is drawn without a bitmap, and CBitmap::SetPixel drops points
  // outside it.
  if (CBitmap* b = GetCurrentBitmap()) b->SetPixel(x, y, colour);
}

void CMemoryDC::fillDevice(CRect device, COLORREF colour) {
  // Normalizing first means a rectangle flipped by a y-up mapping still fills. The fill is then
  // clipped to [0, width) x [0, height): for (-5, 2, 3, 4) on a 10 x 10 bitmap it covers columns 0
  // to 2 and rows 2 to 3.
  device.NormalizeRect();
  CBitmap* b = GetCurrentBitmap();
  if (b == nullptr) return;
  const LONG x0 = std::max<LONG>(device.left, 0), x1 = std::min<LONG>(device.right, b->width());
  const LONG y0 = std::max<LONG>(device.top, 0), y1 = std::min<LONG>(device.bottom, b->height());
  for (LONG y = y0; y < y1; ++y)
    for (LONG x = x0; x < x1; ++x) b->SetPixel(x, y, colour);
}

void CMemoryDC::fillRect(const CRect& rect, COLORREF colour) {
  CRect device = rect;
  LPtoDP(&device);
  fillDevice(device, colour);
}

void CMemoryDC::drawLine(CPoint from, CPoint to) {
  const CPen* pen = GetCurrentPen();
  // A PS_NULL pen draws nothing; with no pen selected the line is black.
  if (pen != nullptr && pen->style() == PS_NULL) return;
  const COLORREF colour = pen != nullptr ? pen->colour() : RGB(0, 0, 0);
  CPoint p[2] = {from, to};
  // Both ends go to device pixels before stepping, so the line is one device pixel wide.
  LPtoDP(p, 2);
  // Bresenham's line; the end point is not drawn, as a GDI line leaves it.
  LONG x = p[0].x, y = p[0].y;
  // dy is kept negative so that err = dx + dy weighs both axes. Tracing (0,0) to (3,1): dx 3, dy
  // -1, err 2, and the loop plots (0,0), (1,0), (2,1), then stops at (3,1). Equal ends plot
  // nothing.
  const LONG dx = std::labs(p[1].x - x), dy = -std::labs(p[1].y - y);
  const LONG sx = x < p[1].x ? 1 : -1, sy = y < p[1].y ? 1 : -1;
  LONG err = dx + dy;
  while (x != p[1].x || y != p[1].y) {
    plot(x, y, colour);
    const LONG e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    // Both branches can fire in one step, which makes a diagonal move.
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

BOOL CMemoryDC::Rectangle(int left, int top, int right, int bottom) {
  CRect device(left, top, right, bottom);
  LPtoDP(&device);
  device.NormalizeRect();
  // The whole rectangle is filled first, with the brush's colour or white without a brush.
  if (const CBrush* brush = GetCurrentBrush())
    fillDevice(device, brush->colour());
  else
    fillDevice(device, RGB(255, 255, 255));
  const CPen* pen = GetCurrentPen();
  if (pen != nullptr && pen->style() == PS_NULL) return TRUE;
  const COLORREF colour = pen != nullptr ? pen->colour() : RGB(0, 0, 0);
  // The outline lies on the inner edge of the device rectangle, with right and bottom exclusive,
  // so it occupies columns left to right - 1 and rows top to bottom - 1.
  for (LONG x = device.left; x < device.right; ++x) {
    plot(x, device.top, colour);
    plot(x, device.bottom - 1, colour);
  }
  for (LONG y = device.top; y < device.bottom; ++y) {
    plot(device.left, y, colour);
    plot(device.right - 1, y, colour);
  }
  return TRUE;
}

std::shared_ptr<const GlyphFont> CMemoryDC::glyphs() const {
  const CFont* font = GetCurrentFont();
  // A font that is not created falls back to the system font, like no font.
  if (font == nullptr || !font->IsCreated()) return GlyphFont::systemFont();
  LOGFONT f = font->logFont();
  CSize size(0, f.lfHeight);
  LPtoDP(&size);
  f.lfHeight = f.lfHeight < 0 ? -size.cy : size.cy;
  return GlyphFont::open(f);
}

CSize CMemoryDC::GetTextExtent(const CString& text) const {
  const auto font = glyphs();
  if (!font) return CSize();
  // The glyph font measures in device pixels, and the result is converted back to logical units.
  CSize size = font->extent(std::string(CStringA(text)));
  DPtoLP(&size);
  return size;
}

BOOL CMemoryDC::GetTextMetrics(TEXTMETRIC* out) const {
  const auto font = glyphs();
  // Returns FALSE for a null output or when no glyph font could be opened.
  if (out == nullptr || !font) return FALSE;
  *out = font->metrics();
  // Measures in logical units.
  CSize a(0, out->tmAscent), d(0, out->tmDescent), h(0, out->tmHeight), i(0, out->tmInternalLeading),
      e(0, out->tmExternalLeading), w(out->tmAveCharWidth, out->tmMaxCharWidth);
  // Each measure is packed into a CSize so that DPtoLP's extent conversion can be reused. Both
  // widths share one CSize, as its cx and cy.
  for (CSize* s : {&a, &d, &h, &i, &e, &w}) DPtoLP(s);
  out->tmAscent = a.cy;
  out->tmDescent = d.cy;
  out->tmHeight = h.cy;
  out->tmInternalLeading = i.cy;
  out->tmExternalLeading = e.cy;
  out->tmAveCharWidth = w.cx;
  out->tmMaxCharWidth = w.cy;
  return TRUE;
}

BOOL CMemoryDC::TextOut(int x, int y, const CString& text) {
  const auto font = glyphs();
  if (!font) return FALSE;
  const std::string bytes = std::string(CStringA(text));
  CPoint origin(x, y);
  // The alignment below is worked out in device pixels, after the anchor is mapped.
  LPtoDP(&origin);
  const TEXTMETRIC& tm = font->metrics();
  const LONG width = font->extent(bytes).cx;
  const UINT align = GetTextAlign();
  // Right alignment starts a full text width left of the anchor; centring starts half a width
  // left.
  if ((align & TA_HORZ_MASK) == TA_RIGHT)
    origin.x -= width;
  else if ((align & TA_HORZ_MASK) == TA_CENTER)
    origin.x -= width / 2;
  // The baseline in device rows (y down).
  if ((align & TA_VERT_MASK) == TA_TOP)
    origin.y += tm.tmAscent;
  else if ((align & TA_VERT_MASK) == TA_BOTTOM)
    origin.y -= tm.tmDescent;
  // The opaque box runs from the ascent above the baseline to the descent below it, across the
  // measured width, and is painted before any glyph.
  if (GetBkMode() == OPAQUE)
    fillDevice(CRect(origin.x, origin.y - tm.tmAscent, origin.x + width, origin.y + tm.tmDescent), GetBkColor());
  LONG pen = origin.x;
  for (const char c : bytes) {
    // The cast keeps bytes above 127 from becoming negative glyph indices.
    const GlyphFont::Glyph& g = font->glyph(static_cast<unsigned char>(c));
    const LONG left = pen - g.xOrigin;
    // Device row of the glyph's bottom row: the row above the baseline
    // for a glyph that stands on it.
    const LONG bottom = origin.y - 1 + g.yOrigin;
    // Glyph row gy counts up from the glyph's bottom row, so it lands on device row bottom - gy.
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.bit(gx, gy)) plot(left + gx, bottom - gy, GetTextColor());
    // The pen advances by the glyph's own advance, not by its bitmap width.
    pen += g.advance;
  }
  return TRUE;
}

int CMemoryDC::StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                             const void* bits, const BITMAPINFO* info, UINT usage, DWORD /*rop*/) {
  CBitmap* target = GetCurrentBitmap();
  // Returns 0 without drawing when no bitmap is selected, the destination has zero size, or the
  // source size is not positive.
  if (target == nullptr || width == 0 || height == 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
  CBitmap source;
  // The DIB is decoded into a temporary bitmap first. rop is ignored, so pixels are always copied.
  if (!source.CreateFromDIB(info, bits, usage)) return 0;
  CRect device(x, y, x + width, y + height);
  LPtoDP(&device);
  // The mapped extents can be negative under a y-up mapping; that is the mirrored case handled
  // below.
  const LONG w = device.Width(), h = device.Height();
  if (w == 0 || h == 0) return 0;
  // The source rectangle's top row, counted from the top of the source.
  const int srcTop = source.height() - srcY - srcHeight;
  for (LONG dy = 0; dy < std::labs(h); ++dy) {
    // Nearest-neighbour sampling with integer division: stretching 2 source rows over 4
    // destination rows takes row srcTop for dy 0 and 1, and srcTop + 1 for dy 2 and 3.
    const int sy = srcTop + static_cast<int>((dy * srcHeight) / std::labs(h));
    for (LONG dx = 0; dx < std::labs(w); ++dx) {
      const int sx = srcX + static_cast<int>((dx * srcWidth) / std::labs(w));
      // A negative destination extent mirrors the picture.
      const LONG tx = w > 0 ? device.left + dx : device.left - 1 - dx;
      const LONG ty = h > 0 ? device.top + dy : device.top - 1 - dy;
      // Source points outside the bitmap read as 0, which is black, and target points outside the
      // bitmap are dropped.
      target->SetPixel(tx, ty, source.GetPixel(sx, sy));
    }
  }
  // The value returned is srcHeight, whatever number of rows actually landed.
  return srcHeight;
}
