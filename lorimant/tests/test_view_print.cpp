// The printed report of the section view on the recording device context
// (a 600-dpi letter page: P = 6300 / 600 x 1440 = 15120 twips; the body font
// of 200 twips gives lines of 220, the gap is 120): the blocks and their
// heights, the one layout behind the page count and the pages, the tables,
// the print commands and the picture's title overlay.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <tuple>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/views/CPrintInfoDlg.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/tests/test_view_support.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/ReportLayout.h"
#include "lorimant/view/ReportTables.h"
#include "platform/gdi/CRecordingDC.h"

namespace {

using view_test::SectionViewTest;

// Every page of one print job, each drawn on a recording DC of its own.
struct RecordedJob {
  CRecordingDC begin;
  CPrintInfo info;
  std::vector<std::unique_ptr<CRecordingDC>> pages;
  // The page (from 1) on which a text equal to s was drawn first; 0: none.
  int pageOf(const wchar_t* s) const {
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->findText(CString(s)) != nullptr) return static_cast<int>(i) + 1;
    return 0;
  }
  // Every text drawn on every page.
  std::vector<DCCall> texts() const {
    std::vector<DCCall> all;
    for (const auto& p : pages)
      for (const DCCall& c : p->ofKind(DCCall::Text)) all.push_back(c);
    return all;
  }
};

class ViewPrint : public SectionViewTest {
 protected:
  void SetUp() override {
    SectionViewTest::SetUp();
    saved = *CThickSectionView::printInfo();
    settings() = CPrintInfoDlg();
    settings().m_constructionInfo = TRUE;
    settings().m_materials = TRUE;
    doc->setUnitSystem(1);
    openView();
  }
  void TearDown() override {
    *CThickSectionView::printInfo() = saved;
    CBaseViewer::releasePicture();
    SectionViewTest::TearDown();
  }
  static CPrintInfoDlg& settings() { return *CThickSectionView::printInfo(); }

  // A metal with a density, kept in the model's material list.
  std::shared_ptr<CMetal> metal(const wchar_t* name) {
    auto m = std::make_shared<CMetal>(CString(name), 1.0e7, 3.8e6, 0.33, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    model()->materials.AddTail(m);
    return m;
  }
  // A polygon of n straight edges on a circle of radius 10.
  CShapeAnalysis* polygon(const wchar_t* name, int n) {
    std::vector<Point<double>> p;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * 3.14159265358979323846 * i / n;
      p.push_back({10.0 * std::cos(a), 10.0 * std::sin(a), 0.0});
    }
    auto* s = new CShapeAnalysis(model());
    s->polygon(root(), CString(name), p.data(), n, 0, nullptr);
    return s;
  }
  // The fixture of the report's figures: two rectangles and a pentagon of
  // one metal with a density, the properties out of date as after an edit.
  void twoRectanglesAndAPentagon() {
    auto steel = metal(L"Steel");
    for (CShapeAnalysis* s : {rectangle(L"R1", 0, 0, 4, 2), rectangle(L"R2", 20, 0, 2, 6), polygon(L"P", 5)})
      s->material(steel);
    root()->forceRecalcProperties();
    root()->scnPrpUTD(false);
  }
  // Runs the job as the print window does.
  std::unique_ptr<RecordedJob> print() {
    auto job = std::make_unique<RecordedJob>();
    view->OnBeginPrinting(&job->begin, &job->info);
    for (UINT page = 1; page <= job->info.GetMaxPage(); ++page) {
      job->pages.push_back(std::make_unique<CRecordingDC>());
      job->info.m_nCurPage = page;
      view->OnPrepareDC(job->pages.back().get(), &job->info);
      view->OnPrint(job->pages.back().get(), &job->info);
    }
    view->OnEndPrinting(&job->begin, &job->info);
    return job;
  }
  // The centre of a recorded text's extent.
  static LONG centre(const DCCall& text) {
    const auto span = CRecordingDC::textSpan(text);
    return (span.first + span.second) / 2;
  }

  CPrintInfoDlg saved;
};

