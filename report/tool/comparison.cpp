#include "report/tool/comparison.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "report/reader/machine_id.h"

namespace report {

namespace {

// Marks a missing value, ratio or mean. It is unequal even to itself, so it has to be tested with
// std::isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// As a column's reference: nothing to divide by. The CSV export tests for the same value, so the
// two must stay alike.
const size_t kNone = static_cast<size_t>(-1);

// A short text telling the machines of one run apart: the first of the system, the
// processor, the CPU count and the memory that differs between all of them, else the key.
std::map<std::string, std::string> MachineTags(const std::vector<const SeriesGroup*>& groups) {
  // Keyed by machine, so several groups of one machine count once, with the description of the
  // first. With fewer than two machines the result stays empty, and Compare then shows the bare
  // label.
  std::map<std::string, const MachineDescription*> machines;
  for (const SeriesGroup* g : groups) machines.emplace(g->machineId, g->machine);
  std::map<std::string, std::string> tags;
  if (machines.size() < 2) return tags;
  const std::function<std::string(const MachineDescription&)> kinds[] = {
      [](const MachineDescription& m) { return m.osName + " " + m.osVersion; },
      [](const MachineDescription& m) { return m.brand.empty() ? m.vendor : m.brand; },
      [](const MachineDescription& m) { return std::to_string(m.cpuCount) + " CPUs"; },
      [](const MachineDescription& m) { return std::to_string(m.memoryMB) + " MB"; }};
  for (const auto& kind : kinds) {
    std::set<std::string> seen;
    for (const auto& [id, m] : machines) seen.insert(kind(*m));
    // A property is used only if it separates all the machines: three of them with 4, 8 and 8 CPUs
    // give two distinct texts, so the next property is tried.
    if (seen.size() != machines.size()) continue;
    for (const auto& [id, m] : machines) tags[id] = kind(*m);
    return tags;
  }
  // The ids are the keys of the map and therefore differ, so this last resort always tells the
  // machines apart.
  for (const auto& [id, m] : machines) tags[id] = id.empty() ? "no description" : "machine " + id;
  return tags;
}

// Marks the program's headline figures among the rows.
void MarkHeadlines(Program program, std::vector<ComparisonRow>* rows) {
  std::vector<SeriesKey> keys;
  for (const ComparisonRow& r : *rows) keys.push_back(SeriesKey{r.test, r.threads, r.sizeKB});
  const std::vector<bool> headline = HeadlineFigures(program, keys);
  for (size_t i = 0; i < rows->size(); ++i) (*rows)[i].headline = headline[i];
}

MeanRatio Mean(const ComparisonBlock& b, size_t c) {
  MeanRatio m;
  m.ratio = kNaN;
  const size_t ref = b.columns[c].reference;
  if (ref == kNone) return m;
  double logRatio = 0;
  for (const ComparisonRow& row : b.rows) {
    const ComparisonCell& x = row.cells[c];
    if (std::isnan(x.ratio)) continue;
    ++m.rows;
    logRatio += std::log(x.ratio);
    switch (x.verdict) {
      case Verdict::Faster:
        ++m.faster;
        break;
      case Verdict::Slower:
        ++m.slower;
        break;
      case Verdict::WithinNoise:
        ++m.withinNoise;
        break;
      case Verdict::FewRuns:
        ++m.fewRuns;
        break;
    }
  }
  if (m.rows) m.ratio = std::exp(logRatio / static_cast<double>(m.rows));
  return m;
}

// The records of no machine (no description, and none around them in their file) make
// no column.
bool Unplaced(const SeriesGroup& g) { return g.machineId.empty() && g.records.empty(); }

}  // namespace

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::Faster:
      return "faster";
    case Verdict::Slower:
      return "slower";
    case Verdict::WithinNoise:
      return "within-noise";
    case Verdict::FewRuns:
      break;
  }
  return "few-runs";
}

Verdict Judge(const RankTest& test, int runs, int baseRuns) {
  if (!EnoughRuns(runs, baseRuns)) return Verdict::FewRuns;
  if (!(test.p < kSignificance)) return Verdict::WithinNoise;
  return test.u > static_cast<double>(runs) * baseRuns / 2 ? Verdict::Faster : Verdict::Slower;
}

