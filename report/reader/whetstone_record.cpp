// Records of the Whetstone benchmark (Whets.txt): header, summary of rates, numeric
// check and the machine description.
#include <algorithm>
#include <string>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

namespace {

// Summary columns after the three derived figures, in the order written.
struct Column {
  std::string_view test;
  std::string_view unit;
};
const Column kLoopColumns[8] = {
    {"MFLOPS 1", "MFLOPS"}, {"MFLOPS 2", "MFLOPS"}, {"MFLOPS 3", "MFLOPS"}, {"Cos MOPS", "MOPS"},
    {"Exp MOPS", "MOPS"},   {"Fixpt MOPS", "MOPS"}, {"If MOPS", "MOPS"},    {"Equal MOPS", "MOPS"},
};
const Column kDerived[3] = {{"MFLOPS Gmean", "MFLOPS"}, {"Vax MIPS", "MIPS"}, {"MWIPS", "MWIPS"}};

// Seven-character rate fields; blanks separate them unless a value fills its field, so
// the fields are cut by width when the words do not give the count expected. A field
// cut short or not finite is reported (as *fault) and the row not taken.
bool Rates(std::string_view text, size_t count, std::vector<double>* out, std::string* fault) {
  out->clear();
  Fields fields = FixedFields(text, 7);
  if (fields.fault == FieldFault::None && fields.values.size() == count) {
    *out = std::move(fields.values);
    return true;
  }
  if (text.size() == count * 7) {
    for (size_t i = 0; i < count; ++i) {
      double v;
      if (!ToDouble(Trim(text.substr(i * 7, 7)), &v)) break;
      out->push_back(v);
    }
    if (out->size() == count) return true;
    out->clear();
  }
  if (fields.fault == FieldFault::Cut || fields.fault == FieldFault::NotFinite) *fault = fields.FaultText();
  return false;
}

bool IsBoilerplate(std::string_view t) {
  return t == "Uses 2 threads second at THREAD_PRIORITY_BELOW_NORMAL. Code produced by" ||
         t == "compiler is not necessarily the same for both threads. So speed can vary" ||
         t == "between threads. Vax MIPS are over-inflated due to excessive optimisation." ||
         t == "MFLOPS    Vax  MWIPS MFLOPS MFLOPS MFLOPS    Cos    Exp  Fixpt     If  Equal" ||
         t == "Gmean   MIPS            1      2      3    MOPS   MOPS   MOPS   MOPS   MOPS";
}

// The line that says how the numeric check went, or none.
enum class Check { None, AsExpected, NonStandard };
Check CheckOf(std::string_view t) {
  if (t == "Numeric results were as expected") return Check::AsExpected;
  if (StartsWith(t, "Test ") && t.find(" Non-standard result was ") != std::string_view::npos)
    return Check::NonStandard;
  return Check::None;
}

class WhetstoneParser {
 public:
  WhetstoneParser(const RecordInput& in, Record* r) : in_(in), r_(r) {}

  void Run() {
    for (size_t i = in_.begin + 1; i < in_.end; ++i) {
      std::string_view line = in_.Line(i);
      std::string_view t = Trim(line);
      if (t.empty() || IsBoilerplate(t)) continue;
      if (StartsWith(t, "Compiled by ") && r_->banners.empty()) {
        Banner(t);
      } else if (t == "Cannot run SSE Instructions Not Available") {
        noSse_ = true;
        r_->messages.emplace_back(t);
      } else if (StartsWith(t, "Thread 1 ") || StartsWith(t, "Thread 2 ")) {
        ThreadRow(i, line, t[7] - '0');
      } else if (!SummaryRow(i, line) && !Note(i, t)) {
        const DescriptionStep description = TakeDescription(in_, &i, r_);
        if (description == DescriptionStep::Cut) break;
        if (description == DescriptionStep::None) in_.Unexpected(i);
      }
    }
    if (noSse_) {
      r_->complete = r_->machine->present;
      r_->endNote = "no SSE, nothing measured";
      return;
    }
    r_->complete = rows_ == 3 && check_ && !rowLost_ && r_->machine->present;
  }

 private:
  void Banner(std::string_view t) {
    r_->banners.emplace_back(t);
    auto words = Tokens(t);
    if (words.size() >= 2 && words.back() == "bit") r_->build = std::string(words[words.size() - 2]);
  }

  // The rates of one thread, each thread's row once.
  void ThreadRow(size_t i, std::string_view line, int thread) {
    std::string fault;
    if (rows_ >= 1 && (threads_ & (1 << thread))) {
      in_.Doubled(i, "Thread " + std::to_string(thread));
      rowLost_ = true;
    } else if (rows_ >= 1 && Rates(line.substr(std::min<size_t>(line.size(), 21)), 8, &v_, &fault)) {
      for (int c = 0; c < 8; ++c)
        r_->figures.push_back(Figure{kLoopColumns[c].test, 2, thread, 0, 0, v_[c], kLoopColumns[c].unit});
      threads_ |= 1 << thread;
      ++rows_;
    } else if (!fault.empty()) {
      in_.Report(i, fault + ": row skipped, record incomplete");
      rowLost_ = true;
    } else {
      in_.Unexpected(i);
    }
  }

  // The row of the eleven rates of both threads together, before the thread rows.
  bool SummaryRow(size_t i, std::string_view line) {
    if (rows_ != 0) return false;
    std::string fault;
    if (Rates(line, 11, &v_, &fault)) {
      for (int c = 0; c < 3; ++c) r_->figures.push_back(Figure{kDerived[c].test, 2, 0, 0, 0, v_[c], kDerived[c].unit});
      for (int c = 0; c < 8; ++c)
        r_->figures.push_back(Figure{kLoopColumns[c].test, 2, 0, 0, 0, v_[c + 3], kLoopColumns[c].unit});
      rows_ = 1;
      return true;
    }
    if (fault.empty()) return false;
    in_.Report(i, fault + ": row skipped, record incomplete");
    rowLost_ = true;
    rows_ = 1;  // its place is taken: the thread rows follow
    return true;
  }

  // A run's end note or the numeric check, which follows both thread rows.
  bool Note(size_t i, std::string_view t) {
    if (std::string_view failure = FailureNote(t); !failure.empty()) {
      r_->endNote = std::string(failure);
      r_->messages.emplace_back(failure);
      return true;
    }
    const Check check = CheckOf(t);
    if (check == Check::None) return false;
    check_ = true;
    r_->numericCheck = check == Check::AsExpected ? "as expected" : "non-standard";
    if (check == Check::NonStandard) r_->messages.emplace_back(t);
    for (int thread = 1; thread <= 2; ++thread)
      if (rows_ >= 1 && !(threads_ & (1 << thread)) && r_->endNote.empty()) {
        in_.Missing(i, "Thread " + std::to_string(thread));
        rowLost_ = true;
      }
    return true;
  }

  const RecordInput& in_;
  Record* r_;
  int rows_ = 0;     // the summary row and the thread rows read
  int threads_ = 0;  // bit k: the row of thread k was read
  bool check_ = false;
  bool noSse_ = false;
  bool rowLost_ = false;  // a row of rates that could not be read, or doubled or missing (reported)
  std::vector<double> v_;
};

}  // namespace

void ParseWhetstoneRecord(const RecordInput& in, Record* r) {
  std::string_view before;
  r->date = DateAtEnd(in.Line(in.begin), &before);
  WhetstoneParser(in, r).Run();
}

}  // namespace report
