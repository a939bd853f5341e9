#include "report/tool/fleet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "report/reader/reader.h"
#include "report/tool/comparison.h"
#include "report/tool/inputs.h"

namespace report {

const size_t kMinNodes = 3;
const double kMemoryTolerance = 0.02;

bool SameMachineKind(const MachineDescription& a, const MachineDescription& b) {
  if (a.present != b.present) return false;
  if (!a.present) return true;
  if (a.vendor != b.vendor || a.brand != b.brand || a.cpuType != b.cpuType || a.featuresCode != b.featuresCode ||
      a.modelCode != b.modelCode || a.cpuCount != b.cpuCount || a.osName != b.osName || a.osVersion != b.osVersion ||
      a.osBuild != b.osBuild)
    return false;
  double larger = std::max(a.memoryMB, b.memoryMB);
  return std::abs(a.memoryMB - b.memoryMB) <= kMemoryTolerance * larger;
}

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

std::string KindText(const MachineDescription& m) {
  if (!m.present) return "machine not described";
  std::string text = !m.brand.empty() ? m.brand : !m.vendor.empty() ? m.vendor : "CPU " + m.cpuType;
  if (m.cpuCount) text += ", " + std::to_string(m.cpuCount) + (m.cpuCount == 1 ? " CPU" : " CPUs");
  text += ", " + std::to_string(m.memoryMB) + " MB";
  if (!m.osName.empty()) text += ", " + m.osName + " " + m.osVersion;
  return text;
}

// A figure's identity within one program and build.
using FigureKey = std::tuple<std::string_view, int, int, int, double>;
FigureKey KeyOf(const Figure& f) { return {f.test, f.threads, f.thread, f.pass, f.sizeKB}; }

// The figures charted on the page: per program the figure people quote, at the smallest
// and largest data size where it has sizes.
void MarkHeadlines(std::vector<FleetFigure>& figures, size_t from, size_t to) {
  if (from == to) return;
  Program p = figures[from].program;
  const char* test = p == Program::Whetstone ? "MWIPS"
                     : p == Program::Memory  ? "Serial RD"
                     : p == Program::Bus     ? "ReadAll"
                                             : "Integer MIPS";
  double smallest = INFINITY, largest = -INFINITY;
  auto matches = [&](const FleetFigure& f) {
    return f.figure.test == test && f.figure.thread == 0 && (p == Program::Whetstone || f.figure.threads == 1) &&
           f.figure.pass <= 1;
  };
  for (size_t i = from; i < to; ++i)
    if (matches(figures[i])) {
      smallest = std::min(smallest, figures[i].figure.sizeKB);
      largest = std::max(largest, figures[i].figure.sizeKB);
    }
  for (size_t i = from; i < to; ++i)
    if (matches(figures[i]))
      figures[i].headline = figures[i].figure.sizeKB == smallest || figures[i].figure.sizeKB == largest;
}

}  // namespace

