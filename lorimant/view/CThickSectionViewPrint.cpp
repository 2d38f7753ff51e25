// The section view's share of its printed report: the print and preview
// commands, the capture of the picture, the print job's calls handed on to
// the report (SectionReport) with what it is made from, and the title
// overlay that the captured picture carries.
#include <algorithm>
#include <vector>

#include "analysis/views/CPrintInfoDlg.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/ReportTables.h"
#include "lorimant/view/SectionReport.h"
#include "platform/gdi/CDC.h"

// ---- the commands ----

void CThickSectionView::captureReportPicture() {
  // A hover aid, not part of the section: a tooltip left standing (a box
  // that took the pointer away before it left the view) stays off paper.
  hideTooltip();
  const float background[3] = {m_background[0], m_background[1], m_background[2]};
  const LightProperties grid = m_in->gridMaterial;
  m_background[0] = m_background[1] = m_background[2] = 1.0f;
  m_in->gridMaterial = LightProperties(0.0f, 0.0f, 0.0f);
  bool drawn = false;
  {
    struct Capturing {
      bool& flag;
      explicit Capturing(bool& f) : flag(f) { flag = true; }
      ~Capturing() { flag = false; }
    } capturing(m_in->capturingReport);
    RefreshScene();
    drawn = renderPixels() != nullptr;
  }
  if (drawn) CBaseViewer::readDIB();
  // The colours the user chose come back (not the default grey).
  for (int i = 0; i < 3; ++i) m_background[i] = background[i];
  m_in->gridMaterial = grid;
  if (makeCurrent()) resetCameraPostDisplayList(0, 1, 1);
  RefreshScene();
}

bool CThickSectionView::prepareReport() {
  ViewPrompts* questions = prompts();
  if (questions == nullptr || m_pPrintInfo == nullptr || !questions->printSettings(*m_pPrintInfo)) return false;
  m_in->printing = true;
  captureReportPicture();
  return true;
}

bool CThickSectionView::OnFilePrint() {
  if (!prepareReport()) return false;
  SectionViewHost* window = sectionHost();
  return window != nullptr && window->printPages(*this, false);
}

bool CThickSectionView::OnFilePrintPreview() {
  if (!prepareReport()) return false;
  return m_pHost != nullptr && m_pHost->printPreview(this);
}

bool CThickSectionView::printDirect() {
  SectionViewHost* window = sectionHost();
  if (window == nullptr) return false;
  m_in->printing = true;
  captureReportPicture();
  return window->printPages(*this, true);
}

// ---- the print job: handed on to the report ----

SectionReport& CThickSectionView::report() {
  if (!m_in->report) m_in->report = std::make_unique<SectionReport>();
  return *m_in->report;
}

BOOL CThickSectionView::OnPreparePrinting(CPrintInfo* info) {
  m_in->printing = false;
  return COpenGLViewUI::OnPreparePrinting(info);
}

void CThickSectionView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  SectionReport& r = report();
  SectionReportSource source;
  source.model = model();
  source.settings = m_pPrintInfo;
  source.stationShown = m_in->stationDisplay != 0;
  source.stationValue = m_in->stationValue;
  r.setSource(source);
  r.setHost(m_pHost);
  r.OnBeginPrinting(dc, info);
  m_in->printing = true;
}

void CThickSectionView::OnPrepareDC(CDC* dc, CPrintInfo* info) { report().OnPrepareDC(dc, info); }

void CThickSectionView::OnPrint(CDC* dc, CPrintInfo* info) { report().OnPrint(dc, info); }

void CThickSectionView::OnEndPrinting(CDC* dc, CPrintInfo* info) { report().OnEndPrinting(dc, info); }

void CThickSectionView::OnEndPrintPreview(CDC* dc, CPrintInfo* info) {
  report().OnEndPrintPreview(dc, info);
  COpenGLViewUI::OnEndPrintPreview(dc, info);
}

const std::vector<ReportBlock>& CThickSectionView::reportBlocks() const {
  static const std::vector<ReportBlock> none;
  return m_in->report ? m_in->report->blocks() : none;
}
int CThickSectionView::reportPages() const { return m_in->report ? m_in->report->pages() : 1; }
int CThickSectionView::reportPageHeight() const { return m_in->report ? m_in->report->pageHeight() : 0; }
bool CThickSectionView::printingFlag() const { return m_in->printing; }

// ---- the title overlay of the picture ----

void CThickSectionView::drawTitleBlock() {
  if (m_pPrintInfo == nullptr || m_width <= 0 || m_height <= 0) return;
  std::vector<CStringA> lines = TitleOverlayLines(m_pPrintInfo->m_title, m_pPrintInfo->m_company);
  if (lines.empty()) return;
  int width = 0;
  int lineHeight = 0;
  for (const CStringA& l : lines) {
    const CSize extent = textExtent(l, -1);
    width = std::max(width, static_cast<int>(extent.cx));
    lineHeight = std::max(lineHeight, static_cast<int>(extent.cy));
  }
  lineHeight += 4;
  const int pad = 6;
  const int right = m_width - 4;
  const int left = std::max(0, right - width - 2 * pad);
  const int boxHeight = static_cast<int>(lines.size()) * lineHeight + 2 * pad;
  // On the side of the picture the page's title block takes.
  const bool atTop = m_pPrintInfo->m_titleLocation == CPrintInfoDlg::Top;
  const int bottom = atTop ? m_height - 4 - boxHeight : 4;
  const int top = bottom + boxHeight;

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, m_width, 0.0, m_height, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColor3f(1.0f, 1.0f, 1.0f);
  glRecti(left, bottom, right, top);
  glColor3f(0.0f, 0.0f, 0.0f);
  glLineWidth(1.0f);
  glBegin(GL_LINE_LOOP);
  glVertex2f(left + 0.5f, bottom + 0.5f);
  glVertex2f(right - 0.5f, bottom + 0.5f);
  glVertex2f(right - 0.5f, top - 0.5f);
  glVertex2f(left + 0.5f, top - 0.5f);
  glEnd();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double baseline = top - pad - static_cast<double>(i + 1) * lineHeight + 4;
    text3D(left + pad, baseline, 0.0, 0.0f, 0.0f, 0.0f, "lb", lines[i], -1);
  }
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
}
