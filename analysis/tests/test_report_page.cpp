// Report page output on the recording device context: numbers, name/value
// rows, highlighted rows, the title block, the page footer, the date line,
// the material table, the printable page and the picture on a page.
#include <gtest/gtest.h>

#include <cstdlib>

#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "analysis/views/CBaseViewer.h"
#include "analysis/views/CPrintInfoDlg.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CRecordingDC.h"
#include "test_view_support.h"

namespace {

// The report base with its print cursor and fonts in reach.
class PageView : public TestView {
 public:
  using CBaseViewer::m_bodyFont;
  using CBaseViewer::m_bodyLineHeight;
  using CBaseViewer::m_headingLineHeight;
  using CBaseViewer::m_printY;
  using CBaseViewer::m_printYPrevious;
  using CBaseViewer::m_userPage;
  using CBaseViewer::m_yPixelsPerInch;
  // Sets the client size that splatMetaFile stretches the embedded picture into; the
  // embedded-picture test sets 300 x 200, and that is the target of the stretch from the memory
  // DC.
  void size(int w, int h) {
    m_width = w;
    m_height = h;
  }
};

// With the recording DC's fixed measures: body 200 -> line 220, descent 40;
// heading 350 -> line 385, descent 70.
struct Page : ::testing::Test {
  // Records every drawing call in order, with its text, rectangle, alignment, font and colour, so
  // the tests can check placement in twips.
  CRecordingDC dc;
  PageView view;
  // Runs before each test so the line heights are measured and the DC is in MM_TWIPS before any
  // output.
  void SetUp() override { view.defineFonts(&dc); }

  // Only the text calls, in the order drawn; t[0], t[1] in the tests are the first and second
  // strings written.
  std::vector<DCCall> texts() const { return dc.ofKind(DCCall::Text); }
};

// Sets only the fields the date line reads; tm_mon 11 prints as Dec, and tm_wday is fixed at 4
// whatever the day, so every case prints Thu, the day-5 case included.
std::tm fixedTime(int hour, int minute, int day = 10) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = day;
  t.tm_wday = 4;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

}  // namespace

TEST_F(Page, FontsMeasureLineHeightsInTwips) {
  EXPECT_EQ(dc.GetMapMode(), MM_TWIPS);
  EXPECT_EQ(view.m_bodyLineHeight, 220);
  EXPECT_EQ(view.m_headingLineHeight, 385);
  // Six heading lines and two gaps of 100: 6 * 385 + 200 = 2510.
  EXPECT_EQ(view.titleHeight(&dc), 6 * 385 + 2 * 100);
  // defineFonts selects each font to measure it and then puts the previous one back.
  EXPECT_EQ(dc.GetCurrentFont(), nullptr);  // the previous (none) is back
}

TEST_F(Page, NumberOutFormsAndLimits) {
  struct Case {
    double v;
    const wchar_t* text;
  };
  // The cut-offs lie between the cases: 5e-9 prints as zero and 1e-8 does not; 1e12 prints in
  // exponent form, while 2e12 of either sign prints Inf with no sign. Other values take six
  // significant digits, so -123456789 becomes -1.23457e+08.
  for (const Case& c : {Case{5e-9, L"0."}, Case{-2e12, L"Inf"}, Case{2e12, L"Inf"}, Case{2.5, L"2.5"},
                        Case{1e-8, L"1e-08"}, Case{1e12, L"1e+12"}, Case{-123456789, L"-1.23457e+08"}}) {
    dc.calls.clear();
    view.numberOut(&dc, 100, c.v);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0].text, CString(c.text)) << c.v;
  }
}

