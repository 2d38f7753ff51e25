// Printing and print preview through wxWidgets.
#include "platform/ui/WxPrinting.h"

#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <wx/dcgraph.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/gtk/print.h>
#include <wx/paper.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <libintl.h>

#include <memory>

#include "platform/core/Exceptions.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWxDC.h"
#include "platform/ui/GtkToolkit.h"

CWxPrintout::CWxPrintout(CPrintClient& client, CPrintInfo& info, bool preview)
    : wxPrintout(wxT("Lorimant")), m_client(client), m_info(info), m_preview(preview) {}

void CWxPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = *pageFrom = static_cast<int>(m_info.GetMinPage());
  *maxPage = *pageTo = static_cast<int>(m_info.GetMaxPage());
}

bool CWxPrintout::HasPage(int page) {
  return page >= static_cast<int>(m_info.GetMinPage()) && page <= static_cast<int>(m_info.GetMaxPage()) &&
         m_info.m_bContinuePrinting;
}

namespace {

// The device a printout draws on: the printer's resolution and page.
CWxDC::Device printerDevice(wxPrintout& printout, bool preview) {
  CWxDC::Device device;
  printout.GetPPIPrinter(&device.ppiX, &device.ppiY);
  int w = 0, h = 0;
  printout.GetPageSizePixels(&w, &h);
  device.page = wxSize(w, h);
  device.paper = printout.GetPaperRectPixels();
  device.preview = preview;
  device.printing = true;
  return device;
}

// Runs a step of the view's page output; what it throws is shown (nothing
// may escape into the toolkit's print loop) and ends the job.
template <class F>
bool guarded(CPrintInfo& info, F step) {
  CString text;
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    text = CString(e.what());
  } catch (const CException& e) {
    text = e.ErrorText();
  } catch (const char* e) {
    text = CString(e);
  } catch (const wchar_t* e) {
    text = CString(e);
  }
  info.m_bContinuePrinting = FALSE;
  Hooks::messageBox(text, CString(), MB_OK | MB_ICONSTOP);
  return false;
}

}  // namespace

void CWxPrintout::OnPreparePrinting() {
  wxDC* dc = GetDC();
  if (dc == nullptr) return;
  CWxDC cdc(*dc, printerDevice(*this, m_preview));
  m_info.m_bPreview = m_preview ? TRUE : FALSE;
  m_begun = guarded(m_info, [&] { m_client.OnBeginPrinting(&cdc, &m_info); });
}

void CWxPrintout::OnBeginPrinting() {
  if (m_begun) {
    m_begun = false;
    return;
  }
  wxDC* dc = GetDC();
  if (dc == nullptr) return;
  CWxDC cdc(*dc, printerDevice(*this, m_preview));
  m_info.m_bPreview = m_preview ? TRUE : FALSE;
  guarded(m_info, [&] { m_client.OnBeginPrinting(&cdc, &m_info); });
}

bool CWxPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (dc == nullptr) return false;
  // A preview draws on a bitmap of the zoomed page: the view's printer
  // pixels are scaled to it (a printer's DC keeps scale 1).
  int pageWidth = 0, pageHeight = 0;
  GetPageSizePixels(&pageWidth, &pageHeight);
  const wxSize size = dc->GetSize();
  if (m_preview && pageWidth > 0 && pageHeight > 0)
    dc->SetUserScale(static_cast<double>(size.x) / pageWidth, static_cast<double>(size.y) / pageHeight);
  CWxDC cdc(*dc, printerDevice(*this, m_preview));
  m_info.m_nCurPage = static_cast<UINT>(page);
  return guarded(m_info,
                 [&] {
                   m_client.OnPrepareDC(&cdc, &m_info);
                   m_client.OnPrint(&cdc, &m_info);
                 }) &&
         m_info.m_bContinuePrinting != FALSE;
}

void CWxPrintout::OnEndPrinting() {
  // A preview ends every page it draws this way; the view's picture and
  // fonts must last until the preview closes (OnEndPrintPreview).
  if (m_preview) return;
  wxDC* dc = GetDC();
  if (dc == nullptr) {
    guarded(m_info, [&] { m_client.OnEndPrinting(nullptr, &m_info); });
    return;
  }
  CWxDC cdc(*dc, printerDevice(*this, m_preview));
  guarded(m_info, [&] { m_client.OnEndPrinting(&cdc, &m_info); });
}

