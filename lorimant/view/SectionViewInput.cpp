// The section view's input: picks on release, the double-click hold, the
// pan mode, wheel and key zoom steps, hover tooltips, the keyboard
// shortcuts, the context menu and the touch gestures.
#include "lorimant/view/SectionViewInput.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CommandTable.h"
#include "lorimant/view/SectionViewHost.h"
#include "platform/core/Exceptions.h"

namespace {

namespace C = SectionCommand;

// Type masks of a click: construction points, or points and shapes.
constexpr UINT kPointsOnly = SectionRecord::kDot;
constexpr UINT kPointsAndShapes = SectionRecord::kDot | SectionRecord::kShape;
// Where a context menu opened from the keyboard appears, inside the
// client's top-left corner.
constexpr int kKeyboardMenuInset = 5;

void journalSelection(CThickSectionView& view, const CString& name) {
  gLogMsg.Format(L"xscn.SelectShape \"%s\"", JournalQuotedText(name));
  view.journal();
}

}  // namespace

const KeyBinding* SectionViewInput::keyBinding(const ViewKey& key) {
  const KeyBinding* binding = CommandTable::findBinding(key);
  if (binding == nullptr || (binding->command != nullptr && !binding->command->viewCommand())) return nullptr;
  return binding;
}

SectionViewInput::SectionViewInput(CThickSectionView& view, SectionViewHost& host) : m_view(view), m_host(host) {}

// ---- mouse ----

// A loop draws the display list alone as the camera changes, without the
// grid laid over the area now shown or its labels: once it ends, the whole
// scene is drawn again.
bool SectionViewInput::loopEvent(ViewMouseEvent event, CPoint p) {
  if (!m_view.mouseLoopEvent(event, p)) return false;
  if (!m_view.mouseLoopActive()) m_view.RefreshScene();
  return true;
}

void SectionViewInput::leftDown(CPoint p) {
  m_leftHeld = true;
  m_doubleClickRelease = false;
  if (m_view.mouseLoopActive()) loopEvent(ViewMouseEvent::LeftDown, p);
}

void SectionViewInput::leftUp(CPoint p) {
  m_leftHeld = false;
  if (loopEvent(ViewMouseEvent::LeftUp, p)) return;
  if (std::exchange(m_doubleClickRelease, false)) return;
  if (m_panning || m_view.pickHeld() || m_view.model() == nullptr) return;
  const UINT mask = m_view.transformDialogOpen() ? kPointsOnly : kPointsAndShapes;
  const bool hadPicks = !m_view.COpenGLView::m_pickList.IsEmpty();
  m_view.pick(p.x, p.y, mask);
  // A click on a picked record turns every pick off: a replay must too.
  if (hadPicks && m_view.COpenGLView::m_pickList.IsEmpty()) m_view.journal(L"xscn.ClearPicks");
}

void SectionViewInput::leftDoubleClick(CPoint p) {
  if (loopEvent(ViewMouseEvent::DoubleClick, p)) return;
  if (m_panning || m_view.stationDisplay() || m_view.model() == nullptr) return;
  m_view.setPickHeld(true);
  m_doubleClickRelease = true;
  m_host.startTimer(kPickHoldTimer, kPickHoldMilliseconds);
  const auto before = m_view.COpenGLView::m_pickList.GetCount();
  m_view.turnOffAllButLastPickFlags();
  if (before > 1) {
    // What a replay needs to end with the same single pick.
    m_view.journal(L"xscn.ClearPicks");
    const std::vector<CString> kept = pickedShapeNames();
    if (!kept.empty()) journalSelection(m_view, kept.front());
  }
  m_view.RefreshScene();
  m_view.OnEdit();
}

void SectionViewInput::rightDown(CPoint p) {
  if (m_panning || m_view.mouseLoopActive() || m_view.model() == nullptr) return;
  const UINT mask = m_view.transformDialogOpen() ? kPointsOnly : kPointsAndShapes;
  const DspRecord* under = m_view.selectAt(p.x, p.y, mask);
  if (under == nullptr || under->picked || (under->object != nullptr && m_view.isPicked(under->object))) return;
  m_view.pick(p.x, p.y, mask);
}