TEST_F(Page, NameValuePairsRightAlignTheNameAndCutTextValuesAt150) {
  int tabs[2] = {2160, 2304};
  view.m_printY = -1000;
  CString value;
  // A 200-character value, a to z repeated, so the cut at 150 shows.
  for (int i = 0; i < 200; ++i) value += static_cast<wchar_t>(L'a' + i % 26);
  // Each pair writes two strings, the name right-aligned on tabs[0] and the value left on tabs[1],
  // both on the baseline, then moves down one body line: -1000, then -1220, then -1440.
  view.printNameValuePair(&dc, tabs, CString(L"Spec"), value);
  view.printNameValuePair(&dc, tabs, CString(L"E"), 10.5e6);
  const auto t = texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].rect.left, 2160);
  EXPECT_EQ(t[0].align, TA_RIGHT | TA_BASELINE);
  EXPECT_EQ(t[1].text, value.Left(150));
  EXPECT_EQ(t[1].rect.left, 2304);
  EXPECT_EQ(t[1].align, TA_BASELINE);
  EXPECT_EQ(t[1].rect.top, -1000);
  // t[3] is the second pair's value, formatted as numberOut formats it.
  EXPECT_EQ(t[3].text, CString(L"1.05e+07"));
  EXPECT_EQ(t[3].rect.top, -1220);  // one body line further down
  EXPECT_EQ(view.m_printY, -1440);

  // A value under 150 characters passes whole.
  CString shortValue(L"2024-T3");
  view.printNameValuePair(&dc, tabs, CString(L"Temper"), shortValue);
  EXPECT_EQ(texts().back().text, shortValue);
}

TEST_F(Page, HighlightRowFillsEvenRowsOnly) {
  view.m_printYPrevious = -1000;
  view.m_printY = -1220;
  // Zero and negative even rows fill like 4; -1 and 3 do not.
  for (int row : {4, -2, 0, 3, -1}) {
    dc.calls.clear();
    view.highlightRow(&dc, nullptr, row);
    const auto fills = dc.ofKind(DCCall::Fill);
    // In C++ -1 % 2 is -1, so odd rows are tested with != 0, not == 1.
    if (row % 2 != 0) {
      EXPECT_TRUE(fills.empty()) << row;
      continue;
    }
    ASSERT_EQ(fills.size(), 1u) << row;
    // The band runs from m_printYPrevious down to m_printY, across 1100 to 10900; the background
    // colour is set to the same grey so text on the band matches.
    EXPECT_EQ(fills[0].rect, CRect(1100, -1000, 10900, -1220));
    EXPECT_EQ(fills[0].colour, RGB(200, 200, 200));
    EXPECT_EQ(dc.GetBkColor(), RGB(200, 200, 200));
  }
}

