// The statistics of repeated runs on samples whose answers are known by hand; the same
// functions are checked against SciPy over a larger table by check_statistics.py.
#include "report/tool/statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using report::Program;

void ExpectSame(double expected, double actual, const std::string& what) {
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
  else
    EXPECT_DOUBLE_EQ(expected, actual) << what;
}

TEST(StatisticsTest, OrderStatistics) {
  const double nan = NAN;
  const struct {
    std::vector<double> values;
    double median, min, max, mad;
  } cases[] = {
      {{}, nan, nan, nan, nan},
      {{5}, 5, 5, 5, 0},
      {{4, 1, 3, 2}, 2.5, 1, 4, 1},         // even count: the mean of the middle two
      {{9, 1, 2, 6, 1, 2, 4}, 2, 1, 9, 1},  // deviations 7 1 0 4 1 0 2
      {{3, 3, 3, 100}, 3, 3, 100, 0},       // one far value moves neither
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.values);
    ExpectSame(c.median, report::Median(c.values), what + " median");
    ExpectSame(c.min, report::Minimum(c.values), what + " min");
    ExpectSame(c.max, report::Maximum(c.values), what + " max");
    ExpectSame(c.mad, report::Mad(c.values), what + " MAD");
  }
  EXPECT_DOUBLE_EQ(3.0, report::RobustZ(2 + 3 * 1.4826 * 0.5, 2, 0.5));
  EXPECT_DOUBLE_EQ(-1.0, report::RobustZ(0.5174, 2, 1));
  EXPECT_TRUE(std::isnan(report::RobustZ(5, 3, 0)));  // no spread: nothing to measure by
  EXPECT_TRUE(std::isnan(report::RobustZ(5, 3, NAN)));
}

TEST(StatisticsTest, RankTestKeepsTiesAndSwitchesToNormalAfterTwentyRuns) {
  // Apart: the smallest p of their sizes, exactly.
  report::RankTest t = report::MannWhitney({20, 21, 22, 23}, {10, 11, 12, 13});
  EXPECT_EQ(16, t.u);
  EXPECT_TRUE(t.exact);
  EXPECT_DOUBLE_EQ(2.0 / 70, t.p);
  EXPECT_DOUBLE_EQ(0.1, report::MannWhitney({1, 2, 3}, {4, 5, 6}).p);
  // Equal values are no difference at all, however many.
  EXPECT_EQ(1, report::MannWhitney({7, 7, 7, 7, 7}, {7, 7, 7, 7, 7}).p);
  EXPECT_EQ(1, report::MannWhitney(std::vector<double>(30, 7), std::vector<double>(25, 7)).p);
  // Either order gives the same p, and the U of the two add up to all pairs.
  const std::vector<double> x = {3, 3, 3, 4, 4, 5}, y = {1, 2, 3, 3};
  const report::RankTest xy = report::MannWhitney(x, y), yx = report::MannWhitney(y, x);
  EXPECT_DOUBLE_EQ(xy.p, yx.p);
  EXPECT_DOUBLE_EQ(24, xy.u + yx.u);
  EXPECT_TRUE(std::isnan(report::MannWhitney({}, {1, 2}).p));

  std::vector<double> a, b;
  for (int i = 0; i < 21; ++i) {
    a.push_back(100 + i);
    b.push_back(90 + i);
  }
  EXPECT_FALSE(report::MannWhitney(a, b).exact);
  a.pop_back();
  b.pop_back();
  EXPECT_TRUE(report::MannWhitney(a, b).exact);
}

