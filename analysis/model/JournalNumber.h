// Numbers in the texts that the program reads back (journal lines, the
// polygon export, the MATLAB script): each must read back to the very
// double that was written, in the C numeric locale whatever the user's.
#pragma once

#include <string>

#include "platform/core/CString.h"

// The text of value as printf's "%g" gives it in the C locale when that
// text reads back to value (so ordinary typed values keep their short
// form), else the shortest text that does (std::to_chars). Infinities
// and NaN are written "inf", "-inf" and "nan".
std::string JournalNumberText(double value);

// JournalNumberText as a wide string, for composing journal lines with
// "%s": gLogMsg.Format(L"xscn.TranslateAll %s,%s", JournalNumber(x).GetString(), ...).
CString JournalNumber(double value);
