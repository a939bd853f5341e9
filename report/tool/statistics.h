// The statistics of repeated runs, computed here once for the summary, the comparison and
// the fleet view: order statistics, the Mann–Whitney U test, the Hodges–Lehmann shift with
// its distribution-free interval, the runs a verdict needs, and which of a record's
// figures count at all and which stand for a program.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/reader/model.h"

namespace report {

// The mean of two values, finite for any two finite ones (a + b may overflow; this does
// not).
double Midpoint(double a, double b);
// Order statistics; NaN for an empty sample. The median of an even count is the mean of
// the middle two (Midpoint). All are finite for finite values.
double Median(std::vector<double> values);
// The same median of values, which it reorders (no copy).
double MedianInPlace(std::vector<double>* values);
double Minimum(const std::vector<double>& values);
double Maximum(const std::vector<double>& values);
// The median absolute deviation from the median (not scaled); finite wherever it is
// below the largest double, even when values of both signs lie further apart than that.
double Mad(const std::vector<double>& values);

// MAD times this estimates the standard deviation of a normal sample.
extern const double kMadScale;  // 1.4826
// (value - median) / (kMadScale * mad): how far a value stands out of a sample whose
// median and MAD are given. NaN where mad is 0 or not finite (no spread to measure by).
double RobustZ(double value, double median, double mad);

// A difference counts as real when the two-sided p-value is below this.
extern const double kSignificance;  // 0.05
// Up to this many runs on each side the test uses the exact distribution of U; beyond,
// the normal approximation with the tie correction.
extern const int kExactRuns;  // 20

// The two-sided Mann–Whitney U test of x against y.
// - u: U of x, the pairs (x_i, y_j) with x_i > y_j plus half the pairs that tie.
// - p: the two-sided p-value, twice the smaller tail of U's distribution (at most 1).
//   Exact: the distribution of U over every way of splitting the pooled values into the
//   two sample sizes, ties kept as they are (midranks), so that ties are never counted as
//   a difference. Normal: continuity and tie corrected. NaN when a sample is empty; 1
//   when all values are equal.
struct RankTest {
  double u;
  double p;
  bool exact;
};
RankTest MannWhitney(const std::vector<double>& x, const std::vector<double>& y);
// MannWhitney(samples[i], the other samples pooled in their order) for every i at once:
// the pooled values are ranked once, so that many samples cost n log n in all rather than
// n^2. The same results as one call per sample, bit for bit.
std::vector<RankTest> MannWhitneyEach(const std::vector<std::vector<double>>& samples);

// The smallest two-sided p that n against m runs can give: 2 / C(n+m, n), at most 1.
double SmallestP(int n, int m);
// Whether n against m runs can give p below kSignificance (3 against 3 cannot: 0.1).
bool EnoughRuns(int n, int m);
// When they cannot: the pairs (runs of x, runs of y), each no fewer than now, that can with
// the fewest runs in all, the most even first: from 3 and 3, (4,4), (3,5), (5,3). Empty
// when n against m are enough.
std::vector<std::pair<int, int>> RunsNeeded(int n, int m);
// "4 against 4, or 3 against 5, or 5 against 3"; where n equals m the sides are alike and
// a pair and its mirror are named once ("4 against 4, or 3 against 5"). Empty when enough.
std::string RunsNeededText(int n, int m);

// The Hodges–Lehmann estimate of the shift of x against y (the median of the differences
// x_i - y_j) and its 95% distribution-free interval: the k-th smallest and k-th largest
// difference, k from the distribution of U without ties (exact up to kExactRuns a side,
// else normal with the samples' tie correction). The interval bounds are NaN where the
// runs are too few for a 95% interval (3 against 3); all three are NaN for an empty sample.
struct Shift {
  double estimate;
  double low, high;
};
Shift HodgesLehmann(const std::vector<double>& x, const std::vector<double>& y);
// The same on the logarithms, returned as ratios (x over y): exp of the estimate and of the
// bounds. All NaN when a value is not positive and finite.
Shift RatioInterval(const std::vector<double>& x, const std::vector<double>& y);

// Whether a figure of a record counts among a program's results: no diagnostics, and of
// multi-thread tests only the whole test's figure (the CPU test writes only each thread's
// own, which add up to the test's).
bool IsResultFigure(Program program, const Figure& f);

// A figure of a program's results as the views list them (one series of a group).
struct SeriesKey {
  std::string_view test;
  int threads = 1;
  double sizeKB = 0;
};
// Per figure, whether it is one of the program's headline figures, the handful that say
// most of it: MWIPS; serial reads at the smallest, middle and largest size and random
// reads at the largest (one thread); the bus tests' all-words and SSE2 reads at the
// smallest and largest size (one thread); integer and SSE adds on 1, 2 and 4 threads.
std::vector<bool> HeadlineFigures(Program program, const std::vector<SeriesKey>& figures);

}  // namespace report
