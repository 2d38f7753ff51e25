// The view base: the printable page, the title block, the material table
// and the date line of report pages.
#include <array>
#include <cstdio>

#include "analysis/model/CMetal.h"
#include "analysis/views/CBaseViewer.h"
#include "analysis/views/CPrintInfoDlg.h"
#include "platform/gdi/CDC.h"

namespace {

// Converts the current time with the reentrant localtime_r into a zero-initialised tm.
std::tm systemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace

// Tests replace this function; dateTime falls back to the system clock if it is emptied.
std::function<std::tm()> CBaseViewer::localTime = systemLocalTime;

CRect CBaseViewer::UserPage(CDC* dc, float margin) {
  // Without a DC, the rectangle stored by the last successful call is returned.
  if (dc == nullptr) return m_userPage;
  dc->SetMapMode(MM_TWIPS);
  // For example, a 0.5-inch margin is 720 twips.
  const int m = static_cast<int>(margin * 1440);
  CSize physical(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(PHYSICALHEIGHT));
  CSize offset(dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY));
  // Physical size and unprintable offset come in device pixels; converting them to twips lets the
  // margin be subtracted, because the logical origin lies at the corner of the printable area and
  // not the paper's.
  dc->DPtoLP(&physical);
  dc->DPtoLP(&offset);
  // The y values are negated because MM_TWIPS y grows upward; for example, margin 720 with offset
  // 300 puts the left edge at 420.
  CRect page(m - offset.cx, -(m - offset.cy), physical.cx - m - offset.cx, -(physical.cy - m - offset.cy));
  dc->LPtoDP(&page);
  m_userPage = page;
  return page;
}

void CBaseViewer::titleBlock(CDC* dc, int /*left*/, int y0, CString title, CPrintInfoDlg* settings) {
  if (dc == nullptr) return;
  // When settings is null, a default-constructed CPrintInfoDlg supplies every label and field.
  const CPrintInfoDlg empty;
  const CPrintInfoDlg& s = settings != nullptr ? *settings : empty;
  const int x0 = 864;
  const int h = m_bodyLineHeight;
  const int d = m_bodyMetrics.tmDescent;
  // Later output "on the print DC" also goes to this DC.
  m_pDC = dc;

  m_titlePen.CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
  dc->SelectObject(&m_titlePen);
  dc->SelectObject(&m_bodyFont);
  dc->SetTextAlign(TA_BASELINE);
  dc->SetBkMode(TRANSPARENT);

  // Column lines: D after the widest left label; A, B, C and E at 2.6,
  // 5.6, 6.2 and 1.8 inches from x0 (each product truncated).
  const int D = x0 + dc->GetTextExtent(CString(L"CHECK")).cx + 120;
  const int A = x0 + 3744, B = x0 + 8063, C = x0 + 8928, E = x0 + 2592;
  // The block spans five body lines above the base line and one line plus a descent below it,
  // where the note strip lies.
  const int top = y0 + 5 * h;

  dc->Rectangle(x0, top, kRightEdge, y0 - d - h);
  dc->MoveTo(x0, y0);
  dc->LineTo(kRightEdge, y0);
  // Each column line runs up to the top: B, A and C start at the base line, E two rows up and D
  // one row up.
  const std::array<std::pair<int, int>, 5> columns{{{B, y0}, {A, y0}, {C, y0}, {E, y0 + 2 * h}, {D, y0 + h}}};
  for (const auto& [x, from] : columns) {
    dc->MoveTo(x, from);
    dc->LineTo(x, top);
  }

  // Row k's baseline; the cells of each row.
  const auto row = [&](int k) { return y0 + d + k * h; };
  // A print's pages share the date it began; a block drawn outside a print takes the time now.
  const CString date = [this] {
    if (!m_printDate.IsEmpty()) return m_printDate;
    CString t;
    dateTime(t);
    return t;
  }();
  struct Cell {
    int k;
    CString leftLabel;
    int valueX;
    CString leftValue;
    int pair;  // index of the right-hand label/field pair
  };
  // Each row prints a left label, its value when non-empty, and the right-hand m_label/m_field
  // pair picked by index.
  const Cell cells[] = {
      {0, title, D + 60, CString(), 6},
      {1, CString(L"DATE"), D, date, 4},
      {2, s.m_label[1], D + 60, s.m_field[1], 5},
      {3, s.m_label[0], D + 60, s.m_field[0], 3},
      {4, CString(L"PRPD"), D + 60, s.m_preparedBy, 2},
  };
  for (const Cell& c : cells) {
    dc->TextOut(x0 + 60, row(c.k), c.leftLabel);
    if (!c.leftValue.IsEmpty()) dc->TextOut(c.valueX, row(c.k), c.leftValue);
    dc->TextOut(B + 60, row(c.k), s.m_label[c.pair]);
    dc->TextOut(x0 + 8988, row(c.k), s.m_field[c.pair]);
  }
  // The note sits in the strip under the base line.
  dc->TextOut(1100, y0 - h, s.m_note);

  // Row rules cross only the left part up to A and the right part from B, leaving the middle for
  // the title and company name.
  for (int k = 1; k <= 5; ++k) {
    dc->MoveTo(x0, y0 + k * h);
    dc->LineTo(A, y0 + k * h);
    dc->MoveTo(B, y0 + k * h);
    dc->LineTo(kRightEdge, y0 + k * h);
  }

  // The title, one line per line feed; a carriage return before a line
  // feed belongs to the line break, any other character is text.
  dc->SetTextAlign(TA_CENTER | TA_BASELINE);
  const CString& text = s.m_title;
  // The first title line sits at row 4's rule and each further line one body line lower; "a\r\nb"
  // prints "a" and "b", and an empty title prints one empty line.
  int lineY = y0 + 4 * h;
  for (int start = 0;;) {
    const int end = text.Find(L'\n', start);
    CString line = text.Mid(start, (end < 0 ? text.GetLength() : end) - start);
    if (end >= 0 && !line.IsEmpty() && line[line.GetLength() - 1] == L'\r') line = line.Left(line.GetLength() - 1);
    dc->TextOut((A + B) / 2 + 60, lineY, line);
    lineY -= h;
    if (end < 0) break;
    start = end + 1;
  }

  dc->SelectObject(&m_headingFont);
  // The company name is centred between A and B in the heading font and raised by its descent,
  // with a rule one heading line above.
  dc->TextOut((A + B) / 2, y0 + m_headingMetrics.tmDescent, s.m_company);
  dc->MoveTo(A, y0 + m_headingLineHeight);
  dc->LineTo(B, y0 + m_headingLineHeight);
  // The cursor ends at the block's bottom edge, under the note strip.
  m_printY = y0 - d - h;
}