TEST(ReportLayout, PageOneHoldsThePictureAndBlocksFillTheNextPagesInOrder) {
  // P 15120, footer room 1800: a page holds 13320 from its top.
  std::vector<ReportBlock> blocks(4);
  const int spans[] = {6000, 7320, 1, 13320};
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i].span = spans[i];
  EXPECT_EQ(LayOutReport(blocks, 15120, 0), 4);
  const int pages[] = {2, 2, 3, 4};
  const int tops[] = {0, 6000, 0, 0};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].page, pages[i]) << i;
    EXPECT_EQ(blocks[i].top, tops[i]) << i;
  }
  // Under a title block of 2510 at the top the second block no longer fits
  // beside the first: 2510 + 6000 + 7320 + 1800 > 15120.
  EXPECT_EQ(LayOutReport(blocks, 15120, 2510), 4);
  EXPECT_EQ(blocks[0].top, 2510);
  EXPECT_EQ(blocks[1].page, 3);
  EXPECT_EQ(blocks[1].top, 2510);
  EXPECT_EQ(blocks[2].page, 3);
  EXPECT_EQ(blocks[2].top, 2510 + 7320);
  // A block taller than a page gets one of its own; no block: the picture page.
  std::vector<ReportBlock> tall(2);
  tall[0].span = 20000;
  tall[1].span = 100;
  EXPECT_EQ(LayOutReport(tall, 15120, 0), 3);
  std::vector<ReportBlock> none;
  EXPECT_EQ(LayOutReport(none, 15120, 0), 1);
}

TEST(ReportLayout, RowsAreSplitIntoPartsThatFit) {
  // Room 13320, 780 besides the rows of 220: 57 rows a part.
  EXPECT_EQ(SplitRows(100, 13320, 780, 220), (std::vector<int>{57, 43}));
  EXPECT_EQ(SplitRows(57, 13320, 780, 220), (std::vector<int>{57}));
  EXPECT_EQ(SplitRows(5, 500, 780, 220), (std::vector<int>{5}));
}

TEST(ReportTables, ProfileLinesAndTitleOverlay) {
  // The I-beam: ten items left, the rest from the first line on the right;
  // the extruded Z continues its right pair under the tenth line.
  const ProfileTableLayout* ibeam = FindProfileTableLayout(14);
  ASSERT_NE(ibeam, nullptr);
  EXPECT_EQ(ProfileItemLine(*ibeam, 9), 9);
  EXPECT_EQ(ProfileItemLine(*ibeam, 10), 0);
  const ProfileTableLayout* z = FindProfileTableLayout(16);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(ProfileItemLine(*z, 10), 10);
  EXPECT_EQ(ProfileItemLine(*z, 14), 14);
  EXPECT_EQ(FindProfileTableLayout(21), nullptr);
  EXPECT_EQ(FindShapeTableLayout(qhtShapePolygon), nullptr);

  const std::vector<CStringA> lines = TitleOverlayLines(CString(L"Bridge\r\nSpan 2"), CString(L"ACME"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], CStringA("Bridge"));
  EXPECT_EQ(lines[1], CStringA("Span 2"));
  EXPECT_EQ(lines[2], CStringA("ACME"));
  EXPECT_TRUE(TitleOverlayLines(CString(), CString()).empty());
}

