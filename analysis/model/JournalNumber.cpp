#include "analysis/model/JournalNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

std::string JournalNumberText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  // "%g": six significant digits, general form; to_chars never looks at
  // the process locale.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  double back = 0.0;
  if (ec == std::errc() && std::from_chars(buffer, end, back).ec == std::errc() && back == value)
    return std::string(buffer, end);
  // Shortest text that reads back to the same double.
  end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

CString JournalNumber(double value) { return CString::FromUtf8(JournalNumberText(value).c_str()); }
