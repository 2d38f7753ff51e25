// The device-context layer on wxWidgets DCs.
#include "platform/ui/CWxDC.h"

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Only the red, green and blue bytes carry over; the colour is opaque.
wxColour colourOf(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

wxString wxText(const CString& s) { return wxString(s.GetString()); }

}  // namespace

CWxDC::CWxDC(wxDC& dc, const Device& device) : m_dc(dc), m_device(device) {}

// Keeps 96 dpi where the DC reports no positive resolution; the paper equals the drawable size at
// the origin, so both physical offsets read 0.
CWxDC::CWxDC(wxDC& dc) : m_dc(dc) {
  const wxSize ppi = dc.GetPPI();
  if (ppi.x > 0) m_device.ppiX = ppi.x;
  if (ppi.y > 0) m_device.ppiY = ppi.y;
  m_device.page = dc.GetSize();
  m_device.paper = wxRect(wxPoint(0, 0), m_device.page);
}

// Physical offsets are the paper origin negated: a paper at x = -50 reports PHYSICALOFFSETX 50;
// unlisted indexes answer 0.
int CWxDC::GetDeviceCaps(int index) const {
  switch (index) {
    case HORZRES: return m_device.page.x;
    case VERTRES: return m_device.page.y;
    case PHYSICALWIDTH: return m_device.paper.width;
    case PHYSICALHEIGHT: return m_device.paper.height;
    case PHYSICALOFFSETX: return -m_device.paper.x;
    case PHYSICALOFFSETY: return -m_device.paper.y;
    case LOGPIXELSX: return m_device.ppiX;
    case LOGPIXELSY: return m_device.ppiY;
    case BITSPIXEL: return 24;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
  }
}

// Every drawing call maps its logical points to device pixels here, through the CDC mapping.
wxPoint CWxDC::device(int x, int y) const {
  CPoint p(x, y);
  LPtoDP(&p);
  return wxPoint(p.x, p.y);
}

wxFont CWxDC::wxFontFor(const LOGFONT& f) const {
  CSize size(0, f.lfHeight);
  LPtoDP(&size);
  // A positive height is the cell; the character is about 7/8 of it.
  int pixels = f.lfHeight < 0 ? size.cy : size.cy * 7 / 8;
  // lfHeight 16 mapping to 16 pixels gives 14; a height that maps to no positive count, such as 0,
  // falls back to 12 pixels.
  if (pixels <= 0) pixels = 12;
  wxFontInfo info(wxSize(0, pixels));
  info.Family(wxFONTFAMILY_SWISS).Italic(f.lfItalic != 0).Underlined(f.lfUnderline != 0);
  if (!f.lfFaceName.IsEmpty()) info.FaceName(wxText(f.lfFaceName));
  wxFont font(info);
  // Weight 0 keeps the default; other weights are clamped into 1..1000.
  if (f.lfWeight > 0) font.SetNumericWeight(std::min(1000, std::max(1, static_cast<int>(f.lfWeight))));
  return font;
}

