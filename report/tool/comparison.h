// Series side by side, one block per program: one column per run, machine and build, the
// figure each shows (median, best or latest), the ratio to the column of the same build
// it is compared with, its interval, and a verdict from a rank test of the runs.
// The terminal summary, the page and the exports all show these blocks.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "report/tool/series.h"
#include "report/tool/statistics.h"

namespace report {

enum class Verdict { Faster, Slower, WithinNoise, FewRuns };
const char* VerdictName(Verdict v);  // "faster", "slower", "within-noise", "few-runs"

// The rule, on the runs of a figure against the reference's runs: few-runs when their
// numbers cannot give a p below kSignificance (EnoughRuns: 3 against 3 cannot, 4 against 4
// can); otherwise faster or slower when the two-sided Mann–Whitney p is below it, in the
// direction of U, else within-noise. The figures are rates: more is faster.
Verdict Judge(const RankTest& test, int runs, int baseRuns);

enum class Pick { Median, Best, Latest };
bool ParsePick(const std::string& text, Pick* pick);  // "median", "best", "latest"
const char* PickName(Pick pick);
double Picked(const Series& s, Pick pick);

struct ComparisonColumn {
  std::string label;  // of the run
  std::string name;   // as shown: the label, with the machine where the run holds several
  std::string build;
  std::string date, timestamp;  // of the latest complete record (else the latest)
  std::string machine;          // MachineText of that record
  std::string machineId;
  const SeriesGroup* group = nullptr;
  size_t reference;       // the column its ratios divide by, or npos
  bool baseline = false;  // another column of its build is compared with it
  size_t wineRuns = 0;    // of the records in its series, those measured under Wine
  size_t busyRuns = 0;    // and those measured on a busy machine
};

struct ComparisonCell {
  const Series* series = nullptr;                           // null where the column has no such figure
  double value = std::numeric_limits<double>::quiet_NaN();  // as picked, NaN where there is none
  double ratio = std::numeric_limits<double>::quiet_NaN();  // value / the reference column's, NaN if none
  Verdict verdict = Verdict::FewRuns;
  // Where there is a ratio: the 95% interval of the ratio from the runs (RatioInterval; NaN
  // where the runs are too few for one), the test's two-sided p, and for few-runs the run
  // counts (this column's, the reference's) that could give a verdict.
  double ciLow = std::numeric_limits<double>::quiet_NaN();
  double ciHigh = std::numeric_limits<double>::quiet_NaN();
  double pValue = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::pair<int, int>> runsNeeded;
};

struct ComparisonRow {
  std::string name, unit;
  std::string_view test;
  int threads = 1;
  double sizeKB = 0;
  bool headline = false;              // one of the program's few figures in the summary
  std::vector<ComparisonCell> cells;  // one per column
};

// Per column, the geometric mean of its ratios to its reference (same units cancel, so
// the mean means something) and how many of those figures had each verdict; the mean has
// none of its own.
struct MeanRatio {
  double ratio;     // NaN for a reference column or without common figures
  size_t rows = 0;  // figures both columns have
  size_t faster = 0, slower = 0, withinNoise = 0, fewRuns = 0;
};

struct ComparisonBlock {
  Program program;
  Pick pick = Pick::Median;
  std::vector<ComparisonColumn> columns;
  std::vector<ComparisonRow> rows;
  std::vector<MeanRatio> means;              // per column
  std::string Heading(size_t column) const;  // name, with "/build" where the name repeats
  // Records that belong to no machine (no description, none around them in their file):
  // listed, in no column.
  struct Unplaced {
    std::string label;  // of the run
    const Record* record;
  };
  std::vector<Unplaced> unplaced;
  // The column's ratios involve records measured under Wine (its own or its reference's).
  bool InvolvesWine(size_t column) const;
};

// baseline: a run's label or any column's name or heading; empty for the first column of
// each build. Returns false (with *error) when nothing is labelled so.
bool Compare(const std::vector<Input>& runs, const std::vector<SeriesGroup>& groups, const std::string& baseline,
             Pick pick, std::vector<ComparisonBlock>* blocks, std::string* error);

// value / base, NaN when either is missing or not positive.
double Ratio(double value, double base);

}  // namespace report
