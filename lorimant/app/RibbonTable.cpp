// The ribbon of the main frame, read from the command table.
#include "lorimant/app/RibbonTable.h"

#include <algorithm>
#include <iterator>

namespace {

// This order is the order RibbonPages returns and MainRibbon builds its pages in.
constexpr const wchar_t* kPages[] = {L"File", L"Construction", L"Materials", L"Computations", L"Settings"};

// The Style menu: the looks are no command of the table; it sits after the
// Units command, in a panel of its own.
constexpr RibbonElement kStyle = {
    L"Settings", L"Look",          0, L"Style", L"Choose the look of the program", RibbonKind::MenuButton,
    "style",     RibbonMenu::Looks};

// The list is built once. Each table entry with a page becomes one element, in the table's order,
// and entries without a page are skipped. kStyle is inserted right after the Units command, so the
// Style menu appears only if that command is on the ribbon.
const std::vector<RibbonElement>& elements() {
  static const std::vector<RibbonElement> all = [] {
    std::vector<RibbonElement> v;
    for (const CommandEntry& e : CommandTable::entries()) {
      if (e.page == nullptr) continue;
      v.push_back(RibbonElement{e.page, e.panel, static_cast<int>(e.id), e.ribbonLabel, e.tooltip, e.kind, e.image,
                                e.dropDown});
      if (e.id == static_cast<UINT>(kCommandUnits)) v.push_back(kStyle);
    }
    return v;
  }();
  return all;
}

}  // namespace

std::span<const wchar_t* const> RibbonPages() { return kPages; }

// Panels are listed in the order of the first element that names them. Names are compared as
// CString text, not as pointers, so repeated names collapse. For example, elements in panels A, B,
// A give {A, B}.
std::vector<const wchar_t*> RibbonPanels(const CString& page) {
  std::vector<const wchar_t*> panels;
  for (const RibbonElement& e : elements())
    if (page == e.page &&
        std::none_of(panels.begin(), panels.end(), [&](const wchar_t* p) { return CString(p) == e.panel; }))
      panels.push_back(e.panel);
  return panels;
}

std::span<const RibbonElement> RibbonElements() { return elements(); }

const RibbonElement* FindRibbonElement(int id) {
  // Id 0 is refused because menu buttons such as Style carry 0, so it names no single element.
  if (id == 0) return nullptr;
  const auto& all = elements();
  const auto it = std::find_if(all.begin(), all.end(), [id](const RibbonElement& e) { return e.id == id; });
  return it == all.end() ? nullptr : &*it;
}

std::vector<CString> RibbonChoiceItems(int id) {
  // Only the Grid list has fixed items. Every other id, including Load Condition, gets an empty
  // list.
  if (id == static_cast<int>(SectionCommand::GridPosition)) return {L"Behind", L"In Front", L" No Show"};
  return {};
}

CString RibbonTooltip(const RibbonElement& element) {
  return CString(element.help != nullptr ? element.help : element.label);
}
