// The printed report of a section: its blocks and their layout, and the
// pages: the picture page, the property lists, the shape, polygon and
// profile tables and the material tables. Page output is in twips.
#include "lorimant/view/SectionReport.h"

#include <algorithm>
#include <array>
#include <exception>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CMetal.h"
#include "analysis/views/CPrintInfoDlg.h"
#include "analysis/views/CViewHost.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/SectionPropertyLists.h"
#include "lorimant/document/LorimantVersion.h"
#include "lorimant/view/ReportTables.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"

namespace {

// The gap between the parts of a table.
constexpr int kGap = 120;
// Room left under each property table.
constexpr int kTableFoot = 720;
constexpr int kLeftEdge = 1100;
// Where the page's foot prints (twips below the top): the base line of a
// title block at the foot and of the page number.
constexpr int kFootTitleBaseline = 14800;
constexpr int kPageNumberBaseline = 14958;
constexpr double kTwipsPerInch = 1440.0;
// The narrowest column bounds of the property tables, their headers and
// the room between a column's bound and its text.
constexpr int kPropertyBounds[] = {1100, 2540, 3260, 4124, 4556, 10900};
constexpr const wchar_t* kPropertyHeaders[] = {L"Group", L"Symbol", L"Value", L"Units", L"Description"};
constexpr int kCellMargin = 40;

// The column bounds of a property table with these cells, measured in the
// selected font: each of the first four columns at least as wide as its
// narrowest bound and as its widest text with a margin on both sides; the
// description takes what is left up to the right edge.
std::array<int, 6> propertyBounds(CDC* dc, const std::vector<std::array<CString, 5>>& cells) {
  std::array<int, 6> bounds{};
  bounds[0] = kPropertyBounds[0];
  for (std::size_t c = 0; c < 4; ++c) {
    int width = kPropertyBounds[c + 1] - kPropertyBounds[c];
    width = std::max(width, static_cast<int>(dc->GetTextExtent(CString(kPropertyHeaders[c])).cx) + 2 * kCellMargin);
    for (const auto& row : cells)
      width = std::max(width, static_cast<int>(dc->GetTextExtent(row[c]).cx) + 2 * kCellMargin);
    bounds[c + 1] = bounds[c] + width;
  }
  bounds[5] = std::max(kPropertyBounds[5], bounds[4] + 2 * kCellMargin);
  return bounds;
}

// "Positive" or "Negative" by the shape's sign.
CString signText(const CShapeAnalysis& s) { return CString(s.isNegative() ? L"Negative" : L"Positive"); }

CString materialName(const CShapeAnalysis& s) { return s.material() ? s.material()->name : CString(); }

// Runs step; false, with the text of what it threw in *failure, when it
// failed (the computations throw exceptions and bare texts alike).
template <class F>
bool runCatching(F step, CString* failure) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    *failure = CString(e.what());
  } catch (const CException& e) {
    *failure = e.ErrorText();
  } catch (const char* e) {
    *failure = CString(e);
  } catch (const wchar_t* e) {
    *failure = CString(e);
  }
  return false;
}

// The title the title block prints: the program and its version.
CString reportTitle() {
  CString title;
  title.Format(L"Lorimant %s", kLorimantProductVersion);
  return title;
}

}  // namespace

// ---- the print job ----

void SectionReport::setSource(const SectionReportSource& source) { m_source = source; }

void SectionReport::tell(const CString& text, const CString& caption, UINT type) {
  if (m_pHost != nullptr)
    m_pHost->messageBox(text, caption, type);
  else
    Hooks::messageBox(text, caption, type);
}

