// The OpenGL view's share of printing: the device test and the fonts at the
// start, its page header and footer, and the clean-up after printing and
// preview.
#include "analysis/views/COpenGLView.h"
#include "analysis/views/CPrintInfoDlg.h"
#include "platform/gdi/CDC.h"

void COpenGLView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  CBaseViewer::OnBeginPrinting(dc, info);
  if (!getDeviceCharacteristics(dc)) {
    CString text;
    text.Format(L"Output device '%s' does not support required functions!",
                info != nullptr ? info->m_deviceName.GetString() : L"");
    message(text, L"");
  }
  defineFonts(dc);
}

void COpenGLView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  CBaseViewer::OnEndPrinting(dc, info);
  deleteFonts();
  releasePicture();
}

void COpenGLView::OnEndPrintPreview(CDC* dc, CPrintInfo* info) {
  CBaseViewer::OnEndPrintPreview(dc, info);
  releasePicture();
  if (m_pHost != nullptr) m_pHost->endPrintPreview();
}

void COpenGLView::OnFilePrintPreview() {
  if (m_pHost == nullptr || !m_pHost->printPreview(this)) message(L"Command failed.", L"");
}

namespace {

CString pageTitle(const CString& title1, const CString& title2) {
  CString title;
  title.Format(L"%s %s", title1.GetString(), title2.GetString());
  return title;
}

}  // namespace

void COpenGLView::printPageHeader(CDC* dc) { pageHeader(dc, m_pPrintInfo, pageTitle(m_title1, m_title2)); }

void COpenGLView::printPageFooter(CDC* dc, int page, int pages) {
  pageFooter(dc, m_pPrintInfo, pageTitle(m_title1, m_title2), page, pages);
}
