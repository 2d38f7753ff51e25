// The window of a section view.
#include "lorimant/ui/SectionCanvas.h"

#include "lorimant/ui/Calculator.h"

#include <vector>

#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdint>
#include <set>

#include "lorimant/ui/C2dPoint.h"
#include "lorimant/ui/CAskValueDlg.h"
#include "lorimant/ui/CCozzoneDlg.h"
#include "lorimant/ui/CGetStringDlg.h"
#include "lorimant/ui/CMatlMgmtDlg.h"
#include "lorimant/ui/CPlasticBendingAboutNADlg.h"
#include "lorimant/ui/CPtsAtAnglesDlg.h"
#include "lorimant/ui/CUnrestrainedBendingDlg.h"
#include "lorimant/ui/CalculatorDialogs.h"
#include "lorimant/ui/CommandIds.h"
#include "lorimant/ui/ExceptionReport.h"
#include "lorimant/ui/FileQuestions.h"
#include "lorimant/ui/MeshDialogWindows.h"
#include "lorimant/ui/PrintInfoWindow.h"
#include "lorimant/ui/ShapeDialogWindows.h"
#include "lorimant/view/SectionDialogs.h"
#include "lorimant/view/SectionViewCommands.h"
#include "lorimant/view/SectionViewHandle.h"
#include "lorimant/view/services/ViewCommands.h"
#include "lorimant/view/services/ViewWindow.h"
#include "platform/core/Hooks.h"
#include "platform/gl/COffscreenContext.h"
#include "platform/ui/WxPrinting.h"

