#include "report/tool/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>

namespace report {

const double kMadScale = 1.4826;
const double kSignificance = 0.05;
const int kExactRuns = 20;

double Midpoint(double a, double b) {
  // The sum halved is the midpoint correctly rounded; where the sum overflows, the halves
  // (exact at that size) add up without.
  const double sum = a + b;
  if (std::isfinite(sum) || !std::isfinite(a) || !std::isfinite(b)) return sum / 2;
  return a / 2 + b / 2;
}

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The normal quantile of 1 - kSignificance / 2.
const double kZ975 = 1.959963984540054;

double SortedMedian(const std::vector<double>& v) {
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : Midpoint(v[n / 2 - 1], v[n / 2]);
}

// Twice the midrank of each value of x followed by y (whole numbers), and the tie term
// sum(t^3 - t) over the groups of equal values.
std::vector<int64_t> DoubledRanks(const std::vector<double>& x, const std::vector<double>& y, double* tieTerm) {
  std::vector<double> pooled(x);
  pooled.insert(pooled.end(), y.begin(), y.end());
  std::vector<size_t> order(pooled.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pooled[a] < pooled[b]; });
  std::vector<int64_t> ranks(pooled.size());
  *tieTerm = 0;
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && pooled[order[j + 1]] == pooled[order[i]]) ++j;
    // Ranks i+1 .. j+1 share their mean, (i + j + 2) / 2.
    for (size_t k = i; k <= j; ++k) ranks[order[k]] = static_cast<int64_t>(i + j + 2);
    const double t = static_cast<double>(j - i + 1);
    *tieTerm += t * t * t - t;
    i = j + 1;
  }
  return ranks;
}

// Sorted copies of x and y (none made where a sample is sorted already): the finite
// samples the rank test and the shift take are often passed in order.
const std::vector<double>& SortedOf(const std::vector<double>& v, std::vector<double>* copy) {
  if (std::is_sorted(v.begin(), v.end())) return v;
  *copy = v;
  std::sort(copy->begin(), copy->end());
  return *copy;
}

// Over a and b (sorted, finite) pooled: the sum of a's doubled midranks and the tie term
// sum(t^3 - t) over the groups of equal values, ascending, as DoubledRanks gives them.
int64_t MergedRanks(const std::vector<double>& a, const std::vector<double>& b, double* tieTerm) {
  *tieTerm = 0;
  int64_t sum = 0;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const double v = j == b.size() || (i < a.size() && a[i] < b[j]) ? a[i] : b[j];
    const size_t first = i + j;
    size_t inA = 0;
    while (i < a.size() && a[i] == v) ++i, ++inA;
    while (j < b.size() && b[j] == v) ++j;
    const size_t last = i + j - 1;
    sum += static_cast<int64_t>(inA) * static_cast<int64_t>(first + last + 2);
    const double t = static_cast<double>(last - first + 1);
    *tieTerm += t * t * t - t;
  }
  return sum;
}

// ways[s]: in how many ways n of the values whose doubled ranks are given sum to s.
std::vector<double> SumCounts(const std::vector<int64_t>& ranks, size_t n) {
  int64_t total = 0;
  for (int64_t r : ranks) total += r;
  std::vector<std::vector<double>> ways(n + 1, std::vector<double>(static_cast<size_t>(total) + 1, 0.0));
  ways[0][0] = 1;
  int64_t reached = 0;
  for (size_t i = 0; i < ranks.size(); ++i) {
    reached += ranks[i];
    for (size_t k = std::min(n, i + 1); k >= 1; --k)
      for (int64_t s = reached; s >= ranks[i]; --s) ways[k][s] += ways[k - 1][s - ranks[i]];
  }
  return ways[n];
}

// C(a + b, a) as a double.
double Choose(int a, int b) {
  double c = 1;
  for (int i = 1; i <= std::min(a, b); ++i) c = c * (std::max(a, b) + i) / i;
  return c;
}

