// Records of the Whetstone benchmark (Whets.txt): header, summary of rates, numeric
// check and the machine description.
#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

namespace {

// Summary columns after the three derived figures, in the order written.
struct Column {
  const char* test;
  const char* unit;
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

}  // namespace

void ParseWhetstoneRecord(const RecordInput& in, Record* r) {
  std::string before;
  r->date = DateAtEnd(in.Line(in.begin), &before);
  int rows = 0;
  bool check = false;
  bool noSse = false;
  std::vector<double> v;
  std::string fault;
  bool rowLost = false;  // a row of rates that could not be read (reported)
  for (size_t i = in.begin + 1; i < in.end; ++i) {
    std::string_view line = in.Line(i);
    std::string_view t = Trim(line);
    if (t.empty() || IsBoilerplate(t)) continue;
    if (StartsWith(t, "Compiled by ") && r->banners.empty()) {
      r->banners.emplace_back(t);
      auto words = Tokens(t);
      if (words.size() >= 2 && words.back() == "bit") r->build = std::string(words[words.size() - 2]);
      continue;
    }
    if (t == "Cannot run SSE Instructions Not Available") {
      noSse = true;
      r->messages.emplace_back(t);
      continue;
    }
    if (StartsWith(t, "Thread 1 ") || StartsWith(t, "Thread 2 ")) {
      int thread = t[7] - '0';
      fault.clear();
      if (rows >= 1 && Rates(line.substr(std::min<size_t>(line.size(), 21)), 8, &v, &fault)) {
        for (int c = 0; c < 8; ++c)
          r->figures.push_back(Figure{kLoopColumns[c].test, 2, thread, 0, 0, v[c], kLoopColumns[c].unit});
        ++rows;
      } else if (!fault.empty()) {
        in.Report(i, fault + ": row skipped, record incomplete");
        rowLost = true;
      } else {
        in.Unexpected(i);
      }
      continue;
    }
    fault.clear();
    if (rows == 0 && Rates(line, 11, &v, &fault)) {
      for (int c = 0; c < 3; ++c) r->figures.push_back(Figure{kDerived[c].test, 2, 0, 0, 0, v[c], kDerived[c].unit});
      for (int c = 0; c < 8; ++c)
        r->figures.push_back(Figure{kLoopColumns[c].test, 2, 0, 0, 0, v[c + 3], kLoopColumns[c].unit});
      rows = 1;
      continue;
    }
    if (rows == 0 && !fault.empty()) {
      in.Report(i, fault + ": row skipped, record incomplete");
      rowLost = true;
      rows = 1;  // its place is taken: the thread rows follow
      continue;
    }
    if (std::string_view failure = FailureNote(t); !failure.empty()) {
      r->endNote = std::string(failure);
      r->messages.emplace_back(failure);
      continue;
    }
    if (t == "Numeric results were as expected") {
      check = true;
      r->numericCheck = "as expected";
      continue;
    }
    if (StartsWith(t, "Test ") && t.find(" Non-standard result was ") != std::string_view::npos) {
      check = true;
      r->numericCheck = "non-standard";
      r->messages.emplace_back(t);
      continue;
    }
    const DescriptionStep description = TakeDescription(in, &i, r);
    if (description == DescriptionStep::Cut) break;
    if (description == DescriptionStep::Taken) continue;
    in.Unexpected(i);
  }
  if (noSse) {
    r->complete = r->machine.present;
    r->endNote = "no SSE, nothing measured";
    return;
  }
  r->complete = rows == 3 && check && !rowLost && r->machine.present;
}

}  // namespace report