void SectionViewInput::middleDown(CPoint p) {
  if (m_view.mouseLoopActive() || m_panning) return;
  m_panning = true;
  m_panLast = p;
  m_host.captureMouse();
}

// A pan ends where the button came up, even when the moves before it were
// lost to a busy program.
void SectionViewInput::middleUp(CPoint p) {
  if (!m_panning) return;
  panTo(p);
  endPan(true);
}

void SectionViewInput::rightUp(CPoint p) { middleUp(p); }

void SectionViewInput::mouseMove(CPoint p) {
  if (loopEvent(ViewMouseEvent::Move, p)) return;
  if (m_panning) {
    panTo(p);
    return;
  }
  m_host.trackHover(kHoverMilliseconds);
  m_view.hideTooltip();
}

void SectionViewInput::mouseLeft() { m_view.hideTooltip(); }

void SectionViewInput::captureLost() {
  m_leftHeld = false;
  if (loopEvent(ViewMouseEvent::CaptureLost)) return;
  if (m_panning) endPan(false);
}

void SectionViewInput::wheel(int delta, CPoint p) {
  // A pan or a rubber band owns the mouse: a turn meanwhile would change
  // the picture under it. A turn of 0 (a touchpad's smallest scroll) has
  // no direction. As in drawing and plotting programs: up zooms in.
  if (delta == 0 || m_panning || m_view.mouseLoopActive()) return;
  m_view.zoomStepAt(delta > 0 ? ZoomIn : ZoomOut, p.x, p.y);
  m_view.RefreshScene();
}

void SectionViewInput::hover(CPoint p) {
  if (m_panning || m_view.mouseLoopActive()) return;
  m_view.showTooltipAt(p.x, p.y);
}

// ---- the pan mode ----

void SectionViewInput::panTo(CPoint p) {
  const int dx = p.x - m_panLast.x;
  const int dy = p.y - m_panLast.y;
  m_panLast = p;
  if ((dx == 0 && dy == 0) || !m_view.makeCurrent()) return;
  m_view.projection();
  m_view.cameraPosition();
  // Eye and centre move together by the mouse's delta in window pixels
  // (y upwards there), so the picture follows the mouse.
  Point<float> eye, centre;
  m_view.model2dev(&m_view.m_eye, &eye);
  m_view.model2dev(&m_view.m_center, &centre);
  for (Point<float>* d : {&eye, &centre}) {
    d->x -= static_cast<float>(dx);
    d->y += static_cast<float>(dy);
  }
  Point<float> newEye = m_view.m_eye, newCentre = m_view.m_center;
  m_view.dev2model(&eye, &newEye);
  m_view.dev2model(&centre, &newCentre);
  m_view.m_eye = newEye;
  m_view.m_center = newCentre;
  // The redraw lays the grid over the area now shown.
  m_view.RefreshScene();
}

void SectionViewInput::endPan(bool releaseCapture) {
  m_panning = false;
  if (releaseCapture) m_host.releaseMouse();
  m_view.RefreshScene();
}

// ---- keyboard ----

bool SectionViewInput::keyDown(const ViewKey& key) {
  const KeyBinding* binding = keyBinding(key);
  if (binding == nullptr) return false;
  if (binding->command == nullptr && binding->work == ViewKeyWork::Escape) {
    escape();
    return true;
  }
  if (m_panning || m_view.mouseLoopActive()) return true;
  runKey(*binding);
  try {
    m_view.RefreshScene();
  } catch (const CException&) {
    // A failed repaint leaves the previous picture; the next one tries again.
  }
  return true;
}

void SectionViewInput::runKey(const KeyBinding& binding) {
  if (binding.command != nullptr) {
    m_view.RunCommand(binding.command->id);
    return;
  }
  switch (binding.work) {
    case ViewKeyWork::Pan: {
      Point<float> delta(static_cast<float>(binding.x), static_cast<float>(binding.y), 0.0f);
      m_view.pan(&delta, 1);
      break;
    }
    case ViewKeyWork::Zoom: m_view.zoomStep(binding.x); break;
    case ViewKeyWork::SelectAll: selectAllJournalled(); break;
    case ViewKeyWork::Escape: escape(); break;
  }
}

