/*
 * Draws a text label by hand on every paint event, first filling the whole client area with a
 * stored background colour and then drawing the text in a stored text colour. Both colours start
 * as the system button face and button text colours. The setters store a colour and call Refresh,
 * so the next paint uses it. Changing the text also invalidates the cached best size, so layout
 * asks DoGetBestSize again, and that measures the text in the window's font.
 */
#include "platform/ui/CColorStatic.h"
#include "platform/ui/WxConvert.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

using wx_convert::fromWx;
using wx_convert::toWx;

}  // namespace

// A full repaint on resize is needed because the alignment of the text depends on the size of the
// client area.
CColorStatic::CColorStatic(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE),
      m_label(label),
      m_background(fromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))),
      m_text(fromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT))) {
  // The paint handler fills the whole area itself, so the system erases no background first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CColorStatic::onPaint, this);
  SetInitialSize(size);
}

void CColorStatic::SetBkColor(COLORREF colour) {
  m_background = colour;
  Refresh();
}

void CColorStatic::SetTextColor(COLORREF colour) {
  m_text = colour;
  Refresh();
}

void CColorStatic::SetLabel(const wxString& label) {
  // Setting the same text again skips the resize and the repaint.
  if (label == m_label) return;
  m_label = label;
  InvalidateBestSize();
  Refresh();
}

wxSize CColorStatic::DoGetBestSize() const {
  wxClientDC dc(const_cast<CColorStatic*>(this));
  dc.SetFont(GetFont());
  wxCoord width = 0;
  wxCoord height = 0;
  // An empty label is measured as "M", so the control keeps the height of one line. The 4 added
  // pixels match the 2-pixel inset on each side used in onPaint.
  dc.GetMultiLineTextExtent(m_label.empty() ? wxString("M") : m_label, &width, &height);
  return wxSize(width + 4, height + 4);
}

void CColorStatic::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  wxRect client(GetClientSize());
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(toWx(m_background)));
  dc.DrawRectangle(client);
  dc.SetFont(GetFont());
  dc.SetTextForeground(toWx(m_text));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const long style = GetWindowStyleFlag();
  // Right alignment wins when both flags are set; with neither flag the text is left-aligned.
  const int horizontal = (style & wxALIGN_RIGHT)               ? wxALIGN_RIGHT
                         : (style & wxALIGN_CENTRE_HORIZONTAL) ? wxALIGN_CENTRE_HORIZONTAL
                                                               : wxALIGN_LEFT;
  dc.DrawLabel(m_label, client.Deflate(2), horizontal | wxALIGN_CENTRE_VERTICAL);
}
