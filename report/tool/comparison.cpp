#include "report/tool/comparison.h"

#include <cmath>
#include <limits>
#include <map>

namespace report {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

bool InSummary(Program p, const Figure& f) {
  if (f.detail) return false;
  // The CPU rows are each one thread's own; elsewhere the totals stand for a test.
  return p == Program::Cpu || f.thread == 0;
}

double Ratio(double value, double base) {
  if (!(value > 0) || !(base > 0)) return kNaN;
  return value / base;
}

bool Compare(const std::vector<Run>& runs, const std::string& baselineLabel, std::vector<ComparisonBlock>* blocks,
             std::string* error) {
  blocks->clear();
  bool baselineFound = baselineLabel.empty();
  for (const Run& run : runs)
    if (run.label == baselineLabel) baselineFound = true;
  if (!baselineFound) {
    *error = "no run is labelled \"" + baselineLabel + "\"";
    return false;
  }
  const Program kPrograms[] = {Program::Whetstone, Program::Memory, Program::Bus, Program::Cpu};
  for (Program program : kPrograms) {
    ComparisonBlock block;
    block.program = program;
    for (const Run& run : runs) {
      // Builds in the order first seen; per build the latest complete record, else the latest.
      std::vector<std::string> builds;
      std::map<std::string, const Record*> chosen;
      std::map<std::string, int> count;
      for (const Record& r : run.data.records) {
        if (r.program != program) continue;
        if (!count[r.build]++) builds.push_back(r.build);
        const Record*& c = chosen[r.build];
        if (!c || r.complete || !c->complete) c = &r;
      }
      for (const std::string& b : builds) {
        ComparisonColumn col;
        col.label = run.label;
        col.build = b;
        col.record = chosen[b];
        col.date = col.record->date;
        col.machine = MachineText(col.record->machine);
        col.records = count[b];
        block.columns.push_back(col);
      }
    }
    if (block.columns.empty()) continue;
    for (size_t c = 0; c < block.columns.size(); ++c)
      if (block.columns[c].label == baselineLabel) {
        block.baseline = c;
        break;
      }

    std::map<std::string, size_t> rowOf;
    for (size_t c = 0; c < block.columns.size(); ++c) {
      for (const Figure& f : block.columns[c].record->figures) {
        if (!InSummary(program, f)) continue;
        std::string name = FigureName(program, f);
        auto it = rowOf.find(name);
        if (it == rowOf.end()) {
          it = rowOf.emplace(name, block.rows.size()).first;
          block.rows.push_back(ComparisonRow{name, std::string(f.unit), std::vector<double>(block.columns.size(), kNaN)});
        }
        block.rows[it->second].values[c] = f.value;
      }
    }
    // Geometric means over the rows where every column has a positive figure, so that
    // the means of two runs compare like with like.
    std::vector<double> logSum(block.columns.size(), 0);
    for (const ComparisonRow& row : block.rows) {
      bool all = true;
      for (double v : row.values) all = all && v > 0;
      if (!all) continue;
      ++block.geomeanRows;
      for (size_t c = 0; c < row.values.size(); ++c) logSum[c] += std::log(row.values[c]);
    }
    for (size_t c = 0; c < block.columns.size(); ++c)
      block.geomeans.push_back(block.geomeanRows ? std::exp(logSum[c] / block.geomeanRows) : kNaN);
    blocks->push_back(std::move(block));
  }
  return true;
}

}  // namespace report