namespace {

// The wx ids of the commands that the view's table may hold.
constexpr int kFirstCommand = WxCommandId(kFirstShiftedCommand);
// The commands occupy one contiguous wx id range, so one ranged Bind covers all of them for both
// menu and update-UI events.
constexpr int kLastCommand = WxCommandId(kLastShiftedCommand);

// wx timer ids: the hover timer, and the view's timers from a base.
constexpr int kHoverTimerId = 1;
// View timer n gets wx id 100+n, so view timer 3 arrives as wx id 103. The hover timer's id 1
// stays below the base, away from non-negative view ids.
constexpr int kViewTimerBase = 100;

// The wx key codes the view uses, and its own codes for them.
struct KeyCode {
  int wx;
  int view;
};

// The main and numpad variants of Delete and of each arrow map to the same view code.
constexpr KeyCode kKeyCodes[] = {
    {WXK_ESCAPE, ViewKeyCode::Escape}, {WXK_BACK, ViewKeyCode::Back},
    {WXK_DELETE, ViewKeyCode::Delete}, {WXK_NUMPAD_DELETE, ViewKeyCode::Delete},
    {WXK_LEFT, ViewKeyCode::Left},     {WXK_NUMPAD_LEFT, ViewKeyCode::Left},
    {WXK_UP, ViewKeyCode::Up},         {WXK_NUMPAD_UP, ViewKeyCode::Up},
    {WXK_RIGHT, ViewKeyCode::Right},   {WXK_NUMPAD_RIGHT, ViewKeyCode::Right},
    {WXK_DOWN, ViewKeyCode::Down},     {WXK_NUMPAD_DOWN, ViewKeyCode::Down},
};

// The view's code of a wx key code; 0 for a key the view never uses.
int viewKeyCode(int wxCode) {
  // wx reports letter keys in key-down events by their upper-case code, which the view takes as it
  // is; 'S' gives 83.
  if (wxCode >= 'A' && wxCode <= 'Z') return wxCode;
  for (const KeyCode& k : kKeyCodes)
    if (k.wx == wxCode) return k.view;
  // A 0 makes onKeyDown pass the event on without asking the view.
  return 0;
}

wxStockCursor stockCursor(ViewCursor cursor) {
  switch (cursor) {
    case ViewCursor::Cross: return wxCURSOR_CROSS;
    case ViewCursor::Wait: return wxCURSOR_WAIT;
    case ViewCursor::Arrow: break;
  }
  // Arrow, and any value the switch does not name, get the arrow cursor.
  return wxCURSOR_ARROW;
}

// The canvases alive, for the modal-dialog hook.
std::set<SectionCanvas*>& liveCanvases() {
  // As a function-local static, the set is made on first use, whatever the start-up order of other
  // statics.
  static std::set<SectionCanvas*> canvases;
  return canvases;
}

// The modal dialogs up now (message boxes and file dialogs included).
int gModalDialogsUp = 0;

// A modal dialog holds the user's attention, not the pointer's rest in a
// view: every view's tooltip goes when one comes up, and none comes while
// one is up.
class TooltipModalHook : public wxModalDialogHook {
 protected:
  // Enter counts the dialog and ends the hover in every live canvas. Returning wxID_NONE lets the
  // dialog show as usual.
  int Enter(wxDialog*) override {
    ++gModalDialogsUp;
    for (SectionCanvas* canvas : liveCanvases()) canvas->endHover();
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {
    // The guard keeps the count from going below zero when an Exit has no matching Enter.
    if (gModalDialogsUp > 0) --gModalDialogsUp;
  }
};

void registerTooltipModalHook() {
  // Made once and kept for the process: the hook list outlives every canvas.
  static TooltipModalHook* hook = [] {
    auto* h = new TooltipModalHook;
    h->Register();
    return h;
  }();
  (void)hook;
}

// The view's handler of each mouse button event.
struct ButtonEvent {
  wxEventType type;
  // This is a pointer to a SectionViewInput member, called as (in->*handler)(p).
  void (SectionViewInput::*handler)(CPoint);
};
const std::vector<ButtonEvent>& buttonEvents() {
  // wx makes its event types at start-up: the table is filled at first use.
  static const std::vector<ButtonEvent> events{{wxEVT_LEFT_DOWN, &SectionViewInput::leftDown},
                                               {wxEVT_LEFT_UP, &SectionViewInput::leftUp},
                                               {wxEVT_LEFT_DCLICK, &SectionViewInput::leftDoubleClick},
                                               {wxEVT_MIDDLE_DOWN, &SectionViewInput::middleDown},
                                               {wxEVT_MIDDLE_UP, &SectionViewInput::middleUp},
                                               {wxEVT_RIGHT_DOWN, &SectionViewInput::rightDown},
                                               {wxEVT_RIGHT_UP, &SectionViewInput::rightUp}};
  return events;
}

}  // namespace

// Members are initialised in declaration order, so m_view is set before m_input reads it through
// makeInput. wxWANTS_CHARS lets keys such as the arrows reach onKeyDown.
SectionCanvas::SectionCanvas(wxWindow* parent, CThickSectionView& view)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE),
      m_view(&WindowOf(view)),
      m_commands(&CommandsOf(view)),
      m_input(m_view->makeInput(*this)),
      m_cursor(wxCURSOR_ARROW),
      m_hoverTimer(this, kHoverTimerId) {
  // The whole client area is the view's picture: nothing to erase.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Touch gestures feed the gesture handlers bound in bindEvents.
  EnableTouchEvents(wxTOUCH_ALL_GESTURES);
  bindEvents();
  // Without a parent, menu commands come only from this canvas's own pop-up menu.
  if (parent != nullptr) bindCommands(*parent);
  // This makes the canvas the view's host; the destructor detaches it only while it is still the
  // host.
  m_view->attachWindow(this);
  // The dialog registrations go into the shared standard factory before the view is given that
  // factory.
  RegisterShapeDialogs(SectionDialogFactory::standard());
  RegisterAnalysisDialogs(SectionDialogFactory::standard());
  RegisterPlasticBendingDialog(SectionDialogFactory::standard());
  RegisterCozzoneDialogs(SectionDialogFactory::standard());
  RegisterCalculatorDialogs(SectionDialogFactory::standard());
  m_view->setDialogFactory(&SectionDialogFactory::standard());
  const wxSize size = GetClientSize();
  // A zero-sized window is not passed to the view; onSize sends the first real size.
  if (size.x > 0 && size.y > 0) RunGuarded([&] { m_view->resizeTo(size.x, size.y); });
  registerTooltipModalHook();
  // Once in the set, this canvas has its hover ended by any modal dialog.
  liveCanvases().insert(this);
}