// Beyond the exact sizes the test and the shift take the samples sorted: in any order
// they give the same results to the bit, and U is the count of pairs x > y (ties half).
TEST(StatisticsTest, LargeSamplesInAnyOrder) {
  std::vector<double> x, y;
  for (int i = 0; i < 41; ++i) x.push_back(1000 + (i * 7) % 11);  // whole numbers: many ties
  for (int i = 0; i < 33; ++i) y.push_back(1003 + (i * 5) % 13);
  double pairs = 0;
  for (double a : x)
    for (double b : y) pairs += a > b ? 1 : a == b ? 0.5 : 0;
  std::vector<double> sx(x), sy(y);
  std::sort(sx.begin(), sx.end());
  std::sort(sy.begin(), sy.end());
  const report::RankTest t = report::MannWhitney(x, y), sorted = report::MannWhitney(sx, sy);
  EXPECT_FALSE(t.exact);
  EXPECT_EQ(pairs, t.u);
  EXPECT_EQ(t.u, sorted.u);
  EXPECT_EQ(t.p, sorted.p);
  EXPECT_EQ(pairs, report::MannWhitney(x, sy).u);
  const report::Shift r = report::RatioInterval(x, y), rs = report::RatioInterval(sx, sy);
  const report::Shift h = report::HodgesLehmann(x, y), hs = report::HodgesLehmann(sx, sy);
  EXPECT_EQ(r.estimate, rs.estimate);
  EXPECT_EQ(r.low, rs.low);
  EXPECT_EQ(r.high, rs.high);
  EXPECT_EQ(h.estimate, hs.estimate);
  EXPECT_EQ(h.low, hs.low);
  EXPECT_EQ(h.high, hs.high);
  EXPECT_TRUE(r.low < r.estimate && r.estimate < r.high);
  // The median by selection is the sorted one's, at an odd and an even count.
  EXPECT_EQ(sx[20], report::Median(x));
  std::vector<double> even(y), sortedEven;
  even.push_back(1004.5);
  sortedEven = even;
  std::sort(sortedEven.begin(), sortedEven.end());
  EXPECT_EQ(report::Midpoint(sortedEven[16], sortedEven[17]), report::Median(even));
}

TEST(StatisticsTest, RunsNeeded) {
  const struct {
    int n, m;
    double smallest;
    std::vector<std::pair<int, int>> pairs;
    const char* text;
  } cases[] = {
      {3, 3, 0.1, {{4, 4}, {3, 5}, {5, 3}}, "4 against 4, or 3 against 5"},
      {1, 1, 1, {{4, 4}, {3, 5}, {5, 3}}, "4 against 4, or 3 against 5"},
      {3, 4, 2.0 / 35, {{4, 4}, {3, 5}}, "4 against 4, or 3 against 5"},
      {4, 3, 2.0 / 35, {{4, 4}, {5, 3}}, "4 against 4, or 5 against 3"},
      {1, 5, 2.0 / 6, {{3, 5}}, "3 against 5"},
      {2, 7, 2.0 / 36, {{3, 7}, {2, 8}}, "3 against 7, or 2 against 8"},
      {4, 4, 2.0 / 70, {}, ""},
      {2, 8, 2.0 / 45, {}, ""},
      {1, 40, 2.0 / 41, {}, ""},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.n) + " against " + std::to_string(c.m);
    EXPECT_DOUBLE_EQ(c.smallest, report::SmallestP(c.n, c.m)) << what;
    EXPECT_EQ(c.pairs.empty(), report::EnoughRuns(c.n, c.m)) << what;
    EXPECT_EQ(c.pairs, report::RunsNeeded(c.n, c.m)) << what;
    EXPECT_EQ(c.text, report::RunsNeededText(c.n, c.m)) << what;
  }
  EXPECT_EQ(1, report::SmallestP(0, 5));
}

TEST(StatisticsTest, ShiftAndRatioIntervals) {
  // 4 against 4: P(U = 0) = 1/70 is the only tail within 2.5%, so the interval runs from
  // the smallest to the largest difference.
  report::Shift s = report::HodgesLehmann({20, 21, 22, 23}, {10, 11, 12, 13});
  EXPECT_EQ(10, s.estimate);
  EXPECT_EQ(7, s.low);
  EXPECT_EQ(13, s.high);
  // Ratios: the median ratio of all pairs and its interval, not a difference of logs.
  s = report::RatioInterval({2, 4, 6, 8}, {1, 2, 3, 4});
  EXPECT_DOUBLE_EQ(2, s.estimate);
  EXPECT_DOUBLE_EQ(0.5, s.low);
  EXPECT_DOUBLE_EQ(8, s.high);
  // 3 against 3 is too few for a 95% interval; the estimate stands.
  s = report::RatioInterval({2, 2.2, 2.4}, {1, 1.1, 1.2});
  EXPECT_DOUBLE_EQ(2, s.estimate);
  EXPECT_TRUE(std::isnan(s.low) && std::isnan(s.high));
  // Ratios of figures that are not positive mean nothing.
  s = report::RatioInterval({2, 0, 3}, {1, 1, 1});
  EXPECT_TRUE(std::isnan(s.estimate) && std::isnan(s.low) && std::isnan(s.high));
}