TEST_F(ViewPrint, ReportAfterAnEditHasItsPropertiesAndPaginatesOnce) {
  twoRectanglesAndAPentagon();
  const auto job = print();
  EXPECT_EQ(view->reportPageHeight(), 15120);
  struct Expected {
    int kind, height;
  };
  // 26 x 220 + 2 x 120 + 720; 0 rows; 3 x 220 + 4 x 120 twice; 5 x 220 +
  // 2 x 120; 4 x (120 + 6 x 220).
  const Expected expected[] = {{kReportPropertyLists, 6680}, {kReportPlasticList, 960}, {kReportShapeTable, 1140},
                               {kReportShapeTable, 1140},    {kReportShapeTable, 1340}, {kReportMaterialTable, 5760}};
  const std::vector<ReportBlock>& blocks = view->reportBlocks();
  ASSERT_EQ(blocks.size(), std::size(expected));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].kind, expected[i].kind) << i;
    EXPECT_EQ(blocks[i].height, expected[i].height) << i;
    EXPECT_EQ(blocks[i].printed, 1) << i;
  }
  EXPECT_EQ(view->reportPages(), 3);
  EXPECT_EQ(job->info.GetMinPage(), 1u);
  EXPECT_EQ(job->info.GetMaxPage(), 3u);
  EXPECT_EQ(blocks.back().page, 3);
  EXPECT_EQ(blocks.back().top, 0);
  EXPECT_EQ(job->pageOf(L"Family"), 3);
  EXPECT_EQ(job->pageOf(L"Elastic Section Properties"), 2);
  EXPECT_EQ(job->pageOf(L"Plastic Section Properties"), 2);
  EXPECT_EQ(job->pageOf(L"Rectangle"), 2);
  EXPECT_EQ(job->pageOf(L"Polygon Shape"), 2);

  const CRecordingDC& page2 = *job->pages[1];
  const DCCall* footer = page2.findText(CString(L"Page 2 of 3"));
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(CRecordingDC::textSpan(*footer).second, 10900);
  EXPECT_EQ(footer->rect.top, -14958);
  ASSERT_NE(job->pages[2]->findText(CString(L"Page 3 of 3")), nullptr);

  // The rectangle's labels, centred on their columns; the material label
  // left-aligned at column 9.
  const struct {
    const wchar_t* label;
    LONG x;
  } labels[] = {{L"Name", 1080}, {L"Width", 2160}, {L"Height", 2880}, {L"Origin", 3600}, {L"Direction", 4320},
                {L"x", 5040},    {L"y", 5760},     {L"Rot", 6480},    {L"Angle", 6480},  {L"Sign", 7200}};
  for (const auto& l : labels) {
    const DCCall* text = page2.findText(CString(l.label));
    ASSERT_NE(text, nullptr) << CStringA(l.label).GetString();
    EXPECT_EQ(centre(*text), l.x) << CStringA(l.label).GetString();
  }
  const DCCall* material = page2.findText(CString(L"Material"));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(CRecordingDC::textSpan(*material).first, 7920);
  // The rectangle R1's values: 4 by 2, points 1 and 2, at the origin, 0 degrees.
  EXPECT_NE(page2.findText(CString(L"R1")), nullptr);
  EXPECT_NE(page2.findText(CString(L"Positive")), nullptr);

  // The property tables: the headers in order, each column as wide as its
  // widest text so that no two texts of a line overprint; 26 rows with the
  // even ones banded grey.
  LONG previous = 0;
  for (const wchar_t* header : {L"Group", L"Symbol", L"Value", L"Units", L"Description"}) {
    const DCCall* text = page2.findText(CString(header));
    ASSERT_NE(text, nullptr);
    EXPECT_GT(centre(*text), previous) << CStringA(header).GetString();
    previous = centre(*text);
  }
  // The elastic table's texts: from its headings to the plastic table's title.
  std::vector<const DCCall*> texts;
  bool inTable = false;
  for (const DCCall& call : page2.calls) {
    if (call.kind != DCCall::Text || call.text.IsEmpty()) continue;
    if (call.text == CString(L"Group")) inTable = true;
    if (call.text == CString(L"Plastic Section Properties")) break;
    if (inTable) texts.push_back(&call);
  }
  EXPECT_GT(texts.size(), 100u);
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (texts[i]->rect.top != texts[j]->rect.top) continue;
      const auto a = CRecordingDC::textSpan(*texts[i]);
      const auto b = CRecordingDC::textSpan(*texts[j]);
      EXPECT_TRUE(a.second <= b.first || b.second <= a.first)
          << CStringA(texts[i]->text).GetString() << " / " << CStringA(texts[j]->text).GetString();
    }
  int bands = 0;
  for (const DCCall& fill : page2.ofKind(DCCall::Fill))
    if (fill.colour == RGB(200, 200, 200) && fill.rect.left == 1100 && fill.rect.right == 10900) ++bands;
  EXPECT_EQ(bands, 13);
  // The polygon's line and one row per edge (five first control points).
  EXPECT_NE(page2.findText(CString(L"Name:P     Sign:Positive  Material:Steel")), nullptr);
  EXPECT_NE(page2.findText(CString(L"X Coord")), nullptr);
  EXPECT_NE(page2.findText(CString(L"10")), nullptr);
}

