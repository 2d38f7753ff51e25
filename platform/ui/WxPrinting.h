// Printing and print preview of a view's pages through wxWidgets: the
// print dialog, a printout that hands each page to the view as a CDC, and
// the preview frame. The views implement CPrintClient and stay wx-free.
#pragma once

#include <wx/cmndata.h>

#include <wx/prntbase.h>
#include <functional>

#include "platform/gdi/CPrintInfo.h"

class wxWindow;

// A wx printout over a view: pages from the job's range, each drawn by the
// view on a CWxDC in printer pixels (scaled to the screen in a preview).
class CWxPrintout : public wxPrintout {
 public:
  // The view and the job (neither owned; both outlive the printout).
  CWxPrintout(CPrintClient& client, CPrintInfo& info, bool preview);

  // The toolkit asks for the page range right after this and before
  // OnBeginPrinting: the view begins printing here, so that the range
  // holds its page count.
  void OnPreparePrinting() override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override;
  void OnBeginPrinting() override;
  bool OnPrintPage(int page) override;
  void OnEndPrinting() override;

 private:
  CPrintClient& m_client;
  CPrintInfo& m_info;
  bool m_preview;
  // The view began printing in OnPreparePrinting; the next
  // OnBeginPrinting has nothing more to do.
  bool m_begun = false;
};

// The program's paper, orientation and printer: what the page set-up
// chooses and the print jobs start from.
wxPrintData& ProgramPrintData();

// Stands in for the system print dialog, whose window no test can press:
// called with the dialog's data instead of showing it, its answer taken as
// the dialog's (true: print). Null (the default): the dialog shows.
using PrintDialogHook = std::function<bool(wxPrintDialogData& data)>;
void SetPrintDialogHook(PrintDialogHook hook);

// The print dialog for the job: the chosen range and printer go into the
// job and into data; false when the user cancels.
bool wxPreparePrinting(wxWindow* parent, wxPrintDialogData& data, CPrintInfo* info);
// Prints the job's pages on the printer of data without asking again;
// false when printing fails or is cancelled.
bool wxPrintPages(wxWindow* parent, wxPrintDialogData& data, CPrintClient& client, CPrintInfo& info);
// Prints the job's pages into a PDF file at 600 dots per inch on the paper
// and orientation of data, with no printer and no dialog; false when the
// file cannot be written (nothing is left behind) or the view's output failed.
bool wxPrintPagesToPdf(const wxString& path, const wxPrintData& data, CPrintClient& client, CPrintInfo& info);
// Prints the job as data says: into its file when data prints to a PDF file
// (print mode wxPRINT_MODE_FILE, a name ending ".pdf"), else on its printer
// through wxPrintPages.
bool wxPrintJob(wxWindow* parent, wxPrintDialogData& data, CPrintClient& client, CPrintInfo& info);
// Opens the print preview frame of the view's pages on the program's print
// data (ProgramPrintData); the view's
// OnEndPrintPreview runs when the frame closes. False when the preview
// cannot be made (no printer set up).
bool wxShowPrintPreview(wxWindow* parent, CPrintClient& client);
// The preview of a frame that wxShowPrintPreview opened; null for any other
// window.
wxPrintPreviewBase* PrintPreviewOf(wxWindow* frame);
