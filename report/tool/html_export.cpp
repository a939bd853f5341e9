// The self-contained page: the template with Chart.js and the report's data put in,
// written out piece by piece. The page holds the newest records of each series only, so
// that its size (and the browser's work) stays bounded whatever the input.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "report/tool/json_model.h"
#include "report/tool/outputs.h"
#include "report/tool/page_assets.h"

namespace report {

namespace {

// Per run, which of its records the page holds: the newest kPageRecords of each program
// and build.
std::vector<bool> KeptOnPage(const Input& run, std::vector<PageLeftOut>* leftOut, size_t runIndex) {
  std::map<std::pair<Program, std::string>, size_t> total, seen;
  for (const Record& r : run.data.records) ++total[{r.program, r.build}];
  std::vector<bool> kept(run.data.records.size());
  for (size_t i : TimeOrder(run.data.records)) {
    const Record& r = run.data.records[i];
    size_t n = total[{r.program, r.build}];
    kept[i] = seen[{r.program, r.build}]++ + kPageRecords >= n;
  }
  if (leftOut)
    for (const auto& [key, n] : total)
      if (n > kPageRecords) leftOut->push_back(PageLeftOut{runIndex, key.first, key.second, kPageRecords, n});
  return kept;
}

class Chunks {
 public:
  explicit Chunks(std::ostream& out) : out_(out) { text_.reserve(kChunk + (1 << 16)); }
  ~Chunks() { Flush(); }
  std::string* text() { return &text_; }
  void operator+=(std::string_view s) { text_ += s; }
  // Writes what has gathered once it is large.
  void Maybe() {
    if (text_.size() >= kChunk) Flush();
  }
  void Flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  static const size_t kChunk = 1 << 20;
  std::ostream& out_;
  std::string text_;
};

void AppendLeftOut(Chunks* c, const std::vector<PageLeftOut>& all, size_t runIndex) {
  Json leftOut = Json::array();
  for (const PageLeftOut& l : all)
    if (l.run == runIndex)
      leftOut.push_back(
          Json{{"program", ProgramName(l.program)}, {"build", l.build}, {"shown", l.shown}, {"records", l.records}});
  *c += "\"leftOut\":";
  AppendJson(c->text(), leftOut);
}

void AppendPageRun(Chunks* c, const Input& run, size_t runIndex) {
  std::vector<PageLeftOut> leftOut;
  std::vector<bool> kept = KeptOnPage(run, &leftOut, runIndex);
  *c += "{\"label\":";
  AppendJsonString(c->text(), run.label);
  *c += ",\"input\":";
  AppendJsonString(c->text(), run.path);
  *c += ",\"bytes\":" + std::to_string(run.data.bytes) + ",\"recordCount\":" + std::to_string(run.data.records.size()) +
        ",";
  AppendLeftOut(c, leftOut, runIndex);
  *c += ",\"records\":[";
  bool first = true;
  RecordJsonWriter records;
  for (size_t i : TimeOrder(run.data.records)) {
    if (!kept[i]) continue;
    *c += first ? "\n" : ",\n";
    first = false;
    records.Append(c->text(), run.data.records[i]);
    c->Maybe();
  }
  const size_t problems = std::min(run.data.problems.size(), kPageProblems);
  *c += "],\"problemCount\":" + std::to_string(run.data.problems.size()) + ",\"problems\":[";
  for (size_t i = 0; i < problems; ++i) {
    *c += i ? ",\n" : "\n";
    AppendProblemJson(c->text(), run.data.problems[i]);
  }
  *c += "]}";
}

// The runs (as the JSON export writes them, but only the records the page holds) and the
// comparison blocks. Every string is escaped so that no character of it can open or end
// markup: the text goes into a script element as it is.
void WritePageData(std::ostream& out, const std::vector<Input>& runs, const std::vector<ComparisonBlock>& blocks) {
  Chunks c(out);
  c += "{\"schemaVersion\":" + std::to_string(kSchemaVersion) + ",\"pageRecords\":" + std::to_string(kPageRecords) +
       ",\"runs\":[";
  for (size_t k = 0; k < runs.size(); ++k) {
    if (k) c += ",";
    AppendPageRun(&c, runs[k], k);
  }
  c += "],\"blocks\":[";
  for (size_t k = 0; k < blocks.size(); ++k) {
    if (k) c += ",\n";
    AppendJson(c.text(), BlockJson(blocks[k]));
    c.Maybe();
  }
  c += "]}";
}

}  // namespace

const size_t kPageRecords = 20;
const size_t kPageProblems = 100;

std::vector<PageLeftOut> PageLeftOuts(const std::vector<Input>& runs) {
  std::vector<PageLeftOut> all;
  for (size_t k = 0; k < runs.size(); ++k) KeptOnPage(runs[k], &all, k);
  return all;
}

void WritePageTemplate(std::ostream& out, std::string_view page, std::string_view dataMark,
                       const std::function<void(std::ostream&)>& writeData) {
  const std::string_view kChart = "@@CHART_JS@@";
  bool chartDone = false, dataDone = false;
  while (!page.empty()) {
    size_t chart = chartDone ? std::string_view::npos : page.find(kChart);
    size_t data = dataDone ? std::string_view::npos : page.find(dataMark);
    size_t at = std::min(chart, data);
    out.write(page.data(), static_cast<std::streamsize>(std::min(at, page.size())));
    if (at == std::string_view::npos) break;
    if (at == chart) {
      out << ChartLibrary();
      page.remove_prefix(at + kChart.size());
      chartDone = true;
    } else {
      writeData(out);
      page.remove_prefix(at + dataMark.size());
      dataDone = true;
    }
  }
}

void WriteHtml(std::ostream& out, const std::vector<Input>& runs, const std::vector<ComparisonBlock>& blocks) {
  WritePageTemplate(out, PageTemplate(), "@@REPORT_DATA@@", [&](std::ostream& o) { WritePageData(o, runs, blocks); });
}

}  // namespace report
