// The services a group of the section view's commands is made with: the
// view's setting, its picks, its redraw, the picked items the commands act
// on, the mouse box, the dialogs the view keeps for its commands, its
// result dialogs and how it shows results. The command table makes them
// from the view's adapters; a group never sees the view itself, and holds
// only the services it calls.
#pragma once

class CThickSectionView;
class ViewBoxInput;
class ViewCommandDialogs;
class ViewContext;
class ViewPicks;
class ViewRedraw;
class ViewResultDisplay;
class ViewResults;
class ViewSelection;

struct CommandServices {
  ViewContext& context;
  ViewSelection& selection;
  ViewRedraw& redraw;
  ViewPicks& picks;
  ViewBoxInput& box;
  ViewCommandDialogs& dialogs;
  ViewResults& results;
  ViewResultDisplay& display;

  // The services of view, given through its adapters.
  static CommandServices of(CThickSectionView& view);
};
