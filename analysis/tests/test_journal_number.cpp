// The text of a number in a journal line: printf's "%g" where that reads
// back to the same double, else the shortest text that does.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "analysis/model/JournalNumber.h"

namespace {

TEST(JournalNumber, ShortFormWhereItReadsBackElseTheShortestExactText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2.5, "2.5"},  // typed values keep their "%g" form
      {0.4375, "0.4375"},
      {0.0, "0"},
      {-3.0, "-3"},
      {1e-05, "1e-05"},  // "%g"'s exponent form where it is exact
      {1e+50, "1e+50"},
      {0.1, "0.1"},
      {1234.5678, "1234.5678"},           // "%g" would give 1234.57
      {1.0 / 3.0, "0.3333333333333333"},  // and 0.333333
      {123456789.0, "123456789"},         // and 1.23457e+08
      {-2.0 / 3.0, "-0.6666666666666666"},
      {0.1 + 0.2, "0.30000000000000004"},  // "%g" would give 0.3, another double
      {-0.0, "-0"},                        // the sign of zero is kept
      {1e300, "1e+300"},
      {5e-324, "4.94066e-324"},                             // the least denormal: "%g" reads back to it
      {2.2250738585072009e-308, "2.225073858507201e-308"},  // the largest denormal
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JournalNumberText(c.value), c.text) << c.text;
    EXPECT_EQ(JournalNumber(c.value), CString::FromUtf8(c.text)) << c.text;
  }
  EXPECT_EQ(JournalNumberText(std::nan("")), "nan");
}

TEST(JournalNumber, EveryFiniteDoubleReadsBackBitForBit) {
  std::mt19937_64 random(20261212);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t pattern = bits(random);
    double value = 0.0;
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = JournalNumberText(value);
    double back = 0.0;
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), back).ec, std::errc()) << text;
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
  }
}

}  // namespace
