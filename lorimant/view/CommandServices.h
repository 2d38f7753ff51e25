// The services a group of the section view's commands is made with: the
// view's setting, its picks, its redraw, the picked items the commands act
// on and the mouse box. The command table makes them from the view's
// adapters; a group never sees the view itself, and holds only the
// services it calls.
#pragma once

class CThickSectionView;
class ViewBoxInput;
class ViewContext;
class ViewPicks;
class ViewRedraw;
class ViewSelection;

struct CommandServices {
  ViewContext& context;
  ViewSelection& selection;
  ViewRedraw& redraw;
  ViewPicks& picks;
  ViewBoxInput& box;

  // The services of view, given through its adapters.
  static CommandServices of(CThickSectionView& view);
};
