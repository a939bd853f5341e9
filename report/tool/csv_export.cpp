// The CSV exports: one row per figure of every record, and one row per ratio.
#include <cmath>
#include <ostream>

#include "report/reader/machine_id.h"
#include "report/tool/outputs.h"
#include "report/tool/text_escape.h"
#include "report/tool/text_sink.h"

namespace report {

namespace {

const int kDigits = 10;  // significant digits of a figure

std::string Number(double v) { return report::Number(v, kDigits); }

// The cell of a test name or unit: these are interned (one copy of each text), so the
// cell is made once per text rather than once per row.
class InternedCells {
 public:
  const std::string& operator()(std::string_view s) {
    // Rows come in the records' order: the next text is most often the one after the last.
    for (size_t k = 0; k < entries_.size(); ++k) {
      size_t i = (last_ + 1 + k) % entries_.size();
      if (entries_[i].data == s.data() && entries_[i].size == s.size()) {
        last_ = i;
        return entries_[i].cell;
      }
    }
    if (entries_.size() >= 512) entries_.clear();
    entries_.push_back(Entry{s.data(), s.size(), CsvField(s)});
    last_ = entries_.size() - 1;
    return entries_.back().cell;
  }

 private:
  struct Entry {
    const char* data;
    size_t size;
    std::string cell;
  };
  std::vector<Entry> entries_;
  size_t last_ = 0;
};

}  // namespace

void WriteCsv(std::ostream& stream, const std::vector<Input>& runs) {
  TextSink out(stream);
  InternedCells cell;
  out << "label,machine,machine_id,program,build,date,timestamp,record,test,threads,size_kb,value,unit,thread,pass,"
         "detail,complete,file,line\n";
  for (const Input& run : runs) {
    for (size_t i : TimeOrder(run.data.records)) {
      const Record& r = run.data.records[i];
      const std::string line = std::to_string(r.line);
      std::string prefix = CsvField(run.label) + "," + CsvField(MachineName(r.machine)) + "," + r.machineId + "," +
                           ProgramName(r.program) + "," + CsvField(r.build) + "," + CsvField(r.date) + "," +
                           r.timestamp + "," + CsvField(r.file + ":" + line) + ",";
      std::string suffix = std::string(",") + (r.complete ? "1" : "0") + "," + CsvField(r.file) + "," + line + "\n";
      for (const Figure& f : r.figures) {
        out << prefix << cell(f.test) << ',' << f.threads << ',';
        if (f.sizeKB > 0) AppendNumber(out.text(), f.sizeKB, kDigits);
        out << ',';
        AppendNumber(out.text(), f.value, kDigits);
        out << ',' << cell(f.unit) << ',' << f.thread << ',';
        if (f.pass) out << f.pass;
        out << ',' << (f.detail ? "1" : "0") << suffix;
        out.Maybe();
      }
    }
  }
}

namespace {

const char* Noisy(const Series& s) { return ShowsSpread(s) && s.Noisy() ? "1" : "0"; }

// "4:4;3:5;5:3": run counts (this side's:the baseline's) that could give a verdict.
std::string RunsNeededField(const ComparisonCell& cell) {
  std::string text;
  for (const auto& [runs, baseRuns] : cell.runsNeeded)
    text += (text.empty() ? "" : ";") + std::to_string(runs) + ":" + std::to_string(baseRuns);
  return text;
}

}  // namespace

void WriteCsvCompare(std::ostream& stream, const std::vector<ComparisonBlock>& blocks) {
  TextSink out(stream);
  out << "label,baseline,machine_id,baseline_machine_id,program,build,test,threads,size_kb,unit,pick,value,n,runs,"
         "spread,noisy,baseline_value,baseline_n,baseline_runs,baseline_spread,baseline_noisy,ratio,verdict,ci_low,ci_"
         "high,"
         "p_value,runs_needed\n";
  auto number = [](double v) { return std::isfinite(v) ? Number(v) : std::string(); };
  for (const ComparisonBlock& b : blocks)
    for (const ComparisonRow& row : b.rows)
      for (size_t c = 0; c < b.columns.size(); ++c) {
        const size_t ref = b.columns[c].reference;
        if (ref == static_cast<size_t>(-1) || !row.cells[c].series || !row.cells[ref].series) continue;
        const Series &s = *row.cells[c].series, &base = *row.cells[ref].series;
        out << CsvField(b.Heading(c)) << "," << CsvField(b.Heading(ref)) << "," << b.columns[c].machineId << ","
            << b.columns[ref].machineId << "," << ProgramName(b.program) << "," << CsvField(b.columns[c].build) << ","
            << CsvField(row.test) << "," << row.threads << "," << (row.sizeKB > 0 ? Number(row.sizeKB) : "") << ","
            << CsvField(row.unit) << "," << PickName(b.pick) << "," << number(row.cells[c].value) << "," << s.n() << ","
            << s.runs << "," << number(s.spread) << "," << Noisy(s) << "," << number(row.cells[ref].value) << ","
            << base.n() << "," << base.runs << "," << number(base.spread) << "," << Noisy(base) << ","
            << number(row.cells[c].ratio) << "," << VerdictName(row.cells[c].verdict) << ","
            << number(row.cells[c].ciLow) << "," << number(row.cells[c].ciHigh) << "," << number(row.cells[c].pValue)
            << "," << RunsNeededField(row.cells[c]) << "\n";
        out.Maybe();
      }
}

}  // namespace report
