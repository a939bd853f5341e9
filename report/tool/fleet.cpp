#include "report/tool/fleet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <map>
#include <tuple>

#include "report/reader/machine_id.h"
#include "report/reader/reader.h"
#include "report/tool/comparison.h"
#include "report/tool/inputs.h"
#include "report/tool/series.h"
#include "report/tool/statistics.h"

namespace report {

const size_t kMinNodes = 3;
const double kOutlierZ = 3.5;
const int kMinRuns = 3;
const char* const kOneRunWarning = "1 run per node: repeat with SUITE_REPEAT=3 before trusting an outlier";

bool MachineKind::judged() const { return nodes.size() >= kMinNodes; }

namespace {

std::string KindText(const MachineDescription& m) { return m.present ? MachineName(m) : "machine not described"; }

// The figures charted on the page: the program's headline figures.
void MarkHeadlines(std::vector<FleetFigure>& figures, size_t from, size_t to) {
  if (from == to) return;
  std::vector<SeriesKey> keys;
  for (size_t i = from; i < to; ++i) keys.push_back(SeriesKey{figures[i].test, figures[i].threads, figures[i].sizeKB});
  std::vector<bool> headline = HeadlineFigures(figures[from].program, keys);
  for (size_t i = from; i < to; ++i) figures[i].headline = headline[i - from];
}

const Program kPrograms[] = {Program::Whetstone, Program::Memory, Program::Bus, Program::Cpu};

size_t ProgramIndex(Program program) {
  for (size_t i = 0; i < std::size(kPrograms); ++i)
    if (kPrograms[i] == program) return i;
  return 0;
}

// A figure's identity within one kind, program and build.
using FigureId = std::tuple<std::string_view, int, double, std::string_view>;

FigureId IdOf(const FleetFigure& f) { return FigureId{f.test, f.threads, f.sizeKB, f.unit}; }

// The median of values (Median, statistics.h) in linear time; reorders them.
double MiddleOf(std::vector<double>& v) {
  if (v.empty()) return NAN;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return v.size() % 2 ? *mid : (*std::max_element(v.begin(), mid) + *mid) / 2;
}

// Judges every node of one figure against the others of its kind.
void Judge(FleetFigure* f, double threshold) {
  std::vector<double> medians;
  medians.reserve(f->values.size());
  bool tested = false;  // a node of enough runs for the rank test
  for (const NodeValue& v : f->values) {
    medians.push_back(v.median);
    tested = tested || v.n >= kMinRuns;
  }
  f->median = MiddleOf(medians);
  for (double& m : medians) m = std::fabs(m - f->median);
  f->mad = MiddleOf(medians);
  f->judged = f->values.size() >= kMinNodes;
  // Each node's runs against the other nodes' runs, ranked together once.
  std::vector<RankTest> tests;
  if (tested) {
    std::vector<std::vector<double>> samples;
    samples.reserve(f->values.size());
    for (const NodeValue& v : f->values) samples.push_back(v.samples);
    tests = MannWhitneyEach(samples);
  }
  for (size_t j = 0; j < f->values.size(); ++j) {
    NodeValue& v = f->values[j];
    v.ratio = v.median / f->median;
    v.zScore = RobustZ(v.median, f->median, f->mad);
    v.pValue = v.n >= kMinRuns ? tests[j].p : NAN;
    bool far = v.ratio < 1 - threshold || v.ratio > 1 + threshold;
    bool unusual = std::isnan(v.zScore) || std::abs(v.zScore) > kOutlierZ;
    bool significant = v.n < kMinRuns || v.pValue < kSignificance;
    v.outlier = f->judged && far && unusual && significant;
  }
}

// The kinds of one node's complete records, added to the view's kinds in the order first
// seen; how many kinds the node's records are of. An incomplete record (a cancelled run
// may lack its machine description) is in no series and makes no kind.
size_t AddKinds(FleetView* view, size_t n, std::map<std::string, size_t>* kindOf) {
  size_t kinds = 0;
  for (const Record& r : view->nodes[n].data.records) {
    if (!r.complete) continue;
    auto [it, added] = kindOf->emplace(r.machineId, view->kinds.size());
    if (added) view->kinds.push_back(MachineKind{r.machineId, r.machine, KindText(r.machine), {}});
    std::vector<size_t>& members = view->kinds[it->second].nodes;
    if (members.empty() || members.back() != n) {
      members.push_back(n);
      ++kinds;
    }
  }
  return kinds;
}

// One node's value of a series: its finite positive runs. False when it has none.
bool ValueOf(size_t node, const Series& s, NodeValue* v) {
  v->node = node;
  v->n = s.runs;
  v->samples.reserve(s.values.size());
  for (double x : s.values)
    if (x > 0 && std::isfinite(x)) v->samples.push_back(x);
  if (v->samples.empty()) return false;
  v->median = v->samples.size() == 1 ? v->samples[0] : Median(v->samples);
  v->min = *std::min_element(v->samples.begin(), v->samples.end());
  v->max = *std::max_element(v->samples.begin(), v->samples.end());
  return true;
}

// The figures of one kind, program and build in the order first seen, gathered as the
// nodes are read so that no node's series outlive it.
struct Bucket {
  std::string build;
  std::vector<FleetFigure> figures;
  std::map<FigureId, size_t> figureOf;
  std::vector<std::pair<size_t, size_t>> have;  // node, figures it has
  bool severalRuns = false;                     // a node ran the program more than once
};
// The buckets by kind and program, each by build in the order first seen.
using BucketTable = std::vector<std::array<std::vector<Bucket>, std::size(kPrograms)>>;

Bucket& BucketOf(BucketTable& table, size_t kind, Program program, const std::string& build) {
  if (table.size() <= kind) table.resize(kind + 1);
  std::vector<Bucket>& builds = table[kind][ProgramIndex(program)];
  for (Bucket& b : builds)
    if (b.build == build) return b;
  builds.emplace_back();
  builds.back().build = build;
  return builds.back();
}

// One node's series of one kind, program and build, as values of the bucket's figures.
void AddSeries(Bucket& b, size_t kind, Program program, size_t node, std::vector<Series>& series) {
  b.have.emplace_back(node, 0);
  for (const Series& s : series) {
    NodeValue v;
    if (!ValueOf(node, s, &v)) continue;
    b.severalRuns = b.severalRuns || v.n > 1;
    // Nodes mostly hold the same figures in the same order: the node's k-th figure is
    // tried first, the table of figures asked only when it is not that one.
    const FigureId id{s.test, s.threads, s.sizeKB, s.unit};
    size_t& k = b.have.back().second;
    if (k < b.figures.size() && id == IdOf(b.figures[k])) {
      b.figures[k].values.push_back(std::move(v));
      ++k;
      continue;
    }
    auto [it, added] = b.figureOf.emplace(id, b.figures.size());
    if (added) {
      FleetFigure ff;
      ff.kind = kind;
      ff.program = program;
      ff.build = b.build;
      ff.test = s.test;
      ff.unit = s.unit;
      ff.threads = s.threads;
      ff.sizeKB = s.sizeKB;
      ff.name = SeriesName(program, s);
      b.figures.push_back(std::move(ff));
    }
    b.figures[it->second].values.push_back(std::move(v));
    ++k;
  }
}

// One node's kinds, its notes, and its series as benchreport forms them.
void AddNode(FleetView* view, size_t n, std::map<std::string, size_t>* kindOf, BucketTable& table) {
  FleetNode& node = view->nodes[n];
  if (!node.readable || node.data.records.empty()) {
    view->notes.push_back(node.name + ": no results records");
    return;
  }
  const size_t kinds = AddKinds(view, n, kindOf);
  if (kinds > 1)
    view->notes.push_back(node.name + ": records of " + std::to_string(kinds) +
                          " kinds of machine, each compared with its own kind");
  size_t incomplete = 0;
  for (const Record& r : node.data.records) incomplete += !r.complete;
  if (incomplete)
    view->notes.push_back(node.name + ": " + std::to_string(incomplete) + " incomplete record" +
                          (incomplete == 1 ? "" : "s") + ", left out");
  // The series read the records in place: lend them to an input for the while.
  std::vector<Input> input(1);
  input[0].label = node.name;
  input[0].path = node.path;
  std::swap(input[0].data, node.data);
  for (SeriesGroup& g : BuildSeries(input)) {
    if (g.series.empty()) continue;
    const size_t kind = kindOf->at(g.machineId);
    AddSeries(BucketOf(table, kind, g.program, g.build), kind, g.program, n, g.series);
  }
  std::swap(input[0].data, node.data);
}

// A bucket's figures into the view, judged, with a note for each node that lacks some.
void AddFigures(FleetView* view, Program program, Bucket& b) {
  const size_t first = view->figures.size(), count = b.figures.size();
  for (FleetFigure& f : b.figures) view->figures.push_back(std::move(f));
  for (const auto& [n, figures] : b.have)
    if (figures < count)
      view->notes.push_back(view->nodes[n].name + ": " + std::to_string(count - figures) + " of " +
                            std::to_string(count) + " " + ProgramName(program) +
                            (b.build.empty() ? "" : " " + b.build + "-bit") + " figures missing, not judged");
  for (size_t fi = first; fi < view->figures.size(); ++fi) {
    Judge(&view->figures[fi], view->threshold);
    for (size_t j = 0; j < view->figures[fi].values.size(); ++j)
      if (view->figures[fi].values[j].outlier) view->outliers.push_back(FleetOutlier{fi, j});
  }
  MarkHeadlines(view->figures, first, view->figures.size());
}

}  // namespace

void BuildFleet(FleetView* view) {
  view->kinds.clear();
  view->figures.clear();
  view->outliers.clear();
  view->warnings.clear();
  view->notes.clear();
  // The kinds in the order first seen, and every node's series as benchreport forms them.
  std::map<std::string, size_t> kindOf;
  BucketTable table;
  for (size_t n = 0; n < view->nodes.size(); ++n) AddNode(view, n, &kindOf, table);
  // The figures by kind, program, build, then in the order first seen.
  size_t figures = 0;
  for (const auto& programs : table)
    for (const std::vector<Bucket>& builds : programs)
      for (const Bucket& b : builds) figures += b.figures.size();
  view->figures.reserve(figures);
  bool severalRuns = false;
  for (auto& programs : table)
    for (size_t p = 0; p < std::size(kPrograms); ++p)
      for (Bucket& b : programs[p]) {
        AddFigures(view, kPrograms[p], b);
        severalRuns = severalRuns || b.severalRuns;
        b = Bucket();
      }
  if (!view->figures.empty() && !severalRuns) view->warnings.push_back(kOneRunWarning);
  if (view->kinds.size() > 1)
    view->notes.insert(view->notes.begin(), "the nodes are " + std::to_string(view->kinds.size()) +
                                                " kinds of machine: each is compared only with its own kind");
}

}  // namespace report