SectionCanvas::~SectionCanvas() {
  // Leaving the set first means a modal dialog opened during teardown no longer reaches this
  // canvas.
  liveCanvases().erase(this);
  m_hoverTimer.Stop();
  m_timers.clear();
  if (m_commandSource != nullptr) {
    // The frame's bindings point at this canvas, so they are removed through the source that
    // bindCommands stored.
    m_commandSource->Unbind(wxEVT_MENU, &SectionCanvas::onCommand, this, kFirstCommand, kLastCommand);
    m_commandSource->Unbind(wxEVT_UPDATE_UI, &SectionCanvas::onUpdateCommand, this, kFirstCommand, kLastCommand);
  }
  if (HasCapture()) ReleaseMouse();
  // The view is detached only when it still exists and this canvas is still its host.
  if (m_view != nullptr && m_view->sectionHost() == this) m_view->attachWindow(nullptr);
}

void SectionCanvas::bindCommands(wxEvtHandler& source) {
  m_commandSource = &source;
  source.Bind(wxEVT_MENU, &SectionCanvas::onCommand, this, kFirstCommand, kLastCommand);
  source.Bind(wxEVT_UPDATE_UI, &SectionCanvas::onUpdateCommand, this, kFirstCommand, kLastCommand);
}

void SectionCanvas::bindEvents() {
  Bind(wxEVT_PAINT, &SectionCanvas::onPaint, this);
  Bind(wxEVT_SIZE, &SectionCanvas::onSize, this);
  // One handler takes all these mouse event types; onMouse dispatches on the type.
  for (const wxEventTypeTag<wxMouseEvent>& type :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
        wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
    Bind(type, &SectionCanvas::onMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (SectionViewInput* in = input()) RunGuarded([&] { in->captureLost(); });
  });
  // Each set-cursor request gets m_cursor, so the cursor last chosen through setCursor stays as
  // the pointer moves.
  Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) { event.SetCursor(m_cursor); });
  Bind(wxEVT_KEY_DOWN, &SectionCanvas::onKeyDown, this);
  Bind(wxEVT_CONTEXT_MENU, &SectionCanvas::onContextMenu, this);
  Bind(wxEVT_TIMER, &SectionCanvas::onTimer, this);
  // A chosen entry of the pop-up menu.
  Bind(wxEVT_MENU, &SectionCanvas::onCommand, this, kFirstCommand, kLastCommand);
  // Touch gestures.
  Bind(wxEVT_GESTURE_PAN, [this](wxPanGestureEvent& e) {
    // A pan passes only its delta, with a zero start point.
    if (SectionViewInput* in = input())
      RunGuarded([&] { in->panGesture(CPoint(0, 0), CPoint(e.GetDelta().x, e.GetDelta().y)); });
  });
  Bind(wxEVT_GESTURE_ZOOM, [this](wxZoomGestureEvent& e) {
    if (SectionViewInput* in = input())
      RunGuarded([&] {
        // The zoom factor and the start flag go to the view along with the gesture's centre.
        in->zoomGesture(CPoint(e.GetPosition().x, e.GetPosition().y), e.GetZoomFactor(), e.IsGestureStart());
      });
  });
  Bind(wxEVT_GESTURE_ROTATE, [this](wxRotateGestureEvent& e) {
    // The rotation angle is not passed on; the view gets only the position and whether the gesture
    // is starting.
    if (SectionViewInput* in = input())
      RunGuarded([&] { in->rotateGesture(CPoint(e.GetPosition().x, e.GetPosition().y), e.IsGestureStart()); });
  });
  Bind(wxEVT_TWO_FINGER_TAP, [this](wxTwoFingerTapEvent& e) {
    if (SectionViewInput* in = input())
      RunGuarded([&] { in->twoFingerTap(CPoint(e.GetPosition().x, e.GetPosition().y)); });
  });
  Bind(wxEVT_PRESS_AND_TAP, [this](wxPressAndTapEvent& e) {
    if (SectionViewInput* in = input())
      RunGuarded([&] { in->pressAndTap(CPoint(e.GetPosition().x, e.GetPosition().y)); });
  });
}

