// What the window tests share: wx started once per test process, pending
// work run to its end, and a PNG of a window as it shows on the screen,
// written into the test build folder for a person to look at.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/Settings.h"

namespace gui_test {

// Starts wx for the whole test process with app as its application object
// (a plain wxApp when null); later calls return the first call's result.
// Messages wx logs go to the error output and a failed wx assertion fails
// the running test, never into a window that waits for a click. False
// without a display.
inline bool StartWx(wxApp* app = nullptr) {
  static const bool started = [app] {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(app != nullptr ? app : new wxApp);
    const bool ok = wxEntryStart(argc, argv);
    if (ok) delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
      ADD_FAILURE() << "wx assertion " << cond << " failed in " << func << " (" << file << ":" << line << "): " << msg;
    });
    return ok;
  }();
  return started;
}

// Runs pending events, window-system events and idle work (the deferred
// deletion of destroyed windows) until they are done.
inline void Flush() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
  }
}

// Waits until the X server has handled every request this process sent
// (simulated input included, which the server turns into events for us)
// and runs the events it sent back, until nothing is pending.
inline void Settle() {
  // GDK's own connection, looked up at run time: the tests link wx, not
  // GDK, whose functions the wx libraries have already loaded.
  using Display = void*;
  static const auto defaultDisplay = reinterpret_cast<Display (*)()>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
  static const auto sync = reinterpret_cast<void (*)(Display)>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
  for (int round = 0; round < 20; ++round) {
    if (defaultDisplay != nullptr && sync != nullptr)
      if (Display display = defaultDisplay()) sync(display);
    Flush();
    if (round >= 2 && !wxTheApp->Pending()) return;
  }
}

// How long a window test waits for a state at most: long enough for a
// loaded machine, where a state that comes at all comes in well under it.
constexpr std::chrono::seconds kPatience{30};

// Waits until condition holds (simulated input had its effect, a window
// showed, a file appeared), running pending work meanwhile, kPatience at
// most; the condition's last value.
template <class Condition>
bool Eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return condition();
    Settle();
    wxMilliSleep(5);
  }
  return true;
}

// Counts the paint events of the windows inside one top window.
class PaintCounter : public wxEventFilter {
 public:
  explicit PaintCounter(wxWindow& top) : m_top(top) { wxEvtHandler::AddFilter(this); }
  ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_PAINT)
      if (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()); w != nullptr && wxGetTopLevelParent(w) == &m_top)
        ++m_count;
    return Event_Skip;
  }
  int count() const { return m_count; }

 private:
  wxWindow& m_top;
  int m_count = 0;
};

// Asks window's top window to paint itself again and waits until it has:
// GTK paints on its frame clock, every window inside the top window in one
// pass. Two passes, so that what the first laid out (a page just shown)
// is painted too. No wait when the window is not on the screen.
inline void WaitForPaint(wxWindow& window) {
  wxWindow& top = *wxGetTopLevelParent(&window);
  for (int pass = 0; pass < 2 && top.IsShownOnScreen(); ++pass) {
    Settle();
    PaintCounter painted(top);
    top.Refresh();
    Eventually([&painted] { return painted.count() > 0; });
  }
  Settle();
}

// Copies window and, over it, every shown window inside it (each has its
// own surface, the status bar for one) into memory at their places.
inline void CopyWindowInto(wxMemoryDC& memory, wxWindow& window, const wxPoint& origin) {
  if (!window.IsShown()) return;
  const wxPoint at = window.GetScreenPosition() - origin;
  const wxSize size = window.GetSize();
  {
    wxWindowDC source(&window);
    memory.Blit(at.x, at.y, size.x, size.y, &source, 0, 0);
  }
  for (wxWindow* child : window.GetChildren())
    if (!child->IsTopLevel()) CopyWindowInto(memory, *child, origin);
}

// Writes the window, as the screen shows it, to <name>.png in the test
// program's folder; returns the file's path (empty when it was not written).
inline std::filesystem::path SaveWindowPng(wxWindow& window, const std::string& name) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  window.Raise();
  WaitForPaint(window);
  wxBitmap bitmap(window.GetSize(), 24);
  {
    wxMemoryDC memory(bitmap);
    CopyWindowInto(memory, window, window.GetScreenPosition());
  }
  const std::filesystem::path file = std::filesystem::path(GetProgramFolder().ToUtf8()) / (name + ".png");
  if (!bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) return {};
  return file;
}

}  // namespace gui_test
