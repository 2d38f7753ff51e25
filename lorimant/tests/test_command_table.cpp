// The command table walked whole: every command has a handler, a rule and
// a place; identifiers, names and keys are each one command's.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/views/COpenGLView.h"
#include "lorimant/app/FrameAccelerators.h"
#include "lorimant/view/CommandTable.h"
#include "lorimant/view/SectionViewCommands.h"
#include "lorimant/view/SectionViewInput.h"

namespace {

namespace C = SectionCommand;

bool frameRule(const CommandCondition& rule) {
  return rule == CommandRule::Always || rule == CommandRule::ActiveDocument;
}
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
const std::set<UINT> kWithoutHandler = {C::PointsAtIntersections, C::MoveToBack, C::AddPoint, C::PropertiesOutOfDate};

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

// The named rules combine: && and || and ! answer as their parts do, a
// rule that reads the view's state is false where only the frame's is known
// (under a ! too) and the other way round, and a combination reads what its
// parts read.
TEST(CommandTable, RulesCombineAsTheirParts) {
  namespace R = CommandRule;
  SectionViewState view;
  view.canUndo = true;
  view.pickedPoints = 2;
  const FrameCommandState frame{true, false};
  const CommandContext inView{&view, nullptr};
  const CommandContext inFrame{nullptr, &frame};
  const struct {
    const char* what;
    CommandCondition rule;
    bool inView, inFrame;
    unsigned reads;
  } cases[] = {
      {"always", R::Always, true, true, CommandCondition::kReadsNothing},
      {"never", R::Never, false, false, CommandCondition::kReadsNothing},
      {"a view rule", R::CanUndo, true, false, CommandCondition::kReadsView},
      {"a frame rule", R::ActiveDocument, false, true, CommandCondition::kReadsFrame},
      {"not", !R::CanUndo, false, false, CommandCondition::kReadsView},
      {"and, both", R::CanUndo && R::PointsPicked(2), true, false, CommandCondition::kReadsView},
      {"and, one", R::CanUndo && R::PointsPicked(3), false, false, CommandCondition::kReadsView},
      {"or, one", R::CanRedo || R::PointsPicked(2), true, false, CommandCondition::kReadsView},
      {"or, none", R::CanRedo || R::HasPicks, false, false, CommandCondition::kReadsView},
      {"view or frame", R::CanRedo || R::ActiveDocument, false, false,
       CommandCondition::kReadsView | CommandCondition::kReadsFrame},
      {"not of and", !(R::CanUndo && R::CanRedo), true, false, CommandCondition::kReadsView},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.rule(inView), c.inView);
    EXPECT_EQ(c.rule(inFrame), c.inFrame);
    EXPECT_EQ(c.rule.reads(), c.reads);
  }
  // A rule is known by its name: the same combination is the same rule.
  EXPECT_EQ(R::CanUndo && R::HasPicks, R::CanUndo && R::HasPicks);
  EXPECT_NE(R::CanUndo && R::HasPicks, R::HasPicks && R::CanUndo);
  EXPECT_NE(R::PointsPicked(1), R::PointsPicked(2));
  // Each command's rule reads only the state of whoever runs it.
  for (const CommandEntry& e : CommandTable::entries()) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.rule.reads() & (e.frame != nullptr ? CommandCondition::kReadsView : CommandCondition::kReadsFrame), 0u);
  }
}

// One key map: every key of the program is bound once, and the frame, the
// view's input handler and the command table read the same meaning of it.
// The view's own keys are no shortcut of the frame, the frame's own
// commands' keys are not taken by the view.
TEST(CommandTable, NoKeyMeansTwoThings) {
  std::set<std::tuple<int, bool, bool, bool>> keys;
  size_t frameKeys = 0;
  for (const KeyBinding& b : CommandTable::keyMap()) {
    SCOPED_TRACE(b.key.code);
    EXPECT_TRUE(keys.insert({b.key.code, b.key.ctrl, b.key.shift, b.key.alt}).second);
    EXPECT_EQ(CommandTable::findBinding(b.key), &b);
    const int command = b.command != nullptr ? static_cast<int>(b.command->id) : 0;
    EXPECT_EQ(FrameAcceleratorCommand(b.key.code, b.key.ctrl, b.key.shift, b.key.alt), command);
    EXPECT_EQ(CommandTable::findKey(b.key), b.command);
    const bool viewTakesIt = b.command == nullptr || b.command->viewCommand();
    EXPECT_EQ(SectionViewInput::keyBinding(b.key), viewTakesIt ? &b : nullptr);
    if (b.command != nullptr) ++frameKeys;
  }
  EXPECT_EQ(FrameAccelerators().size(), frameKeys);
  for (const FrameAccelerator& a : FrameAccelerators()) {
    const KeyBinding* b = CommandTable::findBinding(CommandKey{a.key, a.ctrl, a.shift, a.alt});
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->command, nullptr);
    EXPECT_EQ(static_cast<int>(b->command->id), a.command);
  }
  // The view's own keys, as a user presses them.
  const struct {
    CommandKey key;
    ViewKeyWork work;
    int x, y;
  } own[] = {
      {{kCommandKeyEscape}, ViewKeyWork::Escape, 0, 0},
      {{kCommandKeyLeft}, ViewKeyWork::Pan, -10, 0},
      {{kCommandKeyUp}, ViewKeyWork::Pan, 0, 10},
      {{kCommandKeyRight}, ViewKeyWork::Pan, 10, 0},
      {{kCommandKeyDown}, ViewKeyWork::Pan, 0, -10},
      {{kCommandKeyLeft, false, true}, ViewKeyWork::Zoom, ZoomIn, 0},
      {{kCommandKeyUp, false, true}, ViewKeyWork::Zoom, ZoomIn, 0},
      {{kCommandKeyRight, false, true}, ViewKeyWork::Zoom, ZoomOut, 0},
      {{kCommandKeyDown, false, true}, ViewKeyWork::Zoom, ZoomOut, 0},
      {{'A', true}, ViewKeyWork::SelectAll, 0, 0},
  };
  for (const auto& c : own) {
    const KeyBinding* b = CommandTable::findBinding(c.key);
    ASSERT_NE(b, nullptr) << c.key.code;
    EXPECT_EQ(b->command, nullptr);
    EXPECT_EQ(b->work, c.work);
    EXPECT_EQ(b->x, c.x);
    EXPECT_EQ(b->y, c.y);
  }
  // The frame's own commands' keys are not the view's: Ctrl+S goes to the frame.
  EXPECT_EQ(SectionViewInput::keyBinding(ViewKey{'S', true}), nullptr);
  EXPECT_NE(SectionViewInput::keyBinding(ViewKey{'Z', true}), nullptr);
}

}  // namespace
