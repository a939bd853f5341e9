// What the tool writes: the terminal summary, the JSON model, the CSV rows and the page.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "report/tool/comparison.h"

namespace report {

extern const int kSchemaVersion;

// The headline figures of every program with the geometric means of their ratios, then
// every figure (unless headlinesOnly): columns side by side, each figure with its spread,
// ratios with verdicts.
void WriteSummary(std::ostream& out, const std::vector<ComparisonBlock>& blocks, bool headlinesOnly = false);
// The figures whose spread over their runs is over the noisy limit, largest first: at
// most count of them, then how many more there are (in page, when one is named).
void WriteNoisiest(std::ostream& out, const std::vector<ComparisonBlock>& blocks, size_t count,
                   const std::string& page);
// The whole data model: the runs' records, the series and the comparisons.
void WriteJson(std::ostream& out, const std::vector<Input>& runs, const std::vector<SeriesGroup>& groups,
               const std::vector<ComparisonBlock>& blocks);
// One row per figure of every record, long form.
void WriteCsv(std::ostream& out, const std::vector<Input>& runs);
// One row per ratio: both sides' figures, runs and spreads, the ratio and its verdict.
void WriteCsvCompare(std::ostream& out, const std::vector<ComparisonBlock>& blocks);
// One self-contained page: tables of the comparison and charts of the newest records.
void WriteHtml(std::ostream& out, const std::vector<Input>& runs, const std::vector<ComparisonBlock>& blocks);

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
std::vector<PageLeftOut> PageLeftOuts(const std::vector<Input>& runs);

// A figure as the tables show it: whole numbers from 100, else three significant decimals.
std::string ValueText(double v);
// " ±8%" for a series of several measurements, else empty.
std::string SpreadText(const Series& s);
// The figure with its spread, "*" when noisy; "-" for none.
std::string CellText(const ComparisonCell& cell);
// "x1.32 faster", "x0.50 slower", "x1.05 ~" (within the noise), "x1.05 ?" (few runs).
std::string RatioText(double ratio, Verdict verdict);

}  // namespace report
