// The command table walked whole: every command has a handler, a rule and
// a place; identifiers, names and keys are each one command's.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lorimant/view/CommandTable.h"

namespace {

namespace C = SectionCommand;

bool frameRule(CommandRule rule) { return rule == CommandRule::Always || rule == CommandRule::ActiveDocument; }
bool frameCheck(CommandCheck check) { return check == CommandCheck::None || check == CommandCheck::CaptionBar; }

// The identifiers the view binds without any ribbon, menu or accelerator
// entry: 32978, 32988, 33064, 33134, 33139, 33145, 33169, 33172, 33179,
// 33227, 33242, 33295, 33298, 40051 (40010 is the context menu's "Local
// Size Control", 33148 the ribbon's "Relative Point").
const std::set<UINT> kUnplaced = {32978, 32988, 33064, 33134, 33139, 33145, 33169,
                                  33172, 33179, 33227, 33242, 33295, 33298, 40051};
// Commands with a place or a rule but nothing that runs them: "Pts at
// Intersections" has no handler and shows disabled; moving shapes to the
// back, adding a point by its coordinates and marking the properties out
// of date are bound by rule only.
const std::set<UINT> kWithoutHandler = {C::PointsAtIntersections, C::MoveToBack, C::AddPoint,
                                        C::PropertiesOutOfDate};

TEST(CommandTable, EveryEntryHasAHandlerARuleAndAPlace) {
  for (const CommandEntry& e : CommandTable::entries()) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.name, nullptr);
    // A handler: the view's or the frame's, never both; none only where the command has none.
    EXPECT_FALSE(e.view != nullptr && e.frame != nullptr);
    EXPECT_EQ(e.view == nullptr && e.frame == nullptr, kWithoutHandler.count(e.id) == 1);
    EXPECT_TRUE(e.needs == nullptr || e.view != nullptr);
    // "Pts at Intersections" alone is never enabled.
    EXPECT_EQ(e.rule == CommandRule::Never, e.id == C::PointsAtIntersections);
    // A rule its runner can read: the frame's rules for the frame's commands.
    if (e.frame != nullptr) {
      EXPECT_TRUE(frameRule(e.rule));
      EXPECT_TRUE(frameCheck(e.check));
    } else {
      EXPECT_NE(e.rule, CommandRule::ActiveDocument);
      EXPECT_NE(e.check, CommandCheck::CaptionBar);
    }
    // A place: the ribbon (page, panel, label, picture), the context menu
    // (its label), the caption bar, or explicitly none.
    const bool onRibbon = e.page != nullptr;
    if (onRibbon) {
      EXPECT_NE(e.panel, nullptr);
      EXPECT_NE(e.ribbonLabel, nullptr);
      EXPECT_NE(e.image, nullptr);
    }
    if (e.menuOrder > 0) {
      EXPECT_NE(e.menuLabel, nullptr);
    }
    EXPECT_TRUE(onRibbon || e.menuOrder > 0 || e.captionBar || e.unplaced);
    EXPECT_EQ(e.unplaced, kUnplaced.count(e.id) == 1);
    if (e.unplaced) {
      EXPECT_FALSE(onRibbon || e.menuOrder > 0 || e.captionBar);
      EXPECT_EQ(e.keys[0].code, kCommandKeyNone);
    }
    // A check box on the ribbon shows a check mark, and only a check box does
    // (the grid and unlabelled toggles have no place).
    if (onRibbon) {
      EXPECT_EQ(e.kind == RibbonKind::Toggle, e.check != CommandCheck::None);
    }
  }
}