TEST_F(ViewPrint, WithoutShapeTablesOnlyThePictureTheListsAndTheMaterial) {
  twoRectanglesAndAPentagon();
  settings().m_constructionInfo = FALSE;
  const auto job = print();
  // The lists fill page 2; the material table begins page 3.
  EXPECT_EQ(view->reportPages(), 3);
  std::vector<int> kinds;
  for (const ReportBlock& b : view->reportBlocks()) kinds.push_back(b.kind);
  EXPECT_EQ(kinds, (std::vector<int>{kReportPropertyLists, kReportPlasticList, kReportMaterialTable}));
  EXPECT_EQ(job->pageOf(L"Rectangle"), 0);
  EXPECT_EQ(job->pageOf(L"Family"), 3);
  // Page 1: the picture of the view, its header and footer.
  EXPECT_EQ(job->pages[0]->ofKind(DCCall::StretchDib).size() + static_cast<std::size_t>(job->pages[0]->stretchBlts),
            CBaseViewer::pBitmapBits != nullptr ? 1u : 0u);
  EXPECT_NE(job->pages[0]->findText(CString(L"Page 1 of 3")), nullptr);
}

TEST_F(ViewPrint, ShapeTablesFollowTheKindOrderThenPolygonsThenProfiles) {
  auto& d = *doc;
  // In model order the kinds are mixed; the report groups them.
  ILorimant::AddRectangle(d, L"root", L"Rect", 2, 1, 40, 0, 0, 1, 0, 1);
  ILorimant::AddSectorChord(d, L"root", L"Chord", 2, 2, 50, 0, 0, 1, 0, 1);
  ILorimant::AddSector(d, L"root", L"Sect", 2, 60, 60, 0, 0, 1, 0, 1);
  ILorimant::AddParallelogram(d, L"root", L"Para", 3, 1, 60, 60, 70, 0, 0, 1, 0, 1);
  ILorimant::AddFillet(d, L"root", L"Fil", 2, 90, 80, 0, 0, 1, 0, 1);
  ILorimant::AddAnnulus(d, L"root", L"Ann", 3, 1, 90, 90, 0, 0, 1, 0, 1);
  ILorimant::AddDisk(d, L"root", L"Disk", 1, 100, 0, 1);
  ILorimant::AddBlend(d, L"root", L"Blend", 3, 1, 90, 110, 0, 0, 1, 0, 1);
  ILorimant::AddTriangle(d, L"root", L"Tri", 3, 1, 2, 120, 0, 0, 1, 0, 1);
  polygon(L"Poly", 6);
  ILorimant::AddIBeam(d, L"root", L"IB",
                      {10, 1, 4, 1.2, 9, 1.2, 0.5, 0.5, 90, 4, 1.2, 9, 1.2, 0.5, 0.5, 90, 0, 3, 0, 0, 0, 0, 0});
  settings().m_materials = FALSE;
  const auto job = print();

  // Fillets, sectors, disks, rectangles, triangles, blends, annuli,
  // parallelograms, sector chords, polygons, then the profile.
  const int order[] = {2, 0, 8, 7, 3, 10, 9, 4, 1, 5};
  std::vector<int> ranks;
  std::vector<int> seen;
  for (const ReportBlock& b : view->reportBlocks()) {
    if (b.kind == kReportShapeTable) {
      const int kind = static_cast<const CShapeAnalysis*>(b.object)->kind;
      ranks.push_back(static_cast<int>(std::find(std::begin(order), std::end(order), kind) - std::begin(order)));
      if (std::find(seen.begin(), seen.end(), kind) == seen.end()) seen.push_back(kind);
    }
  }
  EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
  EXPECT_EQ(seen, (std::vector<int>(std::begin(order), std::end(order))));
  ASSERT_EQ(view->reportBlocks().back().kind, kReportProfileTable);

  for (const wchar_t* title : {L"Fillet", L"Circular Sector", L"Disk", L"Rectangle", L"Triangle", L"Blend", L"Annulus",
                               L"Parallelogram", L"SectorChord", L"Polygon Shape"})
    EXPECT_GT(job->pageOf(title), 1) << CStringA(title).GetString();
  const int ibeamPage = job->pageOf(L"IBEAM: IB");
  ASSERT_GT(ibeamPage, 1);
  const CRecordingDC& page = *job->pages[static_cast<std::size_t>(ibeamPage - 1)];
  EXPECT_NE(page.findText(CString(L"Upper LeftF lange Thickness")), nullptr);
  int leftNames = 0;
  for (const DCCall& t : page.ofKind(DCCall::Text))
    if ((t.align & TA_CENTER) == TA_RIGHT && t.rect.left == 3600) ++leftNames;
  EXPECT_EQ(leftNames, 10);

  // The point numbers from 1: origin 0 and direction 3 of the builder.
  EXPECT_NE(page.findText(CString(L"Origin Pt")), nullptr);
  EXPECT_NE(page.findText(CString(L"Rotation")), nullptr);
}