void CBaseViewer::materialValue(CDC* dc, int* tabs, const wchar_t* label, double value) {
  // A value the material does not set (the database's -99999) is left empty.
  if (value == kNoMaterialValue) {
    CString empty;
    printNameValuePair(dc, tabs, CString(label), empty);
    return;
  }
  printNameValuePair(dc, tabs, CString(label), value);
}

int CBaseViewer::printMaterial(CDC* dc, int y, CMetal* metal) {
  // The cursor is set even when nothing is printed, so the caller gets y back.
  m_printY = y;
  if (dc == nullptr || metal == nullptr) return m_printY;
  CDC* out = printDC(dc);
  CFont* previous = dc->SelectObject(&m_headingFont);
  dc->SetTextAlign(TA_BASELINE);
  out->TextOut(1440, y, metal->name);
  // The rule lies 144 twips (0.1 inch) below the name's descent.
  const int underline = y - m_headingMetrics.tmDescent - 144;
  dc->MoveTo(1100, underline);
  dc->LineTo(kRightEdge, underline);
  // Two heading-font advances leave space under the rule before the table.
  nextLine(dc);
  nextLine(dc);
  // Both columns start here: the right column resets the cursor to this height after the left one.
  const int tableTop = m_printY;

  // Labels end at 2160 (1.5 inches) and values start at 2304 (1.6 inches); the right column uses
  // 5.5 and 5.6 inches.
  int left[2] = {2160, 2304};
  const std::pair<const wchar_t*, CString*> texts[] = {
      {L"Family", &metal->family}, {L"Form", &metal->form},   {L"Temper", &metal->temper}, {L"Size", &metal->size},
      {L"Spec", &metal->spec},     {L"Units", &metal->units}, {L"UNS", &metal->uns}};
  for (const auto& [label, value] : texts) printNameValuePair(dc, left, CString(label), *value);
  const std::pair<const wchar_t*, double> leftNumbers[] = {
      {L"E", metal->E()},         {L"Ec", metal->Ec},         {L"G", metal->G},         {L"Nu", metal->nu()},
      {L"Ftu_L", metal->Ftu_L},   {L"Ftu_Lt", metal->Ftu_LT}, {L"Fty_l", metal->Fty_L}, {L"Fty_lt", metal->Fty_LT},
      {L"Fcy_l", metal->Fcy_L},   {L"Fcy_lt", metal->Fcy_LT}, {L"Fcu_l", metal->Fcu_L}, {L"Fcu_lt", metal->Fcu_LT},
      {L"Fsu_lt", metal->Fsu_LT}, {L"Fsu_l", metal->Fsu_L}};
  for (const auto& [label, value] : leftNumbers) materialValue(dc, left, label, value);

  m_printY = tableTop;
  int right[2] = {7920, 8064};
  const std::pair<const wchar_t*, double> rightNumbers[] = {{L"Density", metal->density()},
                                                            {L"Thick", metal->thickness},
                                                            {L"Fbru_15", metal->Fbru15},
                                                            {L"Fbru_20", metal->Fbru20},
                                                            {L"Fbry_15", metal->Fbry15},
                                                            {L"Fbry_20", metal->Fbry20},
                                                            {L"RambergOsgood alpha L_tension", metal->alpha[0]},
                                                            {L"RambergOsgood alpha LT_tension", metal->alpha[1]},
                                                            {L"RambergOsgood alpha L_compression", metal->alpha[2]},
                                                            {L"RambergOsgood alpha LT_compression", metal->alpha[3]},
                                                            {L"RambergOsgood n L_Tension", metal->nYield[0]},
                                                            {L"RambergOsgood n LT_Tension", metal->nYield[1]},
                                                            {L"RambergOsgood n L_Compression", metal->nYield[2]},
                                                            {L"RambergOsgood n LT_Compression", metal->nYield[3]},
                                                            {L"RambergOsgood n L_Tension2", metal->nUltimate[0]},
                                                            {L"RambergOsgood n LT_Tension2", metal->nUltimate[1]},
                                                            {L"RambergOsgood n L_Compression2", metal->nUltimate[2]},
                                                            {L"RambergOsgood n LT_Compression2", metal->nUltimate[3]},
                                                            {L"Max Tensile Strain", metal->maxTensileStrain},
                                                            {L"Max Compression Strain", metal->maxCompressionStrain}};
  for (const auto& [label, value] : rightNumbers) materialValue(dc, right, label, value);

  dc->SelectObject(previous);
  // The four advances start where the right column ended and use out's current font.
  for (int i = 0; i < 4; ++i) nextLine(out);
  return m_printY;
}

