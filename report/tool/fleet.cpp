#include "report/tool/fleet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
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

bool ReadFleet(const std::string& folder, std::vector<FleetNode>* nodes, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(fs::u8path(folder), ec), end;
  if (ec) {
    *error = "cannot read the folder " + folder + ": " + ec.message();
    return false;
  }
  std::vector<FleetNode> found;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code kindError;
    if (!it->is_directory(kindError)) continue;
    FleetNode node;
    node.name = it->path().filename().u8string();
    node.path = it->path().u8string();
    found.push_back(std::move(node));
  }
  if (ec) {
    *error = "cannot read the folder " + folder + ": " + ec.message();
    return false;
  }
  if (found.empty()) {
    *error = folder + " holds no node folders (one folder per node, named after it)";
    return false;
  }
  std::sort(found.begin(), found.end(), [](const FleetNode& a, const FleetNode& b) { return a.name < b.name; });
  for (FleetNode& node : found) node.readable = ReadPath(node.path, &node.data);
  *nodes = std::move(found);
  return true;
}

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

// One node's series of one kind, program and build.
struct NodeGroup {
  size_t node, kind;
  Program program;
  std::string build;
  std::vector<Series> series;
};

// A figure's identity within one kind, program and build.
using FigureId = std::tuple<std::string_view, int, double, std::string_view>;

// Judges every node of one figure against the others of its kind.
void Judge(FleetFigure* f, double threshold) {
  std::vector<double> medians;
  for (const NodeValue& v : f->values) medians.push_back(v.median);
  f->median = Median(medians);
  f->mad = Mad(medians);
  f->judged = f->values.size() >= kMinNodes;
  for (size_t j = 0; j < f->values.size(); ++j) {
    NodeValue& v = f->values[j];
    v.ratio = v.median / f->median;
    v.zScore = RobustZ(v.median, f->median, f->mad);
    v.pValue = NAN;
    if (v.n >= kMinRuns) {
      std::vector<double> others;
      for (size_t i = 0; i < f->values.size(); ++i)
        if (i != j) others.insert(others.end(), f->values[i].samples.begin(), f->values[i].samples.end());
      v.pValue = MannWhitney(v.samples, others).p;
    }
    bool far = v.ratio < 1 - threshold || v.ratio > 1 + threshold;
    bool unusual = std::isnan(v.zScore) || std::abs(v.zScore) > kOutlierZ;
    bool significant = v.n < kMinRuns || v.pValue < kSignificance;
    v.outlier = f->judged && far && unusual && significant;
  }
}

}  // namespace

void BuildFleet(FleetView* view) {
  view->kinds.clear();
  view->figures.clear();
  view->outliers.clear();
  view->warnings.clear();
  view->notes.clear();
  const Program kPrograms[] = {Program::Whetstone, Program::Memory, Program::Bus, Program::Cpu};

  // The kinds in the order first seen, and every node's series as benchreport forms them.
  std::map<std::string, size_t> kindOf;
  std::vector<NodeGroup> groups;
  for (size_t n = 0; n < view->nodes.size(); ++n) {
    FleetNode& node = view->nodes[n];
    if (!node.readable || node.data.records.empty()) {
      view->notes.push_back(node.name + ": no results records");
      continue;
    }
    // Kinds of the complete records only: an incomplete one (a cancelled run may lack its
    // machine description) is in no series and makes no kind.
    size_t kinds = 0;
    for (const Record& r : node.data.records) {
      if (!r.complete) continue;
      auto [it, added] = kindOf.emplace(r.machineId, view->kinds.size());
      if (added) view->kinds.push_back(MachineKind{r.machineId, r.machine, KindText(r.machine), {}});
      std::vector<size_t>& members = view->kinds[it->second].nodes;
      if (members.empty() || members.back() != n) {
        members.push_back(n);
        ++kinds;
      }
    }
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
    for (SeriesGroup& g : BuildSeries(input))
      if (!g.series.empty())
        groups.push_back(NodeGroup{n, kindOf.at(g.machineId), g.program, g.build, std::move(g.series)});
    std::swap(input[0].data, node.data);
  }

  bool severalRuns = false;
  for (size_t k = 0; k < view->kinds.size(); ++k) {
    for (Program program : kPrograms) {
      // Builds in the order first seen, then the figures in the order first seen.
      std::vector<std::string> builds;
      for (const NodeGroup& g : groups)
        if (g.kind == k && g.program == program && std::find(builds.begin(), builds.end(), g.build) == builds.end())
          builds.push_back(g.build);
      for (const std::string& build : builds) {
        size_t first = view->figures.size();
        std::map<FigureId, size_t> figureOf;
        std::vector<std::pair<size_t, size_t>> have;  // node, figures it has
        for (const NodeGroup& g : groups) {
          if (g.kind != k || g.program != program || g.build != build) continue;
          have.emplace_back(g.node, 0);
          for (const Series& s : g.series) {
            NodeValue v;
            v.node = g.node;
            v.n = s.runs;
            for (double x : s.values)
              if (x > 0 && std::isfinite(x)) v.samples.push_back(x);
            if (v.samples.empty()) continue;
            v.median = Median(v.samples);
            v.min = *std::min_element(v.samples.begin(), v.samples.end());
            v.max = *std::max_element(v.samples.begin(), v.samples.end());
            severalRuns = severalRuns || v.n > 1;
            auto [it, added] = figureOf.emplace(FigureId{s.test, s.threads, s.sizeKB, s.unit}, view->figures.size());
            if (added) {
              FleetFigure ff;
              ff.kind = k;
              ff.program = program;
              ff.build = build;
              ff.test = s.test;
              ff.unit = s.unit;
              ff.threads = s.threads;
              ff.sizeKB = s.sizeKB;
              ff.name = SeriesName(program, s);
              view->figures.push_back(std::move(ff));
            }
            view->figures[it->second].values.push_back(std::move(v));
            ++have.back().second;
          }
        }
        // Nodes that ran this program but lack some of its figures.
        size_t count = view->figures.size() - first;
        for (const auto& [n, figures] : have)
          if (figures < count)
            view->notes.push_back(view->nodes[n].name + ": " + std::to_string(count - figures) + " of " +
                                  std::to_string(count) + " " + ProgramName(program) +
                                  (build.empty() ? "" : " " + build + "-bit") + " figures missing, not judged");
        for (size_t fi = first; fi < view->figures.size(); ++fi) {
          Judge(&view->figures[fi], view->threshold);
          for (size_t j = 0; j < view->figures[fi].values.size(); ++j)
            if (view->figures[fi].values[j].outlier) view->outliers.push_back(FleetOutlier{fi, j});
        }
        MarkHeadlines(view->figures, first, view->figures.size());
      }
    }
  }
  if (!view->figures.empty() && !severalRuns) view->warnings.push_back(kOneRunWarning);
  if (view->kinds.size() > 1)
    view->notes.insert(view->notes.begin(), "the nodes are " + std::to_string(view->kinds.size()) +
                                                " kinds of machine: each is compared only with its own kind");
}

}  // namespace report