TEST_F(Page, TitleBlockColumnsFrameAndCells) {
  CPrintInfoDlg settings;
  for (int i = 0; i < 7; ++i) {
    settings.m_label[i].Format(L"label%d", i);
    settings.m_field[i].Format(L"field%d", i);
  }
  settings.m_preparedBy = L"J. Doe";
  settings.m_company = L"Quenholt";
  settings.m_note = L"note";
  // y0 is the block's base line, h the body line height, d the body descent; y grows upward in
  // twips, so rows lie above y0.
  const int y0 = -1800, h = 220, d = 40;
  view.titleBlock(&dc, 360, y0, CString(L"Section A"), &settings);

  // Vertical rules: B, A, C to the top from the base line, E from two rows
  // up, D (after "CHECK", 5 characters of 100) from one row up.
  const int top = y0 + 5 * h;
  const auto lines = dc.ofKind(DCCall::Line);
  const auto hasLine = [&](CRect r) {
    for (const DCCall& l : lines)
      if (l.rect == r) return true;
    return false;
  };
  // D's x is 864 + 5 * 100 + 120 = 1484: the left edge, five characters at 100 each, and a gap of
  // 120.
  for (const CRect& r : {CRect(8927, y0, 8927, top), CRect(4608, y0, 4608, top), CRect(9792, y0, 9792, top),
                         CRect(3456, y0 + 2 * h, 3456, top), CRect(864 + 500 + 120, y0 + h, 1484, top),
                         CRect(864, y0, 10900, y0), CRect(4608, y0 + 385, 8927, y0 + 385)})
    EXPECT_TRUE(hasLine(r)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  for (int k = 1; k <= 5; ++k) {
    EXPECT_TRUE(hasLine(CRect(864, y0 + k * h, 4608, y0 + k * h))) << k;
    EXPECT_TRUE(hasLine(CRect(8927, y0 + k * h, 10900, y0 + k * h))) << k;
  }
  const auto frame = dc.ofKind(DCCall::Rect);
  ASSERT_EQ(frame.size(), 1u);
  // The frame reaches one descent and one line below the base line, -1800 - 40 - 220 = -2060,
  // where the print cursor is left.
  EXPECT_EQ(frame[0].rect, CRect(864, top, 10900, y0 - d - h));
  EXPECT_EQ(frame[0].kind, DCCall::Rect);

  struct Cell {
    const wchar_t* text;
    int x, y;
  };
  // Each cell starts 60 right of its column rule (924 = 864 + 60, 1544 = 1484 + 60, 8987 = 8927 +
  // 60, 9852 = 9792 + 60) and one descent above its row's lower rule.
  for (const Cell& c :
       {Cell{L"Section A", 924, y0 + d}, Cell{L"label6", 8987, y0 + d}, Cell{L"field6", 9852, y0 + d},
        Cell{L"DATE", 924, y0 + d + h}, Cell{L"label1", 924, y0 + d + 2 * h}, Cell{L"field1", 1544, y0 + d + 2 * h},
        Cell{L"label0", 924, y0 + d + 3 * h}, Cell{L"PRPD", 924, y0 + d + 4 * h}, Cell{L"J. Doe", 1544, y0 + d + 4 * h},
        Cell{L"label2", 8987, y0 + d + 4 * h}, Cell{L"note", 1100, y0 - h}}) {
    const DCCall* t = dc.findText(CString(c.text));
    ASSERT_NE(t, nullptr) << CStringA(CString(c.text)).GetString();
    EXPECT_EQ(t->rect.TopLeft(), CPoint(c.x, c.y)) << CStringA(CString(c.text)).GetString();
  }
  const DCCall* company = dc.findText(CString(L"Quenholt"));
  ASSERT_NE(company, nullptr);
  // The company is centred between the rules at 4608 and 8927, x 6767, in the heading font, 70
  // (the heading descent) above the base line.
  EXPECT_EQ(company->rect.TopLeft(), CPoint((4608 + 8927) / 2, y0 + 70));
  EXPECT_EQ(company->font.lfHeight, -350);
  EXPECT_EQ(view.m_printY, y0 - d - h);
}

// A line break is CR LF from a Windows edit control or LF alone from a
// Linux one; only a CR right before the LF belongs to the break.
TEST_F(Page, TitleTextSplitsAtLineFeeds) {
  struct Case {
    const wchar_t* title;
    std::vector<const wchar_t*> lines;
  };
  // A CR not followed by LF stays in the text, as in AB\rC.
  for (const Case& c : {Case{L"A\r\nB", {L"A", L"B"}}, Case{L"A\nB", {L"A", L"B"}}, Case{L"AB\rC", {L"AB\rC"}},
                        Case{L"One", {L"One"}}}) {
    dc.calls.clear();
    CPrintInfoDlg settings;
    settings.m_title = c.title;
    view.titleBlock(&dc, 0, -1800, CString(), &settings);
    std::vector<DCCall> centred;
    for (const DCCall& t : texts())
      if (t.align == (TA_CENTER | TA_BASELINE) && t.font.lfHeight == -200) centred.push_back(t);
    ASSERT_EQ(centred.size(), c.lines.size()) << CStringA(CString(c.title)).GetString();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(centred[i].text, CString(c.lines[i]));
      // Centre 6767 plus 60; the first line sits 880 above the base line and each next one 220
      // lower: -920, then -1140.
      EXPECT_EQ(centred[i].rect.TopLeft(), CPoint((4608 + 8927) / 2 + 60, -1800 + 880 - 220 * static_cast<int>(i)));
    }
  }
}

TEST_F(Page, FooterEndsAtTheRightEdgeWhereverTheTitleBlockIs) {
  // -1 is neither Top nor Bottom, so the footer alone is drawn; with Bottom the title block is
  // drawn too, which the DATE label shows.
  for (int location : {-1, static_cast<int>(CPrintInfoDlg::Bottom)}) {
    dc.calls.clear();
    CPrintInfoDlg settings;
    settings.m_titleLocation = location;
    view.m_pPrintInfo = &settings;
    view.printPageFooter(&dc, 2, 5);
    const DCCall* footer = dc.findText(CString(L"Page 2 of 5"));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->rect.top, -14958);
    // textSpan gives the string's horizontal extent; its right end is the right margin at 10900 in
    // both placements.
    EXPECT_EQ(CRecordingDC::textSpan(*footer).second, 10900) << location;
    EXPECT_EQ(footer->font.lfHeight, -200);
    EXPECT_EQ(dc.findText(CString(L"DATE")) != nullptr, location == CPrintInfoDlg::Bottom);
    // settings ends with the iteration, so the view must not keep its address.
    view.m_pPrintInfo = nullptr;
  }
}

