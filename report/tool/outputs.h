// What the tool writes: the terminal summary, the JSON model, the CSV rows and the page.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "report/tool/comparison.h"

namespace report {

extern const int kSchemaVersion;

// Runs side by side per program, with ratios to the baseline and geometric means.
void WriteSummary(std::ostream& out, const std::vector<ComparisonBlock>& blocks);
// The whole data model.
void WriteJson(std::ostream& out, const std::vector<Run>& runs);
// One row per figure, long form.
void WriteCsv(std::ostream& out, const std::vector<Run>& runs);
// One self-contained page: tables of the comparison and charts of the newest records.
void WriteHtml(std::ostream& out, const std::vector<Run>& runs, const std::vector<ComparisonBlock>& blocks);

// The page holds the newest kPageRecords records of each run, program and build, and the
// first kPageProblems problems of each run; the JSON and CSV exports hold everything.
extern const size_t kPageRecords;
extern const size_t kPageProblems;
struct PageLeftOut {
  size_t run;  // index into the runs
  Program program;
  std::string build;
  size_t shown, records;
};
// The series of which the page shows only the newest records.
std::vector<PageLeftOut> PageLeftOuts(const std::vector<Run>& runs);

// A figure as the tables show it: whole numbers from 100, else three significant decimals.
std::string ValueText(double v);

}  // namespace report
