#pragma once

// Constants and a text helper that the analysis dialogs' logic classes
// share (not part of their public interface).

#include <cmath>
#include <initializer_list>

#include "platform/core/CString.h"

namespace analysis_dialogs {

// The view's pick mode in which clicks ask for the result at a point.
inline constexpr int kResultPickMode = 2;
// The contour kinds of the sub-section: QHT_STRESSZZ and QHT_STRAINZZ.
inline constexpr int kStressContours = 3;
inline constexpr int kStrainContours = 4;

// One number written with a printf format of the dialogs' cells. A value
// that rounds to zero at the format's digits shows no sign ("0.000", not
// the "-0.000" of a tiny negative).
inline CString formatted(const wchar_t* format, double value) {
  CString text;
  text.Format(format, value);
  if (text.GetLength() > 1 && text[0] == L'-') {
    bool zero = true;
    for (int i = 1; i < text.GetLength() && text[i] != L'e' && text[i] != L'E'; ++i)
      zero = zero && !(text[i] >= L'1' && text[i] <= L'9');
    if (zero) text = text.Mid(1);
  }
  return text;
}

// The scale a result box's rounding noise is judged against: the largest
// magnitude of the values given.
inline double LargestMagnitude(std::initializer_list<double> values) {
  double largest = 0.0;
  for (double v : values) largest = std::fmax(largest, std::fabs(v));
  return largest;
}

// The line that names the units of a dialog's forces, moments and
// stresses: US customary when usCustomary, otherwise SI.
inline CString unitsLine(bool usCustomary) {
  return usCustomary ? L"UNITS: moments lb-in, stress psi, force lb" : L"UNITS: moments N-cm, stress kPa, force N";
}

}  // namespace analysis_dialogs
