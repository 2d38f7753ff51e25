// The section view as its window drives it: the window attaches itself and
// gives the view its dialogs and its size, has it draw on a paint and shows
// the picture it drew; the view's input takes the window's events. The
// window's commands go through ViewCommands.
#pragma once

#include <memory>

class COffscreenContext;
class SectionDialogFactory;
class SectionViewHost;
class SectionViewInput;

class ViewWindow {
 public:
  virtual ~ViewWindow() = default;
  // Shows the view through window (null: back to the view's own windowless
  // host, or none).
  virtual void attachWindow(SectionViewHost* window) = 0;
  // The host as a section view's window, or null.
  virtual SectionViewHost* sectionHost() const = 0;
  // The factory of the view's dialogs (null: none).
  virtual void setDialogFactory(const SectionDialogFactory* factory) = 0;
  // The window's client area is now width x height pixels.
  virtual void resizeTo(int width, int height) = 0;
  // The window paints: the picture drawn when out of date, then presented.
  virtual void OnPaint() = 0;
  // The picture as last drawn, or null before the first.
  virtual const COffscreenContext* picture() const = 0;
  // Hides a shown tooltip and redraws.
  virtual void hideTooltip() = 0;
  // The view's input for the events of window.
  virtual std::unique_ptr<SectionViewInput> makeInput(SectionViewHost& window) = 0;
  // The view activated (true) or deactivated as its document's frame is.
  virtual void activate(bool active) = 0;
  // Prints with the print settings as they stand, with no dialog; false
  // when printing failed.
  virtual bool printDirect() = 0;
};