// The normal distribution's upper tail.
double NormalTail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

// The standard deviation of U under the null hypothesis, tie corrected.
double USigma(double n, double m, double tieTerm) {
  const double total = n + m;
  return std::sqrt(n * m / 12 * ((total + 1) - tieTerm / (total * (total - 1))));
}

// The largest k with P(U <= k - 1) <= kSignificance / 2: the interval runs from the k-th
// smallest difference to the k-th largest. 0 where no 95% interval exists.
uint64_t IntervalRank(size_t n, size_t m, double tieTerm) {
  const double nm = static_cast<double>(n) * static_cast<double>(m);
  if (n <= static_cast<size_t>(kExactRuns) && m <= static_cast<size_t>(kExactRuns)) {
    std::vector<int64_t> ranks(n + m);
    for (size_t i = 0; i < ranks.size(); ++i) ranks[i] = static_cast<int64_t>(2 * (i + 1));
    const std::vector<double> ways = SumCounts(ranks, n);
    const double all = Choose(static_cast<int>(n), static_cast<int>(m));
    // Doubled rank sum s is U = (s - n(n+1)) / 2.
    const int64_t base = static_cast<int64_t>(n) * static_cast<int64_t>(n + 1);
    double below = 0;  // P(U <= k - 1), in ways
    uint64_t k = 0;
    for (int64_t u = 0; u < static_cast<int64_t>(n * m); ++u) {
      below += ways[static_cast<size_t>(base + 2 * u)];
      if (below / all > kSignificance / 2) break;
      k = static_cast<uint64_t>(u + 1);
    }
    return k;
  }
  // P(U <= c) ~ Phi((c + 0.5 - nm/2) / sigma), with c = k - 1.
  const double sigma = USigma(static_cast<double>(n), static_cast<double>(m), tieTerm);
  const double k = std::floor(nm / 2 + 0.5 - kZ975 * sigma);
  return k < 1 ? 0 : static_cast<uint64_t>(k);
}

bool AllFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// Doubles as unsigned keys in the same order, and back.
uint64_t OrderKey(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u >> 63 ? ~u : u | (uint64_t{1} << 63);
}
double FromOrderKey(uint64_t u) {
  u = u >> 63 ? u & ~(uint64_t{1} << 63) : ~u;
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// The pairs (i, j) with a[i] - b[j] <= d, both sorted ascending. For each i the pairs are a
// run of the largest b, which only shortens as a[i] grows.
uint64_t PairsAtMost(const std::vector<double>& a, const std::vector<double>& b, double d) {
  uint64_t count = 0;
  size_t j = 0;
  for (double ai : a) {
    while (j < b.size() && !(ai - b[j] <= d)) ++j;
    count += b.size() - j;
  }
  return count;
}

// The k-th smallest (from 1) of the differences a[i] - b[j] of two sorted samples without
// listing them (there can be billions): the smallest double d with k differences at most d
// is one of them, found by halving the range of doubles between the smallest and the
// largest difference in at most 64 steps.
double KthDifference(const std::vector<double>& a, const std::vector<double>& b, uint64_t k) {
  uint64_t low = OrderKey(a.front() - b.back()), high = OrderKey(a.back() - b.front());
  while (low < high) {
    const uint64_t mid = low + (high - low) / 2;
    if (PairsAtMost(a, b, FromOrderKey(mid)) >= k)
      high = mid;
    else
      low = mid + 1;
  }
  return FromOrderKey(low) + 0.0;  // +0 where the search ends on -0
}

}  // namespace

double Median(std::vector<double> values) { return MedianInPlace(&values); }