namespace {

PrintDialogHook& printDialogHook() {
  static PrintDialogHook hook;
  return hook;
}

}  // namespace

void SetPrintDialogHook(PrintDialogHook hook) { printDialogHook() = std::move(hook); }

wxPrintData& ProgramPrintData() {
  static wxPrintData data;
  return data;
}

namespace {

// The toolkit's functions, looked up in the toolkit the program runs on.
template <class Function>
Function toolkit(const char* name) {
  return GtkToolkitFunction<Function>(name);
}

// The file the toolkit's print dialog was told to print into (its
// "output-uri" setting) as a path; empty when it names none.
wxString dialogOutputFile(wxPrintData& data) {
  auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
  GtkPrintSettings* settings = native != nullptr ? native->GetPrintConfig() : nullptr;
  using Get = const char* (*)(GtkPrintSettings*, const char*);
  static const auto get = toolkit<Get>("gtk_print_settings_get");
  const char* uri = settings != nullptr && get != nullptr ? get(settings, "output-uri") : nullptr;
  if (uri == nullptr || *uri == '\0') return wxString();
  return wxFileName::URLToFileName(wxString::FromUTF8(uri)).GetFullPath();
}

// Shows the toolkit's own print dialog on the settings of data. The
// toolkit's dialog as wx runs it starts a print job of no pages when the
// user presses Print, which the toolkit cancels: the choice would read as a
// cancel and nothing would print. Run here, Print gives the chosen printer
// (or file), range and paper in data; false when the user cancels.
bool runToolkitPrintDialog(wxWindow* parent, wxPrintDialogData& data) {
  using NewDialog = void* (*)(const char*, void*);
  using SetSettings = void (*)(void*, GtkPrintSettings*);
  using GetSettings = GtkPrintSettings* (*)(void*);
  using Run = int (*)(void*);
  using Widget = void* (*)(void*);
  using Destroy = void (*)(void*);
  using SetInt = void (*)(GtkPrintSettings*, int);
  using GetInt = int (*)(GtkPrintSettings*);
  using Ranges = int* (*)(GtkPrintSettings*, int*);
  using Free = void (*)(void*);
  static const auto newDialog = toolkit<NewDialog>("gtk_print_unix_dialog_new");
  static const auto setSettings = toolkit<SetSettings>("gtk_print_unix_dialog_set_settings");
  static const auto getSettings = toolkit<GetSettings>("gtk_print_unix_dialog_get_settings");
  static const auto run = toolkit<Run>("gtk_dialog_run");
  static const auto topLevel = toolkit<Widget>("gtk_widget_get_toplevel");
  static const auto destroy = toolkit<Destroy>("gtk_widget_destroy");
  static const auto setPages = toolkit<SetInt>("gtk_print_settings_set_print_pages");
  static const auto getPages = toolkit<GetInt>("gtk_print_settings_get_print_pages");
  static const auto ranges = toolkit<Ranges>("gtk_print_settings_get_page_ranges");
  static const auto release = toolkit<Free>("g_free");
  if (!newDialog || !setSettings || !getSettings || !run || !topLevel || !destroy || !setPages || !getPages ||
      !ranges || !release) {
    wxPrintDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    data = dialog.GetPrintDialogData();
    return true;
  }
  wxPrintData& print = data.GetPrintData();
  print.ConvertToNative();
  auto* native = dynamic_cast<wxGtkPrintNativeData*>(print.GetNativeData());
  if (native == nullptr) return false;
  constexpr int kAllPages = 0, kRanges = 2, kResponseOk = -5;
  setPages(native->GetPrintConfig(), kAllPages);
  void* window = parent != nullptr ? topLevel(parent->GetHandle()) : nullptr;
  void* dialog = newDialog(wxString(wxT("Print")).utf8_str(), window);
  setSettings(dialog, native->GetPrintConfig());
  const bool chosen = run(dialog) == kResponseOk;
  GtkPrintSettings* settings = chosen ? getSettings(dialog) : nullptr;
  destroy(dialog);
  if (settings == nullptr) return false;
  // (wx takes the settings object as given: it stays referenced)
  native->SetPrintConfig(settings);
  print.ConvertFromNative();
  data.SetAllPages(true);
  if (getPages(native->GetPrintConfig()) == kRanges) {
    int count = 0;
    if (int* pairs = ranges(native->GetPrintConfig(), &count)) {
      // The first range, its pages counted from 0.
      if (count > 0) {
        data.SetAllPages(false);
        data.SetFromPage(pairs[0] + 1);
        data.SetToPage(pairs[1] + 1);
      }
      release(pairs);
    }
  }
  return true;
}

}  // namespace

