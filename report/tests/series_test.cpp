// The model's steps after the records: machine keys, timestamps, labels, series and the
// comparisons with their verdicts, on records of real runs (copied, figures scaled where
// a case needs other numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "report/reader/machine_id.h"
#include "report/reader/reader.h"
#include "report/reader/timestamp.h"
#include "report/tool/comparison.h"
#include "report/tool/series.h"
#include "report/tool/statistics.h"

namespace {

using report::Program;
using report::Verdict;

// Each row pairs a ctime date with the ISO text it must give, and a date that cannot be read gives
// an empty string. The failing rows each break one thing: the month's name, the missing seconds,
// day 32, hour 24, text after the year, and nothing at all. Second 60 is accepted.
TEST(TimestampTest, CtimeDatesBecomeIso8601) {
  const struct {
    const char* date;
    const char* iso;
  } cases[] = {
      {"Wed Dec 23 17:01:52 2026", "2026-12-23T17:01:52"},
      {"Thu Jan  1 00:00:00 1970", "1970-01-01T00:00:00"},  // ctime pads the day with a blank
      {"Sat Feb 29 23:59:60 2020", "2020-02-29T23:59:60"},  // a leap second
      {"Wed Dcx 23 17:01:52 2026", ""},
      {"Wed Dec 23 17:01 2026", ""},
      {"Wed Dec 32 17:01:52 2026", ""},
      {"Wed Dec 23 24:01:52 2026", ""},
      {"Wed Dec 23 17:01:52 2026 extra", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.iso, report::IsoTimestamp(c.date)) << c.date;
}

// Reads one folder below REPORT_FIXTURES. The check is an EXPECT because an ASSERT cannot be used
// in a function that returns a value, so after a failed read the caller goes on with whatever
// records were read.
report::ReadResult Fixture(const std::string& folder) {
  report::ReadResult r;
  EXPECT_TRUE(report::ReadPath(std::string(REPORT_FIXTURES) + "/" + folder, &r)) << folder;
  return r;
}

// The key has to follow what a machine is and ignore what changes between its runs, since records
// are grouped by it.
TEST(MachineIdTest, SameMachineWhateverItMeasured) {
  const report::ReadResult onLinux = Fixture("linux64"), onWindows = Fixture("win64");
  ASSERT_FALSE(onLinux.records.empty());
  const std::string id = onLinux.records[0].machineId;
  EXPECT_EQ(12u, id.size());
  // Every record of the folder has the same key, though their free memory differs.
  for (const report::Record& r : onLinux.records) EXPECT_EQ(id, r.machineId) << r.file;
  // A copy, so the fixture's record keeps its own figures for the name check below. The edits add
  // up: measured clock and free memory change first and must leave the key alone.
  report::MachineDescription m = onLinux.records[0].machine;
  m.mhz += 300;
  m.freeMemoryMB /= 2;
  m.freeVirtualMB /= 2;
  EXPECT_EQ(id, report::MachineId(m));
  // The same processor under another system is another machine.
  EXPECT_NE(id, onWindows.records[0].machineId);
  // Total memory is the one further change here, so it alone explains the new key.
  m.memoryMB *= 2;
  EXPECT_NE(id, report::MachineId(m));
  EXPECT_EQ("AMD EPYC, 15 CPUs, 24103 MB, Linux 6.18", report::MachineName(onLinux.records[0].machine));
  // An empty description has no key at all, so records without one cannot be taken for a known
  // machine by a key made of blanks.
  EXPECT_EQ("", report::MachineId(report::MachineDescription{}));
}

TEST(VerdictTest, TheTestDecides) {
  const struct {
    std::vector<double> runs, baseRuns;
    Verdict verdict;
  } cases[] = {
      {{101, 103, 102, 104, 100}, {95, 97, 96, 94, 98}, Verdict::Faster},  // p = 2/252
      {{95, 97, 96, 94, 98}, {101, 103, 102, 104, 100}, Verdict::Slower},
      {{20, 21, 22, 23}, {10, 11, 12, 13}, Verdict::Faster},  // 4 against 4 can: p = 2/70
      {{20, 21, 22}, {10, 11, 12, 13, 14}, Verdict::Faster},  // and so can 3 against 5
      {{20, 21, 22}, {10, 11, 12}, Verdict::FewRuns},         // 3 against 3 cannot: p >= 0.1
      {{20, 21, 22}, {10, 11, 12, 13}, Verdict::FewRuns},     // nor 3 against 4: p >= 0.057
      // Ranges that overlap: the median difference alone says nothing.
      {{4994, 7593, 12177, 9000, 8100}, {7593, 13807, 9900, 11000, 12500}, Verdict::WithinNoise},
      {{16066, 18750, 17000, 17500, 16900}, {14566, 17161, 15000, 16066, 15500}, Verdict::WithinNoise},  // p 0.063
      {{7, 7, 7, 7, 7}, {7, 7, 7, 7, 7}, Verdict::WithinNoise},
  };
  for (const auto& c : cases) {
    const report::RankTest t = report::MannWhitney(c.runs, c.baseRuns);
    EXPECT_EQ(report::VerdictName(c.verdict), report::VerdictName(report::Judge(t, static_cast<int>(c.runs.size()),
                                                                                static_cast<int>(c.baseRuns.size()))))
        << ::testing::PrintToString(c.runs) << " against " << ::testing::PrintToString(c.baseRuns) << ": p " << t.p;
  }
}

// A label starts as the folder's own name and grows by parent folders while others share it. Two
// inputs with the same path cannot be told apart that way, so the second gets a number. A file is
// labelled by the folder it lies in, which is why two files of lab become "lab" and "lab (2)".
TEST(LabelTest, SameNamedFoldersGetTheirPaths) {
  const struct {
    std::vector<std::string> inputs;
    std::vector<std::string> labels;
  } cases[] = {
      {{"pc-a/results", "pc-b/results"}, {"pc-a/results", "pc-b/results"}},
      {{"x/pc-a/results", "y/pc-a/results", "z/results"}, {"x/pc-a/results", "y/pc-a/results", "z/results"}},
      {{"one/results", "two"}, {"results", "two"}},
      {{"same", "same"}, {"same", "same (2)"}},
      {{"lab/Whets.txt", "lab/CPUInfo.txt"}, {"lab", "lab (2)"}},
  };
  const std::filesystem::path root = std::filesystem::u8path(testing::TempDir()) / "labels";
  // Clears what an earlier run left, so the folders present are the ones made here.
  std::filesystem::remove_all(root);
  for (const auto& c : cases) {
    std::vector<report::Input> runs;
    for (const std::string& in : c.inputs) {
      report::Input run;
      const std::filesystem::path p = root / std::filesystem::u8path(in);
      // An input with an extension stands for a file: its parent folder is made, but not the file
      // itself.
      std::filesystem::create_directories(p.extension().empty() ? p : p.parent_path());
      run.path = p.u8string();
      runs.push_back(run);
    }
    report::AssignLabels(&runs);
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(c.labels[i], runs[i].label) << c.inputs[i];
  }
  // A given label stays; a default one that meets it is the one that grows.
  std::filesystem::create_directories(root / "a/results");
  std::filesystem::create_directories(root / "b/other");
  std::vector<report::Input> runs(2);
  runs[0].path = (root / "a/results").u8string();
  runs[1].path = (root / "b/other").u8string();
  runs[1].label = "results";
  runs[1].labelGiven = true;
  report::AssignLabels(&runs);
  EXPECT_EQ("a/results", runs[0].label);
  EXPECT_EQ("results", runs[1].label);
}

// The exit status of what the reader found: damage gives 1, a note leaves it alone; every
// problem is named, escaped for the terminal.
TEST(ReadingTest, DamageSetsTheExitStatusNotesDoNot) {
  const report::Problem damage{"Whets.txt", 12, "line not understood, skipped: \"x\x1b]0;t\x07\"", true};
  const report::Problem note{"Whets.txt", 0, "ended early: cancelled", false};
  const struct {
    std::vector<report::Problem> problems;
    bool readable, records;
    int status;
    const char* text;
  } cases[] = {
      {{}, true, true, 0, ""},
      {{note}, true, true, 0, "Whets.txt: ended early: cancelled\n"},
      {{note, damage},
       true,
       true,
       1,
       "Whets.txt: ended early: cancelled\nWhets.txt:12: line not understood, skipped: \"x\\x1b]0;t\\x07\"\n"},
      {{}, false, true, 1, ""},
      {{note}, true, false, 1, "Whets.txt: ended early: cancelled\nbenchreport: in: no results records\n"},
  };
  for (const auto& c : cases) {
    report::Input input;
    input.path = "in";
    input.data.problems = c.problems;
    if (c.records) input.data.records.emplace_back();
    std::ostringstream err;
    EXPECT_EQ(c.status, report::ReadingStatus(input, c.readable, err)) << c.text;
    EXPECT_EQ(c.text, err.str());
  }
}

// A run of the folder's records copied once per scale, each copy's figures multiplied.
report::Input Copies(const std::string& label, const std::string& folder, const std::vector<double>& scales) {
  report::Input run;
  run.label = label;
  run.path = folder;
  const report::ReadResult one = Fixture(folder);
  for (double scale : scales)
    for (report::Record r : one.records) {
      for (size_t i = 0; i < r.figures.size(); ++i) {
        report::Figure f = r.figures[i];
        f.value *= scale;
        r.figures.set(i, f);
      }
      run.data.records.push_back(r);
    }
  return run;
}

// Returns the first match or null. The pointer leads into groups, so it is good only while that
// vector lives unchanged. The default size of 0 is for tests that have no memory size.
const report::Series* Find(const std::vector<report::SeriesGroup>& groups, Program p, const std::string& test,
                           int threads, double sizeKB = 0) {
  for (const report::SeriesGroup& g : groups)
    if (g.program == p)
      for (const report::Series& s : g.series)
        if (s.test == test && s.threads == threads && s.sizeKB == sizeKB) return &s;
  return nullptr;
}

TEST(SeriesTest, ThreeRecordsOfOneMachine) {
  std::vector<report::Input> runs{Copies("pc", "linux64", {1.0, 1.08, 0.96})};
  const auto groups = report::BuildSeries(runs);
  const report::Series* mwips = Find(groups, Program::Whetstone, "MWIPS", 2);
  ASSERT_NE(nullptr, mwips);
  EXPECT_EQ(3u, mwips->n());
  EXPECT_EQ(3, mwips->runs);
  EXPECT_DOUBLE_EQ(10274 * 0.96, mwips->min);
  EXPECT_DOUBLE_EQ(10274, mwips->median);
  EXPECT_DOUBLE_EQ(10274 * 1.08, mwips->max);
  EXPECT_NEAR(1.08 / 0.96 - 1, mwips->spread, 1e-12);
  EXPECT_TRUE(mwips->Noisy());  // 12.5%
  // The CPU test: one value per record and test and thread count, the median of its three
  // passes; the four-thread figure of a pass adds its two threads of the test.
  const report::Series* int4 = Find(groups, Program::Cpu, "Integer MIPS", 4);
  ASSERT_NE(nullptr, int4);
  EXPECT_EQ(3u, int4->n());
  EXPECT_EQ(3, int4->runs);
  EXPECT_DOUBLE_EQ(12898 + 13078, int4->values[0]);  // passes 25284, 25976, 26264
  const report::Series* sse2 = Find(groups, Program::Cpu, "SSE MFLOPS", 2);
  ASSERT_NE(nullptr, sse2);
  EXPECT_DOUBLE_EQ(16520, sse2->values[0]);  // 16576, 16520, 16518
  EXPECT_DOUBLE_EQ(16520 * 1.08, sse2->values[1]);
  size_t cpuSeries = 0;
  for (const auto& g : groups) cpuSeries += g.program == Program::Cpu ? g.series.size() : 0;
  EXPECT_EQ(6u, cpuSeries);
  // 64 and 64i bus records of one folder are two groups.
  int busGroups = 0;
  for (const auto& g : groups) busGroups += g.program == Program::Bus;
  EXPECT_EQ(2, busGroups);
}

// A series reads its values in place while its runs share one layout, and holds them
// from the run where the layout changes (a figure missing or shifted, or one record with
// two values of a figure): either way, every value of every run, in order.
TEST(SeriesTest, RunsOfOtherLayoutsKeepTheirValues) {
  std::vector<report::Input> runs{Copies("pc", "linux64", {1.0, 2.0, 3.0, 4.0})};
  std::vector<report::Record>& records = runs[0].data.records;
  const size_t perCopy = records.size() / 4;
  size_t bus = 0, whetstone = 0;
  while (records[bus].program != Program::Bus) ++bus;
  while (records[whetstone].program != Program::Whetstone) ++whetstone;
  std::vector<size_t> results;  // the first bus record's result figures
  for (size_t i = 0; i < records[bus].figures.size() && results.size() < 2; ++i)
    if (report::IsResultFigure(Program::Bus, records[bus].figures[i])) results.push_back(i);
  ASSERT_EQ(2u, results.size());
  const report::Figure first = records[bus].figures[results[0]], second = records[bus].figures[results[1]];
  // The second copy's bus record lacks the first figure, so the second one moves up.
  report::FigureList& shifted = records[perCopy + bus].figures;
  shifted.erase(shifted.begin() + static_cast<std::ptrdiff_t>(results[0]));
  // The third copy's Whetstone record gives MWIPS twice.
  report::Figure mwips;
  for (const report::Figure& f : records[whetstone].figures)
    if (f.test == "MWIPS") mwips = f;
  report::Figure again = mwips;
  again.value = 5;
  records[2 * perCopy + whetstone].figures.push_back(again);

  // The fourth copy's CPU record lacks its first figure: that test's run is the median of
  // the passes left (the records around it, of the first layout, of all three).
  size_t cpu = 0;
  while (records[cpu].program != Program::Cpu) ++cpu;
  const report::Figure cut = records[cpu].figures[0];
  ASSERT_TRUE(report::IsResultFigure(Program::Cpu, cut));
  std::vector<double> passes;  // of cut's test, with as many threads
  for (const report::Figure& f : records[cpu].figures)
    if (f.test == cut.test && f.threads == cut.threads && f.unit == cut.unit) passes.push_back(f.value);
  ASSERT_EQ(3u, passes.size());  // one thread: one figure per pass
  report::FigureList& cpuCut = records[3 * perCopy + cpu].figures;
  cpuCut.erase(cpuCut.begin());

  const auto groups = report::BuildSeries(runs);
  auto values = [](const report::Series* s) {
    std::vector<double> v;
    if (s)
      for (double x : s->values) v.push_back(x);
    return v;
  };
  const double a = first.value, b = second.value, m = mwips.value;
  EXPECT_EQ((std::vector<double>{a, 3 * a, 4 * a}),
            values(Find(groups, Program::Bus, std::string(first.test), first.threads, first.sizeKB)));
  EXPECT_EQ((std::vector<double>{b, 2 * b, 3 * b, 4 * b}),
            values(Find(groups, Program::Bus, std::string(second.test), second.threads, second.sizeKB)));
  const report::Series* mwipsSeries = Find(groups, Program::Whetstone, "MWIPS", 2);
  EXPECT_EQ((std::vector<double>{m, 2 * m, 3 * m, 5, 4 * m}), values(mwipsSeries));
  ASSERT_NE(nullptr, mwipsSeries);
  EXPECT_EQ(4, mwipsSeries->runs);
  EXPECT_DOUBLE_EQ(2 * m, mwipsSeries->median);  // of 5, m, 2m, 3m, 4m
  EXPECT_DOUBLE_EQ(4 * m, mwipsSeries->latest);
  const double median = report::Median(passes);
  const double lastTwo = report::Median({4 * passes[1], 4 * passes[2]});
  EXPECT_EQ((std::vector<double>{median, 2 * median, 3 * median, lastTwo}),
            values(Find(groups, Program::Cpu, std::string(cut.test), cut.threads)));
}

TEST(SeriesTest, IncompleteRecordsCountInNoSeries) {
  std::vector<report::Input> runs{Copies("pc", "linux64", {1.0, 2.0})};
  // Marks the doubled copy by its size. The limit must lie between the first figure of the plain
  // record and that of the doubled one; if the fixture's figures change, it may have to move.
  for (report::Record& r : runs[0].data.records)
    if (r.program == Program::Whetstone && r.figures[0].value > 3000) {
      r.complete = false;
      r.endNote = "cancelled";
    }
  const auto groups = report::BuildSeries(runs);
  const report::Series* mwips = Find(groups, Program::Whetstone, "MWIPS", 2);
  ASSERT_NE(nullptr, mwips);
  EXPECT_EQ(1u, mwips->n());
  for (const auto& g : groups)
    if (g.program == Program::Whetstone) {
      // The cancelled record adds no value, but its group still lists it.
      EXPECT_EQ(1u, g.incomplete.size());
    }
}

// Runs the run log found on a busy machine are counted in every series they are in, and
// left out of all of them with skipBusy (listed as such, never as incomplete).
TEST(SeriesTest, BusyRunsCountedOrLeftOut) {
  std::vector<report::Input> runs{Copies("pc", "linux64", {1.0, 1.5, 1.02, 0.5, 0.98})};
  std::vector<report::Record>& records = runs[0].data.records;
  const size_t perCopy = records.size() / 5;
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].conditions.edit().known = true;
    records[i].conditions.edit().busy = i / perCopy == 1 || i / perCopy == 3;  // the copies at 1.5 and 0.5
  }
  auto groups = report::BuildSeries(runs);
  for (const Program p : {Program::Whetstone, Program::Cpu}) {
    const report::Series* s =
        Find(groups, p, p == Program::Whetstone ? "MWIPS" : "SSE MFLOPS", p == Program::Cpu ? 4 : 2);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(5, s->runs);
    EXPECT_EQ(2, s->busyRuns);
  }
  report::SeriesOptions skip;
  skip.skipBusy = true;
  groups = report::BuildSeries(runs, skip);
  const report::Series* mwips = Find(groups, Program::Whetstone, "MWIPS", 2);
  ASSERT_NE(nullptr, mwips);
  EXPECT_EQ(3, mwips->runs);
  EXPECT_EQ(0, mwips->busyRuns);
  EXPECT_DOUBLE_EQ(10274 * 0.98, mwips->min);
  EXPECT_DOUBLE_EQ(10274 * 1.02, mwips->max);
  for (const auto& g : groups) {
    EXPECT_EQ(2u, g.busySkipped.size()) << report::ProgramName(g.program) << g.build;
    EXPECT_EQ(3u, g.records.size());
    EXPECT_TRUE(g.incomplete.empty());
  }
}