double MedianInPlace(std::vector<double>* values) {
  std::vector<double>& v = *values;
  const size_t n = v.size();
  if (n == 0) return kNaN;
  // Without zeros and NaNs, values that compare equal have the same bits: the middle
  // ones found by selection are then the sorted order's, with no whole sort.
  const bool plain = std::all_of(v.begin(), v.end(), [](double d) { return d != 0 && d == d; });
  if (!plain) {
    std::sort(v.begin(), v.end());
    return SortedMedian(v);
  }
  const auto middle = v.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(v.begin(), middle, v.end());
  if (n % 2) return *middle;
  return Midpoint(*std::max_element(v.begin(), middle), *middle);
}

double Minimum(const std::vector<double>& values) {
  return values.empty() ? kNaN : *std::min_element(values.begin(), values.end());
}

double Maximum(const std::vector<double>& values) {
  return values.empty() ? kNaN : *std::max_element(values.begin(), values.end());
}

double Mad(const std::vector<double>& values) {
  if (values.empty()) return kNaN;
  const double median = Median(values);
  std::vector<double> deviations;
  deviations.reserve(values.size());
  for (double v : values) deviations.push_back(std::fabs(v - median));
  if (AllFinite(values) && !AllFinite(deviations)) {
    // Values of both signs near the limit of a double: their deviations overflow, those
    // of the halves do not (halving is exact there).
    std::vector<double> halves(values);
    for (double& v : halves) v /= 2;
    return 2 * Mad(halves);
  }
  return Median(std::move(deviations));
}

double RobustZ(double value, double median, double mad) {
  if (!(mad > 0) || !std::isfinite(mad)) return kNaN;
  const double distance = value - median;
  // Divided in two steps, so that a MAD near the limit of a double does not overflow when
  // scaled; a distance that overflows is taken by halves.
  if (std::isfinite(distance) || !std::isfinite(value) || !std::isfinite(median)) return distance / mad / kMadScale;
  return (value / 2 - median / 2) / mad * 2 / kMadScale;
}

RankTest MannWhitney(const std::vector<double>& x, const std::vector<double>& y) {
  RankTest t{kNaN, kNaN, false};
  if (x.empty() || y.empty() || !AllFinite(x) || !AllFinite(y)) return t;
  const size_t n = x.size(), m = y.size();
  const int64_t base = static_cast<int64_t>(n) * static_cast<int64_t>(n + 1);
  const double nm = static_cast<double>(n) * static_cast<double>(m);
  double tieTerm = 0;
  if (n <= static_cast<size_t>(kExactRuns) && m <= static_cast<size_t>(kExactRuns)) {
    const std::vector<int64_t> ranks = DoubledRanks(x, y, &tieTerm);
    int64_t sum = 0;  // of x's doubled ranks
    for (size_t i = 0; i < n; ++i) sum += ranks[i];
    t.u = static_cast<double>(sum - base) / 2;
    t.exact = true;
    const std::vector<double> ways = SumCounts(ranks, n);
    double below = 0, above = 0, all = 0;
    for (size_t s = 0; s < ways.size(); ++s) {
      all += ways[s];
      if (static_cast<int64_t>(s) <= sum) below += ways[s];
      if (static_cast<int64_t>(s) >= sum) above += ways[s];
    }
    t.p = std::min(1.0, 2 * std::min(below, above) / all);
    return t;
  }
  // Beyond the exact sizes only the rank sum and the ties count: from the samples sorted.
  std::vector<double> xCopy, yCopy;
  const int64_t sum = MergedRanks(SortedOf(x, &xCopy), SortedOf(y, &yCopy), &tieTerm);
  t.u = static_cast<double>(sum - base) / 2;
  const double sigma = USigma(static_cast<double>(n), static_cast<double>(m), tieTerm);
  if (!(sigma > 0)) {
    t.p = 1;
    return t;
  }
  const double z = (std::max(t.u, nm - t.u) - nm / 2 - 0.5) / sigma;
  t.p = std::min(1.0, 2 * NormalTail(z));
  return t;
}