// ---- painting and size ----

void SectionCanvas::onPaint(wxPaintEvent& /*event*/) {
  // The paint DC is made on every paint, even when the picture is only blitted.
  wxPaintDC dc(this);
  // The picture is re-rendered when it is marked stale, when it does not exist yet, or when its
  // size differs from the client size, as after a resize not yet rendered.
  if (m_view != nullptr && (m_pictureStale || !m_picture.IsOk() || m_picture.GetSize() != GetClientSize())) {
    // While m_painting is set, presentBuffer, reached from inside the view's paint, stores the
    // bitmap without Refresh or Update; the bitmap is drawn just below.
    m_painting = true;
    try {
      m_view->OnPaint();
    } catch (...) {
      // A box now would paint over the paint; it is shown once the paint is
      // over, and the picture is not tried again until the next change.
      const CString text = CurrentExceptionText();
      CallAfter([text] { Hooks::messageBox(text, CString(), MB_OK | MB_ICONSTOP); });
    }
    m_painting = false;
    m_pictureStale = false;
  }
  if (m_picture.IsOk()) {
    dc.DrawBitmap(m_picture, 0, 0, false);
  } else {
    dc.SetBackground(wxBrush(wxColour(214, 214, 214)));
    dc.Clear();
  }
}

void SectionCanvas::onSize(wxSizeEvent& event) {
  const wxSize size = GetClientSize();
  // Marking the picture stale makes the next paint render again at the new size.
  m_pictureStale = true;
  if (m_view != nullptr && size.x > 0 && size.y > 0) RunGuarded([&] { m_view->resizeTo(size.x, size.y); });
  Refresh(false);
  // Skip lets wx's default size handling run as well.
  event.Skip();
}

void SectionCanvas::presentBuffer() {
  if (m_view == nullptr) return;
  const COffscreenContext* buffer = m_view->picture();
  // A missing or empty buffer leaves the current picture as it is.
  if (buffer == nullptr || !buffer->isValid() || buffer->width() <= 0 || buffer->height() <= 0) return;
  const int w = buffer->width();
  const int h = buffer->height();
  // The image is not cleared because the loop below writes every pixel.
  wxImage image(w, h, false);
  unsigned char* out = image.GetData();
  const bool bgra = buffer->order() == PixelOrder::BGRA;
  // The buffer's rows run bottom to top, the image's top to bottom.
  for (int y = 0; y < h; ++y) {
    // Image row y reads buffer row h-1-y; with h=4, image row 0 reads buffer row 3. Using rowBytes
    // steps over any padding at the end of a row.
    const std::uint8_t* in = buffer->bits() + buffer->rowBytes() * static_cast<std::size_t>(h - 1 - y);
    // Each pixel is 4 bytes in and 3 bytes out; the fourth input byte is dropped.
    for (int x = 0; x < w; ++x, in += 4, out += 3) {
      // For BGRA, bytes 0 and 2 swap to give RGB; any other order is copied as it is.
      out[0] = bgra ? in[2] : in[0];
      out[1] = in[1];
      out[2] = bgra ? in[0] : in[2];
    }
  }
  m_picture = wxBitmap(image);
  m_pictureStale = false;
  // Outside a paint, Refresh followed by Update shows the picture at once rather than at the next
  // idle paint.
  if (!m_painting) {
    Refresh(false);
    Update();
  }
}

CRect SectionCanvas::clientRect() const {
  const wxSize size = GetClientSize();
  return CRect(0, 0, size.x, size.y);
}

void SectionCanvas::invalidate(bool /*erase*/) {
  // The erase flag is ignored: with the paint background style, this window is never erased.
  m_pictureStale = true;
  Refresh(false);
}

void SectionCanvas::updateWindow() { Update(); }