TEST_F(ViewPrint, ALongPolygonIsSplitAndEveryBlockAfterItPrints) {
  auto steel = metal(L"Steel");
  polygon(L"Big", 100)->material(steel);
  const auto job = print();
  std::vector<int> parts;
  for (const ReportBlock& b : view->reportBlocks())
    if (b.kind == kReportShapeTable) parts.push_back(b.rowCount);
  // 13320 of room, 840 for the title, name and headings (3 lines of 220
  // and one and a half gaps of 120), 220 a row: 56 rows a part.
  EXPECT_EQ(parts, (std::vector<int>{56, 44}));
  int headings = 0, rows = 0;
  for (const DCCall& t : job->texts()) {
    if (t.text == CString(L"X Coord"))
      ++headings;
    else if (t.rect.left == 1152 && (t.align & TA_CENTER) == TA_CENTER)
      ++rows;
  }
  EXPECT_EQ(headings, 2);
  EXPECT_EQ(rows, 100);
  EXPECT_GT(job->pageOf(L"Family"), 0);
  for (const ReportBlock& b : view->reportBlocks()) EXPECT_EQ(b.printed, 1);
}

// The profile table prints the origin point where the builder put it: the
// point numbered iorig lies at the (x, y) the builder was given.
TEST_F(ViewPrint, TheProfileTablePrintsTheOriginPointWhereTheBuilderPutIt) {
  const struct {
    int iorig;
    double x, y;
  } cases[] = {{0, 2.5, -7.0}, {3, -4.0, 1.25}, {6, 0.5, 9.0}};
  const ProfileTableLayout* layout = FindProfileTableLayout(14);
  ASSERT_NE(layout, nullptr);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iorig);
    const CString name = CString(L"IB") + CString(std::to_string(++n).c_str());
    ILorimant::AddIBeam(*doc, L"root", name,
                        {10,
                         1,
                         4,
                         1.2,
                         9,
                         1.2,
                         0.5,
                         0.5,
                         90,
                         4,
                         1.2,
                         9,
                         1.2,
                         0.5,
                         0.5,
                         90,
                         static_cast<double>(c.iorig),
                         static_cast<double>(c.iorig + 1),
                         c.x,
                         c.y,
                         0,
                         0,
                         0});
    const CSubSection* ibeam = model()->findSubSection(name);
    ASSERT_NE(ibeam, nullptr);
    std::map<std::wstring, double> items;
    for (const ProfileTableItem& item : ProfileItems(*ibeam, *layout)) items[item.label] = item.value;
    EXPECT_EQ(items.at(L"Origin Pt"), c.iorig + 1);
    EXPECT_NEAR(items.at(L"Origin Pt X"), c.x, 1e-12);
    EXPECT_NEAR(items.at(L"Origin Pt Y"), c.y, 1e-12);
  }
}

