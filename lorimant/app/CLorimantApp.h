// The application object of the windowed program: starts the document
// manager with the one section template, the main frame and the first
// document, and shows what handlers throw.
#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>

class CLorimantDocManager;
class CMainFrame;

class CLorimantApp : public wxApp {
 public:
  // The file to open at the start; empty starts with one new document.
  void SetStartFile(const wxString& path) { m_startFile = path; }
  // Prints the start file and ends instead of showing the windows: on
  // printer (the default one when empty; a name ending ".pdf" prints into
  // that file), with the print settings as they were last kept and no
  // dialog. Messages go to the error output, never to a box.
  void SetPrintRequest(const wxString& printer) {
    m_printOnly = true;
    m_printer = printer;
  }
  // The pause between the splash window's two lines at the start (ms).
  void SetSplashPause(int milliseconds) { m_splashPause = milliseconds; }

  // The start: numbers in the C locale again after GTK set the user's,
  // the wx hooks, the profile, the section template with the recent files,
  // the splash window (the main frame and the views' drawing context are
  // made during its pause), then the start file (or a new document) and
  // the main window shown. False, with everything made released, when the start
  // file cannot be opened (the document has said why).
  bool OnInit() override;
  // Messages of the started program go to message boxes; until the display
  // is open they go to the error output.
  bool CallOnInit() override;
  // The event loop; a print request ends at once with its status (0 when
  // the document printed).
  int OnRun() override;
  // Releases the document manager (any documents still open close first).
  int OnExit() override;
  // Shows the text of what a handler threw and carries on.
  bool OnExceptionInMainLoop() override;
  // While the splash window shows, a key or mouse-button press hides it
  // and goes no further; every other event goes on as usual.
  int FilterEvent(wxEvent& event) override;

  // The main frame while it exists.
  CMainFrame* mainFrame() const { return m_frame.get(); }
  // The document manager between OnInit and OnExit.
  CLorimantDocManager* docManager() const { return m_docManager; }

 protected:
  // Installs the wx message-box, wait-cursor and status-text hooks.
  virtual void InstallHooks();

 private:
  bool openStartDocument();
  // Prints the start document for a print request; true when it printed.
  bool printStartDocument();
  void releaseDocManager();
  // Makes the main frame (not shown) and makes it the top window.
  void makeMainFrame();
  // Loads the rendering library and leaves a drawing context of the main
  // frame's size in the pool the section views take theirs from; when the
  // splash's pause (ending at pauseEnd) has room, draws in it once in the
  // states of a section picture.
  void prepareViewDrawing(std::chrono::steady_clock::time_point pauseEnd);
  // Shows the splash window's first line, runs meanwhile, waits out the
  // rest of the pause, then shows the second line with its display time.
  // meanwhile is given the end of the pause.
  void showStartupSplash(const std::function<void(std::chrono::steady_clock::time_point)>& meanwhile);

  wxString m_startFile;
  bool m_printOnly = false;
  wxString m_printer;
  int m_printStatus = 1;
  int m_splashPause = 1000;
  CLorimantDocManager* m_docManager = nullptr;
  wxWeakRef<CMainFrame> m_frame;
};
