// The view base: fonts, the print cursor and the output at it.
#include "analysis/views/CBaseViewer.h"

#include <cmath>

#include "analysis/views/CViewHost.h"
#include "platform/gdi/CDC.h"

// Creates the print fonts and measures their line heights, then writes text and numbers at a print
// cursor, m_printY, that moves down an MM_TWIPS page: y grows upward, so each nextLine subtracts a
// line height. The output helpers either take a DC or use m_pDC, which OnPrepareDC sets for each
// print. The name/value helpers select the body font and then advance by that font's line height.
// defineFonts must run with a DC before nextLine or the line helpers, because until then the line
// heights are zero and the cursor does not move. One date string lives from OnBeginPrinting until
// OnEndPrinting or OnEndPrintPreview clears it.
IMPLEMENT_DYNCREATE(CBaseViewer, CObject)

BITMAPINFO* CBaseViewer::pBitmapInfo = nullptr;
BYTE* CBaseViewer::pBitmapBits = nullptr;
// Both flags start false, and getDeviceCharacteristics only ever sets them to true.
bool CBaseViewer::bStretchBlt = false;
bool CBaseViewer::bStretchDIBits = false;

namespace {

// Where lines of text start.
constexpr int kLineLeft = 864;

}  // namespace

CBaseViewer::~CBaseViewer() { deleteFonts(); }

void CBaseViewer::OnDraw(CDC* /*dc*/) {}

void CBaseViewer::fullView() {}

void CBaseViewer::OnUpdate(CBaseViewer* /*sender*/, LONG_PTR /*hint*/, CObject* /*hintObject*/) {
  if (m_pHost != nullptr) m_pHost->invalidate(true);
}

BOOL CBaseViewer::OnPreparePrinting(CPrintInfo* info) {
  return m_pHost != nullptr ? m_pHost->preparePrinting(info) : FALSE;
}

void CBaseViewer::OnBeginPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {
  // A preview begins again for every page it draws: it keeps its date.
  if (m_printDate.IsEmpty()) dateTime(m_printDate);
}

// Everything written "on the print DC" goes to this DC: printText, printTextLine, printNumericLine
// and the name column of printNameValuePair.
void CBaseViewer::OnPrepareDC(CDC* dc, CPrintInfo* /*info*/) { m_pDC = dc; }

void CBaseViewer::OnPrint(CDC* dc, CPrintInfo* /*info*/) { OnDraw(dc); }

void CBaseViewer::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) { m_printDate.Empty(); }

void CBaseViewer::OnEndPrintPreview(CDC* /*dc*/, CPrintInfo* /*info*/) { m_printDate.Empty(); }

void CBaseViewer::defineFonts(CDC* dc) {
  struct Face {
    CFont* font;
    int height;
    int weight;
    BYTE italic;
  };
  // Heights are negative so that they match the character height rather than the cell height; at
  // 20 twips per point, 160, 200, 350 and 1200 are 8, 10, 17.5 and 60 points, and only the display
  // font is italic.
  for (const Face& f : {Face{&m_smallFont, 160, 400, 0}, Face{&m_bodyFont, 200, 400, 0},
                        Face{&m_headingFont, 350, 900, 0}, Face{&m_displayFont, 1200, 900, 1}})
    f.font->CreateFont(-f.height, 0, 0, 0, f.weight, f.italic, 0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, 16, L"Helvetica");
  // Text that runs downwards.
  m_rotatedFont.CreateFont(-700, 0, -900, -900, 700, 0, 0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, 16, L"Arial");
  // Without a DC the fonts are created, but the line heights and the body height keep their
  // earlier values, which start at zero.
  if (dc == nullptr) return;
  dc->SetMapMode(MM_TWIPS);
  // The previous font is put back afterwards, so the caller's selection survives; only the
  // MM_TWIPS mapping set above remains changed.
  CFont* previous = dc->SelectObject(&m_headingFont);
  dc->GetTextMetrics(&m_headingMetrics);
  dc->SelectObject(&m_bodyFont);
  dc->GetTextMetrics(&m_bodyMetrics);
  dc->SelectObject(&m_smallFont);
  dc->GetTextMetrics(&m_smallMetrics);
  dc->SelectObject(previous);
  m_headingLineHeight = m_headingMetrics.tmHeight + m_headingMetrics.tmExternalLeading;
  m_bodyLineHeight = m_bodyMetrics.tmHeight + m_bodyMetrics.tmExternalLeading;
  m_smallLineHeight = m_smallMetrics.tmHeight + m_smallMetrics.tmExternalLeading;
  // For example, 40 body lines at a 230-twip line height give 9200.
  m_bodyHeight = m_bodyLineCount * m_bodyLineHeight;
}

void CBaseViewer::deleteFonts() {
  for (CGdiObject* o : std::initializer_list<CGdiObject*>{&m_smallFont, &m_bodyFont, &m_headingFont, &m_brush,
                                                          &m_rotatedFont, &m_displayFont})
    o->DeleteObject();
  for (CPen& pen : m_pens) pen.DeleteObject();
}

// For example, a 400-twip heading line with the default spacing of 100 gives 2400 + 200 = 2600.
int CBaseViewer::titleHeight(CDC* /*dc*/) const { return 6 * m_headingLineHeight + 2 * m_titleSpacing; }