// Input and results of one comparison. Tests fill runs, and CompareRuns derives groups and then
// blocks from them.
struct Compared {
  std::vector<report::Input> runs;
  std::vector<report::SeriesGroup> groups;
  std::vector<report::ComparisonBlock> blocks;
};

// May be called again on the same object after changing the runs or the baseline. An empty
// baseline leaves the choice to Compare. The ASSERT leaves only this function, so the calling test
// continues after a failure.
void CompareRuns(Compared* c, const std::string& baseline = "") {
  c->groups = report::BuildSeries(c->runs);
  std::string error;
  ASSERT_TRUE(report::Compare(c->runs, c->groups, baseline, report::Pick::Median, &c->blocks, &error)) << error;
}

// Every ratio's verdict, counted.
std::map<std::string, int> Verdicts(const Compared& c) {
  // A NaN ratio means the cell was compared with nothing, so its verdict is not counted.
  std::map<std::string, int> count;
  for (const auto& b : c.blocks)
    for (const auto& row : b.rows)
      for (const auto& cell : row.cells)
        if (!std::isnan(cell.ratio)) ++count[report::VerdictName(cell.verdict)];
  return count;
}

TEST(ComparisonTest, TheSameFolderTwiceIsNeverFasterOrSlower) {
  Compared c;
  const std::vector<double> scales = {1.0, 1.05, 0.97, 1.02, 0.99};
  c.runs = {Copies("a", "linux64", scales), Copies("b", "linux64", scales)};
  CompareRuns(&c);
  auto count = Verdicts(c);
  EXPECT_EQ(0, count["faster"] + count["slower"]);
  EXPECT_LT(0, count["within-noise"]);
  c.runs = {Copies("a", "linux64", {1.0}), Copies("b", "linux64", {1.0})};
  CompareRuns(&c);
  count = Verdicts(c);
  EXPECT_EQ(0, count["faster"] + count["slower"] + count["within-noise"]);
  EXPECT_LT(0, count["few-runs"]);
}