bool ParsePick(const std::string& text, Pick* pick) {
  // Compares with PickName, so each spelling is kept in one place; the match is exact, and *pick
  // is untouched when none fits.
  for (Pick p : {Pick::Median, Pick::Best, Pick::Latest})
    if (text == PickName(p)) {
      *pick = p;
      return true;
    }
  return false;
}

const char* PickName(Pick pick) { return pick == Pick::Best ? "best" : pick == Pick::Latest ? "latest" : "median"; }

double Picked(const Series& s, Pick pick) {
  return pick == Pick::Best ? s.max : pick == Pick::Latest ? s.latest : s.median;
}

double Ratio(double value, double base) {
  // Written as negations so that NaN is caught along with zero and negative values.
  if (!(value > 0) || !(base > 0)) return kNaN;
  return value / base;
}

bool ComparisonBlock::InvolvesWine(size_t c) const {
  const ComparisonColumn& col = columns[c];
  return col.reference != kNone && (col.wineRuns > 0 || columns[col.reference].wineRuns > 0);
}

// The count includes the column itself, so more than 1 means the name is shared: two columns "box"
// of builds 32 and 64 become "box/32" and "box/64". The result depends on all columns, so it is
// final only once the last one is added.
std::string ComparisonBlock::Heading(size_t c) const {
  const ComparisonColumn& col = columns[c];
  int same = 0;
  for (const ComparisonColumn& other : columns) same += other.name == col.name;
  return same > 1 && !col.build.empty() ? col.name + "/" + col.build : col.name;
}