bool wxPreparePrinting(wxWindow* parent, wxPrintDialogData& data, CPrintInfo* info) {
  if (info == nullptr) return false;
  // Before the view has begun printing its page count is unknown (the
  // job's range is still the whole range): the dialog offers all pages.
  const bool known = info->GetMaxPage() != CPrintInfo().GetMaxPage();
  data.SetMinPage(static_cast<int>(info->GetMinPage()));
  data.SetMaxPage(known ? static_cast<int>(info->GetMaxPage()) : 0);
  data.SetFromPage(known ? static_cast<int>(info->GetMinPage()) : 0);
  data.SetToPage(known ? static_cast<int>(info->GetMaxPage()) : 0);
  data.SetAllPages(true);
  // The dialog chooses afresh whether this job goes into a file.
  data.GetPrintData().SetPrintMode(wxPRINT_MODE_PRINTER);
  if (PrintDialogHook& hook = printDialogHook()) {
    if (!hook(data)) return false;
  } else if (!runToolkitPrintDialog(parent, data)) {
    return false;
  }
  // Printing to a file: the file the dialog named.
  wxPrintData& print = data.GetPrintData();
  // The toolkit's file printer goes by its translated name.
  const wxString filePrinter = wxString::FromUTF8(dgettext("gtk30", "Print to File"));
  if (data.GetPrintToFile() || print.GetPrinterName() == filePrinter) {
    print.SetPrintMode(wxPRINT_MODE_FILE);
    const wxString file = dialogOutputFile(print);
    if (!file.empty()) print.SetFilename(file);
  }
  // A range the user chose; all pages leave the job's range as it is.
  if (!data.GetAllPages() && data.GetFromPage() > 0 && data.GetToPage() >= data.GetFromPage()) {
    info->SetMinPage(static_cast<UINT>(data.GetFromPage()));
    info->SetMaxPage(static_cast<UINT>(data.GetToPage()));
  }
  info->m_deviceName = CString(print.GetPrinterName().wc_str());
  return true;
}

bool wxPrintPages(wxWindow* parent, wxPrintDialogData& data, CPrintClient& client, CPrintInfo& info) {
  wxPrinter printer(&data);
  CWxPrintout printout(client, info, false);
  return printer.Print(parent, &printout, false);
}

namespace {

// A PDF file being written: a cairo surface and its context, closed (and
// the file finished) on destruction.
class PdfTarget {
 public:
  PdfTarget(const wxString& path, double widthPoints, double heightPoints)
      : m_surface(cairo_pdf_surface_create(path.utf8_str(), widthPoints, heightPoints)),
        m_cairo(cairo_create(m_surface)) {}
  ~PdfTarget() {
    cairo_destroy(m_cairo);
    cairo_surface_finish(m_surface);
    cairo_surface_destroy(m_surface);
  }
  PdfTarget(const PdfTarget&) = delete;
  PdfTarget& operator=(const PdfTarget&) = delete;
  bool ok() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
  cairo_t* cairo() const { return m_cairo; }

 private:
  cairo_surface_t* m_surface;
  cairo_t* m_cairo;
};

// The paper of data in millimetres (letter when it names none), turned for
// landscape.
wxSize paperMM(const wxPrintData& data) {
  wxSize mm(216, 279);
  if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()))
    mm = paper->GetSizeMM();
  else if (data.GetPaperSize().x > 0 && data.GetPaperSize().y > 0)
    mm = data.GetPaperSize();
  if (data.GetOrientation() == wxLANDSCAPE) mm = wxSize(mm.y, mm.x);
  return mm;
}

}  // namespace