// Ratios that involve a column measured under Wine are marked, whichever side it is on; a
// record that belongs to no machine is listed with its program and makes no column.
TEST(ComparisonTest, WineColumnsAndRecordsOfNoMachine) {
  Compared c;
  report::Input wine = Copies("wine", "win64", {1.0, 1.0, 1.0});
  for (report::Record& r : wine.data.records) {
    r.conditions.edit().known = true;
    r.conditions.edit().wine = true;
  }
  report::Input native = Copies("native", "linux64", {1.0, 1.0, 1.0});
  report::Record lost = native.data.records[0];  // a cancelled run alone in its file
  lost.machine = report::MachineDescription{};
  lost.machineId.clear();
  lost.complete = false;
  lost.endNote = "cancelled";
  native.data.records.push_back(lost);
  c.runs = {native, wine};
  for (const char* baseline : {"native", "wine"}) {
    SCOPED_TRACE(baseline);
    CompareRuns(&c, baseline);
    for (const auto& b : c.blocks) {
      SCOPED_TRACE(report::ProgramName(b.program));
      size_t wineColumns = 0, marked = 0;
      for (size_t k = 0; k < b.columns.size(); ++k) {
        wineColumns += b.columns[k].wineRuns == 3;
        marked += b.InvolvesWine(k);
        EXPECT_FALSE(b.columns[k].machineId.empty());
      }
      EXPECT_EQ(1u, wineColumns);
      // The one ratio of build 64, whichever side is the baseline; the bus test's 64i
      // column has no partner.
      EXPECT_EQ(1u, marked);
      EXPECT_EQ(b.program == lost.program ? 1u : 0u, b.unplaced.size());
    }
  }
}

