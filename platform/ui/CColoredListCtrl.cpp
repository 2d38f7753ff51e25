/*
 * Paints alternating row bands itself by handling the erase-background event of the list's
 * internal rows window. It first fills that window with the odd-row colour, then draws one band
 * per row height from just above the top visible row down to the bottom. m_subItems runs parallel
 * to the column positions and records each column's sub-item. KeepScrollBarsShown looks up GTK
 * functions by name at run time and does nothing if any of them is missing.
 */
#include "platform/ui/CColoredListCtrl.h"
#include "platform/ui/GtkToolkit.h"
#include "platform/ui/WxConvert.h"

#include <wx/dc.h>
#include <wx/dcclient.h>

#include <algorithm>
#include <memory>

namespace {

using wx_convert::toWx;

}  // namespace

CColoredListCtrl::CColoredListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style | wxLC_REPORT) {
  SetTextColour(*wxBLACK);
  // If the rows window cannot be found, no banding handler is bound and the rows keep the default
  // background.
  if (wxWindow* rows = rowsWindow()) rows->Bind(wxEVT_ERASE_BACKGROUND, &CColoredListCtrl::onEraseRows, this);
}

void CColoredListCtrl::KeepScrollBarsShown() {
  // The list's own widget is the scrolled window that holds its bars.
  using TypeOf = unsigned long (*)();
  using IsA = int (*)(void*, unsigned long);
  using SetOverlay = void (*)(void*, int);
  // The function lookups happen once, on the first call, and are kept in statics.
  static const auto scrolledType = GtkToolkitFunction<TypeOf>("gtk_scrolled_window_get_type");
  static const auto isA = GtkToolkitFunction<IsA>("g_type_check_instance_is_a");
  static const auto setOverlay = GtkToolkitFunction<SetOverlay>("gtk_scrolled_window_set_overlay_scrolling");
  void* widget = GetHandle();
  if (widget == nullptr || scrolledType == nullptr || isA == nullptr || setOverlay == nullptr) return;
  // Overlay scrolling is turned off only when the handle really is a GtkScrolledWindow.
  if (isA(widget, scrolledType()) != 0) setOverlay(widget, 0);
}

wxWindow* CColoredListCtrl::rowsWindow() const {
  // The generic list draws its rows in a child window of its own class,
  // which is not declared outside wx: it is known by its address.
  for (wxWindow* child : GetChildren())
    if (static_cast<const void*>(child) == static_cast<const void*>(m_mainWin)) return child;
  return nullptr;
}

void CColoredListCtrl::onEraseRows(wxEraseEvent& event) {
  wxWindow* rows = rowsWindow();
  std::unique_ptr<wxClientDC> own;
  wxDC* dc = event.GetDC();
  // An erase event may come without a DC. A client DC is then made here and freed when the handler
  // returns.
  if (dc == nullptr) {
    own = std::make_unique<wxClientDC>(rows);
    dc = own.get();
  }
  const wxSize client = rows->GetClientSize();
  dc->SetPen(*wxTRANSPARENT_PEN);
  dc->SetBrush(wxBrush(toWx(m_oddRowColor)));
  // Filling everything with the odd colour first leaves the area coloured when there are no rows
  // or the rectangle of the top row cannot be read.
  dc->DrawRectangle(0, 0, client.x, client.y);
  if (GetItemCount() == 0) return;
  // Bands as tall as a row from above the first visible row to the
  // bottom, coloured by the row index they stand for (also past the last row).
  long index = GetTopItem();
  wxRect top;
  if (index < 0 || !GetItemRect(index, top) || top.height <= 0) return;
  // The top row's rectangle is in the list's coordinates; going through screen coordinates
  // converts it to the rows window's coordinates.
  int y = rows->ScreenToClient(ClientToScreen(top.GetPosition())).y;
  // This steps back one row at a time until the band starts at or above 0. Example: top item 5 at
  // y=10 with height 20 becomes index 4 at y=-10. Painting then runs down to the bottom of the
  // window and beyond the last item.
  for (; y > 0 && index > 0; --index) y -= top.height;
  for (; y < client.y; ++index, y += top.height) {
    dc->SetBrush(wxBrush(toWx(index % 2 == 0 ? m_evenRowColor : m_oddRowColor)));
    dc->DrawRectangle(0, y, client.x, top.height);
  }
}

int CColoredListCtrl::AddColumn(const wchar_t* heading, int column, int subItem, int mask, int format) {
  const wxString text(heading != nullptr ? heading : L"");
  wxListItem info;
  long wxMask = wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH;
  if (mask & LVCF_FMT) {
    wxMask |= wxLIST_MASK_FORMAT;
    // LVCFMT values other than right and centre fall back to left alignment.
    info.SetAlign(format == LVCFMT_RIGHT ? wxLIST_FORMAT_RIGHT
                                         : (format == LVCFMT_CENTER ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT));
  }
  info.SetMask(wxMask);
  info.SetText(text);
  info.SetWidth(GetTextExtent(text).x + 15);
  const long index = InsertColumn(column, info);
  if (index < 0) return -1;
  // A column added without LVCF_SUBITEM records -1.
  const int own = (mask & LVCF_SUBITEM) ? (subItem == -1 ? column : subItem) : -1;
  // The insertion point is clamped to the vector's size, so an index past the end appends. This
  // keeps m_subItems in the same order as the columns.
  m_subItems.insert(m_subItems.begin() + std::min<std::size_t>(index, m_subItems.size()), own);
  return static_cast<int>(index);
}

int CColoredListCtrl::GetColumnSubItem(int column) const {
  return column >= 0 && column < static_cast<int>(m_subItems.size()) ? m_subItems[column] : -1;
}

int CColoredListCtrl::AddItem(int item, int subItem, const wchar_t* text, int image) {
  wxListItem info;
  info.SetId(item);
  info.SetColumn(subItem);
  info.SetText(text != nullptr ? text : L"");
  info.SetMask(wxLIST_MASK_TEXT | (image != -1 ? wxLIST_MASK_IMAGE : 0));
  if (image != -1) info.SetImage(image);
  // A negative row with sub-item 0 returns -1 without inserting anything.
  if (subItem == 0) return item < 0 ? -1 : static_cast<int>(InsertItem(info));
  // A cell outside the existing rows or columns returns 0 and changes nothing.
  if (item < 0 || item >= GetItemCount() || subItem < 0 || subItem >= GetColumnCount()) return 0;
  return SetItem(info) ? 1 : 0;
}

void CColoredListCtrl::adjustWidths(int n) {
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  // An n larger than the column count only sizes the columns that exist.
  const int columns = std::min(n, GetColumnCount());
  for (int column = 0; column < columns; ++column) {
    int widest = 0;
    for (long item = 0; item < GetItemCount(); ++item)
      widest = std::max(widest, dc.GetTextExtent(GetItemText(item, column)).x);
    SetColumnWidth(column, widest & 0xFFFF);
  }
}
