// The recording device context of the tests.
#include "platform/gdi/CRecordingDC.h"

#include <cstdlib>

// The defaults of a 600-dpi letter page; setDeviceCaps overrides any entry.
CRecordingDC::CRecordingDC()
    : m_caps{{HORZRES, 4800},        {VERTRES, 6300},
             {PHYSICALWIDTH, 5100},  {PHYSICALHEIGHT, 6600},
             {PHYSICALOFFSETX, 150}, {PHYSICALOFFSETY, 150},
             {LOGPIXELSX, 600},      {LOGPIXELSY, 600},
             {BITSPIXEL, 24},        {RASTERCAPS, RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB}} {}

TEXTMETRIC CRecordingDC::metricsFor(LONG height) {
  // The sign is dropped and 0 counts as 12. For 12: descent 2, ascent 10, external leading 1, both
  // widths 6. For -24: descent 4, ascent 20, external leading 2, widths 12.
  LONG h = std::labs(height);
  if (h == 0) h = 12;
  TEXTMETRIC tm;
  tm.tmHeight = h;
  tm.tmDescent = h / 5;
  tm.tmAscent = h - tm.tmDescent;
  tm.tmInternalLeading = 0;
  tm.tmExternalLeading = h / 10;
  tm.tmAveCharWidth = h / 2;
  tm.tmMaxCharWidth = h / 2;
  return tm;
}

LONG CRecordingDC::fontHeight() const {
  const CFont* font = GetCurrentFont();
  // This is the raw lfHeight of the selected font, in logical units with no mapping applied. It is
  // taken even from a font that is not created.
  return font != nullptr ? font->logFont().lfHeight : 12;
}

// Every record is stamped with its kind and the mapping mode in force when it was drawn.
DCCall CRecordingDC::base(DCCall::Kind kind) const {
  DCCall call;
  call.kind = kind;
  call.mapMode = GetMapMode();
  return call;
}

BOOL CRecordingDC::Rectangle(int left, int top, int right, int bottom) {
  DCCall call = base(DCCall::Rect);
  call.rect = CRect(left, top, right, bottom);
  // Only the brush colour is recorded (white without a brush); the pen is not.
  call.colour = GetCurrentBrush() != nullptr ? GetCurrentBrush()->colour() : RGB(255, 255, 255);
  calls.push_back(call);
  return TRUE;
}

BOOL CRecordingDC::TextOut(int x, int y, const CString& text) {
  DCCall call = base(DCCall::Text);
  // The anchor is stored as an empty rectangle at (x, y).
  call.rect = CRect(x, y, x, y);
  call.text = text;
  call.align = GetTextAlign();
  if (GetCurrentFont() != nullptr)
    call.font = GetCurrentFont()->logFont();
  else
    call.font.lfHeight = 12;
  call.colour = GetTextColor();
  calls.push_back(call);
  return TRUE;
}

CSize CRecordingDC::GetTextExtent(const CString& text) const {
  const TEXTMETRIC tm = metricsFor(fontHeight());
  // For example, "abc" at height 12 measures 3 * 6 = 18 by 12.
  return CSize(text.GetLength() * tm.tmAveCharWidth, tm.tmHeight);
}

BOOL CRecordingDC::GetTextMetrics(TEXTMETRIC* out) const {
  if (out == nullptr) return FALSE;
  *out = metricsFor(fontHeight());
  return TRUE;
}

int CRecordingDC::GetDeviceCaps(int index) const {
  const auto it = m_caps.find(index);
  return it != m_caps.end() ? it->second : 0;
}

int CRecordingDC::StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                                const void* bits, const BITMAPINFO* info, UINT /*usage*/, DWORD /*rop*/) {
  // A null bits or info pointer records nothing and returns 0.
  if (bits == nullptr || info == nullptr) return 0;
  DCCall call = base(DCCall::StretchDib);
  call.rect = CRect(x, y, x + width, y + height);
  call.source = CRect(srcX, srcY, srcX + srcWidth, srcY + srcHeight);
  calls.push_back(call);
  return srcHeight;
}

BOOL CRecordingDC::StretchBlt(int x, int y, int width, int height, CDC* source, int srcX, int srcY, int srcWidth,
                              int srcHeight, DWORD rop) {
  // Counts the call, then lets the base implementation do the copy.
  ++stretchBlts;
  return CDC::StretchBlt(x, y, width, height, source, srcX, srcY, srcWidth, srcHeight, rop);
}

void CRecordingDC::drawLine(CPoint from, CPoint to) {
  DCCall call = base(DCCall::Line);
  // From is held in left/top and to in right/bottom. The line is recorded even for a PS_NULL pen,
  // with colour 0 when no pen is selected.
  call.rect = CRect(from, to);
  call.colour = GetCurrentPen() != nullptr ? GetCurrentPen()->colour() : 0;
  calls.push_back(call);
}

void CRecordingDC::fillRect(const CRect& rect, COLORREF colour) {
  DCCall call = base(DCCall::Fill);
  call.rect = rect;
  call.colour = colour;
  calls.push_back(call);
}

std::vector<DCCall> CRecordingDC::ofKind(DCCall::Kind kind) const {
  std::vector<DCCall> out;
  for (const DCCall& c : calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}

const DCCall* CRecordingDC::findText(const CString& s) const {
  for (const DCCall& c : calls)
    if (c.kind == DCCall::Text && c.text == s) return &c;
  return nullptr;
}

std::pair<LONG, LONG> CRecordingDC::textSpan(const DCCall& text) {
  // The width comes from the recorded font, not the one selected now.
  const LONG width = text.text.GetLength() * metricsFor(text.font.lfHeight).tmAveCharWidth;
  const LONG x = text.rect.left;
  switch (text.align & TA_HORZ_MASK) {
    case TA_RIGHT: return {x - width, x};
    // The right edge is left + width, so odd widths keep their full width: 3 characters at height
    // 10 are 15 wide, and centring them on 100 gives [93, 108).
    case TA_CENTER: return {x - width / 2, x - width / 2 + width};
    default: return {x, x + width};
  }
}
