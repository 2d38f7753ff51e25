// The section view's mouse, keyboard, timer and touch input: the window
// hands its events in, this turns them into picks, pans, zoom steps,
// tooltips, the context menu and commands of the view. It runs with no
// window: the window's part is only to translate its events.
//
// While a rubber-band loop of the view runs, mouse events and Esc go to the
// loop first. The middle-button pan is a mode of its own: it holds the
// mouse from the middle press until the middle or right button is
// released, Esc is pressed or the capture is lost.
#pragma once

#include <vector>

#include "lorimant/view/CommandTable.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CThickSectionView;
class SectionViewHost;
enum class ViewMouseEvent;

// Key codes of the view's keyboard: those of the command table's key map;
// a letter is its upper-case character.
namespace ViewKeyCode {
constexpr int Back = kCommandKeyBack;
constexpr int Escape = kCommandKeyEscape;
constexpr int Left = kCommandKeyLeft;
constexpr int Up = kCommandKeyUp;
constexpr int Right = kCommandKeyRight;
constexpr int Down = kCommandKeyDown;
constexpr int Delete = kCommandKeyDelete;
}  // namespace ViewKeyCode

// A key press with the modifiers held when it arrived.
using ViewKey = CommandKey;

// The view's timers and their times.
constexpr int kPickHoldTimer = 1;
constexpr int kPickHoldMilliseconds = 2000;
constexpr int kHoverMilliseconds = 500;

class SectionViewInput {
 public:
  SectionViewInput(CThickSectionView& view, SectionViewHost& host);

  // ---- mouse, client pixels with y downwards ----
  // A left press: only a running rubber-band loop takes it. It begins a
  // new click: the release of an earlier double click is no longer awaited.
  void leftDown(CPoint p);
  // A left release picks at p (nothing while the double-click hold lasts,
  // for the release that ends a double click however late it comes, during
  // a pan or without a model): construction points only while the
  // translate, rotate or mirror dialog is open, else points and shapes. A
  // click that turns the picks off journals "xscn.ClearPicks".
  void leftUp(CPoint p);
  // A double click (nothing with the station display on): holds the picks
  // for 2000 ms (timer 1), keeps only the last pick, redraws and opens the
  // picked shape for editing. Dropping earlier picks journals
  // "xscn.ClearPicks" and the kept shape's "xscn.SelectShape".
  void leftDoubleClick(CPoint p);
  // A right press at p: the shape or construction point under it is
  // picked, as a click picks it, unless it is picked already (a right
  // click never turns picks off), so that the context menu that follows
  // acts on it. Nothing else changes: no zoom, no pan.
  void rightDown(CPoint p);
  // Starts the pan mode at p.
  void middleDown(CPoint p);
  // Ends the pan mode.
  void middleUp(CPoint p);
  void rightUp(CPoint p);
  // In the pan mode the picture follows the mouse; otherwise the hover wait
  // restarts and a shown tooltip goes.
  void mouseMove(CPoint p);
  // The pointer left the view: a shown tooltip goes.
  void mouseLeft();
  // The window lost the mouse: a rubber-band loop is cancelled, a pan ends.
  void captureLost();
  // A wheel turn at client pixel p: up (a positive delta) zooms in (step
  // 6), down zooms out (step 7), about the pointer: the model point under
  // it stays there. Redraws. Nothing for a delta of 0, in the pan mode or
  // while a rubber-band loop runs.
  void wheel(int delta, CPoint p);
  // The mouse rested at p: the tooltip of the construction point or shape
  // under it.
  void hover(CPoint p);

  // ---- keyboard ----
  // The keys of the command table's key map that the view takes: its own
  // (Esc, the arrows, Shift with the arrows, Ctrl+A) and its commands' keys
  // (Delete and Ctrl+X, Ctrl+Y, Ctrl+Z and Alt+Backspace). Commands run
  // through the view's update rules. False for a key the view does not use
  // (the window passes it on).
  bool keyDown(const ViewKey& key);
  // The binding of the key map that keyDown acts on for key; null for a key
  // the view does not use (the frame's commands' keys among them).
  static const KeyBinding* keyBinding(const ViewKey& key);

  // ---- timers and menu ----
  // Timer 1 ends the double-click hold.
  void timer(int id);
  // Shows the "Section Operations" menu at a client point; from the
  // keyboard, 5 pixels inside the client's top-left corner.
  void contextMenu(CPoint clientPoint, bool fromKeyboard);

  // ---- touch gestures ----
  // Pans by (to - from) with y reversed; nothing for no movement, nor
  // while the left button is held (the toolkit reads a drag of the mouse
  // as a pan gesture too), a rubber band or the pan mode has the mouse.
  void panGesture(CPoint from, CPoint to);
  // A pinch: at its first factor other than 1 the camera centres on the
  // gesture's centre (given at the begin); a factor below 1 is zoom step 7,
  // above 1 step 6. A factor of 1 changes nothing.
  void zoomGesture(CPoint centre, double factor, bool begin);
  // At the begin: Rotate All.
  void rotateGesture(CPoint centre, bool begin);
  // Picks every shape (journalled), redraws.
  void twoFingerTap(CPoint centre);
  // Journals "xscn.ClearPicks" and clears the picks.
  void pressAndTap(CPoint p);

  // True in the pan mode.
  bool panning() const { return m_panning; }

 private:
  void runKey(const KeyBinding& binding);
  void escape();
  // Gives event to the view's mouse loop (false when none runs); a loop it
  // ends leaves the whole scene to be drawn again.
  bool loopEvent(ViewMouseEvent event, CPoint p = {});
  void endPan(bool releaseCapture);
  void panTo(CPoint p);
  void zoomAndRegrid(int code);
  void regrid();
  void clearPicksJournalled();
  void selectAllJournalled();
  // The picked shapes' names, in pick order.
  std::vector<CString> pickedShapeNames() const;

  CThickSectionView& m_view;
  SectionViewHost& m_host;
  bool m_panning = false;
  // A double click was taken and its own release has not come yet: on a
  // slow machine the hold's timer can end before that release is handled,
  // and the release must not undo the pick the double click kept.
  bool m_doubleClickRelease = false;
  // Between a press of the left button and its release (or the loss of the
  // mouse): a pan gesture meanwhile is the toolkit's reading of the drag.
  bool m_leftHeld = false;
  CPoint m_panLast;
  bool m_zoomCentring = false;
  CPoint m_zoomCentre;
};