void BuildFleet(FleetView* view) {
  view->kinds.clear();
  view->figures.clear();
  view->outliers.clear();
  view->notes.clear();
  const Program kPrograms[] = {Program::Whetstone, Program::Memory, Program::Bus, Program::Cpu};

  // The kind of every record, and each node's kinds.
  std::vector<std::vector<size_t>> recordKind(view->nodes.size());
  for (size_t n = 0; n < view->nodes.size(); ++n) {
    FleetNode& node = view->nodes[n];
    if (!node.readable || node.data.records.empty()) {
      view->notes.push_back(node.name + ": no results records");
      continue;
    }
    std::vector<size_t> kinds;
    for (const Record& r : node.data.records) {
      size_t k = 0;
      while (k < view->kinds.size() && !SameMachineKind(view->kinds[k].machine, r.machine)) ++k;
      if (k == view->kinds.size()) view->kinds.push_back(MachineKind{r.machine, KindText(r.machine), {}});
      recordKind[n].push_back(k);
      if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) {
        kinds.push_back(k);
        view->kinds[k].nodes.push_back(n);
      }
    }
    if (kinds.size() > 1)
      view->notes.push_back(node.name + ": records of " + std::to_string(kinds.size()) +
                            " kinds of machine, each compared with its own kind");
    size_t incomplete = 0;
    for (const Record& r : node.data.records) incomplete += !r.complete;
    if (incomplete)
      view->notes.push_back(node.name + ": " + std::to_string(incomplete) + " incomplete record" +
                            (incomplete == 1 ? "" : "s") + " (their figures count as far as they go)");
  }

  for (size_t k = 0; k < view->kinds.size(); ++k) {
    for (Program program : kPrograms) {
      // Builds in the order first seen, then the figures in the order first seen.
      std::vector<std::string> builds;
      for (size_t n : view->kinds[k].nodes)
        for (size_t i = 0; i < view->nodes[n].data.records.size(); ++i) {
          const Record& r = view->nodes[n].data.records[i];
          if (recordKind[n][i] == k && r.program == program &&
              std::find(builds.begin(), builds.end(), r.build) == builds.end())
            builds.push_back(r.build);
        }
      for (const std::string& build : builds) {
        size_t first = view->figures.size();
        std::map<FigureKey, size_t> figureOf;
        // node -> figure -> values over its runs
        std::map<std::pair<size_t, size_t>, std::vector<double>> runs;
        std::vector<bool> nodeHas(view->nodes.size(), false);
        for (size_t n : view->kinds[k].nodes)
          for (size_t i = 0; i < view->nodes[n].data.records.size(); ++i) {
            const Record& r = view->nodes[n].data.records[i];
            if (recordKind[n][i] != k || r.program != program || r.build != build) continue;
            nodeHas[n] = true;
            for (const Figure& f : r.figures) {
              if (!IsResultFigure(program, f) || !(f.value > 0) || !std::isfinite(f.value)) continue;
              auto it = figureOf.find(KeyOf(f));
              if (it == figureOf.end()) {
                it = figureOf.emplace(KeyOf(f), view->figures.size()).first;
                FleetFigure ff;
                ff.kind = k;
                ff.program = program;
                ff.build = build;
                ff.figure = f;
                ff.figure.value = 0;
                ff.name = FigureName(program, f);
                view->figures.push_back(std::move(ff));
              }
              runs[{n, it->second}].push_back(f.value);
            }
          }
        for (size_t n : view->kinds[k].nodes)
          for (size_t fi = first; fi < view->figures.size(); ++fi) {
            auto it = runs.find({n, fi});
            if (it == runs.end()) continue;
            NodeValue v;
            v.node = n;
            v.n = static_cast<int>(it->second.size());
            v.median = Median(it->second);
            v.min = *std::min_element(it->second.begin(), it->second.end());
            v.max = *std::max_element(it->second.begin(), it->second.end());
            view->figures[fi].values.push_back(v);
          }
        // Nodes that ran this program but lack some of its figures.
        size_t count = view->figures.size() - first;
        for (size_t n : view->kinds[k].nodes) {
          if (!nodeHas[n]) continue;
          size_t have = 0;
          for (size_t fi = first; fi < view->figures.size(); ++fi) have += runs.count({n, fi});
          if (have < count)
            view->notes.push_back(view->nodes[n].name + ": " + std::to_string(count - have) + " of " +
                                  std::to_string(count) + " " + ProgramName(program) +
                                  (build.empty() ? "" : " " + build + "-bit") + " figures missing, not judged");
        }
        for (size_t fi = first; fi < view->figures.size(); ++fi) {
          FleetFigure& f = view->figures[fi];
          std::vector<double> medians;
          for (const NodeValue& v : f.values) medians.push_back(v.median);
          f.median = Median(medians);
          f.judged = f.values.size() >= kMinNodes;
          for (size_t j = 0; j < f.values.size(); ++j) {
            NodeValue& v = f.values[j];
            v.ratio = v.median / f.median;
            // Outside the threshold, and the fleet median outside the node's own runs.
            bool far = v.ratio < 1 - view->threshold || v.ratio > 1 + view->threshold;
            bool beyondSpread = f.median < v.min || f.median > v.max;
            v.outlier = f.judged && far && beyondSpread;
            if (v.outlier) view->outliers.push_back(FleetOutlier{fi, j});
          }
        }
        MarkHeadlines(view->figures, first, view->figures.size());
      }
    }
  }
  if (view->kinds.size() > 1)
    view->notes.insert(view->notes.begin(), "the nodes are " + std::to_string(view->kinds.size()) +
                                                " kinds of machine: each is compared only with its own kind");
}

}  // namespace report