TEST(ComparisonTest, HalfTheFiguresIsSlowerEverywhere) {
  Compared c;
  c.runs = {Copies("fast", "linux64", {1.0, 1.02, 0.99, 1.01, 0.98}),
            Copies("slow", "linux64", {0.5, 0.51, 0.495, 0.505, 0.49})};
  CompareRuns(&c);
  auto count = Verdicts(c);
  EXPECT_EQ(1u, count.size());
  EXPECT_LT(100, count["slower"]);
  for (const auto& b : c.blocks)
    for (size_t k = 0; k < b.columns.size(); ++k)
      if (b.columns[k].label == "slow") {
        const report::MeanRatio& m = b.means[k];
        EXPECT_NEAR(0.5, m.ratio, 0.01);
        EXPECT_EQ(m.rows, m.slower);
        EXPECT_EQ(0u, m.faster + m.withinNoise + m.fewRuns);
        for (const auto& row : b.rows) {
          // 5 against 5 apart: the smallest p of their sizes, an interval about 0.5.
          const report::ComparisonCell& cell = row.cells[k];
          EXPECT_DOUBLE_EQ(2.0 / 252, cell.pValue) << row.name;
          EXPECT_TRUE(cell.ciLow < 0.5 && 0.5 < cell.ciHigh && cell.ciHigh < 0.53) << row.name;
          EXPECT_TRUE(cell.runsNeeded.empty());
        }
      }
  // The other way round, with the slow run as baseline.
  CompareRuns(&c, "slow");
  count = Verdicts(c);
  EXPECT_EQ(1u, count.size());
  EXPECT_LT(100, count["faster"]);
}

