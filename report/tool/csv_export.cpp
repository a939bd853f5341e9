// The CSV exports: one row per figure of every record, and one row per ratio.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "report/reader/machine_id.h"
#include "report/tool/kind_cells.h"
#include "report/tool/outputs.h"
#include "report/tool/text_escape.h"
#include "report/tool/text_sink.h"

namespace report {

namespace {

const int kDigits = 10;  // significant digits of a figure

std::string Number(double v) { return report::Number(v, kDigits); }

// The cells of a row that belong to its kind of figure: from the test to the value, and
// from the unit to the end of the figure's own cells.
void MakeKindCells(const Figure& f, KindText* cells) {
  cells->head = CsvField(f.test) + ',' + std::to_string(f.threads) + ',';
  if (f.sizeKB > 0) AppendNumber(&cells->head, f.sizeKB, kDigits);
  cells->head += ',';
  cells->tail = ',' + CsvField(f.unit) + ',' + std::to_string(f.thread) + ',';
  if (f.pass) cells->tail += std::to_string(f.pass);
  cells->tail += f.detail ? ",1" : ",0";
}

// Rows put together in a buffer of their own, a few copies of whole cells each, and
// handed to the output in large pieces.
class RowBuffer {
 public:
  explicit RowBuffer(TextSink* sink) : sink_(*sink), buffer_(kPiece + kRoom) { at_ = buffer_.data(); }
  ~RowBuffer() { Drain(); }
  // Room for n more characters.
  char* Room(size_t n) {
    if (static_cast<size_t>(at_ - buffer_.data()) + n > buffer_.size()) {
      Drain();
      if (n > buffer_.size()) {
        buffer_.resize(n);
        at_ = buffer_.data();
      }
    }
    return at_;
  }
  void Done(char* end) {
    at_ = end;
    if (static_cast<size_t>(at_ - buffer_.data()) >= kPiece) Drain();
  }

 private:
  static const size_t kPiece = 1 << 20, kRoom = 1 << 16;
  void Drain() {
    sink_.Write(buffer_.data(), static_cast<size_t>(at_ - buffer_.data()));
    at_ = buffer_.data();
  }
  TextSink& sink_;
  std::vector<char> buffer_;
  char* at_;
};

// The cells that the records of one run, machine, program and build share (label to
// build), and the file's cell, made once for them: their texts are shared and compared
// by address.
class RecordCells {
 public:
  struct Common {
    const Input* run;
    const void* machine;
    const char* machineId;
    Program program;
    const char* build;
    const char* fileText;
    std::string head, file;  // "label,machine,machine_id,program,build," and the file's cell
    bool fileQuoted;         // the file's cell is quoted: "file:line" is made whole
  };
  const Common& operator()(const Input& run, const Record& r) {
    const void* machine = &static_cast<const MachineDescription&>(r.machine);
    for (const Common& c : entries_)
      if (c.run == &run && c.machine == machine && c.machineId == r.machineId.data() && c.program == r.program &&
          c.build == r.build.data() && c.fileText == r.file.data())
        return c;
    if (entries_.size() >= 64) entries_.clear();
    Common c{&run,          machine,       r.machineId.data(), r.program, r.build.data(),
             r.file.data(), std::string(), std::string(),      false};
    c.head = CsvField(run.label) + "," + CsvField(MachineName(r.machine)) + "," + r.machineId + "," +
             ProgramName(r.program) + "," + CsvField(r.build) + ",";
    c.file = CsvField(r.file);
    c.fileQuoted = !c.file.empty() && c.file[0] == '"';
    entries_.push_back(std::move(c));
    return entries_.back();
  }

 private:
  std::vector<Common> entries_;
};

char* Put(char* at, const std::string& s) { return std::copy(s.begin(), s.end(), at); }

}  // namespace

void WriteCsv(std::ostream& stream, const std::vector<Input>& runs) {
  TextSink out(stream);
  out << "label,machine,machine_id,program,build,date,timestamp,record,test,threads,size_kb,value,unit,thread,pass,"
         "detail,complete,file,line\n";
  RowBuffer rows(&out);
  KindTexts kinds(MakeKindCells);
  RecordCells records;
  for (const Input& run : runs) {
    for (size_t i : TimeOrder(run.data.records)) {
      const Record& r = run.data.records[i];
      // The cells before the test and after the figure's own are the record's, the same
      // on each of its rows.
      const std::string line = std::to_string(r.line);
      const RecordCells::Common& common = records(run, r);
      std::string prefix = common.head + CsvField(r.date) + "," + r.timestamp + ",";
      if (common.fileQuoted)
        prefix += CsvField(r.file + ":" + line);
      else
        prefix += common.file + ":" + line;
      prefix += ',';
      std::string suffix = std::string(",") + (r.complete ? "1" : "0") + "," + common.file + "," + line + "\n";
      const size_t recordRoom = prefix.size() + suffix.size() + kNumberRoom;
      for (const Figure& f : r.figures) {
        const KindText& kind = kinds(f);
        char* at = rows.Room(recordRoom + kind.head.size() + kind.tail.size());
        at = Put(at, prefix);
        at = Put(at, kind.head);
        at = NumberChars(at, f.value, kDigits);
        at = Put(at, kind.tail);
        rows.Done(Put(at, suffix));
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