TEST_F(Page, HeaderPutsTheTitleBlockAtTheTopAndTheCursorUnderIt) {
  CPrintInfoDlg settings;
  settings.m_titleLocation = CPrintInfoDlg::Top;
  view.m_pPrintInfo = &settings;
  view.m_title1 = L"Beam";
  view.m_title2 = L"B-1";
  view.printPageHeader(&dc);
  const DCCall* title = dc.findText(CString(L"Beam B-1"));
  ASSERT_NE(title, nullptr);
  // The two titles are joined with a space and set one descent above the block's base line at
  // -1800.
  EXPECT_EQ(title->rect.top, -1800 + 40);
  // The cursor is left one title height down from the top, -2510.
  EXPECT_EQ(view.m_printY, -(6 * 385 + 200));
  view.m_pPrintInfo = nullptr;
}

TEST(ReportDate, TwelveHourClockWithInjectedTime) {
  struct Case {
    std::tm time;
    const wchar_t* text;
  };
  // localTime is static and shared by every view; it is restored below so later tests read the
  // real clock.
  const auto saved = CBaseViewer::localTime;
  // Hour 0 prints as 12 AM, 12 as 12 PM and 13 as 01 PM; a one-digit day is padded with a space to
  // two places.
  for (const Case& c :
       {Case{fixedTime(0, 15), L"Thu Dec 10 12:15:00 AM 2026"}, Case{fixedTime(12, 30), L"Thu Dec 10 12:30:00 PM 2026"},
        Case{fixedTime(13, 5), L"Thu Dec 10 01:05:00 PM 2026"},
        Case{fixedTime(11, 59, 5), L"Thu Dec  5 11:59:00 AM 2026"}}) {
    CBaseViewer::localTime = [t = c.time] { return t; };
    CString text;
    CBaseViewer::dateTime(text);
    EXPECT_EQ(text, CString(c.text));
  }
  CBaseViewer::localTime = saved;
}

TEST_F(Page, MaterialTableRunsTwoColumnsFromTheSameTop) {
  CMetal metal;
  metal.name = L"2024-T3";
  metal.family = L"Aluminum";
  metal.E(10.5e6);
  const int y = -3000;
  // printMaterial returns the y where output ends, for the next section to start from.
  const int after = view.printMaterial(&dc, y, &metal);
  const DCCall* name = dc.findText(CString(L"2024-T3"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->rect.TopLeft(), CPoint(1440, y));
  // The table starts two heading lines below the name: -3000 - 770 = -3770.
  const int tableTop = y - 2 * 385;
  const DCCall* family = dc.findText(CString(L"Family"));
  const DCCall* density = dc.findText(CString(L"Density"));
  const DCCall* strain = dc.findText(CString(L"Max Compression Strain"));
  ASSERT_TRUE(family && density && strain);
  EXPECT_EQ(family->rect.TopLeft(), CPoint(2160, tableTop));
  // Family heads the left column and Density the right one, both at the same top.
  EXPECT_EQ(density->rect.TopLeft(), CPoint(7920, tableTop));
  EXPECT_EQ(strain->rect.top, tableTop - 19 * 220);
  // A value the metal leaves unset (-99999) prints empty beside its name.
  EXPECT_EQ(dc.findText(CString(L"-99999")), nullptr);
  EXPECT_NE(dc.findText(CString(L"Fbru_15")), nullptr);
  // The DC's own font is back for the last four lines: small line heights.
  EXPECT_EQ(after, tableTop - 20 * 220 - 4 * 176);
  // With no metal nothing moves the cursor: y comes back unchanged.
  EXPECT_EQ(view.printMaterial(&dc, y, nullptr), y);
}

TEST_F(Page, UserPageIsTheMarginInsideThePhysicalPage) {
  // 600 dpi, 8.5 x 11 in page with 0.25 in unprintable offsets, 0.5 in margin.
  const CRect page = view.UserPage(&dc, 0.5f);
  // In device pixels from the printable origin: a 300 margin less the 150 offset on the left and
  // top; right 5100 - 300 - 150 = 4650, bottom 6600 - 300 - 150 = 6150.
  EXPECT_EQ(page, CRect(300 - 150, 300 - 150, 5100 - 300 - 150, 6600 - 300 - 150));
  EXPECT_EQ(view.m_userPage, page);
}

namespace {

// A held picture of w x h pixels for the picture tests.
struct HeldPicture {
  // The picture is held in statics shared by every view, so any previous one is released first;
  // the header is the 40-byte info header of a 24-bit bitmap, and its rows are zero-filled by
  // calloc.
  HeldPicture(int w, int h) {
    CBaseViewer::releasePicture();
    auto* info = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFO)));
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = w;
    info->bmiHeader.biHeight = h;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 24;
    CBaseViewer::pBitmapInfo = info;
    CBaseViewer::pBitmapBits = static_cast<BYTE*>(std::calloc(dibRowBytes(w, 24), static_cast<std::size_t>(h)));
  }
  // Releasing on scope exit leaves no picture held for the next case or test.
  ~HeldPicture() { CBaseViewer::releasePicture(); }
};

}  // namespace