ViewCursor SectionCanvas::setCursor(ViewCursor cursor) {
  // The previous cursor is returned so the view can restore it later.
  const ViewCursor previous = m_viewCursor;
  m_viewCursor = cursor;
  m_cursor = wxCursor(stockCursor(cursor));
  SetCursor(m_cursor);
  return previous;
}

void SectionCanvas::captureMouse() {
  // Capturing only when not already held keeps calls without a matching release from stacking wx's
  // capture.
  if (!HasCapture()) CaptureMouse();
}

void SectionCanvas::releaseMouse() {
  if (HasCapture()) ReleaseMouse();
}

// ---- input ----

void SectionCanvas::onMouse(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  // A button press gives the canvas the focus so that keys reach onKeyDown; Skip lets default
  // processing also see the press.
  if (event.ButtonDown()) {
    SetFocus();
    event.Skip();
  }
  SectionViewInput* in = input();
  // Leaving is handled before the null check so the hover timer stops even after the view is gone.
  if (type == wxEVT_LEAVE_WINDOW) {
    m_hoverTimer.Stop();
    if (in != nullptr) RunGuarded([&] { in->mouseLeft(); });
    return;
  }
  if (in == nullptr) return;
  const CPoint p(event.GetX(), event.GetY());
  RunGuarded([&] {
    // Button events are matched through the table; the return leaves only the lambda.
    for (const ButtonEvent& button : buttonEvents())
      if (type == button.type) {
        (in->*button.handler)(p);
        return;
      }
    if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW) {
      // A pointer that comes into the view without moving (the window
      // above it, a splash or a dialog, went away) rests there as well.
      m_lastMouse = event.GetPosition();
      in->mouseMove(p);
    } else if (type == wxEVT_MOUSEWHEEL && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) {
      in->wheel(event.GetWheelRotation(), p);
    }
  });
}

void SectionCanvas::onKeyDown(wxKeyEvent& event) {
  SectionViewInput* in = input();
  ViewKey key;
  key.code = viewKeyCode(event.GetKeyCode());
  key.ctrl = event.ControlDown();
  key.shift = event.ShiftDown();
  key.alt = event.AltDown();
  bool used = false;
  // Keys with code 0 never reach the view.
  if (in != nullptr && key.code != 0)
    RunGuarded([&] {
      used = true;  // a key whose work failed was still the view's
      used = in->keyDown(key);
    });
  // Keys the view does not use (Shift+F10, Tab, ...) go on.
  if (!used) event.Skip();
}

void SectionCanvas::onContextMenu(wxContextMenuEvent& event) {
  SectionViewInput* in = input();
  if (in == nullptr) return;
  const wxPoint at = event.GetPosition();
  // wx reports wxDefaultPosition for a context menu opened from the keyboard. The view then gets
  // (0,0) with fromKeyboard set to true.
  const bool fromKeyboard = at == wxDefaultPosition;
  const wxPoint client = fromKeyboard ? wxPoint() : ScreenToClient(at);
  RunGuarded([&] { in->contextMenu(CPoint(client.x, client.y), fromKeyboard); });
}

void SectionCanvas::onTimer(wxTimerEvent& event) {
  SectionViewInput* in = input();
  if (in == nullptr) return;
  if (event.GetId() == kHoverTimerId) {
    // The hover is sent only while no modal dialog is up, at the position last recorded on motion
    // or entry.
    if (gModalDialogsUp == 0) RunGuarded([&] { in->hover(CPoint(m_lastMouse.x, m_lastMouse.y)); });
    return;
  }
  // Other ids are view timers: wx id 105 becomes view timer 5.
  RunGuarded([&] { in->timer(event.GetId() - kViewTimerBase); });
}

void SectionCanvas::endHover() {
  m_hoverTimer.Stop();
  if (m_view != nullptr) RunGuarded([&] { m_view->hideTooltip(); });
}