TEST(ComparisonTest, FewRunsSayWhatAVerdictNeeds) {
  Compared c;
  c.runs = {Copies("fast", "linux64", {1.0, 1.02, 0.99}), Copies("slow", "linux64", {0.5, 0.51, 0.495})};
  CompareRuns(&c);
  auto count = Verdicts(c);
  EXPECT_EQ(1u, count.size());
  const std::vector<std::pair<int, int>> needed = {{4, 4}, {3, 5}, {5, 3}};
  for (const auto& b : c.blocks)
    for (size_t k = 0; k < b.columns.size(); ++k)
      if (b.columns[k].label == "slow") {
        EXPECT_EQ(b.means[k].rows, b.means[k].fewRuns);
        for (const auto& row : b.rows) {
          const report::ComparisonCell& cell = row.cells[k];
          EXPECT_EQ(needed, cell.runsNeeded) << row.name;
          EXPECT_DOUBLE_EQ(0.1, cell.pValue) << row.name;
          EXPECT_TRUE(std::isnan(cell.ciLow) && std::isnan(cell.ciHigh)) << row.name;
        }
      }
}

// One run whose bus records come from two builds gives two columns, and neither may serve as the
// other's baseline.
TEST(ComparisonTest, RatiosNeverCrossBuilds) {
  Compared c;
  c.runs = {Copies("pc", "linux64", {1.0, 1.0, 1.0})};
  CompareRuns(&c);
  for (const auto& b : c.blocks) {
    if (b.program != Program::Bus) continue;
    ASSERT_EQ(2u, b.columns.size());
    EXPECT_EQ("pc/64", b.Heading(0));
    EXPECT_EQ("pc/64i", b.Heading(1));
    EXPECT_FALSE(b.columns[0].baseline || b.columns[1].baseline);
    for (const auto& row : b.rows)
      for (const auto& cell : row.cells) EXPECT_TRUE(std::isnan(cell.ratio)) << row.name;
  }
}