TEST_F(Page, PictureFitsThePageWidthOrItsHeight) {
  struct Case {
    int w, h;
    CRect target;
  };
  // The page is 4800 x 6300 device pixels at 600 dpi; the top 1 inch down.
  for (const Case& c :
       {Case{200, 100, CRect(0, 600, 4800, 600 + 2400)}, Case{100, 1000, CRect(2085, 600, 2085 + 630, 600 + 6300)}}) {
    HeldPicture picture(c.w, c.h);
    CBaseViewer::bStretchDIBits = true;
    dc.calls.clear();
    double y = 1.0, nextY = 0;
    view.splatImage(&dc, &y, &nextY);
    const auto fills = dc.ofKind(DCCall::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The whole page is cleared white before the picture is drawn.
    EXPECT_EQ(fills[0].rect, CRect(0, 0, 4800, 6300));
    EXPECT_EQ(fills[0].colour, RGB(255, 255, 255));
    const auto stretched = dc.ofKind(DCCall::StretchDib);
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_EQ(stretched[0].rect, c.target);
    EXPECT_EQ(stretched[0].source, CRect(0, 0, c.w, c.h));
    // The stretch is drawn in device pixels, and MM_TWIPS is back afterwards.
    EXPECT_EQ(stretched[0].mapMode, MM_TEXT);
    // nextY moves down by the picture's height in inches: 2400 / 600 = 4 for the first case.
    EXPECT_DOUBLE_EQ(nextY, 1.0 + c.target.Height() / 600.0);
    EXPECT_EQ(dc.GetMapMode(), MM_TWIPS);
  }
  CBaseViewer::bStretchDIBits = false;
  dc.calls.clear();
  double y = 1.0, nextY = 0;
  view.splatImage(&dc, &y, &nextY);  // no picture held: nothing at all
  EXPECT_TRUE(dc.calls.empty());
}

// A report's first page: the picture stays inside the margins, between
// 1 and 7 inches across and above 9 inches down, centred across.
TEST_F(Page, PictureInsideTheMarginsFitsTheBox) {
  struct Case {
    int w, h;
    CRect target;
  };
  // Room 3600 x 4800 pixels from (600, 600) at 600 dpi.
  for (const Case& c : {Case{200, 100, CRect(600, 600, 4200, 2400)}, Case{100, 1000, CRect(2160, 600, 2640, 5400)}}) {
    HeldPicture picture(c.w, c.h);
    CBaseViewer::bStretchDIBits = true;
    dc.calls.clear();
    double y = 1.0, nextY = 0;
    view.splatImage(&dc, &y, &nextY, 1.0, 7.0, 9.0);
    const auto stretched = dc.ofKind(DCCall::StretchDib);
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_EQ(stretched[0].rect, c.target);
    EXPECT_DOUBLE_EQ(nextY, 1.0 + c.target.Height() / 600.0);
  }
  CBaseViewer::bStretchDIBits = false;
}

TEST_F(Page, EmbeddedPictureIsMagentaThenStretched) {
  // The embed size is a global; it is saved here and put back at the end.
  const CSize savedSize = gEmbedSizePixels;
  gEmbedSizePixels = CSize(572, 400);
  HeldPicture picture(30, 20);
  view.size(300, 200);
  CBaseViewer::bStretchBlt = CBaseViewer::bStretchDIBits = false;

  dc.setDeviceCaps(RASTERCAPS, RC_STRETCHBLT);  // no independent-bitmap stretch: through a memory DC
  // The picture is stretched into the 300 x 200 view size on a memory DC first filled with magenta
  // at the embed size; that DC is then copied out with one StretchBlt.
  view.splatMetaFile(&dc);
  EXPECT_EQ(dc.stretchBlts, 1);
  auto stretched = dc.ofKind(DCCall::StretchDib);
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].rect, CRect(0, 0, 300, 200));
  const auto fills = dc.ofKind(DCCall::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, CRect(0, 0, 572, 400));
  EXPECT_EQ(fills[0].colour, RGB(255, 0, 255));
  EXPECT_EQ(dc.GetMapMode(), MM_HIMETRIC);

  dc.calls.clear();
  // With independent-bitmap stretch the picture goes straight to the 572 x 400 embed rectangle, so
  // the StretchBlt count stays at 1.
  dc.setDeviceCaps(RASTERCAPS, RC_STRETCHDIB);
  view.splatMetaFile(&dc);
  stretched = dc.ofKind(DCCall::StretchDib);
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].rect, CRect(0, 0, 572, 400));
  EXPECT_EQ(dc.stretchBlts, 1);
  // The static flags and the global are reset so later tests start from the same state.
  CBaseViewer::bStretchBlt = CBaseViewer::bStretchDIBits = false;
  gEmbedSizePixels = savedSize;
}