void SectionReport::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  CBaseViewer::OnBeginPrinting(dc, info);
  if (!getDeviceCharacteristics(dc)) {
    CString text;
    text.Format(L"Output device '%s' does not support required functions!",
                info != nullptr ? info->m_deviceName.GetString() : L"");
    tell(text, CString(), MB_OK);
  }
  defineFonts(dc);
  m_pDC = dc;
  if (dc != nullptr) dc->SetMapMode(MM_TWIPS);
  m_pens[0].DeleteObject();
  m_pens[0].CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  m_blocks.clear();
  m_pageHeight = 0;
  if (dc != nullptr) {
    const CDC* device = dc->attributeDC();
    const int ppi = device->GetDeviceCaps(LOGPIXELSY);
    if (ppi > 0) m_pageHeight = static_cast<int>(static_cast<double>(device->GetDeviceCaps(VERTRES)) / ppi * 1440.0);
  }
  // Out-of-date properties (an edit empties the pane) are computed first,
  // so that the property tables have their rows and heights.
  CXSectionAnalysis* m = m_source.model;
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  // A failure is told; the tables stay empty and the report still prints.
  CString failure;
  if (sub != nullptr && !sub->scnPrpUTD() &&
      !runCatching([&] { sub->compute(sub->isMultipleMaterials(), 5, true); }, &failure))
    tell(failure, CString(L"Print Error"), MB_OK | MB_ICONEXCLAMATION);
  makeBlocks();
  m_pages = LayOutReport(m_blocks, m_pageHeight, firstTop(dc));
  // A range chosen in the print dialog is kept within the report's pages.
  if (info != nullptr) {
    const UINT pages = static_cast<UINT>(m_pages);
    info->SetMinPage(std::clamp(info->GetMinPage(), 1u, pages));
    info->SetMaxPage(std::clamp(info->GetMaxPage(), info->GetMinPage(), pages));
  }
}

void SectionReport::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  CBaseViewer::OnPrepareDC(dc, info);
  const CRect page = UserPage(dc, 0.5f);
  if (info != nullptr) info->m_rectDraw = page;
}

void SectionReport::OnPrint(CDC* dc, CPrintInfo* info) {
  if (dc == nullptr) return;
  m_pDC = dc;
  const int page = info != nullptr ? static_cast<int>(info->m_nCurPage) : 1;
  if (page <= 1)
    printFirstPage(dc);
  else
    printBlockPage(dc, page);
}

void SectionReport::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  CBaseViewer::OnEndPrinting(dc, info);
  deleteFonts();
  releasePicture();
}

void SectionReport::OnEndPrintPreview(CDC* dc, CPrintInfo* info) {
  CBaseViewer::OnEndPrintPreview(dc, info);
  releasePicture();
}

int SectionReport::firstTop(CDC* dc) const {
  if (m_source.settings == nullptr || m_source.settings->m_titleLocation != CPrintInfoDlg::Top) return 0;
  return titleHeight(dc);
}

void SectionReport::printHeader(CDC* dc) { pageHeader(dc, m_source.settings, reportTitle()); }

void SectionReport::printFooter(CDC* dc, int page) { pageFooter(dc, m_source.settings, reportTitle(), page, m_pages); }

// ---- the blocks ----

void SectionReport::makeBlocks() {
  const int R = m_bodyLineHeight;
  CXSectionAnalysis* m = m_source.model;
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  const auto propertyBlock = [&](int kind, std::size_t rows) {
    ReportBlock b;
    b.kind = kind;
    b.height = static_cast<int>(rows) * R + 2 * kGap + kTableFoot;
    b.span = std::max(b.height, PropertyTableExtent(static_cast<int>(rows), R, m_headingLineHeight, kGap));
    m_blocks.push_back(b);
  };
  propertyBlock(kReportPropertyLists, sub != nullptr ? ElasticPropertyRows(*sub).size() : 0);
  propertyBlock(kReportPlasticList, sub != nullptr ? PlasticPropertyRows(*sub).size() : 0);
  if (m == nullptr) return;
  if (m_source.settings != nullptr && m_source.settings->m_constructionInfo) addShapeBlocks();
  if (m_source.settings != nullptr && m_source.settings->m_materials) {
    for (POSITION pos = m->materials.GetHeadPosition(); pos != nullptr;) {
      const std::shared_ptr<CMetal>& metal = m->materials.GetNext(pos);
      ReportBlock b;
      b.kind = kReportMaterialTable;
      b.height = 4 * (kGap + 6 * m_bodyLineHeight);
      b.span = std::max(b.height, MaterialTableExtent(m_bodyLineHeight, m_headingLineHeight, m_headingMetrics.tmAscent,
                                                      m_bodyMetrics.tmDescent));
      b.object = metal.get();
      m_blocks.push_back(b);
    }
  }
}