TEST_F(ViewPrint, AProfileWithABadPointIndexIsAPrintErrorAndThePageKeepsItsFooter) {
  ILorimant::AddIBeam(*doc, L"root", L"IB",
                      {10, 1, 4, 1.2, 9, 1.2, 0.5, 0.5, 90, 4, 1.2, 9, 1.2, 0.5, 0.5, 90, 0, 3, 0, 0, 0, 0, 0});
  CSubSection* ibeam = model()->findSubSectionMutable(CString(L"IB"));
  ASSERT_NE(ibeam, nullptr);
  ASSERT_GE(ibeam->kindArguments.size(), 18u);
  ibeam->kindArguments[16] = 99;  // the origin point index
  settings().m_materials = FALSE;
  const auto job = print();
  ASSERT_FALSE(host.captions.empty());
  EXPECT_EQ(host.captions.back(), CString(L"Print Error"));
  EXPECT_EQ(host.messages.back(), CString(L"The parameter is incorrect."));
  const ReportBlock& profile = view->reportBlocks().back();
  ASSERT_EQ(profile.kind, kReportProfileTable);
  CString footer;
  footer.Format(L"Page %d of %d", profile.page, view->reportPages());
  EXPECT_NE(job->pages[static_cast<std::size_t>(profile.page - 1)]->findText(footer), nullptr);
}

TEST_F(ViewPrint, PrintKeepsTheBackgroundAndCapturesOnWhite) {
  rectangle(L"R1", 0, 0, 4, 2);
  view->background(255, 0, 0);
  host.printSettingsAnswer = false;
  EXPECT_TRUE(view->RunCommand(57607));
  EXPECT_TRUE(host.printJobs.empty());  // cancelled settings: no job

  host.printSettingsAnswer = true;
  EXPECT_TRUE(view->RunCommand(57607));
  ASSERT_EQ(host.printJobs, (std::vector<bool>{false}));
  EXPECT_TRUE(view->printingFlag());
  // The capture was drawn on white...
  ASSERT_NE(CBaseViewer::pBitmapBits, nullptr);
  const BYTE* corner = CBaseViewer::pBitmapBits;
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 255);
  EXPECT_EQ(corner[2], 255);
  // ...and the view is red again.
  const Rgba8 p = pixel(1, 1);
  EXPECT_EQ(p.red, 255);
  EXPECT_EQ(p.green, 0);
  EXPECT_EQ(p.blue, 0);

  // Direct printing asks nothing.
  host.printSettingsAnswer = false;
  EXPECT_TRUE(view->printDirect());
  EXPECT_EQ(host.printJobs, (std::vector<bool>{false, true}));
  host.printJobsFail = true;
  EXPECT_FALSE(view->printDirect());
}

// A tooltip the pointer left standing (a message box took the pointer
// away before it could leave the view) is no part of the printed page.
TEST_F(ViewPrint, TheReportPictureCarriesNoTooltip) {
  rectangle(L"R1", 0, 0, 4, 2);
  view->RebuildAndRedraw();
  // The pixel of the rectangle's middle (2, 1).
  const double w = view->m_windowMax.x - view->m_windowMin.x, h = view->m_windowMax.y - view->m_windowMin.y;
  const int px = static_cast<int>(std::lround((2 - view->m_center.x - view->m_windowMin.x) / w * view->width()));
  const int py =
      static_cast<int>(std::lround(view->height() - (1 - view->m_center.y - view->m_windowMin.y) / h * view->height()));
  ASSERT_TRUE(view->showTooltipAt(px, py));
  ASSERT_TRUE(view->tooltipShown());
  view->captureReportPicture();
  EXPECT_FALSE(view->tooltipShown());
}