bool wxPrintPagesToPdf(const wxString& path, const wxPrintData& data, CPrintClient& client, CPrintInfo& info) {
  constexpr int kDotsPerInch = 600;
  const wxSize mm = paperMM(data);
  const double widthInches = mm.x / 25.4, heightInches = mm.y / 25.4;
  const wxString partial = path + ".part";
  bool ok = false;
  {
    PdfTarget pdf(partial, widthInches * 72.0, heightInches * 72.0);
    if (!pdf.ok()) return false;
    cairo_scale(pdf.cairo(), 72.0 / kDotsPerInch, 72.0 / kDotsPerInch);
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    wxGraphicsContext* context = renderer != nullptr ? renderer->CreateContextFromNativeContext(pdf.cairo()) : nullptr;
    if (context == nullptr) return false;
    wxGCDC dc(context);
    CWxPrintout printout(client, info, false);
    const wxSize pixels(static_cast<int>(widthInches * kDotsPerInch), static_cast<int>(heightInches * kDotsPerInch));
    printout.SetDC(&dc);
    printout.SetPPIScreen(kDotsPerInch, kDotsPerInch);
    printout.SetPPIPrinter(kDotsPerInch, kDotsPerInch);
    printout.SetPageSizePixels(pixels.x, pixels.y);
    printout.SetPaperRectPixels(wxRect(wxPoint(0, 0), pixels));
    printout.SetPageSizeMM(mm.x, mm.y);
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    printout.OnBeginPrinting();
    ok = info.m_bContinuePrinting != FALSE && printout.OnBeginDocument(from, to);
    for (int page = from; ok && page <= to && printout.HasPage(page); ++page) {
      ok = printout.OnPrintPage(page);
      if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->Flush();
      cairo_show_page(pdf.cairo());
    }
    if (ok) printout.OnEndDocument();
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
  }
  if (ok && wxRenameFile(partial, path, true)) return true;
  wxRemoveFile(partial);
  return false;
}

bool wxPrintJob(wxWindow* parent, wxPrintDialogData& data, CPrintClient& client, CPrintInfo& info) {
  const wxPrintData& print = data.GetPrintData();
  if (print.GetPrintMode() != wxPRINT_MODE_FILE) return wxPrintPages(parent, data, client, info);
  CString text;
  const wxString file = print.GetFilename();
  if (!file.Lower().EndsWith(".pdf")) {
    text.Format(L"Only PDF files can be printed to: the file name must end in \".pdf\" (%s).",
                static_cast<const wchar_t*>(file.wc_str()));
  } else if (wxPrintPagesToPdf(file, print, client, info)) {
    return true;
  } else if (info.m_bContinuePrinting != FALSE) {
    // (a failure of the view's own output was shown where it happened)
    text.Format(L"The file %s could not be written.", static_cast<const wchar_t*>(file.wc_str()));
  }
  if (!text.IsEmpty()) Hooks::messageBox(text, CString(L"Print to File"), MB_OK | MB_ICONSTOP);
  return false;
}

namespace {

// The preview's printout and job, alive as long as its frame; the view
// hears when the frame closes.
class PreviewFrame : public wxPreviewFrame {
 public:
  PreviewFrame(wxPrintPreview* preview, wxWindow* parent, CPrintClient& client, std::unique_ptr<CPrintInfo> info)
      : wxPreviewFrame(preview, parent, wxT("Print Preview")), m_client(client), m_info(std::move(info)) {
    Bind(wxEVT_CLOSE_WINDOW, &PreviewFrame::onClose, this);
  }
  wxPrintPreviewBase* preview() const { return m_printPreview; }

 private:
  void onClose(wxCloseEvent& event) {
    guarded(*m_info, [&] { m_client.OnEndPrintPreview(nullptr, m_info.get()); });
    event.Skip();
  }
  CPrintClient& m_client;
  std::unique_ptr<CPrintInfo> m_info;
};

}  // namespace

bool wxShowPrintPreview(wxWindow* parent, CPrintClient& client) {
  auto info = std::make_unique<CPrintInfo>();
  info->m_bPreview = TRUE;
  if (!client.OnPreparePrinting(info.get())) return false;
  auto* preview = new wxPrintPreview(new CWxPrintout(client, *info, true), new CWxPrintout(client, *info, false),
                                     &ProgramPrintData());
  if (!preview->IsOk()) {
    delete preview;
    return false;
  }
  auto* frame = new PreviewFrame(preview, parent, client, std::move(info));
  frame->Initialize();
  // The toolkit draws the page only when idle, after a first paint of a
  // blank sheet; drawn here, the frame shows the page from its first paint.
  preview->UpdatePageRendering();
  frame->Show();
  return true;
}

wxPrintPreviewBase* PrintPreviewOf(wxWindow* frame) {
  const auto* preview = dynamic_cast<const PreviewFrame*>(frame);
  return preview != nullptr ? preview->preview() : nullptr;
}