void SectionReport::addShapeBlocks() {
  CXSectionAnalysis* m = m_source.model;
  const int L = m_bodyLineHeight;
  // Fillets, sectors, disks, rectangles, triangles, blends, annuli,
  // parallelograms, then sector chords: each group in model order.
  static const int kOrder[] = {2, 0, 8, 7, 3, 10, 9, 4, 1};
  for (int kind : kOrder) {
    for (POSITION pos = m->shapes.GetHeadPosition(); pos != nullptr;) {
      CShapeAnalysis* s = m->shapes.GetNext(pos);
      if (s->kind != kind) continue;
      ReportBlock b;
      b.kind = kReportShapeTable;
      b.height = 3 * L + 4 * kGap;
      b.span = std::max(b.height, ShapeTableExtent(L, kGap));
      b.object = s;
      m_blocks.push_back(b);
    }
  }
  addPolygonBlocks(m_pageHeight - kReportFooterRoom - firstTop(m_pDC));
  for (CSubSection* sub : m->subSections) {
    if (!sub->isFormedOrExtrudedSection()) continue;
    const ProfileTableLayout* layout = FindProfileTableLayout(sub->sectionKind);
    if (layout == nullptr) continue;
    ReportBlock b;
    b.kind = kReportProfileTable;
    b.height = layout->heightLines * L + 2 * kGap;
    b.span = std::max(b.height, ProfileTableExtent(*layout, L, kGap));
    b.object = sub;
    m_blocks.push_back(b);
  }
}

void SectionReport::addPolygonBlocks(int room) {
  CXSectionAnalysis* m = m_source.model;
  const int L = m_bodyLineHeight;
  for (POSITION pos = m->shapes.GetHeadPosition(); pos != nullptr;) {
    CShapeAnalysis* s = m->shapes.GetNext(pos);
    if (s->kind != qhtShapePolygon || s->boundary == nullptr) continue;
    // A table taller than an empty page goes in parts of the rows that
    // fit, each with the headings.
    const int arcs = s->boundary->nArcs();
    int first = 0;
    for (int rows : SplitRows(arcs, room, PolygonTableExtent(0, L, kGap), L)) {
      ReportBlock b;
      b.kind = kReportShapeTable;
      b.height = L * rows + 2 * kGap;
      b.span = std::max(b.height, PolygonTableExtent(rows, L, kGap));
      b.object = s;
      b.firstRow = first;
      b.rowCount = rows;
      first += rows;
      m_blocks.push_back(b);
    }
  }
}

// ---- the pages ----

void SectionReport::printFirstPage(CDC* dc) {
  dc->SetMapMode(MM_TWIPS);
  const bool titleAtTop = m_source.settings != nullptr && m_source.settings->m_titleLocation == CPrintInfoDlg::Top;
  double top = titleAtTop ? 2.0 : 0.5;
  double below = top;
  // The picture keeps the margins of the text: across from the left edge
  // to the right edge, down to the title block at the foot, else to above
  // the page number.
  const bool titleAtBottom =
      m_source.settings != nullptr && m_source.settings->m_titleLocation == CPrintInfoDlg::Bottom;
  const int bottom =
      titleAtBottom ? kFootTitleBaseline - 5 * m_bodyLineHeight - kGap : kPageNumberBaseline - 2 * m_bodyLineHeight;
  splatImage(dc, &top, &below, kLeftEdge / kTwipsPerInch, kRightEdge / kTwipsPerInch, bottom / kTwipsPerInch);
  dc->SetMapMode(MM_TWIPS);
  if (m_source.stationShown) {
    CString text;
    text.Format(L"Station: %g", m_source.stationValue);
    const int y = -static_cast<int>(top * 1440);
    dc->SelectObject(&m_headingFont);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetTextAlign(TA_LEFT | TA_BASELINE);
    dc->TextOut(kLeftEdge, y, text);
    dc->SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc->TextOut(6000, y, text);
  }
  printHeader(dc);
  printFooter(dc, 1);
}

void SectionReport::printBlockPage(CDC* dc, int page) {
  m_printY = 0;
  dc->SetMapMode(MM_TWIPS);
  printHeader(dc);
  dc->SetBkMode(TRANSPARENT);
  // A failure ends the page's blocks; the page still gets its footer.
  CString failure;
  const bool printed = runCatching(
      [&] {
        for (ReportBlock& b : m_blocks)
          if (b.page == page) printBlock(dc, b);
      },
      &failure);
  if (!printed) tell(failure, CString(L"Print Error"), MB_OK | MB_ICONEXCLAMATION);
  printFooter(dc, page);
}