// The overlay stands in the report's picture on the side the page's title
// block takes: at the picture's top for a title at the top, at its foot for
// one at the bottom, never on the other side. The view on the screen never
// shows it, neither before a print nor after one (a new document's view
// once drew the last print's box over its grid labels).
TEST_F(ViewPrint, TitleOverlayStandsInTheReportPictureOnly) {
  rectangle(L"R1", 0, 0, 4, 2);
  view->background(255, 0, 0);
  const int x = view->width() - 7;
  const int low = 6, high = view->height() - 7;
  const auto white = [&](int y) {
    const Rgba8 p = pixel(x, y);
    return p.red == 255 && p.green == 255 && p.blue == 255;
  };
  // The captured picture's bytes of the pixel (x, y from the bottom).
  const auto captured = [&](int y) {
    const BITMAPINFOHEADER& h = CBaseViewer::pBitmapInfo->bmiHeader;
    const BYTE* p = CBaseViewer::pBitmapBits + y * ((h.biWidth * 3 + 3) & ~3) + x * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  settings().m_title = L"Bridge\r\nSpan 2";
  settings().m_company = L"ACME";
  settings().m_titleLocation = -1;
  view->captureReportPicture();
  ASSERT_NE(CBaseViewer::pBitmapBits, nullptr);
  const std::array<int, 3> plainLow = captured(low), plainHigh = captured(high);

  for (const auto& [location, at, away] :
       {std::tuple{CPrintInfoDlg::Top, high, low}, std::tuple{CPrintInfoDlg::Bottom, low, high}}) {
    SCOPED_TRACE(location);
    settings().m_titleLocation = location;
    view->RefreshScene();
    EXPECT_FALSE(white(at));
    view->captureReportPicture();
    ASSERT_NE(CBaseViewer::pBitmapBits, nullptr);
    EXPECT_NE(captured(at), at == high ? plainHigh : plainLow);
    EXPECT_EQ(captured(away), away == high ? plainHigh : plainLow);
    // After the capture the view shows the section alone again.
    EXPECT_FALSE(white(at));
    EXPECT_FALSE(white(away));
  }

  // Nothing to show: no box in the picture either.
  settings().m_title = L"";
  settings().m_company = L"";
  settings().m_titleLocation = CPrintInfoDlg::Top;
  view->captureReportPicture();
  EXPECT_EQ(captured(high), plainHigh);
}

// One print, one date: every page's title block shows the time the print
// began, however long its pages take (the clock here moves a second each
// time it is read).
TEST_F(ViewPrint, EveryPageOfOnePrintShowsOneDate) {
  twoRectanglesAndAPentagon();
  settings().m_titleLocation = CPrintInfoDlg::Bottom;
  int reads = 0;
  const auto saved = CBaseViewer::localTime;
  CBaseViewer::localTime = [&reads] {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 13;
    t.tm_wday = 0;
    t.tm_hour = 22;
    t.tm_min = 30;
    t.tm_sec = reads++;
    return t;
  };
  const CString began(L"Sun Dec 13 10:30:00 PM 2026");
  std::unique_ptr<RecordedJob> first = print();
  ASSERT_GE(first->pages.size(), 2u);
  for (const auto& page : first->pages) EXPECT_NE(page->findText(began), nullptr);
  // The next print takes its own time.
  const std::unique_ptr<RecordedJob> second = print();
  for (const auto& page : second->pages) EXPECT_EQ(page->findText(began), nullptr);

  // A preview begins again for each page it draws, and ends when it closes.
  reads = 0;
  RecordedJob preview;
  for (UINT page = 1; page <= 2; ++page) {
    view->OnBeginPrinting(&preview.begin, &preview.info);
    preview.pages.push_back(std::make_unique<CRecordingDC>());
    preview.info.m_nCurPage = page;
    view->OnPrepareDC(preview.pages.back().get(), &preview.info);
    view->OnPrint(preview.pages.back().get(), &preview.info);
    EXPECT_NE(preview.pages.back()->findText(began), nullptr) << page;
  }
  view->OnEndPrintPreview(&preview.begin, &preview.info);
  CBaseViewer::localTime = saved;
}

TEST_F(ViewPrint, APropertyFailureBeforeTheBlocksIsAPrintErrorAndTheReportStillPrints) {
  // A hole alone: its area is negative, so computing the properties fails.
  ILorimant::AddRectangle(*doc, L"root", L"Hole", 4, 2, 0, 0, 0, 1, 0, -1);
  root()->forceRecalcProperties();
  root()->scnPrpUTD(false);
  settings().m_materials = FALSE;
  std::unique_ptr<RecordedJob> job;
  ASSERT_NO_THROW(job = print());
  ASSERT_FALSE(host.captions.empty());
  EXPECT_EQ(host.captions.back(), CString(L"Print Error"));
  EXPECT_NE(host.messages.back().Find(L"area is zero or negative"), -1);
  // The picture page, then the (empty) property tables and the shape table.
  ASSERT_EQ(job->pages.size(), 2u);
  EXPECT_NE(job->pages[0]->findText(CString(L"Page 1 of 2")), nullptr);
  EXPECT_EQ(job->pageOf(L"Rectangle"), 2);
  EXPECT_NE(job->pages[1]->findText(CString(L"Page 2 of 2")), nullptr);
}
}  // namespace