TEST(CommandTable, IdentifiersNamesAndKeysAreEachOneCommands) {
  std::set<UINT> ids;
  std::set<std::string> names;
  std::set<std::tuple<int, bool, bool, bool>> keys;
  for (const CommandEntry& e : CommandTable::entries()) {
    SCOPED_TRACE(e.name);
    EXPECT_NE(e.id, 0u);
    EXPECT_TRUE(ids.insert(e.id).second);
    EXPECT_TRUE(names.insert(e.name).second);
    for (const CommandKey& k : e.keys)
      if (k.code != kCommandKeyNone) {
        EXPECT_TRUE(keys.insert({k.code, k.ctrl, k.shift, k.alt}).second);
      }
    EXPECT_EQ(CommandTable::find(e.id), &e);
  }
  EXPECT_EQ(CommandTable::find(0), nullptr);
  EXPECT_EQ(CommandTable::find(12345), nullptr);
  // 57600, 57607 and 57609 are the frame's New and the view's Print and Print Preview, once each.
  ASSERT_NE(CommandTable::find(kCommandFileNew), nullptr);
  EXPECT_NE(CommandTable::find(kCommandFileNew)->frame, nullptr);
  EXPECT_NE(CommandTable::find(kCommandPrint)->view, nullptr);
  EXPECT_NE(CommandTable::find(kCommandPrintPreview)->view, nullptr);
}

TEST(CommandTable, KeysFindTheirCommandsWithExactModifiers) {
  const struct {
    CommandKey key;
    UINT command;  // 0: none
  } cases[] = {
      {{kCommandKeyDelete}, C::Delete},
      {{'X', true}, C::Delete},
      {{'Z', true}, C::Undo},
      {{kCommandKeyBack, false, false, true}, C::Undo},
      {{'Y', true}, C::Redo},
      {{'S', true, true}, kCommandFileSaveAs},
      {{'S', true}, kCommandFileSave},
      {{'P', true}, kCommandPrint},
      {{kCommandKeyBack}, 0},
      {{kCommandKeyDelete, true}, 0},
      {{'X'}, 0},
      // Ctrl+A selects every shape: the view's own key, no command's.
      {{'A', true}, 0},
      {{kCommandKeyNone, true}, 0},
  };
  for (const auto& c : cases) {
    const CommandEntry* e = CommandTable::findKey(c.key);
    EXPECT_EQ(e != nullptr ? e->id : 0u, c.command) << c.key.code << " ctrl " << c.key.ctrl;
  }
}

// The context menu "Section Operations" in its order, with its labels
// where they differ from the ribbon's.
TEST(CommandTable, ContextMenuInOrderWithItsOwnLabels) {
  const std::vector<const CommandEntry*> menu = CommandTable::contextMenu();
  ASSERT_EQ(menu.size(), 15u);
  for (size_t i = 0; i < menu.size(); ++i) EXPECT_EQ(menu[i]->menuOrder, static_cast<int>(i) + 1);
  EXPECT_EQ(menu.front()->id, C::Edit);
  EXPECT_EQ(menu.back()->id, C::RotateAboutVertex);
  const CommandEntry* rubber = CommandTable::find(C::RubberZoom);
  EXPECT_EQ(std::wstring(rubber->ribbonLabel), L"Rubber Zoom");
  EXPECT_EQ(std::wstring(rubber->menuLabel), L"Rubber Box Zoom");
  const CommandEntry* full = CommandTable::find(C::FullView);
  EXPECT_EQ(std::wstring(full->ribbonLabel), L"Full");
  EXPECT_EQ(std::wstring(full->menuLabel), L"Full View");
  EXPECT_EQ(std::wstring(CommandTable::find(C::Delete)->menuLabel), L"Delete ");
}

TEST(CommandTable, FrameRules) {
  const CommandEntry& save = *CommandTable::find(kCommandFileSave);
  const CommandEntry& caption = *CommandTable::find(kCommandToggleCaptionBar);
  const CommandEntry& units = *CommandTable::find(kCommandUnits);
  EXPECT_EQ(CommandTable::frameUpdate(save, {false, true}), (CommandUpdate{false, -1}));
  EXPECT_EQ(CommandTable::frameUpdate(save, {true, false}), (CommandUpdate{true, -1}));
  EXPECT_EQ(CommandTable::frameUpdate(caption, {false, true}), (CommandUpdate{true, 1}));
  EXPECT_EQ(CommandTable::frameUpdate(caption, {false, false}), (CommandUpdate{true, 0}));
  EXPECT_EQ(CommandTable::frameUpdate(units, {}), (CommandUpdate{true, -1}));
}

}  // namespace