void SectionReport::printBlock(CDC* dc, ReportBlock& block) {
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SelectObject(&m_pens[0]);
  switch (block.kind) {
    case kReportPropertyLists: printPropertyTable(dc, block.top, L"Elastic Section Properties", false); break;
    case kReportPlasticList: printPropertyTable(dc, block.top, L"Plastic Section Properties", true); break;
    case kReportShapeTable: {
      const auto* shape = static_cast<const CShapeAnalysis*>(block.object);
      if (shape->isPolygon())
        printPolygonTable(dc, block);
      else
        printShapeTable(dc, block);
      break;
    }
    case kReportProfileTable: printProfileTable(dc, block); break;
    case kReportMaterialTable:
      printMaterial(dc, -block.top - m_headingMetrics.tmAscent, static_cast<CMetal*>(block.object));
      break;
    default: break;
  }
  block.printed = 1;
}

void SectionReport::printPropertyTable(CDC* dc, int top, const wchar_t* title, bool plastic) {
  CXSectionAnalysis* m = m_source.model;
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  const std::vector<PropertyListRow> rows = sub == nullptr ? std::vector<PropertyListRow>{}
                                            : plastic      ? PlasticPropertyRows(*sub)
                                                           : ElasticPropertyRows(*sub);
  std::vector<std::array<CString, 5>> cells;
  for (const PropertyListRow& row : rows) cells.push_back(ListCellTexts(row, *sub, DisplayDecimalsOf(*sub)));
  const int R = m_bodyLineHeight;
  const int d = m_bodyMetrics.tmDescent;
  const int y0 = -top;

  dc->SelectObject(&m_headingFont);
  dc->SetTextAlign(TA_LEFT | TA_BASELINE);
  dc->TextOut(kLeftEdge, y0 - m_headingLineHeight + m_headingMetrics.tmDescent, CString(title));
  const int headerTop = y0 - m_headingLineHeight - kGap;
  dc->SelectObject(&m_bodyFont);
  const std::array<int, 6> bounds = propertyBounds(dc, cells);
  const int right = bounds[5];
  dc->MoveTo(kLeftEdge, headerTop + kGap / 2);
  dc->LineTo(right, headerTop + kGap / 2);

  dc->SetTextAlign(TA_CENTER | TA_BASELINE);
  for (std::size_t c = 0; c < 5; ++c)
    dc->TextOut((bounds[c] + bounds[c + 1]) / 2, headerTop - R + d, CString(kPropertyHeaders[c]));
  const int rowsTop = headerTop - R;
  dc->MoveTo(kLeftEdge, rowsTop);
  dc->LineTo(right, rowsTop);

  dc->SetTextAlign(TA_LEFT | TA_BASELINE);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    m_printYPrevious = rowsTop - static_cast<int>(i) * R;
    m_printY = m_printYPrevious - R;
    highlightRow(dc, nullptr, static_cast<int>(i));
    for (std::size_t c = 0; c < 5; ++c) dc->TextOut(bounds[c] + kCellMargin, m_printY + d, cells[i][c]);
  }
  const int bottom = rowsTop - static_cast<int>(cells.size()) * R;
  for (int x : bounds) {
    dc->MoveTo(x, headerTop + kGap / 2);
    dc->LineTo(x, bottom);
  }
  dc->MoveTo(kLeftEdge, bottom);
  dc->LineTo(right, bottom);
  m_printY = bottom - kTableFoot;
}

