// The application object of the windowed program.
#include "lorimant/app/CLorimantApp.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <iostream>
#include <string>

#include "platform/core/Hooks.h"
#include "platform/ui/PrintService.h"
#include "platform/ui/WxPrinting.h"

#include "analysis/views/COpenGLView.h"
#include "lorimant/app/CLorimantDocManager.h"
#include "lorimant/app/WxHooks.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/LorimantApplication.h"
#include "lorimant/document/MainFrameCommands.h"
#include "lorimant/ui/CMainFrame.h"
#include "lorimant/ui/CSectionDocView.h"
#include "lorimant/ui/CSectionDocument.h"
#include "lorimant/ui/CSplashWindow.h"
#include "lorimant/ui/ExceptionReport.h"

namespace {

// What compiling the renderer's programs for a picture's states takes on a
// quiet machine, with some margin (100 to 230 ms of CPU measured at load).
constexpr std::chrono::milliseconds kCompileRoom{250};

}  // namespace

bool CLorimantApp::OnInit() {
  // GTK set every category to the user's locale; numbers written to files
  // and journals must read the same everywhere.
  std::setlocale(LC_NUMERIC, "C");
  InstallHooks();
  if (m_printOnly)
    Hooks::setMessageBox([](const CString& text, const CString& caption, UINT type) {
      std::cerr << "Lorimant: " << (caption.IsEmpty() ? "" : caption.ToUtf8() + ": ") << text.ToUtf8() << "\n";
      return Hooks::defaultAnswer(type);
    });
  UseLorimantProfile();
  SetAppName(kApplicationName);
  SetAppDisplayName(kApplicationName);

  m_docManager = new CLorimantDocManager;
  new wxDocTemplate(m_docManager, kDocumentFilterName, kDocumentFilter, wxString(), kDocumentExtension,
                    kDocumentTypeName, kApplicationName, wxCLASSINFO(CSectionDocument), wxCLASSINFO(CSectionDocView));
  m_docManager->LoadRecentFiles();

  if (m_printOnly) {
    makeMainFrame();
    m_printStatus = openStartDocument() && printStartDocument() ? 0 : 1;
    return true;
  }
  // What the start needs before the document opens is made while the
  // splash window pauses, not before it shows or after.
  showStartupSplash([this](std::chrono::steady_clock::time_point pauseEnd) {
    makeMainFrame();
    prepareViewDrawing(pauseEnd);
  });
  CMainFrame* frame = m_frame.get();
  if (!openStartDocument()) {
    CSplashWindow::HideSplashScreen();
    frame->Destroy();
    releaseDocManager();
    return false;
  }
  frame->Show();
  frame->UpdateTitle();
  return true;
}

bool CLorimantApp::CallOnInit() {
  // A print request runs unattended: nothing may wait in a box.
  if (m_printOnly) {
    delete wxLog::SetActiveTarget(new wxLogStderr);
  } else {
    delete wxLog::SetActiveTarget(new wxLogGui);
  }
  return wxApp::CallOnInit();
}

int CLorimantApp::OnRun() {
  if (!m_printOnly) return wxApp::OnRun();
  // The printed document closes unasked with the main frame, and the loop
  // ends with the last window.
  CallAfter([this] {
    gCloseWithoutAsking = true;
    if (m_docManager != nullptr)
      for (wxObject* d : m_docManager->GetDocuments()) static_cast<wxDocument*>(d)->Modify(false);
    if (CMainFrame* frame = m_frame.get()) frame->Close(true);
  });
  wxApp::OnRun();
  return m_printStatus;
}

bool CLorimantApp::printStartDocument() {
  auto* docView = dynamic_cast<CSectionDocView*>(m_docManager->GetCurrentView());
  if (docView == nullptr || docView->sectionView() == nullptr) {
    std::cerr << "Lorimant: the document has no section view to print\n";
    return false;
  }
  if (m_printer.Lower().EndsWith(".pdf")) {
    ProgramPrintData().SetPrintMode(wxPRINT_MODE_FILE);
    ProgramPrintData().SetFilename(m_printer);
  } else {
    // Without a print service the system's printer lookup never ends.
    if (!PrintServiceAnswers()) {
      const std::string server = PrintServerSetting();
      std::cerr << "Lorimant: no printer is available (the print service does not answer"
                << (server.empty() ? "" : " at " + server) << ")\n";
      return false;
    }
    if (!m_printer.empty()) ProgramPrintData().SetPrinterName(m_printer);
  }
  // The window is never shown: the picture gets a buffer of its own size.
  const bool printed = docView->printDirect(800, 600);
  if (!printed) std::cerr << "Lorimant: printing failed\n";
  return printed;
}

bool CLorimantApp::openStartDocument() {
  if (m_startFile.empty()) return m_docManager->CreateNewDocument() != nullptr;
  return m_docManager->CreateDocument(m_startFile, wxDOC_SILENT) != nullptr;
}

void CLorimantApp::makeMainFrame() {
  auto* frame = new CMainFrame(m_docManager);
  m_frame = frame;
  SetTopWindow(frame);
}

void CLorimantApp::prepareViewDrawing(std::chrono::steady_clock::time_point pauseEnd) {
  // Loading the rendering library and making its first context take a
  // good part of a second; the first section view takes this context from
  // the pool (a buffer of another size costs it little).
  const wxSize size = m_frame ? m_frame->GetClientSize() : wxSize();
  const int width = std::max(size.x, 1), height = std::max(size.y, 1);
  COpenGLView::PrepareOffscreenContext(width, height);
  // The programs' compiling spares the first picture no more than it costs:
  // done only while the pause still has room for it, it never shows the
  // main window later on a busy machine.
  if (std::chrono::steady_clock::now() + kCompileRoom < pauseEnd) COpenGLView::PrepareOffscreenDrawing(width, height);
}

void CLorimantApp::showStartupSplash(const std::function<void(std::chrono::steady_clock::time_point)>& meanwhile) {
  CSplashWindow::ShowSplashScreen(nullptr, kSplashStartingText, 0);
  const auto pauseEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(m_splashPause, 0));
  meanwhile(pauseEnd);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pauseEnd - std::chrono::steady_clock::now());
  if (left.count() > 0) wxMilliSleep(static_cast<unsigned long>(left.count()));
  CSplashWindow::ShowSplashScreen(nullptr, kSplashVideosText, kSplashDisplayMilliseconds);
}

void CLorimantApp::InstallHooks() { InstallWxHooks(); }

int CLorimantApp::FilterEvent(wxEvent& event) {
  // Any event may come from the user and change the section without a
  // check-point of its own: no undo step copies records across it.
  CUndo::NoteOutsideInput();
  return CSplashWindow::PreTranslateAppMessage(event) ? Event_Processed : Event_Skip;
}

int CLorimantApp::OnExit() {
  releaseDocManager();
  return wxApp::OnExit();
}

void CLorimantApp::releaseDocManager() {
  if (CMainFrame* frame = m_frame.get()) frame->ForgetDocManager();
  delete m_docManager;
  m_docManager = nullptr;
}

bool CLorimantApp::OnExceptionInMainLoop() {
  ShowCurrentException();
  return true;
}