// Figures near the limit of a double (a damaged file can hold 1.7e308): every statistic
// of finite figures is finite where its true value is below the largest double.
TEST(StatisticsTest, FiguresNearTheLimitGiveFiniteResults) {
  const double big = 1.7e308, top = std::numeric_limits<double>::max();
  const struct {
    std::vector<double> values;
    double median, mad;
  } samples[] = {
      {{big, big}, big, 0},           {{big, 1.5e308}, 1.6e308, 1e307},
      {{top, top, top, top}, top, 0}, {{top, 1, top, 2}, top / 2 + 1, top / 2 - 1},
      {{-big, big}, 0, big},          {{-top, top, top}, top, 0},  // a deviation of 2 * top, which the median passes by
  };
  for (const auto& c : samples) {
    const std::string what = ::testing::PrintToString(c.values);
    ExpectSame(c.median, report::Median(c.values), what + " median");
    ExpectSame(c.mad, report::Mad(c.values), what + " MAD");
  }
  const struct {
    double a, b, middle;
  } pairs[] = {{big, big, big}, {top, top, top}, {-top, -top, -top}, {top, -top, 0}, {1, 2, 1.5}, {-1, 2, 0.5}};
  for (const auto& p : pairs) EXPECT_EQ(p.middle, report::Midpoint(p.a, p.b)) << p.a << " " << p.b;

  // A MAD near the limit scaled to a standard deviation, and a distance of 2 * big.
  EXPECT_DOUBLE_EQ(1 / 1.4826, report::RobustZ(top, 0, top));
  EXPECT_DOUBLE_EQ(big / 1e308 * 2 / 1.4826, report::RobustZ(big, -big, 1e308));

  // Shifts: the median of differences that overflow, where the shift itself does not.
  report::Shift s = report::HodgesLehmann({big}, {-big, big});
  EXPECT_DOUBLE_EQ(big, s.estimate);
  s = report::HodgesLehmann({big, big, big, big}, {big, big, big, big});
  EXPECT_EQ(0, s.estimate);
  EXPECT_EQ(0, s.low);
  EXPECT_EQ(0, s.high);
  s = report::HodgesLehmann({top, top, top, top}, {-top, -top, -top, -top});  // 2 * top: beyond a double
  EXPECT_TRUE(std::isinf(s.estimate));
  s = report::RatioInterval({big, big, big, big}, {1.6e308, 1.6e308, 1.6e308, 1.6e308});
  // (by way of logarithms of about 709, so to some 1e-13)
  EXPECT_NEAR(1.0625, s.estimate, 1e-12);
  EXPECT_NEAR(1.0625, s.low, 1e-12);
  EXPECT_NEAR(1.0625, s.high, 1e-12);
}

TEST(StatisticsTest, WhichFiguresCount) {
  report::Figure whole, own, diagnostic;
  own.threads = 2;
  own.thread = 1;
  diagnostic.detail = true;
  for (Program p : {Program::Whetstone, Program::Memory, Program::Bus}) {
    EXPECT_TRUE(report::IsResultFigure(p, whole));
    EXPECT_FALSE(report::IsResultFigure(p, own));
    EXPECT_FALSE(report::IsResultFigure(p, diagnostic));
  }
  EXPECT_TRUE(report::IsResultFigure(Program::Cpu, own));  // the CPU test writes only these
  EXPECT_FALSE(report::IsResultFigure(Program::Cpu, diagnostic));

  using Keys = std::vector<report::SeriesKey>;
  const struct {
    Program program;
    Keys keys;
    std::vector<bool> headline;
  } cases[] = {
      {Program::Whetstone, Keys{{"MFLOPS 1", 1, 0}, {"MWIPS", 1, 0}}, {false, true}},
      {Program::Memory,
       Keys{{"Serial RD", 1, 6},
            {"Serial RD", 1, 96},
            {"Serial RD", 1, 12},
            {"Serial RD", 2, 6},
            {"Random RD", 1, 6},
            {"Random RD", 1, 96},
            {"Serial RW", 1, 96}},
       {true, true, true, false, false, true, false}},
      {Program::Bus,
       Keys{{"ReadAll", 1, 6},
            {"ReadAll", 1, 48},
            {"ReadAll", 1, 96},
            {"128bSSE2", 1, 96},
            {"Inc32wds", 1, 6},
            {"ReadAll", 2, 6}},
       {true, false, true, true, false, false}},
      {Program::Cpu,
       Keys{{"Integer MIPS", 1, 0}, {"Integer MIPS", 3, 0}, {"SSE MFLOPS", 4, 0}, {"x87 MFLOPS", 1, 0}},
       {true, false, true, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.headline, report::HeadlineFigures(c.program, c.keys)) << ProgramName(c.program);
}

}  // namespace