void SectionReport::printShapeTable(CDC* dc, const ReportBlock& block) {
  auto* shape = static_cast<CShapeAnalysis*>(block.object);
  const ShapeTableLayout* layout = FindShapeTableLayout(shape->kind);
  if (layout == nullptr) return;
  const int L = m_bodyLineHeight;
  const int d = m_bodyMetrics.tmDescent;
  const int y = -block.top - kGap;
  dc->SelectObject(&m_bodyFont);
  m_printY = y - L;
  lineOut(dc, CString(layout->title), 0);

  dc->SetTextAlign(TA_CENTER | TA_BASELINE);
  for (const ShapeTableLabel& label : layout->labels) {
    // Under the title's line: header row 0, then row 1.
    const int baseline = y - (label.row + 2) * L + d;
    if (label.left) dc->SetTextAlign(TA_LEFT | TA_BASELINE);
    dc->TextOut(ShapeTableColumn(label.column), baseline, CString(label.text));
    if (label.left) dc->SetTextAlign(TA_CENTER | TA_BASELINE);
  }
  const int rule = y - 3 * L - kGap / 2;
  dc->MoveTo(kLeftEdge, rule);
  dc->LineTo(kRightEdge, rule);

  // The values: defining-point numbers from 1, the origin point and the
  // direction's angle counter-clockwise in degrees.
  m_printY = y - 4 * L - kGap + d;
  dc->SetTextAlign(TA_CENTER | TA_BASELINE);
  const ShapeTableValues v = ShapeValues(*shape);
  stringOut(dc, ShapeTableColumn(0), shape->name());
  for (const auto& [column, value] : v.numbers) numberOut(dc, ShapeTableColumn(column), value);
  stringOut(dc, ShapeTableColumn(layout->signColumn), signText(*shape));
  if (shape->material()) {
    dc->SetTextAlign(TA_LEFT | TA_BASELINE);
    stringOut(dc, ShapeTableColumn(layout->materialColumn), materialName(*shape));
  }
}

void SectionReport::printPolygonTable(CDC* dc, const ReportBlock& block) {
  const auto* shape = static_cast<const CShapeAnalysis*>(block.object);
  const int L = m_bodyLineHeight;
  const int d = m_bodyMetrics.tmDescent;
  const int y = -block.top - kGap;
  dc->SelectObject(&m_bodyFont);
  m_printY = y - L;
  lineOut(dc, CString(L"Polygon Shape"), 1);
  CString line;
  line.Format(L"Name:%s     Sign:%s  Material:%s", shape->name().GetString(), signText(*shape).GetString(),
              materialName(*shape).GetString());
  // The title's underline runs a descent below its line: the next lines
  // keep half a gap from it.
  const int below = y - kGap / 2;
  dc->SetTextAlign(TA_LEFT | TA_BASELINE);
  dc->TextOut(1152, below - 2 * L + d, line);
  dc->SetTextAlign(TA_CENTER | TA_BASELINE);
  dc->TextOut(1152, below - 3 * L + d, CString(L"X Coord"));
  dc->TextOut(2880, below - 3 * L + d, CString(L"Y Coord"));
  // A failure inside the rows ends the table where it failed.
  try {
    int row = 0;
    int index = 0;
    for (POSITION pos = shape->boundary->arcs().GetHeadPosition(); pos != nullptr; ++index) {
      const Bspline* arc = shape->boundary->arcs().GetNext(pos);
      if (index < block.firstRow || row >= block.rowCount) continue;
      const Point<double> p = arc->cpts(0);
      m_printY = below - (4 + row) * L + d;
      numberOut(dc, 1152, p.x);
      numberOut(dc, 2880, p.y);
      ++row;
    }
  } catch (const std::exception&) {
  } catch (const CException&) {
  }
}

void SectionReport::printProfileTable(CDC* dc, const ReportBlock& block) {
  auto* sub = static_cast<CSubSection*>(block.object);
  const ProfileTableLayout* layout = FindProfileTableLayout(sub->sectionKind);
  if (layout == nullptr) return;
  const int L = m_bodyLineHeight;
  const int d = m_bodyMetrics.tmDescent;
  const int y = -block.top - kGap;
  const std::vector<ProfileTableItem> items = ProfileItems(*sub, *layout);

  dc->SelectObject(&m_bodyFont);
  CString title;
  title.Format(layout->title, sub->name().GetString());
  dc->SetTextAlign(TA_LEFT | TA_BASELINE);
  dc->TextOut(kLeftEdge, y - L + d, title);
  if (sub->material()) {
    CString text;
    text.Format(L"Material: %s", sub->material()->name.GetString());
    dc->SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc->TextOut(kRightEdge, y - L + d, text);
  }
  const int rule = y - L - kGap / 2;
  dc->MoveTo(kLeftEdge, rule);
  dc->LineTo(kRightEdge, rule);

  const int firstLine = y - L - kGap - L + d;
  int left[2] = {3600, 4031};
  int right[2] = {7920, 8352};
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int line = ProfileItemLine(*layout, static_cast<int>(i));
    const bool onLeft = static_cast<int>(i) < layout->leftCount;
    m_printY = firstLine - line * L;
    printNameValuePair(dc, onLeft ? left : right, CString(items[i].label), items[i].value);
  }
}
