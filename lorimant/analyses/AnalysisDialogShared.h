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

// One number written with a printf format of the dialogs' cells.
inline CString formatted(const wchar_t* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// The scale a result box's rounding noise is judged against: the largest
// magnitude of the values given.
inline double LargestMagnitude(std::initializer_list<double> values)
{
    double largest = 0.0;
    for (double v : values)
        largest = std::fmax(largest, std::fabs(v));
    return largest;
}

}  // namespace analysis_dialogs