void CBaseViewer::dateTime(CString& out) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // An empty localTime falls back to the system clock.
  std::tm t = localTime ? localTime() : systemLocalTime();
  const char* half = t.tm_hour >= 12 ? "PM" : "AM";
  // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
  if (t.tm_hour > 12)
    t.tm_hour -= 12;
  else if (t.tm_hour == 0)
    t.tm_hour = 12;
  // The first 19 characters of the C library's asctime text.
  char stamp[64];
  // The double remainder keeps out-of-range weekday and month fields inside the tables; tm_mon -1
  // maps to "Dec".
  std::snprintf(stamp, sizeof stamp, "%.3s %.3s%3d %.2d:%.2d:%.2d", kDays[((t.tm_wday % 7) + 7) % 7],
                kMonths[((t.tm_mon % 12) + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  char text[96];
  // %.19s keeps the weekday, month, day and time; the AM/PM marker and then the four-digit year
  // follow.
  std::snprintf(text, sizeof text, "%.19s %s %d", stamp, half, t.tm_year + 1900);
  out = CString(text);
}

BOOL CBaseViewer::getDeviceCharacteristics(CDC* dc) {
  if (dc == nullptr) return FALSE;
  const int caps = dc->GetDeviceCaps(RASTERCAPS);
  // The flags are never cleared, so one capable device leaves them set for later ones.
  if (caps & RC_STRETCHBLT) bStretchBlt = true;
  if (caps & RC_STRETCHDIB) bStretchDIBits = true;
  // When neither flag is set, the pixels per inch keep their earlier values.
  if (!bStretchBlt && !bStretchDIBits) return FALSE;
  const CDC* device = dc->attributeDC();
  m_xPixelsPerInch = device->GetDeviceCaps(LOGPIXELSX);
  m_yPixelsPerInch = device->GetDeviceCaps(LOGPIXELSY);
  return TRUE;
}

void CBaseViewer::pageHeader(CDC* dc, CPrintInfoDlg* settings, const CString& title) {
  // The cursor starts at the page top even when no block is drawn.
  m_printY = 0;
  if (settings == nullptr || settings->m_titleLocation != CPrintInfoDlg::Top) return;
  // The base line lies 1800 twips (1.25 inches) down; titleBlock ignores the 360.
  titleBlock(dc, 360, -1800, title, settings);
  // For example, a 400-twip heading line with spacing 100 puts the cursor at -2600.
  m_printY = -titleHeight(dc);
}

void CBaseViewer::pageFooter(CDC* dc, CPrintInfoDlg* settings, const CString& title, int page, int pages) {
  if (dc == nullptr) return;
  if (settings != nullptr && settings->m_titleLocation == CPrintInfoDlg::Bottom)
    titleBlock(dc, 360, -14800, title, settings);
  dc->SelectObject(&m_bodyFont);
  CString text;
  text.Format(L"Page %d of %d", page, pages);
  const int width = dc->GetTextExtent(text).cx;
  // Left-aligned on the baseline whatever the title block left set, so
  // that the text really ends at the right edge.
  dc->SetTextAlign(TA_LEFT | TA_BASELINE);
  // For example, a text 1500 twips wide starts at 9400 and ends at 10900.
  dc->TextOut(10900 - width, -14958, text);
}