std::vector<RankTest> MannWhitneyEach(const std::vector<std::vector<double>>& samples) {
  std::vector<double> pooled;
  std::vector<size_t> owner;  // the sample each pooled value comes from
  for (size_t i = 0; i < samples.size(); ++i) {
    pooled.insert(pooled.end(), samples[i].begin(), samples[i].end());
    owner.insert(owner.end(), samples[i].size(), i);
  }
  std::vector<RankTest> tests(samples.size(), RankTest{kNaN, kNaN, false});
  // A value not finite in the pool is in x or in y of every test: each is NaN.
  if (!AllFinite(pooled)) return tests;
  double tieTerm = 0;
  // The midranks and the tie term do not depend on which sample is x: the pool is the
  // same for each.
  const std::vector<int64_t> ranks = DoubledRanks(pooled, {}, &tieTerm);
  std::vector<int64_t> sums(samples.size(), 0);
  for (size_t k = 0; k < ranks.size(); ++k) sums[owner[k]] += ranks[k];
  for (size_t i = 0; i < samples.size(); ++i) {
    const size_t n = samples[i].size(), m = pooled.size() - n;
    if (n == 0 || m == 0) continue;
    if (n <= static_cast<size_t>(kExactRuns) && m <= static_cast<size_t>(kExactRuns)) {
      // The exact distribution: at most 2 x kExactRuns values in all.
      std::vector<double> others;
      for (size_t j = 0; j < samples.size(); ++j)
        if (j != i) others.insert(others.end(), samples[j].begin(), samples[j].end());
      tests[i] = MannWhitney(samples[i], others);
      continue;
    }
    RankTest& t = tests[i];
    t.u = static_cast<double>(sums[i] - static_cast<int64_t>(n) * static_cast<int64_t>(n + 1)) / 2;
    const double nm = static_cast<double>(n) * static_cast<double>(m);
    const double sigma = USigma(static_cast<double>(n), static_cast<double>(m), tieTerm);
    t.p = !(sigma > 0) ? 1 : std::min(1.0, 2 * NormalTail((std::max(t.u, nm - t.u) - nm / 2 - 0.5) / sigma));
  }
  return tests;
}

double SmallestP(int n, int m) {
  if (n < 1 || m < 1) return 1;
  return std::min(1.0, 2 / Choose(n, m));
}

bool EnoughRuns(int n, int m) {
  // 4 against 4 gives 2 / 70; more runs on either side only lower it.
  if (n >= 4 && m >= 4) return true;
  return SmallestP(n, m) < kSignificance;
}

std::vector<std::pair<int, int>> RunsNeeded(int n, int m) {
  std::vector<std::pair<int, int>> pairs;
  if (EnoughRuns(n, m)) return pairs;
  n = std::max(n, 1);
  m = std::max(m, 1);
  // 1 against 40 is enough, so some total up to n + m + 40 always is.
  for (int total = n + m + 1; pairs.empty(); ++total)
    for (int a = n; a <= total - m; ++a)
      if (EnoughRuns(a, total - a)) pairs.emplace_back(a, total - a);
  std::stable_sort(pairs.begin(), pairs.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return std::abs(a.first - a.second) < std::abs(b.first - b.second);
  });
  return pairs;
}

std::string RunsNeededText(int n, int m) {
  std::string text;
  for (const auto& [a, b] : RunsNeeded(n, m)) {
    if (n == m && a > b) continue;
    if (!text.empty()) text += ", or ";
    text += std::to_string(a) + " against " + std::to_string(b);
  }
  return text;
}

