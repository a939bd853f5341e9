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
// Whether a series' spread is shown (as ±, a noisy mark, a range): only across runs, so
// that the three passes of one CPU test record never pass for run-to-run spread.
bool ShowsSpread(const Series& s);
// " ±8%" for a series of several runs, else empty.
std::string SpreadText(const Series& s);
// The figure with its spread, "*" when noisy; "-" for none.
std::string CellText(const ComparisonCell& cell);
// The ratio with its 95% interval where the runs give one, and its verdict:
// "x1.32 (1.25–1.40) faster", "x0.50 (0.47–0.52) slower", "x1.05 (0.98–1.10) ~" (within
// the noise), "x1.05 ?" (few runs); empty where there is no ratio.
std::string RatioText(const ComparisonCell& cell);
// The geometric mean of a column's ratios with its figures' verdicts counted:
// "x0.60: 9 slower, 2 within noise, of 11"; empty where there is none.
std::string MeanText(const MeanRatio& mean);
// Per run counts of a column against its reference that are too few for a verdict, a
// line: "r2 against r1: 3 runs against 3 cannot give p below 0.05; a verdict needs 4
// against 4, or 3 against 5". The counts as the cells have them, each once.
std::vector<std::string> FewRunsNotes(const ComparisonBlock& block, size_t column);
// "measured under Wine: ..." for a column whose records all ran under Wine, "2 of 5 runs
// measured under Wine: ..." for some of them, empty for none.
std::string WineText(size_t wineRuns, size_t runs);
// "2 of 5 runs on a busy machine", empty for none.
std::string BusyText(size_t busyRuns, size_t runs);

}  // namespace report
