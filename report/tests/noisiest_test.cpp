// The end of a suite run: the summary's headline part alone, and the list of the figures
// whose runs vary most, on records made here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/tool/comparison.h"
#include "report/tool/outputs.h"
#include "report/tool/series.h"

namespace {

using report::Program;

// Keeps the inputs beside what is derived from them. A test fills runs first, then Build makes
// groups from runs and blocks from both, so a run added after Build shows up in neither until
// Build is called again.
struct Made {
  std::vector<report::Input> runs;
  std::vector<report::SeriesGroup> groups;
  std::vector<report::ComparisonBlock> blocks;
};

// One record of the bus test per entry of values: per figure, its value in each run.
// Figures are Inc8wds on 1 thread at the sizes given.
report::Input BusRuns(const std::string& label, const std::string& build, const std::vector<double>& sizesKB,
                      const std::vector<std::vector<double>>& values) {
  // The number of runs comes from values[0].size(), so values needs at least one row, one row per
  // entry of sizesKB, and no row shorter than the first.
  report::Input run;
  run.label = label;
  run.path = label;
  for (size_t k = 0; k < values[0].size(); ++k) {
    report::Record r;
    r.program = Program::Bus;
    r.build = build;
    r.machineId = "0123456789ab";
    r.complete = true;
    // The run's index becomes the last digit of the minute, which gives the runs of one input
    // different start times. This works up to ten runs: k = 10 would give "17:010".
    r.date = "Wed Dec 23 17:0" + std::to_string(k) + ":00 2026";
    r.timestamp = "2026-12-23T17:0" + std::to_string(k) + ":00";
    for (size_t f = 0; f < sizesKB.size(); ++f) {
      report::Figure figure;
      figure.test = "Inc8wds";
      figure.sizeKB = sizesKB[f];
      figure.value = values[f][k];
      figure.unit = "MB/s";
      r.figures.push_back(figure);
    }
    run.data.records.push_back(r);
  }
  return run;
}

// ASSERT_TRUE returns from this function only, which is why it returns void. A test that calls
// Build goes on after a failure here, with whatever blocks holds by then.
void Build(Made* m) {
  m->groups = report::BuildSeries(m->runs);
  std::string error;
  ASSERT_TRUE(report::Compare(m->runs, m->groups, "", report::Pick::Median, &m->blocks, &error)) << error;
}

std::string Noisiest(const Made& m, size_t count, const std::string& page) {
  std::ostringstream out;
  report::WriteNoisiest(out, m.blocks, count, page);
  return out.str();
}

// The 24 KB figure has a run of 0, so max/min has no value. It is still counted among the 4 noisy
// figures, ranks ahead of the 100% one and prints its spread as "?". 1050/1000 - 1 is 5%, under
// the limit of 10%, so 96 MB is counted in the 5 but not listed.
TEST(NoisiestTest, LargestSpreadFirstThenHowManyMore) {
  Made m;
  // Spreads: 6 KB 50%, 12 MB 100%, 96 MB 5% (quiet), 24 KB unknown (a figure of 0), 48 KB 20%.
  m.runs.push_back(BusRuns("results", "64", {6, 12288, 98304, 24, 48},
                           {{100, 150, 120}, {2000, 1000, 1500}, {1000, 1050, 1020}, {0, 10, 5}, {50, 60, 55}}));
  Build(&m);
  // With a count of 2, two of the four noisy figures are listed and the closing line accounts for
  // the other 4 - 2 = 2.
  EXPECT_EQ(
      "Noisiest figures: 4 of 5 vary by more than 10% over their runs (max/min - 1):\n"
      "  Bus speed 64: Inc8wds, 1 thread, 24 KB: 0 to 10.0 MB/s, spread ? over 3 runs\n"
      "  Bus speed 64: Inc8wds, 1 thread, 12 MB: 1000 to 2000 MB/s, spread 100% over 3 runs\n"
      "  and 2 more in results/report.html\n",
      Noisiest(m, 2, "results/report.html"));
  // All of them fit: no "more" line; without a page the count stands alone.
  EXPECT_EQ(
      "Noisiest figures: 4 of 5 vary by more than 10% over their runs (max/min - 1):\n"
      "  Bus speed 64: Inc8wds, 1 thread, 24 KB: 0 to 10.0 MB/s, spread ? over 3 runs\n"
      "  Bus speed 64: Inc8wds, 1 thread, 12 MB: 1000 to 2000 MB/s, spread 100% over 3 runs\n"
      "  Bus speed 64: Inc8wds, 1 thread, 6 KB: 100 to 150 MB/s, spread 50% over 3 runs\n"
      "  Bus speed 64: Inc8wds, 1 thread, 48 KB: 50.0 to 60.0 MB/s, spread 20% over 3 runs\n",
      Noisiest(m, 10, "results/report.html"));
  // A count of 0 still gives the heading and the number of noisy figures. With an empty page name
  // the closing line loses its "in ..." part.
  EXPECT_EQ(
      "Noisiest figures: 4 of 5 vary by more than 10% over their runs (max/min - 1):\n"
      "  and 4 more\n",
      Noisiest(m, 0, ""));
}

// The second input varies by 102/100 - 1 = 2%, so it is counted in the 3 but its column is not
// named. The other two are ordered by spread, 50% before 30%, and their labels tell the columns
// apart.
TEST(NoisiestTest, ColumnsAreNamedWhereThereAreSeveral) {
  Made m;
  m.runs.push_back(BusRuns("pc-a", "64", {6}, {{100, 150}}));
  m.runs.push_back(BusRuns("pc-b", "64", {6}, {{100, 102}}));
  m.runs.push_back(BusRuns("pc-b", "64i", {6}, {{100, 130}}));
  m.runs[2].label = "pc-c";
  Build(&m);
  EXPECT_EQ(
      "Noisiest figures: 2 of 3 vary by more than 10% over their runs (max/min - 1):\n"
      "  Bus speed 64 (pc-a): Inc8wds, 1 thread, 6 KB: 100 to 150 MB/s, spread 50% over 2 runs\n"
      "  Bus speed 64i (pc-c): Inc8wds, 1 thread, 6 KB: 100 to 130 MB/s, spread 30% over 2 runs\n",
      Noisiest(m, 10, "report.html"));
}

// Two cases that must not read alike: runs that agree within the limit (105/100 - 1 = 5%) give
// "none of 1", while a figure with one run has no spread and is not counted as quiet.
TEST(NoisiestTest, QuietOrSingleRuns) {
  Made quiet;
  quiet.runs.push_back(BusRuns("results", "64", {6}, {{100, 105}}));
  Build(&quiet);
  EXPECT_EQ("Noisiest figures: none of 1 vary by more than 10% over their runs (max/min - 1).\n",
            Noisiest(quiet, 10, "results/report.html"));
  Made single;
  single.runs.push_back(BusRuns("results", "64", {6}, {{100}}));
  Build(&single);
  EXPECT_EQ("Noisiest figures: no figure has several runs to compare.\n", Noisiest(single, 10, "report.html"));
}

TEST(SummaryTest, HeadlinesOnlyLeaveOutEveryFigure) {
  Made m;
  m.runs.push_back(BusRuns("results", "64", {6, 131070, 24}, {{100, 110}, {50, 52}, {70, 71}}));
  Build(&m);
  std::ostringstream whole, headlines;
  report::WriteSummary(whole, m.blocks);
  report::WriteSummary(headlines, m.blocks, true);
  const std::string every = "Bus speed, every figure\n";
  // This has to be fatal: with the heading absent, find gives npos and the substr below would
  // return the whole summary.
  ASSERT_NE(std::string::npos, whole.str().find(every));
  // The headline part is the whole summary up to its every-figure tables.
  EXPECT_EQ(whole.str().substr(0, whole.str().find(every)), headlines.str());
  EXPECT_EQ(std::string::npos, headlines.str().find("24 KB"));
}

}  // namespace