void SectionCanvas::startTimer(int id, int milliseconds) {
  // operator[] makes an empty slot on first use, so each id's timer is created once and reused.
  // StartOnce restarts a timer that is already running.
  std::unique_ptr<wxTimer>& timer = m_timers[id];
  if (!timer) timer = std::make_unique<wxTimer>(this, kViewTimerBase + id);
  timer->StartOnce(milliseconds);
}

void SectionCanvas::killTimer(int id) {
  const auto it = m_timers.find(id);
  // Ids never started are ignored; a stopped timer is kept for reuse.
  if (it != m_timers.end() && it->second) it->second->Stop();
}

// A call while the timer runs restarts it, so only the last call's delay counts.
void SectionCanvas::trackHover(int milliseconds) { m_hoverTimer.StartOnce(milliseconds); }

// ---- commands ----

void SectionCanvas::onCommand(wxCommandEvent& event) {
  const UINT id = CommandOfWxId(event.GetId());
  // Commands outside the section range, or sent after the view is gone, go on to other handlers.
  if (m_view == nullptr || !isSectionCommand(id)) {
    event.Skip();
    return;
  }
  bool ran = false;
  RunGuarded([&] {
    // The command runs only when its update rule enables it at this moment. If the rule is
    // disabled or throws, ran stays false and the event is skipped.
    ran = m_commands->OnUpdateCommandUI(id).enabled;
    if (ran) m_commands->RunCommand(id, event.GetInt());
  });
  if (!ran) event.Skip();
}

void SectionCanvas::onUpdateCommand(wxUpdateUIEvent& event) {
  const UINT id = CommandOfWxId(event.GetId());
  if (m_view == nullptr || !isSectionCommand(id)) {
    event.Skip();
    return;
  }
  try {
    const CommandUpdate update = m_commands->OnUpdateCommandUI(id);
    event.Enable(update.enabled);
    // A negative checked value leaves the check state alone; 1 checks and any other value
    // unchecks.
    if (update.checked >= 0) event.Check(update.checked == 1);
  } catch (...) {
    // Asked on every idle moment: a box here would come back at once.
    event.Enable(false);
  }
}

void SectionCanvas::popupMenu(const ViewMenu& menu, CPoint clientPoint) {
  wxMenu popup;
  for (const ViewMenuEntry& e : menu.entries) {
    // Entry ids are mapped with WxCommandId, so a chosen entry falls in onCommand's bound range.
    popup.Append(WxCommandId(e.id), wxString(e.label.GetString()));
    popup.Enable(WxCommandId(e.id), e.enabled);
  }
  // A rest begun before the menu must not bring a tooltip under it.
  m_hoverTimer.Stop();
  // Because showPopup is virtual, a subclass can replace how the menu is shown.
  showPopup(popup, wxPoint(clientPoint.x, clientPoint.y));
}

void SectionCanvas::showPopup(wxMenu& menu, const wxPoint& at) { PopupMenu(&menu, at); }

// ---- questions and programs ----

bool SectionCanvas::startProgram(const CString& program) { return StartProgram(program); }

// Values are copied into the dialog, and back out only on OK; on any other result the caller's
// value is unchanged and false is returned.
bool SectionCanvas::askValue(const CString& prompt, double& value) {
  CAskValueDlg dialog(this);
  auto& rules = dialog.logic();
  rules.m_prompt = prompt;
  rules.m_value = value;
  if (dialog.DoModal() != IDOK) return false;
  value = rules.m_value;
  return true;
}

bool SectionCanvas::askText(const CString& prompt, CString& text) {
  CGetStringDlg dialog(this);
  auto& rules = dialog.logic();
  rules.m_prompt = prompt;
  rules.m_answer = text;
  if (dialog.DoModal() != IDOK) return false;
  text = rules.m_answer;
  return true;
}

bool SectionCanvas::askPoint(double& x, double& y) {
  C2dPoint dialog(this);
  auto& rules = dialog.logic();
  // The values pass through float, so a confirmed 0.1 comes back as 0.100000001490116....
  rules.m_xValue = static_cast<float>(x);
  rules.m_yValue = static_cast<float>(y);
  if (dialog.DoModal() != IDOK) return false;
  x = rules.m_xValue;
  y = rules.m_yValue;
  return true;
}

