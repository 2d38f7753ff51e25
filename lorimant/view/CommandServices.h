// The services a group of the section view's commands is made with: the
// view's setting, its picks, its redraw and the picked items the commands
// act on. The command table makes them from the view's adapters; a group
// never sees the view itself.
#pragma once

class CThickSectionView;
class ViewContext;
class ViewPicks;
class ViewRedraw;
class ViewSelection;

struct CommandServices {
  ViewContext& context;
  ViewSelection& selection;
  ViewRedraw& redraw;
  ViewPicks& picks;

  // The services of view, given through its adapters.
  static CommandServices of(CThickSectionView& view);
};