// Runs before each text measurement and draw, because the font and colours selected on the CDC may
// have changed since the last call.
void CWxDC::applyFont() const {
  const CFont* font = GetCurrentFont();
  m_dc.SetFont(font != nullptr && font->IsCreated() ? wxFontFor(font->logFont()) : *wxNORMAL_FONT);
  m_dc.SetTextForeground(colourOf(GetTextColor()));
  m_dc.SetTextBackground(colourOf(GetBkColor()));
  m_dc.SetBackgroundMode(GetBkMode() == OPAQUE ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
}

BOOL CWxDC::TextOut(int x, int y, const CString& text) {
  applyFont();
  const wxString s = wxText(text);
  wxCoord w = 0, h = 0, descent = 0;
  m_dc.GetTextExtent(s, &w, &h, &descent);
  wxPoint p = device(x, y);
  const UINT align = GetTextAlign();
  // With TA_RIGHT a 40-pixel text at x 100 starts at 60; TA_BASELINE raises it by the ascent,
  // height minus descent.
  if ((align & TA_HORZ_MASK) == TA_RIGHT)
    p.x -= w;
  else if ((align & TA_HORZ_MASK) == TA_CENTER)
    p.x -= w / 2;
  if ((align & TA_VERT_MASK) == TA_BASELINE)
    p.y -= h - descent;
  else if ((align & TA_VERT_MASK) == TA_BOTTOM)
    p.y -= h;
  const CFont* font = GetCurrentFont();
  const LONG escapement = font != nullptr ? font->logFont().lfEscapement : 0;
  // Escapement is in tenths of a degree: 900 rotates the text 90 degrees.
  if (escapement != 0)
    m_dc.DrawRotatedText(s, p, escapement / 10.0);
  else
    m_dc.DrawText(s, p);
  return TRUE;
}

CSize CWxDC::GetTextExtent(const CString& text) const {
  applyFont();
  wxCoord w = 0, h = 0;
  m_dc.GetTextExtent(wxText(text), &w, &h);
  CSize size(w, h);
  DPtoLP(&size);
  return size;
}

// FALSE only for a null out; otherwise the zeroed structure is filled from the wx metrics mapped
// to logical units, both widths taking the average width.
BOOL CWxDC::GetTextMetrics(TEXTMETRIC* out) const {
  if (out == nullptr) return FALSE;
  applyFont();
  const wxFontMetrics m = m_dc.GetFontMetrics();
  const auto logical = [this](int v) {
    CSize s(0, v);
    DPtoLP(&s);
    return s.cy;
  };
  *out = TEXTMETRIC{};
  out->tmHeight = logical(m.height);
  out->tmAscent = logical(m.ascent);
  out->tmDescent = logical(m.descent);
  out->tmInternalLeading = logical(m.internalLeading);
  out->tmExternalLeading = logical(m.externalLeading);
  CSize w(m.averageWidth, 0);
  DPtoLP(&w);
  out->tmAveCharWidth = w.cx;
  out->tmMaxCharWidth = w.cx;
  const CFont* font = GetCurrentFont();
  out->tmWeight = font != nullptr ? font->logFont().lfWeight : FW_NORMAL;
  return TRUE;
}

// A PS_NULL pen draws nothing; the width maps to device pixels with a floor of 1, and without a
// pen the line is black and 1 pixel wide.
void CWxDC::drawLine(CPoint from, CPoint to) {
  const CPen* pen = GetCurrentPen();
  if (pen != nullptr && pen->style() == PS_NULL) return;
  CSize width(pen != nullptr ? pen->width() : 0, 0);
  LPtoDP(&width);
  m_dc.SetPen(wxPen(colourOf(pen != nullptr ? pen->colour() : 0), std::max<int>(1, width.cx)));
  m_dc.DrawLine(device(from.x, from.y), device(to.x, to.y));
}

BOOL CWxDC::Rectangle(int left, int top, int right, int bottom) {
  const CPen* pen = GetCurrentPen();
  const CBrush* brush = GetCurrentBrush();
  // Any pen but PS_NULL outlines 1 pixel wide whatever its width; without a brush the fill is
  // white.
  if (pen != nullptr && pen->style() == PS_NULL)
    m_dc.SetPen(*wxTRANSPARENT_PEN);
  else
    m_dc.SetPen(wxPen(colourOf(pen != nullptr ? pen->colour() : 0), 1));
  m_dc.SetBrush(wxBrush(colourOf(brush != nullptr ? brush->colour() : RGB(255, 255, 255))));
  const wxPoint a = device(left, top), b = device(right, bottom);
  m_dc.DrawRectangle(wxRect(a, b));
  return TRUE;
}

void CWxDC::fillRect(const CRect& rect, COLORREF colour) {
  m_dc.SetPen(*wxTRANSPARENT_PEN);
  m_dc.SetBrush(wxBrush(colourOf(colour)));
  // Corners are mapped separately and normalized, so a mapping that flips an axis still fills the
  // right area.
  const wxPoint a = device(rect.left, rect.top), b = device(rect.right, rect.bottom);
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  m_dc.DrawRectangle(x, y, std::abs(b.x - a.x), std::abs(b.y - a.y));
}

int CWxDC::StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                         const void* bits, const BITMAPINFO* info, UINT usage, DWORD /*rop*/) {
  CBitmap source;
  // 0 for an empty source rectangle or a DIB the bitmap cannot be made from.
  if (srcWidth <= 0 || srcHeight <= 0 || !source.CreateFromDIB(info, bits, usage)) return 0;
  // The source rectangle, its top row counted from the top of the picture.
  const int top = source.height() - srcY - srcHeight;
  wxImage image(srcWidth, srcHeight);
  for (int r = 0; r < srcHeight; ++r)
    for (int c = 0; c < srcWidth; ++c) {
      const COLORREF p = source.GetPixel(srcX + c, top + r);
      image.SetRGB(c, r, GetRValue(p), GetGValue(p), GetBValue(p));
    }
  const wxPoint a = device(x, y), b = device(x + width, y + height);
  const int w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
  if (w == 0 || h == 0) return 0;
  // Reversed corners on an axis mirror the picture on that axis before the rectangle is
  // normalized.
  if (b.x < a.x) image = image.Mirror(true);
  if (b.y < a.y) image = image.Mirror(false);
  const int left = std::min(a.x, b.x), upper = std::min(a.y, b.y);
  // Without cairo the picture is scaled nearest-pixel to the device size and drawn as a bitmap;
  // either way the source row count is returned.
  if (!stretchOnCairo(image, wxRect(left, upper, w, h))) {
    image.Rescale(w, h, wxIMAGE_QUALITY_NEAREST);
    m_dc.DrawBitmap(wxBitmap(image), left, upper);
  }
  return srcHeight;
}

bool CWxDC::stretchOnCairo(const wxImage& image, const wxRect& to) {
  // The picture keeps its own pixels and cairo stretches it as it draws
  // (nearest pixel, no smoothing, edges not faded): a picture made as
  // large as its place on a 600-dpi page would take hundreds of megabytes
  // and seconds to make, to convert and to compress into a PDF.
  wxGraphicsContext* gc = m_dc.GetGraphicsContext();
  // Only wx's cairo renderer yields a cairo_t as its native context; otherwise the caller falls
  // back.
  if (gc == nullptr || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return false;
  auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
  if (cr == nullptr) return false;
  const int sw = image.GetWidth(), sh = image.GetHeight();
  // RGB24 keeps each pixel as a 32-bit 0x00RRGGBB word, and rows may be padded, hence the stride.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  // Direct writes to the pixel data need a flush before and mark_dirty after.
  cairo_surface_flush(surface);
  unsigned char* rows = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* rgb = image.GetData();
  for (int r = 0; r < sh; ++r) {
    auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::size_t>(r) * stride);
    for (int c = 0; c < sw; ++c, rgb += 3)
      row[c] = (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
  }
  cairo_surface_mark_dirty(surface);
  // Save and restore keep the clip and transform off later drawing; 100 source pixels over 400
  // device pixels scale by 4.
  cairo_save(cr);
  cairo_rectangle(cr, to.x, to.y, to.width, to.height);
  cairo_clip(cr);
  cairo_translate(cr, to.x, to.y);
  cairo_scale(cr, static_cast<double>(to.width) / sw, static_cast<double>(to.height) / sh);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
  return true;
}
