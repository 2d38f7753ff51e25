#pragma once

// Conversions between the platform layer's colours and texts and wx's.

#include <wx/colour.h>
#include <wx/string.h>
#include <wx/window.h>

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace wx_convert {

// A COLORREF as a wx colour.
inline wxColour toWx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
// A wx colour as a COLORREF (its alpha dropped).
inline COLORREF fromWx(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
// A text as wx holds it; a null text is empty.
inline wxString toWx(const wchar_t* text) { return wxString(text != nullptr ? text : L""); }
inline wxString toWx(const CString& text) { return wxString(text.GetString()); }
// A wx text as a CString.
inline CString fromWx(const wxString& text) { return CString(text.ToStdWstring()); }

// True when window is inside (or is) ancestor, following parents; a popup
// (the date picker's calendar) has its control as parent.
inline bool isInside(const wxWindow* window, const wxWindow* ancestor) {
  for (; window != nullptr; window = window->GetParent())
    if (window == ancestor) return true;
  return false;
}

}  // namespace wx_convert