namespace {

// Per run, the texts that tell its machines apart (none where it holds one machine).
std::vector<std::map<std::string, std::string>> RunTags(const std::vector<Input>& runs,
                                                        const std::vector<SeriesGroup>& groups) {
  std::vector<std::map<std::string, std::string>> tags(runs.size());
  for (size_t k = 0; k < runs.size(); ++k) {
    std::vector<const SeriesGroup*> mine;
    for (const SeriesGroup& g : groups)
      if (g.run == k && !Unplaced(g)) mine.push_back(&g);
    tags[k] = MachineTags(mine);
  }
  return tags;
}

// A group's column: named by its run's label, with the machine where the run holds several.
ComparisonColumn MakeColumn(const std::vector<Input>& runs, const SeriesGroup& g,
                            const std::map<std::string, std::string>& tags) {
  ComparisonColumn col;
  col.label = runs[g.run].label;
  auto tag = tags.find(g.machineId);
  col.name = tag == tags.end() ? col.label : col.label + " [" + tag->second + "]";
  col.build = g.build;
  const Record* shown = !g.records.empty()      ? g.records.back()
                        : !g.incomplete.empty() ? g.incomplete.back()
                                                : g.busySkipped.back();
  col.date = shown->date;
  col.timestamp = shown->timestamp;
  col.machine = MachineText(shown->machine->present ? *shown->machine : *g.machine);
  col.machineId = g.machineId;
  col.group = &g;
  col.reference = kNone;
  for (const Record* r : g.records) {
    col.wineRuns += UnderWine(*r);
    col.busyRuns += OnBusyMachine(*r);
  }
  return col;
}

// Per build, the reference: the first column called by the baseline's name, else the
// first column of the build. Ratios never cross builds. True when a column is called so.
bool ChooseReferences(const std::string& baseline, ComparisonBlock* block) {
  auto named = [&](size_t c) {
    const ComparisonColumn& col = block->columns[c];
    return !baseline.empty() && (col.label == baseline || col.name == baseline || block->Heading(c) == baseline);
  };
  bool found = false;
  std::map<std::string, size_t> reference;
  for (size_t c = 0; c < block->columns.size(); ++c) {
    const bool isNamed = named(c);
    found = found || isNamed;
    auto [it, added] = reference.emplace(block->columns[c].build, c);
    if (!added && isNamed && !named(it->second)) it->second = c;
  }
  for (size_t c = 0; c < block->columns.size(); ++c) {
    const size_t ref = reference[block->columns[c].build];
    if (ref == c) continue;
    block->columns[c].reference = ref;
    block->columns[ref].baseline = true;
  }
  return found;
}

// One row per figure that any column has, in the order first met; each cell the value
// picked of its column's series.
void MakeRows(Program program, Pick pick, ComparisonBlock* block) {
  std::map<std::tuple<std::string_view, int, double, std::string_view>, size_t> rowOf;
  for (size_t c = 0; c < block->columns.size(); ++c) {
    for (const Series& s : block->columns[c].group->series) {
      auto [it, added] = rowOf.emplace(std::make_tuple(s.test, s.threads, s.sizeKB, s.unit), block->rows.size());
      if (added) {
        ComparisonRow row;
        row.name = SeriesName(program, s);
        row.unit = std::string(s.unit);
        row.test = s.test;
        row.threads = s.threads;
        row.sizeKB = s.sizeKB;
        row.cells.resize(block->columns.size());
        block->rows.push_back(std::move(row));
      }
      ComparisonCell& cell = block->rows[it->second].cells[c];
      cell.series = &s;
      cell.value = Picked(s, pick);
    }
  }
}

// Each cell against its reference's: the ratio, its interval, the test and the verdict.
void JudgeCells(ComparisonBlock* block) {
  for (ComparisonRow& row : block->rows)
    for (size_t c = 0; c < block->columns.size(); ++c) {
      const size_t ref = block->columns[c].reference;
      ComparisonCell& cell = row.cells[c];
      if (ref == kNone || !cell.series || !row.cells[ref].series) continue;
      const Series &s = *cell.series, &base = *row.cells[ref].series;
      cell.ratio = Ratio(cell.value, row.cells[ref].value);
      if (std::isnan(cell.ratio)) continue;
      // Sorted once here, the samples are not sorted again by the test or the interval
      // (whose results do not depend on the order); values that are not finite make
      // both NaN, and are left as they are.
      static std::vector<double> x, y;
      s.values.CopyTo(&x);
      base.values.CopyTo(&y);
      for (std::vector<double>* v : {&x, &y})
        if (std::all_of(v->begin(), v->end(), [](double d) { return std::isfinite(d); }))
          std::sort(v->begin(), v->end());
      const RankTest test = MannWhitney(x, y);
      const Shift interval = RatioInterval(x, y);
      cell.pValue = test.p;
      cell.ciLow = interval.low;
      cell.ciHigh = interval.high;
      const int n = static_cast<int>(s.n()), baseN = static_cast<int>(base.n());
      cell.verdict = Judge(test, n, baseN);
      cell.runsNeeded = RunsNeeded(n, baseN);
    }
}

}  // namespace

bool Compare(const std::vector<Input>& runs, const std::vector<SeriesGroup>& groups, const std::string& baseline,
             Pick pick, std::vector<ComparisonBlock>* blocks, std::string* error) {
  blocks->clear();
  const std::vector<std::map<std::string, std::string>> tags = RunTags(runs, groups);
  bool baselineFound = baseline.empty();
  for (Program program : {Program::Whetstone, Program::Memory, Program::Bus, Program::Cpu}) {
    ComparisonBlock block;
    block.program = program;
    block.pick = pick;
    for (const SeriesGroup& g : groups) {
      if (g.program != program) continue;
      if (Unplaced(g)) {
        for (const Record* r : g.incomplete) block.unplaced.push_back({runs[g.run].label, r});
        continue;
      }
      block.columns.push_back(MakeColumn(runs, g, tags[g.run]));
    }
    if (block.columns.empty() && block.unplaced.empty()) continue;
    if (ChooseReferences(baseline, &block)) baselineFound = true;
    MakeRows(program, pick, &block);
    JudgeCells(&block);
    MarkHeadlines(program, &block.rows);
    for (size_t c = 0; c < block.columns.size(); ++c) block.means.push_back(Mean(block, c));
    blocks->push_back(std::move(block));
  }
  if (!baselineFound) {
    *error = "no run or column is labelled \"" + baseline + "\"";
    return false;
  }
  return true;
}

}  // namespace report
