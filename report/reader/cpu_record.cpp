// Records of the CPU speed test (CPUInfo.txt or a file chosen when saving): the
// description first, then the register-add rows of three passes by thread count.
#include <cstdint>
#include <string>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

namespace {

// The headings of the three tables and the threads of their rows.
struct Heading {
  std::string_view text;
  int threads;
};
const Heading kHeadings[] = {
    {"Separate Tests", 1},
    {"Two Threads Equal Priority", 2},
    {"Four Threads, First Normal Priority, Others Normal - 1", 4},
};

int HeadingOf(std::string_view t) {
  for (const Heading& h : kHeadings)
    if (t == h.text) return h.threads;
  return 0;
}

// A row's label and its three figures: "32 bit SSE   MFLOPS  p1 p2 p3",
// "32 bit Float MFLOPS ...", "32 bit Integer MIPS ...".
struct CpuRow {
  bool label = false;  // the line starts with a row's label
  bool whole = false;  // and has its three figures
  bool isFloat = false;
  std::string_view kind;  // "SSE", "Float", "Integer"
  int64_t p[3] = {0, 0, 0};
  Fields fields;
};

// The first words of t (separated by blanks and tabs), up to the room of w; returns how
// many it found.
template <size_t N>
size_t FirstWords(std::string_view t, std::string_view (&w)[N]) {
  size_t n = 0, i = 0;
  while (n < N) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i == t.size()) break;
    const size_t b = i;
    while (i < t.size() && t[i] != ' ' && t[i] != '\t') ++i;
    w[n++] = t.substr(b, i - b);
  }
  return n;
}

CpuRow ReadRow(std::string_view line, std::string_view t) {
  CpuRow row;
  std::string_view w[7];
  const size_t words = FirstWords(t, w);
  row.label = words >= 4 && w[0] == "32" && w[1] == "bit" &&
              ((w[2] == "SSE" || w[2] == "Float") ? w[3] == "MFLOPS" : (w[2] == "Integer" && w[3] == "MIPS"));
  if (!row.label) return row;
  row.kind = w[2];
  row.isFloat = w[3] == "MFLOPS";
  // "%8d %8d %8d" after the label's blanks.
  row.fields = FixedFields(line.substr(static_cast<size_t>(w[3].data() + w[3].size() - line.data())), 9, 8);
  row.whole = row.fields.fault == FieldFault::None && row.fields.values.size() == 3 && ToInt(w[4], &row.p[0]) &&
              ToInt(w[5], &row.p[1]) && ToInt(w[6], &row.p[2]);
  return row;
}

class CpuParser {
 public:
  CpuParser(const RecordInput& in, Record* r) : in_(in), r_(r) {}

  void Run() {
    for (size_t i = in_.begin + 1; i < in_.end; ++i) {
      std::string_view line = in_.Line(i);
      std::string_view t = Trim(line);
      if (t.empty() || t == "Speed adding to registers   Pass 1   Pass 2   Pass 3") continue;
      if (r_->banners.empty() && !r_->machine->present && i <= in_.begin + 3 && !IsDescriptionStart(line) &&
          !HasBinaryBytes(t)) {
        r_->banners.emplace_back(t);
        continue;
      }
      const DescriptionStep description = TakeDescription(in_, &i, r_);
      if (description == DescriptionStep::Cut) break;
      if (description == DescriptionStep::Taken) continue;
      if (int heading = HeadingOf(t)) {
        CloseHeading(i);
        threads_ = heading;
        floats_ = integers_ = 0;
        continue;
      }
      Row(i, line, t);
    }
    bool integersDone = counts_[1][1] == 1 && counts_[2][1] == 1 && counts_[4][1] == 2;
    bool floatsDone = (counts_[1][0] == 1 && counts_[2][0] == 1 && counts_[4][0] == 2) ||
                      (counts_[1][0] == 0 && counts_[2][0] == 0 && counts_[4][0] == 0);
    r_->complete = integersDone && floatsDone && !rowLost_ && r_->machine->present;
  }