bool SectionCanvas::pointsAtAngles(PointsAtAngles& request) {
  CPtsAtAnglesDlg dialog(this);
  auto& rules = dialog.logic();
  rules.m_radius = request.radius;
  rules.m_points = request.points;
  rules.m_start = request.start;
  rules.m_end = request.end;
  if (dialog.DoModal() != IDOK) return false;
  request.radius = rules.m_radius;
  // The dialog accepts whole counts in range only.
  request.points = static_cast<int>(rules.m_points);
  request.start = rules.m_start;
  request.end = rules.m_end;
  return true;
}

bool SectionCanvas::printSettings(CPrintInfoDlg& settings) {
  PrintInfoWindow dialog(settings, wxGetTopLevelParent(this));
  return dialog.DoModal() == IDOK;
}

BOOL SectionCanvas::preparePrinting(CPrintInfo* info) {
  if (info == nullptr) return FALSE;
  // A preview is accepted without showing a dialog.
  if (info->m_bPreview) return TRUE;
  wxPrintDialogData data(ProgramPrintData());
  if (!wxPreparePrinting(this, data, info)) return FALSE;
  // The print data is saved back only when the dialog was accepted.
  ProgramPrintData() = data.GetPrintData();
  return TRUE;
}

bool SectionCanvas::printPages(CPrintClient& view, bool direct) {
  CPrintInfo info;
  // When direct is set, OnPreparePrinting is skipped and info keeps its defaults.
  if (!direct && !view.OnPreparePrinting(&info)) return false;
  wxPrintDialogData data(ProgramPrintData());
  return wxPrintJob(this, data, view, info);
}

bool SectionCanvas::printPreview(CPrintClient* view) {
  return view != nullptr && wxShowPrintPreview(wxGetTopLevelParent(this), *view);
}

bool SectionCanvas::askColour(int rgb[3]) {
  wxColourData data;
  // Each component is converted to unsigned char, so values outside 0 to 255 wrap modulo 256; 256
  // becomes 0.
  data.SetColour(wxColour(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                          static_cast<unsigned char>(rgb[2])));
  wxColourDialog dialog(this, &data);
  // On cancel, rgb is left untouched.
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxColour chosen = dialog.GetColourData().GetColour();
  rgb[0] = chosen.Red();
  rgb[1] = chosen.Green();
  rgb[2] = chosen.Blue();
  return true;
}

bool SectionCanvas::saveFile(const FileQuestion& question, CString& path) {
  // true asks for a file to save; openFile passes false to ask for one to open.
  return AskFileWithDialog(this, question, true, path);
}

bool SectionCanvas::openFile(const FileQuestion& question, CString& path) {
  return AskFileWithDialog(this, question, false, path);
}

int SectionCanvas::chooseFolder(const CString& title, CString& folder) {
  return AskFolderWithBrowser(this, title, folder);
}

void SectionCanvas::viewDestroyed() {
  // A null m_view makes input() return null and stops the paint and command handlers from reaching
  // the view; timers and capture are released, and the canvas stays.
  m_view = nullptr;
  m_hoverTimer.Stop();
  for (auto& [id, timer] : m_timers)
    if (timer) timer->Stop();
  if (HasCapture()) ReleaseMouse();
}

bool SectionCanvas::meshParameters(MeshParameters& parameters) { return RunMeshDialog(this, parameters); }

bool SectionCanvas::localControl(double& size, double& radius) { return RunLocalControlDialog(this, size, radius); }

std::shared_ptr<CMetal> SectionCanvas::chooseMaterial(CXSectionAnalysisDoc& doc) {
  return RunMaterialManager(doc, this);
}

// The manager's result is not used here.
void SectionCanvas::editMaterials(CXSectionAnalysisDoc& doc) { RunMaterialManager(doc, this); }

void SectionCanvas::requestAttention() {
  // Attention is requested only when the top-level parent is a wxTopLevelWindow.
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this))) top->RequestUserAttention();
}
