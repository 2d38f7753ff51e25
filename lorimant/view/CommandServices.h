// The services a group of the section view's commands is made with: the
// view's setting, its picks, its redraw, the picked items the commands act
// on, the mouse box and the dialogs the view keeps for its commands. The
// command table makes them from the view's adapters; a group never sees
// the view itself, and holds only the services it calls.
#pragma once

class CThickSectionView;
class ViewBoxInput;
class ViewCommandDialogs;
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
  ViewCommandDialogs& dialogs;

  // The services of view, given through its adapters.
  static CommandServices of(CThickSectionView& view);
};