// The run's label alone would be ambiguous here, so each column's heading adds its system, and
// that heading can be given as the baseline.
TEST(ComparisonTest, TwoMachinesInOneFolderAreTwoColumns) {
  Compared c;
  report::Input mixed = Copies("results", "linux64", {1.0});
  for (const report::Record& r : Fixture("win64").records) mixed.data.records.push_back(r);
  c.runs = {mixed};
  CompareRuns(&c, "results [Windows NT 6.1]");
  const report::ComparisonBlock& w = c.blocks[0];
  ASSERT_EQ(Program::Whetstone, w.program);
  ASSERT_EQ(2u, w.columns.size());
  EXPECT_EQ("results [Linux 6.18]", w.Heading(0));
  EXPECT_EQ("results [Windows NT 6.1]", w.Heading(1));
  EXPECT_TRUE(w.columns[1].baseline);
  // The reference is the index of the column that the ratios are taken against, here the Windows
  // one.
  EXPECT_EQ(1u, w.columns[0].reference);
  for (const auto& row : w.rows)
    if (row.test == "MWIPS") {
      EXPECT_NEAR(10274.0 / 3361, row.cells[0].ratio, 1e-9);
    }
  std::string error;
  // Compare is handed c.blocks again, so w, which refers into it, must not be used from here on.
  EXPECT_FALSE(report::Compare(c.runs, c.groups, "nobody", report::Pick::Median, &c.blocks, &error));
  EXPECT_EQ("no run or column is labelled \"nobody\"", error);
}