Shift HodgesLehmann(const std::vector<double>& x, const std::vector<double>& y) {
  Shift s{kNaN, kNaN, kNaN};
  if (x.empty() || y.empty() || !AllFinite(x) || !AllFinite(y)) return s;
  std::vector<double> aCopy, bCopy;
  const std::vector<double>&a = SortedOf(x, &aCopy), &b = SortedOf(y, &bCopy);
  if (!std::isfinite(a.front() - b.back()) || !std::isfinite(a.back() - b.front())) {
    // Differences beyond the range of a double: those of the halves are within it, and
    // the shift and its bounds are twice theirs (infinite only where they truly are).
    std::vector<double> halfA(a), halfB(b);
    for (double& v : halfA) v /= 2;
    for (double& v : halfB) v /= 2;
    const Shift half = HodgesLehmann(halfA, halfB);
    return Shift{2 * half.estimate, 2 * half.low, 2 * half.high};
  }
  const uint64_t pairs = static_cast<uint64_t>(a.size()) * b.size();
  s.estimate = pairs % 2 ? KthDifference(a, b, pairs / 2 + 1)
                         : Midpoint(KthDifference(a, b, pairs / 2), KthDifference(a, b, pairs / 2 + 1));
  double tieTerm = 0;
  MergedRanks(a, b, &tieTerm);
  const uint64_t k = IntervalRank(x.size(), y.size(), tieTerm);
  if (k >= 1 && k <= pairs) {
    s.low = KthDifference(a, b, k);
    s.high = KthDifference(a, b, pairs + 1 - k);
  }
  return s;
}

Shift RatioInterval(const std::vector<double>& x, const std::vector<double>& y) {
  const Shift none{kNaN, kNaN, kNaN};
  std::vector<double> lx, ly;
  // The logs of positive values; a value equal to the one before (the same bits, being
  // positive) takes its log again without computing it.
  auto logs = [](const std::vector<double>& values, std::vector<double>* out) {
    out->reserve(values.size());
    double last = 0, lastLog = 0;
    for (double v : values) {
      if (!(v > 0) || !std::isfinite(v)) return false;
      if (v != last) last = v, lastLog = std::log(v);
      out->push_back(lastLog);
    }
    return true;
  };
  if (!logs(x, &lx) || !logs(y, &ly)) return none;
  Shift s = HodgesLehmann(lx, ly);
  return Shift{std::exp(s.estimate), std::exp(s.low), std::exp(s.high)};
}

bool IsResultFigure(Program program, const Figure& f) {
  return !f.detail && (program == Program::Cpu || f.thread == 0);
}

std::vector<bool> HeadlineFigures(Program program, const std::vector<SeriesKey>& figures) {
  std::vector<bool> headline(figures.size(), false);
  // The sizes of a test on one thread, in order.
  auto sizes = [&](std::string_view test) {
    std::vector<double> s;
    for (const SeriesKey& f : figures)
      if (f.test == test && f.threads == 1) s.push_back(f.sizeKB);
    std::sort(s.begin(), s.end());
    return s;
  };
  auto mark = [&](std::string_view test, int threads, double size) {
    for (size_t i = 0; i < figures.size(); ++i)
      if (figures[i].test == test && figures[i].threads == threads && figures[i].sizeKB == size) headline[i] = true;
  };
  switch (program) {
    case Program::Whetstone:
      for (size_t i = 0; i < figures.size(); ++i) headline[i] = figures[i].test == "MWIPS";
      break;
    case Program::Memory: {
      std::vector<double> serial = sizes("Serial RD"), random = sizes("Random RD");
      if (!serial.empty())
        for (double s : {serial.front(), serial[serial.size() / 2], serial.back()}) mark("Serial RD", 1, s);
      if (!random.empty()) mark("Random RD", 1, random.back());
      break;
    }
    case Program::Bus:
      for (std::string_view test : {"ReadAll", "128bSSE2"}) {
        std::vector<double> s = sizes(test);
        if (s.empty()) continue;
        mark(test, 1, s.front());
        mark(test, 1, s.back());
      }
      break;
    case Program::Cpu:
      for (size_t i = 0; i < figures.size(); ++i)
        headline[i] = (figures[i].test == "Integer MIPS" || figures[i].test == "SSE MFLOPS") &&
                      (figures[i].threads == 1 || figures[i].threads == 2 || figures[i].threads == 4);
      break;
  }
  return headline;
}

}  // namespace report
