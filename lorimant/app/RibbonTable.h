// The ribbon of the main frame: every element with its page, panel, command
// id, label, help text, kind and image, read from the command table (where
// each command's place on the ribbon is written), with the Style menu that
// is no command. The wx ribbon is built from it (MainRibbon); it needs no
// window.
#pragma once

#include <span>
#include <vector>

#include "lorimant/view/CommandTable.h"
#include "platform/core/CString.h"

struct RibbonElement {
  const wchar_t* page;
  const wchar_t* panel;
  int id;  // the command; 0 for a menu button, whose items carry the commands
  const wchar_t* label;
  const wchar_t* help;  // the tooltip; null: the label
  RibbonKind kind;
  const char* image;  // the name of the element's picture (lorimant/resources)
  RibbonMenu menu = RibbonMenu::None;
};

// The pages in order: "File", "Construction", "Materials", "Computations", "Settings".
std::span<const wchar_t* const> RibbonPages();
// The panels of page in order (none for an unknown page).
std::vector<const wchar_t*> RibbonPanels(const CString& page);
// Every element, page by page and panel by panel in ribbon order.
std::span<const RibbonElement> RibbonElements();
// The element of command id; null when no element sends it.
const RibbonElement* FindRibbonElement(int id);
// The fixed items of a drop-down list (the Grid list: "Behind", "In
// Front", " No Show"); empty for a list filled while the program runs
// (Load Condition) or an id that is no list.
std::vector<CString> RibbonChoiceItems(int id);
// The tooltip of an element: its help text, else its label.
CString RibbonTooltip(const RibbonElement& element);