void SectionViewInput::escape() {
  if (loopEvent(ViewMouseEvent::Escape)) return;
  if (m_panning) {
    endPan(true);
    return;
  }
  clearPicksJournalled();
  m_view.errCheck();
}

// ---- timers and menu ----

void SectionViewInput::timer(int id) {
  if (id != kPickHoldTimer) return;
  m_view.setPickHeld(false);
  m_host.killTimer(kPickHoldTimer);
}

void SectionViewInput::contextMenu(CPoint clientPoint, bool fromKeyboard) {
  if (m_panning || m_view.mouseLoopActive()) return;
  if (fromKeyboard) {
    const CRect client = m_host.clientRect();
    clientPoint = CPoint(client.left + kKeyboardMenuInset, client.top + kKeyboardMenuInset);
  }
  // The menu stands where the tooltip was: the tooltip goes first.
  m_view.hideTooltip();
  m_host.popupMenu(m_view.contextMenu(), clientPoint);
}

// ---- touch gestures ----

void SectionViewInput::panGesture(CPoint from, CPoint to) {
  // The toolkit reports a drag of the mouse as a pan gesture too: a drag
  // with the left button is a pick, a zoom box or a weld box, and the
  // picture must stay under the box; the middle button's pan mode moves
  // the picture itself.
  if (m_leftHeld || m_panning || m_view.mouseLoopActive()) return;
  Point<float> delta(static_cast<float>(to.x - from.x), static_cast<float>(-(to.y - from.y)), 0.0f);
  if (delta.x == 0.0f && delta.y == 0.0f) return;
  m_view.pan(&delta, 1);
  m_view.RefreshScene();
}

void SectionViewInput::zoomGesture(CPoint centre, double factor, bool begin) {
  if (begin) {
    m_zoomCentre = centre;
    m_zoomCentring = true;
    return;
  }
  // A factor of 1 is no pinch at all (the toolkit reports one for a press
  // that is no zoom): nothing moves.
  if (factor == 0.0 || factor == 1.0) return;
  if (m_zoomCentring) {
    // The camera centres on the gesture's point once the pinch begins.
    m_zoomCentring = false;
    if (!m_view.makeCurrent()) return;
    m_view.projection();
    m_view.cameraPosition();
    Point<float> pixel(static_cast<float>(m_zoomCentre.x), static_cast<float>(m_zoomCentre.y), 0.0f);
    Point<float> at = m_view.m_center;
    m_view.pix2model(&pixel, &at);
    m_view.m_eye.x = m_view.m_center.x = at.x;
    m_view.m_eye.y = m_view.m_center.y = at.y;
  }
  m_view.zoomStep(factor < 1.0 ? ZoomOut : ZoomIn);
  m_view.RefreshScene();
}

void SectionViewInput::rotateGesture(CPoint /*centre*/, bool begin) {
  if (begin) m_view.RunCommand(C::RotateAll);
}

void SectionViewInput::twoFingerTap(CPoint /*centre*/) {
  selectAllJournalled();
  m_view.RefreshScene();
}

void SectionViewInput::pressAndTap(CPoint /*p*/) { clearPicksJournalled(); }

// ---- journalled pick changes ----

void SectionViewInput::clearPicksJournalled() {
  m_view.journal(L"xscn.ClearPicks");
  m_view.ClearPicks();
}

void SectionViewInput::selectAllJournalled() {
  const std::vector<CString> before = pickedShapeNames();
  m_view.selectAllShapes();
  for (const CString& name : pickedShapeNames())
    if (std::find(before.begin(), before.end(), name) == before.end()) journalSelection(m_view, name);
}

std::vector<CString> SectionViewInput::pickedShapeNames() const { return m_view.pickedShapeNames(); }