TEST_F(Page, LineOutUnderlinesAtTheDescent) {
  // The underline offset comes from the body font's descent, so that font is selected first.
  dc.SelectObject(&view.m_bodyFont);
  view.m_printY = -500;
  view.lineOut(&dc, CString(L"Results"), 1);
  const auto t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].rect.TopLeft(), CPoint(864, -500));
  EXPECT_EQ(t[0].align, TA_BOTTOM);
  const auto lines = dc.ofKind(DCCall::Line);
  ASSERT_EQ(lines.size(), 1u);
  // The underline runs across the margins one descent (40) below the text's bottom, and the cursor
  // then drops one body line to -720.
  EXPECT_EQ(lines[0].rect, CRect(864, -540, 10900, -540));
  EXPECT_EQ(view.m_printY, -720);
}

TEST_F(Page, BeginPrintingWarnsAboutADeviceThatCannotStretchAndGoesOn) {
  Hooks::reset();
  CBaseViewer::bStretchBlt = CBaseViewer::bStretchDIBits = false;
  CRecordingDC printer;
  // A device with BitBlt only: one message box names it, and the fonts are still defined.
  printer.setDeviceCaps(RASTERCAPS, RC_BITBLT);
  CPrintInfo info;
  info.m_deviceName = L"Plotter";
  PageView fresh;
  fresh.OnBeginPrinting(&printer, &info);
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Output device 'Plotter' does not support required functions!"));
  EXPECT_EQ(fresh.m_bodyLineHeight, 220);  // the fonts are defined all the same

  // A preview DC answers with its printer's resolution.
  Hooks::reset();
  // The preview DC's resolution is read from its attribute DC, the printer, so 300 comes back
  // while the preview's own capabilities are not used for it.
  CRecordingDC preview;
  printer.setDeviceCaps(RASTERCAPS, RC_STRETCHDIB);
  printer.setDeviceCaps(LOGPIXELSY, 300);
  preview.setAttributeDC(&printer);
  preview.setDeviceCaps(RASTERCAPS, RC_STRETCHDIB);
  EXPECT_TRUE(fresh.getDeviceCharacteristics(&preview));
  EXPECT_EQ(fresh.m_yPixelsPerInch, 300);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  CBaseViewer::bStretchBlt = CBaseViewer::bStretchDIBits = false;
}
