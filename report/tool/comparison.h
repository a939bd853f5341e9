// Runs side by side, one block per program: the figures each run has, their ratios to
// the baseline run and a geometric mean per run. The terminal summary and the page's
// tables both show these blocks.
#pragma once

#include <string>
#include <vector>

#include "report/tool/runs.h"

namespace report {

struct ComparisonColumn {
  std::string label;      // the run's label
  std::string build;      // of the record shown
  std::string date;
  std::string machine;
  const Record* record = nullptr;
  int records = 0;        // records of this program and build in the run
};

struct ComparisonRow {
  std::string name;
  std::string unit;
  std::vector<double> values;  // one per column; NaN where the run has no such figure
};

struct ComparisonBlock {
  Program program;
  std::vector<ComparisonColumn> columns;
  std::vector<ComparisonRow> rows;
  size_t baseline = 0;            // column the ratios divide by
  std::vector<double> geomeans;   // per column, over the rows that every column has; NaN if none
  size_t geomeanRows = 0;
};

// For every program found: one column per run and build, showing the latest complete
// record of it (the latest record when none is complete). Only results (no
// diagnostics), and of the two-thread tests only the totals.
// baselineLabel empty: the first column. Returns false (with *error) for an unknown label.
bool Compare(const std::vector<Run>& runs, const std::string& baselineLabel, std::vector<ComparisonBlock>* blocks,
             std::string* error);

// The figures that stand for a program's results: no diagnostics, and of the two-thread
// tests only the totals (the CPU test's rows are each one thread's own).
bool InSummary(Program p, const Figure& f);

// value / base, NaN when either is missing or not positive.
double Ratio(double value, double base);

}  // namespace report