TEST(ComparisonTest, PickChoosesWhatTheTableShows) {
  Compared c;
  c.runs = {Copies("pc", "linux64", {1.0, 1.2, 0.9})};
  c.groups = report::BuildSeries(c.runs);
  const report::Series* mwips = Find(c.groups, Program::Whetstone, "MWIPS", 2);
  ASSERT_NE(nullptr, mwips);
  EXPECT_DOUBLE_EQ(10274, report::Picked(*mwips, report::Pick::Median));
  EXPECT_DOUBLE_EQ(10274 * 1.2, report::Picked(*mwips, report::Pick::Best));
  EXPECT_DOUBLE_EQ(10274 * 0.9, report::Picked(*mwips, report::Pick::Latest));
  report::Pick pick;
  EXPECT_TRUE(report::ParsePick("best", &pick));
  EXPECT_EQ(report::Pick::Best, pick);
  EXPECT_FALSE(report::ParsePick("mean", &pick));

  // What is picked changes the ratio shown, never the verdict: the runs decide.
  c.runs = {Copies("a", "linux64", {1.0, 1.01, 0.99, 1.02, 0.98}),
            Copies("b", "linux64", {1.0, 1.3, 0.97, 1.01, 0.99})};
  c.groups = report::BuildSeries(c.runs);
  std::string error;
  std::vector<report::ComparisonBlock> median, best;
  ASSERT_TRUE(report::Compare(c.runs, c.groups, "", report::Pick::Median, &median, &error));
  ASSERT_TRUE(report::Compare(c.runs, c.groups, "", report::Pick::Best, &best, &error));
  const report::ComparisonCell &m = median[0].rows[0].cells[1], &b = best[0].rows[0].cells[1];
  EXPECT_NEAR(1.3 / 1.02, b.ratio, 1e-9);
  EXPECT_DOUBLE_EQ(1, m.ratio);
  EXPECT_EQ(Verdict::WithinNoise, b.verdict);
  EXPECT_EQ(Verdict::WithinNoise, m.verdict);
  EXPECT_EQ(m.pValue, b.pValue);
  EXPECT_EQ(m.ciLow, b.ciLow);
}

}  // namespace