 private:
  int Expected() const { return threads_ == 4 ? 2 : 1; }  // rows of each kind under the heading
  std::string FloatLabel() const { return "32 bit " + std::string(floatKind_) + " MFLOPS"; }

  // The next heading at line i: the rows of the one before must all be there.
  void CloseHeading(size_t i) {
    if (!threads_) return;
    if (integers_ < Expected()) {
      in_.Missing(i, "32 bit Integer MIPS");
      rowLost_ = true;
    } else if (!floatKind_.empty() && floats_ < Expected()) {
      in_.Missing(i, FloatLabel());
      rowLost_ = true;
    }
  }

  // Under each heading the rows alternate float, integer (when the floats are measured),
  // each kind as often as the heading has pairs of threads.
  bool InPlace(size_t i, const CpuRow& row) {
    int& count = row.isFloat ? floats_ : integers_;
    if (count >= Expected()) {
      in_.Doubled(i, row.isFloat ? "32 bit " + std::string(row.kind) + " MFLOPS" : "32 bit Integer MIPS");
      rowLost_ = true;
      return false;
    }
    if (row.isFloat && floats_ > integers_) {
      in_.Missing(i, "32 bit Integer MIPS");
      rowLost_ = true;
    } else if (!row.isFloat && !floatKind_.empty() && integers_ >= floats_) {
      in_.Missing(i, FloatLabel());
      rowLost_ = true;
    }
    if (row.isFloat) floatKind_ = row.kind;
    return true;
  }

  void Row(size_t i, std::string_view line, std::string_view t) {
    const CpuRow row = threads_ ? ReadRow(line, t) : CpuRow();
    if (row.label && !row.whole && (row.fields.fault == FieldFault::Cut || row.fields.fault == FieldFault::NotFinite)) {
      in_.Report(i, row.fields.FaultText() + ": row skipped, record incomplete");
      rowLost_ = true;
      return;
    }
    if (!row.whole) {
      in_.Unexpected(i);
      if (row.label) rowLost_ = true;
      return;
    }
    if (!InPlace(i, row)) return;
    // The k-th float row is thread 2k-1 and the k-th integer row thread 2k (one thread
    // each in the separate tests).
    const int thread = threads_ == 1 ? 1 : row.isFloat ? 2 * floats_ + 1 : 2 * integers_ + 2;
    (row.isFloat ? floats_ : integers_)++;
    counts_[threads_][row.isFloat ? 0 : 1]++;
    std::string_view test = row.kind == "SSE" ? "SSE MFLOPS" : row.kind == "Float" ? "Float MFLOPS" : "Integer MIPS";
    for (int k = 0; k < 3; ++k)
      r_->figures.push_back(Figure{test, threads_, threads_ == 1 ? 0 : thread, k + 1, 0, static_cast<double>(row.p[k]),
                                   row.isFloat ? "MFLOPS" : "MIPS"});
  }

  const RecordInput& in_;
  Record* r_;
  int threads_ = 0;                // of the current heading; 0 before the first
  int floats_ = 0, integers_ = 0;  // rows under the current heading
  int counts_[5][2] = {};          // [threads][float, integer] rows seen
  std::string_view floatKind_;     // "SSE" or "Float" once a float row was read
  bool rowLost_ = false;           // a row that could not be read, doubled or missing (reported)
};

}  // namespace

void ParseCpuRecord(const RecordInput& in, Record* r) {
  std::string_view version;
  r->date = DateAtEnd(in.Line(in.begin), &version);
  const std::string_view kTitle = "CPU ID and MP Speed Test ";
  if (StartsWith(version, kTitle)) version = version.substr(kTitle.size());
  r->versionText = version;
  if (StartsWith(version, "32 bit")) r->build = "32";
  if (StartsWith(version, "64 bit")) r->build = "64";
  CpuParser(in, r).Run();
}

}  // namespace report
