// Figures, ratios and spreads as the terminal tables show them, from the smallest to the
// largest a damaged file can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/tool/outputs.h"

namespace {

// Holds the display helpers to literal strings, one value at a time. The decimals follow the
// magnitude whatever the sign: 0.1234 shows three, 1.2345 and -5 two, 12.345 one and 10274.4 none.
TEST(DisplayNumbers, FiguresAreWholeFrom100AndShowTheirExponentPast1e15) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {0.1234, "0.123"},
      {1.2345, "1.23"},
      {12.345, "12.3"},
      {10274.4, "10274"},
      {-5, "-5.00"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1e+15"},
      {1.7e308, "1.7e+308"},
      {-1.7e308, "-1.7e+308"},
      {INFINITY, "inf"},
      {NAN, "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(report::ValueText(c.value), c.text) << c.value;
}

TEST(DisplayNumbers, RatiosAndTheirIntervalsKeepTwoDecimalsUpTo1e15) {
  report::ComparisonCell cell;
  cell.ratio = 1.3249;
  cell.ciLow = 1.25;
  cell.ciHigh = 1.4;
  cell.verdict = report::Verdict::Faster;
  EXPECT_EQ(report::RatioText(cell), "x1.32 (1.25–1.40) faster");
  // The ratio and each bound take their form separately: 1.7e308 and 2e200 turn to exponents while
  // the infinite bound reads "inf", all in one text.
  cell.ratio = 1.7e308;
  cell.ciLow = 2e200;
  cell.ciHigh = INFINITY;
  EXPECT_EQ(report::RatioText(cell), "x1.7e+308 (2e+200–inf) faster");
  EXPECT_EQ(report::FixedText(123456789012345678.0, 2), "1.235e+17");
}

}  // namespace
