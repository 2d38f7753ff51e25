// The ribbon table against the section view's command table: every command
// that has a place on the ribbon is there once, on its page and panel,
// with its label as the command table writes it; the lists and the pages
// of the application menu and the settings; the frame's shortcut keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lorimant/app/FrameAccelerators.h"
#include "lorimant/app/RibbonTable.h"
#include "lorimant/resources/LorimantImages.h"

namespace {

// One expected ribbon row: the command id, then the page, panel and label as narrow text, compared
// after the ribbon's wide strings are converted by narrow.
struct Placement {
  int id;
  // Page name as the ribbon groups it; the File and Settings rows name their page here and leave
  // the panel null.
  const char* page;
  // Null for every row of kMenuAndSettings; the first test compares the panel only for
  // kCommandTable rows, so those nulls are never read.
  const char* panel;
  const char* label;
};

// Copied from the command table of the section view (category > panel and
// label of every ribbon command; a row without a place takes the place of
// the row above it).
const Placement kCommandTable[] = {
    {57643, "Construction", "Edit", "Undo"},
    {57644, "Construction", "Edit", "Redo"},
    {32869, "Construction", "Edit", "Delete"},
    {33209, "Construction", "Edit", "Change Sign"},
    {32986, "Construction", "View", "Full"},
    {33174, "Construction", "View", "Rubber Zoom"},
    {33238, "Construction", "View", "IDs"},
    {32834, "Construction", "View", "Position Pts"},
    {40030, "Construction", "View", "Show Materials"},
    {40093, "Construction", "View", "Grid"},
    {40108, "Construction", "View", "Background Color"},
    {33159, "Construction", "Shapes", "Rectangle"},
    {33287, "Construction", "Shapes", "Trapezoid"},
    {32876, "Construction", "Shapes", "Disk"},
    {33288, "Construction", "Shapes", "Triangle"},
    {33202, "Construction", "Shapes", "Sector"},
    {33213, "Construction", "Shapes", "Fillet"},
    {33224, "Construction", "Shapes", "Sector Chord"},
    {32775, "Construction", "Shapes", "Annulus"},
    {33221, "Construction", "Shapes", "Polygon"},
    {32825, "Construction", "Shapes", "Extruded Tee"},
    {32824, "Construction", "Shapes", "Formed L"},
    {32828, "Construction", "Shapes", "Extruded L"},
    {40015, "Construction", "Shapes", "IBeam"},
    {40016, "Construction", "Shapes", "Extruded C"},
    {40017, "Construction", "Shapes", "Extruded Z"},
    {40018, "Construction", "Shapes", "Formed Z"},
    {40019, "Construction", "Shapes", "Formed C"},
    {40020, "Construction", "Shapes", "Extruded J"},
    {33141, "Construction", "Point Operations", "Dist Between 2 Pts"},
    {33144, "Construction", "Point Operations", "Deltas Between 2 Pts"},
    {33137, "Construction", "Point Operations", "Add Pts Between"},
    {33150, "Construction", "Point Operations", "Pts at Intersections"},
    {33135, "Construction", "Point Operations", "Angle 2 Pts"},
    {40005, "Construction", "Point Operations", "Angle 3 Pts"},
    {40006, "Construction", "Point Operations", "Pt At Distance"},
    {40105, "Construction", "Point Operations", "Pts At Radius"},
    {40106, "Construction", "Point Operations", "Keyin Location"},
    {33148, "Construction", "Point Operations", "Relative Point"},
    {40107, "Construction", "Point Operations", "Delete Pts"},
    {40021, "Construction", "Point Operations", "Calculator"},
    {33279, "Construction", "Transformations", "Translate All"},
    {33277, "Construction", "Transformations", "Translate Selected"},
    {33281, "Construction", "Transformations", "Translate and Duplicate Selected"},
    {33273, "Construction", "Transformations", "Rotate All"},
    {33272, "Construction", "Transformations", "Rotate Selected"},
    {33275, "Construction", "Transformations", "Rotate Duplicate Selected"},
    {33268, "Construction", "Transformations", "Horizontal Mirror"},
    {33269, "Construction", "Transformations", "Mirror Vertically"},
    {33266, "Construction", "Transformations", "Mirror  Duplicate Horizontally"},
    {33267, "Construction", "Transformations", "Mirror Duplicate Vertically"},
    {33293, "Construction", "Boolean Ops", "Union"},
    {32822, "Construction", "Boolean Ops", "Undo Union"},
    {40024, "Materials", "Database Connection", "Create New Database"},
    {40023, "Materials", "Database Connection", "Connect To Existing Database"},
    {40029, "Materials", "Database Connection", "Show Path To Database"},
    {40022, "Materials", "Materials", "Edit  Materials"},
    {33048, "Materials", "Apply Material", "Set Material All"},
    {33049, "Materials", "Apply Material", "Set Material For Selected"},
    {32884, "Computations", "View", "Display Precision"},
    {32903, "Computations", "Compute", "Section Properties"},
    {40007, "Computations", "Mesh Generation", "Mesh Selected"},
    {40008, "Computations", "Mesh Generation", "Delete All Meshes"},
    {40100, "Computations", "Mesh Generation", "Move Child Meshes To Root Section"},
    {33330, "Computations", "Mesh Generation", "Display Mesh"},
    {40034, "Computations", "Mesh Generation", "Display Element IDs"},
    {40031, "Computations", "Mesh Generation", "Display Node IDs"},
    {40052, "Computations", "Welding", "Create Weld"},
    {40053, "Computations", "Welding", "Delete Welds"},
    {40054, "Computations", "Welding", "Execute Welds"},
    {40083, "Computations", "Analysis", "Unrestrained Bending"},
    {40081, "Computations", "Analysis", "Restrained Bending"},
    {40082, "Computations", "Analysis", "Plastic Analysis"},
    {40109, "Computations", "Analysis", "Cozzone Method"},
    {40126, "Computations", "Analysis", "Unsymmetric Section"},
    {40113, "Computations", "Utilities", "Convert Forces or Moments"},
    {40115, "Computations", "Utilities", "Project Force or Moments"},
    {40118, "Computations", "Utilities", "Ramberg-Osgood Stress"},
};

// The application menu's commands (the page "File") and the frame's
// settings (the page "Settings"), with the labels they show.
const Placement kMenuAndSettings[] = {
    {57600, "File", nullptr, "New"},
    {57601, "File", nullptr, "Open"},
    {57603, "File", nullptr, "Save"},
    {57604, "File", nullptr, "Save As"},
    {57606, "File", nullptr, "Print Setup"},
    {57607, "File", nullptr, "Print"},
    {57609, "File", nullptr, "Print Preview"},
    {40098, "File", nullptr, "Export Section Properties as XML"},
    {40014, "File", nullptr, "Export Shapes as Polygon"},
    {40123, "File", nullptr, "Import IGES"},
    {40124, "File", nullptr, "Export IGES"},
    {57664, "File", nullptr, "About"},
    {57665, "File", nullptr, "Exit"},
    {33294, "Settings", nullptr, "Units"},
    {33312, "Settings", nullptr, "Toggle Caption Bar"},
    {33318, "Settings", nullptr, "Windows..."},
};

// Converts a wide ribbon string to UTF-8 through CString, so EXPECT_EQ compares a std::string with
// the expected const char* by content rather than by pointer.
std::string narrow(const wchar_t* text) { return CString(text).ToUtf8(); }

// Counts each id over the whole of RibbonElements before any lookup, so a command entered twice
// shows up as a count of 2 even though FindRibbonElement hands back a single element for it.
TEST(RibbonTable, EveryCommandOfTheViewSitsOnceAtItsPlaceWithItsLabel) {
  // operator[] on the map yields 0 for an id that was never counted, so a command missing from the
  // ribbon fails the count check with 0 instead of throwing.
  std::map<int, int> seen;
  for (const RibbonElement& e : RibbonElements()) ++seen[e.id];
  for (const Placement& p : kCommandTable) {
    SCOPED_TRACE(p.label);
    // Exactly once: 0 means the command is absent, 2 or more means it is duplicated.
    EXPECT_EQ(seen[p.id], 1);
    const RibbonElement* e = FindRibbonElement(p.id);
    // ASSERT rather than EXPECT, because the checks below dereference e and would crash on a
    // missing element.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(narrow(e->page), p.page);
    EXPECT_EQ(narrow(e->panel), p.panel);
    EXPECT_EQ(narrow(e->label), p.label);
  }
  // The menu and settings rows have no panel, so only the count, the page and the label are
  // compared.
  for (const Placement& p : kMenuAndSettings) {
    SCOPED_TRACE(p.label);
    EXPECT_EQ(seen[p.id], 1);
    const RibbonElement* e = FindRibbonElement(p.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(narrow(e->page), p.page);
    EXPECT_EQ(narrow(e->label), p.label);
  }
  // The Load Condition list and the Style menu are the only other elements.
  EXPECT_EQ(RibbonElements().size(), std::size(kCommandTable) + std::size(kMenuAndSettings) + 2);
  // 33331 is the one list element counted in the size check above: 78 command rows plus 16 menu
  // and settings rows plus 2 gives 96 elements in all.
  ASSERT_NE(FindRibbonElement(33331), nullptr);
  EXPECT_EQ(narrow(FindRibbonElement(33331)->page), "Computations");
  // Lookups of an unknown id, zero included, return null rather than some fallback element.
  EXPECT_EQ(FindRibbonElement(0), nullptr);
  EXPECT_EQ(FindRibbonElement(12345), nullptr);
}

// Element kinds, the items of a choice list, tooltips and the menus that buttons drop down.
TEST(RibbonTable, KindsListsAndHelpTexts) {
  // The check boxes of the command table are toggle buttons; nothing else is.
  const std::set<int> toggles = {33238, 32834, 40030, 33330, 40034, 40031, 33312};
  // Runs over every element and compares two booleans, so the check holds both ways: each id in
  // the set must be a Toggle, and no element outside the set may be one. The streamed label names
  // the element that fails.
  for (const RibbonElement& e : RibbonElements())
    EXPECT_EQ(e.kind == RibbonKind::Toggle, toggles.count(e.id) == 1) << narrow(e.label);

  // The Grid command is a choice and not a button, even though it appears in the command table
  // beside plain buttons.
  EXPECT_EQ(FindRibbonElement(40093)->kind, RibbonKind::Choice);
  EXPECT_EQ(FindRibbonElement(33331)->kind, RibbonKind::Choice);
  // The items come back in table order, and the comparisons below are exact.
  const std::vector<CString> grid = RibbonChoiceItems(40093);
  ASSERT_EQ(grid.size(), 3u);
  EXPECT_EQ(grid[0], CString(L"Behind"));
  EXPECT_EQ(grid[1], CString(L"In Front"));
  // The leading space is part of the expected item, so the test fails if the text is trimmed.
  EXPECT_EQ(grid[2], CString(L" No Show"));
  // The list element has no fixed items in the table.
  EXPECT_TRUE(RibbonChoiceItems(33331).empty());

  // A help text, where one exists, is the tooltip instead of the label.
  EXPECT_EQ(RibbonTooltip(*FindRibbonElement(33294)), CString(L"Set the units system"));
  EXPECT_EQ(RibbonTooltip(*FindRibbonElement(33312)), CString(L"Show or hide the caption bar"));
  // Without a help text the label is the tooltip.
  EXPECT_EQ(RibbonTooltip(*FindRibbonElement(33159)), CString(L"Rectangle"));

  // Open drops down the recent files; the Style menu the looks.
  EXPECT_EQ(FindRibbonElement(57601)->menu, RibbonMenu::RecentFiles);
  // The first MenuButton in table order is taken to be the Style menu. The ASSERT below stops the
  // test before a dereference of end().
  const auto style = std::find_if(RibbonElements().begin(), RibbonElements().end(),
                                  [](const RibbonElement& e) { return e.kind == RibbonKind::MenuButton; });
  ASSERT_NE(style, RibbonElements().end());
  EXPECT_EQ(narrow(style->label), "Style");
  EXPECT_EQ(style->menu, RibbonMenu::Looks);
}

// The pages and panels must come in the order the ribbon shows them, not sorted.
TEST(RibbonTable, PagesAndPanelsInOrder) {
  std::vector<std::string> pages;
  for (const wchar_t* p : RibbonPages()) pages.push_back(narrow(p));
  EXPECT_EQ(pages, (std::vector<std::string>{"File", "Construction", "Materials", "Computations", "Settings"}));
  // Turns one page's panel names into std::string so that vector equality compares text in order.
  const auto panels = [](const wchar_t* page) {
    std::vector<std::string> names;
    for (const wchar_t* p : RibbonPanels(page)) names.push_back(narrow(p));
    return names;
  };
  EXPECT_EQ(panels(L"Construction"),
            (std::vector<std::string>{"Edit", "View", "Shapes", "Point Operations", "Transformations", "Boolean Ops"}));
  EXPECT_EQ(panels(L"Materials"), (std::vector<std::string>{"Database Connection", "Materials", "Apply Material"}));
  EXPECT_EQ(panels(L"Computations"),
            (std::vector<std::string>{"View", "Compute", "Mesh Generation", "Welding", "Analysis", "Utilities"}));
  // A page that is not on the ribbon gives an empty panel list, not an error.
  EXPECT_TRUE(panels(L"Nothing").empty());
}

// Every element's image name must resolve through HasRibbonImage; an unknown name and a null
// pointer both report false.
TEST(RibbonTable, EveryElementNamesAPictureOfOurs) {
  // The streamed image name identifies which element names a missing picture.
  for (const RibbonElement& e : RibbonElements()) EXPECT_TRUE(HasRibbonImage(e.image)) << e.image;
  EXPECT_FALSE(HasRibbonImage("no such picture"));
  EXPECT_FALSE(HasRibbonImage(nullptr));
}

}  // namespace

// The frame's shortcuts: the keys a user of a document program expects,
// each with its command; modifiers must match exactly.
TEST(FrameAccelerators, EachKeyItsCommand) {
  // One case: a key code, the three modifier flags and the expected command, where 0 means nothing
  // is bound.
  const struct {
    int key;
    bool ctrl, shift, alt;
    int command;
  } cases[] = {
      {'N', true, false, false, 57600},
      {'O', true, false, false, 57601},
      {'S', true, false, false, 57603},
      {'S', true, true, false, 57604},
      {'P', true, false, false, 57607},
      {'Z', true, false, false, 57643},
      {kFrameKeyBack, false, false, true, 57643},
      {'Y', true, false, false, 57644},
      {kFrameKeyDelete, false, false, false, 32869},
      {'X', true, false, false, 32869},
      // no shortcut
      {'S', false, false, false, 0},
      {'Z', true, true, false, 0},
      {'Z', false, false, false, 0},
      {kFrameKeyDelete, true, false, false, 0},
      {kFrameKeyBack, false, false, false, 0},
      {kFrameKeyNone, true, false, false, 0},
  };
  // The modifiers must match exactly. For example, Ctrl+Z gives 57643 (Undo), while Ctrl+Shift+Z
  // and a bare Z both give 0. The streamed key and flags locate the failing case.
  for (const auto& c : cases)
    EXPECT_EQ(FrameAcceleratorCommand(c.key, c.ctrl, c.shift, c.alt), c.command)
        << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
  // No key is bound twice.
  std::set<std::tuple<int, bool, bool, bool>> keys;
  // Each binding's key and flags form a tuple. insert returns false in .second when the tuple is
  // already in the set, so any key bound twice fails here.
  for (const FrameAccelerator& a : FrameAccelerators())
    EXPECT_TRUE(keys.insert({a.key, a.ctrl, a.shift, a.alt}).second);
}
