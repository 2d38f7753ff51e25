// The printed report of a section: the picture page and the pages of
// property lists, shape, polygon, profile and material tables, laid out in
// blocks. It is a print client of its own over the model, the print
// settings and the picture the view captured (the view base's picture
// slot): the view hands it what it needs and forwards the print job's
// calls; the report never calls back into the view. Page output is in
// twips.
#pragma once

#include <vector>

#include "analysis/views/CBaseViewer.h"
#include "lorimant/view/ReportLayout.h"

class CPrintInfoDlg;
class CXSectionAnalysis;

// What the report is made from, as the view hands it over at the start of
// each print job.
struct SectionReportSource {
  // The model whose current sub-section the report describes (null: the
  // picture page and empty property tables).
  CXSectionAnalysis* model = nullptr;
  // The print settings (title block, company, which tables); null: none.
  CPrintInfoDlg* settings = nullptr;
  // While the view shows a station, page 1 prints "Station: <value>".
  bool stationShown = false;
  double stationValue = 0.0;
};

class SectionReport : public CBaseViewer {
 public:
  SectionReport() = default;

  // The source of the next print job. Messages go through the host given
  // by setHost (the window that shows the view; none: the program's hooks).
  void setSource(const SectionReportSource& source);

  // ---- the print job's calls ----
  // The date of the print, the device test, the fonts, the page height
  // P = VERTRES / LOGPIXELSY x 1440 (truncated), the properties of the
  // current sub-section brought up to date (a failure is shown captioned
  // "Print Error" and the tables stay empty), the blocks and their layout;
  // the job's pages become 1 to the page count (a chosen range kept inside).
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  // The DC becomes the print DC; the drawing area is the page less 0.5 inch.
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
  // Page 1: the picture, the station, the header and the footer. Later
  // pages: the header, the blocks laid out on the page, the footer; a
  // failure is shown captioned "Print Error" and the page keeps its footer.
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  // The date forgotten, the fonts gone and the captured picture freed.
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // The date forgotten and the captured picture freed.
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info) override;

  // The blocks of the last OnBeginPrinting, the page count and page height.
  const std::vector<ReportBlock>& blocks() const { return m_blocks; }
  int pages() const { return m_pages; }
  int pageHeight() const { return m_pageHeight; }

 private:
  void makeBlocks();
  void addShapeBlocks();
  void addPolygonBlocks(int room);
  void printFirstPage(CDC* dc);
  void printBlockPage(CDC* dc, int page);
  void printBlock(CDC* dc, ReportBlock& block);
  void printPropertyTable(CDC* dc, int top, const wchar_t* title, bool plastic);
  void printShapeTable(CDC* dc, const ReportBlock& block);
  void printPolygonTable(CDC* dc, const ReportBlock& block);
  void printProfileTable(CDC* dc, const ReportBlock& block);
  // The title block at the page top when the settings put it there; the
  // footer: the title block at the foot when put there, and the page number.
  void printHeader(CDC* dc);
  void printFooter(CDC* dc, int page);
  // How far below the page top the first block of a page starts: under a
  // title block at the top, else 0.
  int firstTop(CDC* dc) const;
  // A message box through the host (the hooks without one).
  void tell(const CString& text, const CString& caption, UINT type);

  SectionReportSource m_source;
  std::vector<ReportBlock> m_blocks;
  int m_pages = 1;
  int m_pageHeight = 0;
};