void CBaseViewer::nextLine(CDC* dc) {
  const CFont* font = dc != nullptr ? dc->GetCurrentFont() : nullptr;
  // The step is chosen by comparing the DC's current font pointer with this view's own fonts, so
  // any other font, or a null DC, moves by the small line height.
  const int step = font == &m_headingFont ? m_headingLineHeight
                   : font == &m_bodyFont  ? m_bodyLineHeight
                                          : m_smallLineHeight;
  // The old position is kept so that highlightRow can shade the band just advanced over.
  m_printYPrevious = m_printY;
  m_printY -= step;
  m_lineTotal += step;
}

void CBaseViewer::numberOut(CDC* dc, int x, double v) {
  if (dc == nullptr) return;
  CString text;
  // Values within 1e-8 of zero print "0.", which keeps rounding noise such as 3e-17 out of
  // exponent form; any magnitude above 1e12, infinities included, prints "Inf" whatever its sign;
  // %g keeps six significant digits, so 1234567 prints "1.23457e+06". The cursor does not move.
  if (std::fabs(v) < 1e-8)
    text = L"0.";
  else if (std::fabs(v) > 1e12)
    text = L"Inf";
  else
    text.Format(L"%g", v);
  dc->TextOut(x, m_printY, text);
}

void CBaseViewer::stringOut(CDC* dc, int x, CString s) {
  if (dc != nullptr) dc->TextOut(x, m_printY, s);
}

void CBaseViewer::lineOut(CDC* dc, const CString& s, int underline) {
  if (dc == nullptr) return;
  // This alignment stays set on the DC for later calls.
  dc->SetTextAlign(TA_BOTTOM);
  dc->TextOut(kLineLeft, m_printY, s);
  if (underline != 0) {
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    // The rule is measured with the currently selected font and lies tmDescent below the text's
    // bottom edge; subtracting moves down in MM_TWIPS.
    dc->MoveTo(kLineLeft, m_printY - tm.tmDescent);
    dc->LineTo(kRightEdge, m_printY - tm.tmDescent);
  }
  nextLine(dc);
}

void CBaseViewer::printText(int x, int y, CString s) {
  // Writes at a given position and leaves the cursor alone; nothing is written until OnPrepareDC
  // or titleBlock has set m_pDC.
  if (m_pDC != nullptr) m_pDC->TextOut(x, y, s);
}

void CBaseViewer::numberColumn(CDC* dc, int* tabs, const CString& name, double v) {
  // tabs needs at least two entries: the name ends at tabs[0] and the value starts at tabs[1].
  if (dc == nullptr || tabs == nullptr) return;
  dc->SelectObject(&m_bodyFont);
  dc->SetTextAlign(TA_RIGHT | TA_BASELINE);
  // Font and alignment are set on dc, while the name goes through printDC, which is m_pDC whenever
  // that is set.
  printDC(dc)->TextOut(tabs[0], m_printY, name);
  dc->SetTextAlign(TA_BASELINE);
  numberOut(dc, tabs[1], v);
  nextLine(dc);
}

void CBaseViewer::printNameValuePair(CDC* dc, int* tabs, CString name, double v) { numberColumn(dc, tabs, name, v); }

void CBaseViewer::printNameValuePair(CDC* dc, int* tabs, CString name, int v) {
  // The int is widened to double, so numberOut's rules apply to it as well; 0 prints "0.".
  numberColumn(dc, tabs, name, static_cast<double>(v));
}

void CBaseViewer::printNameValuePair(CDC* dc, int* tabs, CString name, CString& value) {
  if (dc == nullptr || tabs == nullptr) return;
  dc->SelectObject(&m_bodyFont);
  dc->SetTextAlign(TA_RIGHT | TA_BASELINE);
  printDC(dc)->TextOut(tabs[0], m_printY, name);
  dc->SetTextAlign(TA_BASELINE);
  stringOut(dc, tabs[1], value.GetLength() > 150 ? value.Left(150) : value);
  nextLine(dc);
}

void CBaseViewer::printTextLine(double x1, double x2, CString label, CString text) {
  if (m_pDC == nullptr) return;
  m_pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
  m_pDC->TextOut(static_cast<int>(x1), m_printY, label);
  m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
  m_pDC->TextOut(static_cast<int>(x2), m_printY, text);
  // The advance uses the font selected in m_pDC, which these two methods do not change.
  nextLine(m_pDC);
}

void CBaseViewer::printNumericLine(double x1, double x2, CString label, double v) {
  if (m_pDC == nullptr) return;
  m_pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
  m_pDC->TextOut(static_cast<int>(x1), m_printY, label);
  m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
  numberOut(m_pDC, static_cast<int>(x2), v);
  nextLine(m_pDC);
}

// For example, 1.5 inches at 600 pixels per inch gives 900; every result is 0 until
// getDeviceCharacteristics has stored a resolution.
int CBaseViewer::upiVert(double inches) const { return static_cast<int>(inches * m_yPixelsPerInch); }

int CBaseViewer::upiHorz(double inches) const { return static_cast<int>(inches * m_xPixelsPerInch); }

void CBaseViewer::highlightRow(CDC* dc, void* /*list*/, int row) {
  // C++ remainder keeps the sign, so row -2 is shaded and row -1 is not; list is never read.
  if (dc == nullptr || row % 2 != 0) return;
  const COLORREF grey = RGB(200, 200, 200);
  dc->SetBkColor(grey);
  // The grey background colour stays set on the DC after this call.
  dc->FillSolidRect(CRect(1100, m_printYPrevious, kRightEdge, m_printY), grey);
}
