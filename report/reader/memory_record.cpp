// Records of the memory speed test (Vimbrel.txt): MB/s rows of one and two threads over
// the data sizes, the end of test, the description and the optional runtime tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

namespace {

const double kSizesKB[8] = {6, 24, 96, 384, 768, 1536, 12288, 98304};

struct RowLabel {
  std::string_view label;  // eleven characters as written
  std::string_view test;
  int thread;  // 0 single thread, 1 or 2 the thread of a two-thread test
  int order;   // its place in its table, from 0
};
const RowLabel kRows[] = {
    {" Serial RD ", "Serial RD", 0, 0}, {" Serial RW ", "Serial RW", 0, 1}, {" Serial WR ", "Serial RW", 0, 1},
    {" Random RD ", "Random RD", 0, 2}, {" Random RW ", "Random RW", 0, 3}, {" Serial RD1", "Serial RD", 1, 0},
    {" Serial RD2", "Serial RD", 2, 1}, {" Serial RW1", "Serial RW", 1, 2}, {" Serial RW2", "Serial RW", 2, 3},
    {" Random RD1", "Random RD", 1, 4}, {" Random RD2", "Random RD", 2, 5}, {" Random RW1", "Random RW", 1, 6},
    {" Random RW2", "Random RW", 2, 7},
};
// The label of the row at a place of a table of one thread or of two.
std::string_view LabelAt(bool pairs, int order) {
  for (const RowLabel& row : kRows)
    if ((row.thread != 0) == pairs && row.order == order) return Trim(row.label);
  return std::string_view();
}

const RowLabel* LabelOf(std::string_view line) {
  // Labels are matched without their leading blank, so a line that lost it still reads.
  // Every label starts "Serial " or "Random ": other lines are passed over at once.
  std::string_view t = TrimLeft(line);
  if (t.size() < 9 || (t[0] != 'S' && t[0] != 'R') || t[6] != ' ') return nullptr;
  for (const RowLabel& row : kRows) {
    const std::string_view word = row.label.substr(1, row.label[10] == ' ' ? 9 : 10);
    // "Serial"/"Random" and the test's letters decide before the whole label is compared.
    if (word[0] != t[0] || word[7] != t[7] || word[8] != t[8]) continue;
    if (StartsWith(t, word) && (t.size() == word.size() || t[word.size()] == ' ')) return &row;
  }
  return nullptr;
}

bool IsBoilerplate(std::string_view t) {
  static const std::string_view kTexts[] = {
      "The program uses the same code for serial and random use via a complex",
      "indexing structure and comprises Read (RD) and Read/Write (RW) tests.",
      "They are run to use data from L1 cache, L2 cache and RAM, firstly as a",
      "single thread and secondly using two threads.",
      "------------------ MBytes Per Second At --------------------",
      "6 KB   24 KB   96 KB  384 KB  768 KB 1536 KB   12 MB   96 MB",
      "For approximate speed in MIPS divide MBytes/Second by 3.2",
  };
  for (std::string_view k : kTexts)
    if (t == k) return true;
  return false;
}

enum class Section { Header, OneThread, TwoThreads, AfterEnd, CounterTable, ClockTable };

// The sizes a run measures follow the machine's memory: its every row has this many
// figures. The memory line is the eighth of the description.
size_t SizeCountFor(int64_t memoryMB) {
  const uint32_t mb = static_cast<uint32_t>(memoryMB);  // compared unsigned, as the program does
  return mb >= 192 ? 8 : mb >= 32 ? 7 : 6;
}

// Words separated by blanks, counted without keeping them.
size_t WordCount(std::string_view s) {
  size_t n = 0;
  bool inWord = false;
  for (char c : s) {
    const bool blank = c == ' ' || c == '\t';
    n += !blank && !inWord;
    inWord = !blank;
  }
  return n;
}

// The figures each row of the record must have: from the description's memory line, or,
// for a record without one, the longest row.
size_t ExpectedWidth(const RecordInput& in) {
  for (size_t i = in.begin + 1; i < in.end; ++i) {
    if (!IsDescriptionStart(in.Line(i)) || i + 7 >= in.end) continue;
    auto words = Tokens(in.Line(i + 7));
    int64_t mb = 0;
    if (words.size() == 6 && words[0] == "Memory" && ToInt(words[1], &mb)) return SizeCountFor(mb);
  }
  size_t widest = 0;
  for (size_t i = in.begin + 1; i < in.end; ++i) {
    std::string_view line = in.Line(i);
    if (const RowLabel* label = LabelOf(line)) widest = std::max(widest, WordCount(line) - WordCount(label->label));
  }
  return std::min<size_t>(widest, 8);
}

// The lines that open a section or say how the run went, found by their text.
enum class Marker { OneThread, TwoThreads, Refused, EndOfTest, CounterTable, ClockTable };
struct MarkerText {
  std::string_view text;
  bool prefix;  // the line starts so (the end line goes on with a date)
  Marker marker;
};
const MarkerText kMarkers[] = {
    {"1 Thread", false, Marker::OneThread},
    {"2 Threads", false, Marker::TwoThreads},
    {"Cannot allocate memory", false, Marker::Refused},
    {"End of test", true, Marker::EndOfTest},
    {"Runtime Milliseconds QueryPerformanceCounter", false, Marker::CounterTable},
    {"Runtime Milliseconds timeGetTime", false, Marker::ClockTable},
};

const MarkerText* MarkerOf(std::string_view t) {
  // Every marker starts with one of these: most lines are passed over at once.
  if (t.empty() || std::strchr("12CER", t[0]) == nullptr) return nullptr;
  for (const MarkerText& m : kMarkers)
    if (t == m.text || (m.prefix && StartsWith(t, m.text))) return &m;
  return nullptr;
}

class MemoryParser {
 public:
  MemoryParser(const RecordInput& in, Record* r) : in_(in), r_(r), width_(ExpectedWidth(in)) {}

  void Run() {
    for (size_t i = in_.begin + 1; i < in_.end; ++i) {
      std::string_view line = in_.Line(i);
      std::string_view t = Trim(line);
      if (t.empty() || IsBoilerplate(t)) continue;
      if (r_->banners.empty() && section_ == Section::Header && StartsWith(t, "Compiled by")) {
        r_->banners.emplace_back(t);
        continue;
      }
      if (const MarkerText* m = MarkerOf(t)) {
        Mark(i, m->marker, t);
        continue;
      }
      if (std::string_view note = FailureNote(t); !note.empty()) {
        r_->endNote = std::string(note);
        r_->messages.emplace_back(note);
        continue;
      }
      const DescriptionStep description = TakeDescription(in_, &i, r_);
      if (description == DescriptionStep::Cut) break;
      if (description == DescriptionStep::Taken) continue;
      Row(i, line);
    }
    if (!ended_ && TrailingEmptyLines(in_) >= 2 && r_->endNote.empty()) r_->endNote = "cancelled";
    // The row that was being measured when the run stopped for a reason it wrote is short
    // by its nature; any other short row lost figures.
    if (shortRow_ && r_->endNote.empty()) ReportShortRow();
    r_->complete = singleRows_ == 4 && pairRows_ == 4 && !shortRow_ && !rowLost_ && ended_ && r_->machine->present;
  }

 private:
  void Mark(size_t i, Marker marker, std::string_view t) {
    switch (marker) {
      case Marker::OneThread:
        return Open(i, Section::OneThread);
      case Marker::TwoThreads:
        return Open(i, Section::TwoThreads);
      case Marker::Refused:
        r_->endNote = "memory refused";
        r_->messages.emplace_back(t);
        return;
      case Marker::EndOfTest:
        ended_ = true;
        return Open(i, Section::AfterEnd);
      case Marker::CounterTable:
        return Open(i, Section::CounterTable);
      case Marker::ClockTable:
        return Open(i, Section::ClockTable);
    }
  }

  // A new section at line i: the table before it must have had all its rows.
  void Open(size_t i, Section next) {
    const bool measured = section_ == Section::OneThread || section_ == Section::TwoThreads;
    const int rows = section_ == Section::TwoThreads ? 8 : 4;
    if (measured && next_ > 0 && next_ < rows) {
      in_.Missing(i, LabelAt(section_ == Section::TwoThreads, next_));
      rowLost_ = true;
    }
    section_ = next;
    next_ = 0;
    seen_ = 0;
  }

  void ReportShortRow() {
    if (!shortRow_) return;
    rowLost_ = true;
    in_.Report(shortRow_, "row has " + std::to_string(shortFigures_) + " of its " + std::to_string(width_) +
                              " figures, record incomplete");
    shortRow_ = 0;
  }

  // A row of the section's table: its figures, or what is wrong with it.
  void Row(size_t i, std::string_view line) {
    const RowLabel* label = LabelOf(line);
    const bool inTable = section_ != Section::Header && section_ != Section::AfterEnd;
    Fields& row = row_;
    row.values.clear();
    row.fault = FieldFault::None;
    if (label) FixedFields(TrimLeft(line).substr(Trim(label->label).size()), 8, 8, &row);
    if (!label || !inTable || row.fault == FieldFault::NotNumber || row.values.size() > 8) {
      in_.Unexpected(i);
      if (label && inTable) {
        rowLost_ = true;
        Take(*label);  // its place is taken: the rows after it are not missing
      }
      return;
    }
    const bool measured = section_ == Section::OneThread || section_ == Section::TwoThreads;
    if (measured && (label->thread != 0) != (section_ == Section::TwoThreads)) {
      in_.Unexpected(i);
      rowLost_ = true;
      return;
    }
    if (!InPlace(i, *label)) return;
    ReportShortRow();
    CheckWidth(i, row);
    if (measured)
      Measured(i, *label, row.values);
    else
      Runtimes(*label, row.values);
  }

  void Take(const RowLabel& label) {
    seen_ |= 1u << (&label - kRows);
    if (label.order >= next_) next_ = label.order + 1;
  }

  // Each row once in its table, and in the tables of the measured rates in their order.
  bool InPlace(size_t i, const RowLabel& label) {
    const uint32_t bit = 1u << (&label - kRows);
    const bool measured = section_ == Section::OneThread || section_ == Section::TwoThreads;
    if ((seen_ & bit) || (measured && label.order < next_)) {
      in_.Doubled(i, Trim(label.label));
      rowLost_ = true;
      return false;
    }
    seen_ |= bit;
    if (!measured) return true;
    if (label.order > next_) {
      in_.Missing(i, LabelAt(section_ == Section::TwoThreads, next_));
      rowLost_ = true;
    }
    next_ = label.order + 1;
    return true;
  }

  void CheckWidth(size_t i, const Fields& row) {
    const size_t n = row.values.size();
    if (row.fault != FieldFault::None) {
      in_.Report(i, row.FaultText() + ": the row keeps " + std::to_string(n) + " of its " + std::to_string(width_) +
                        " figures, record incomplete");
      rowLost_ = true;
    } else if (n < width_) {
      shortRow_ = i;
      shortFigures_ = n;
    } else if (n > width_) {
      in_.Report(
          i, "row has " + std::to_string(n) + " figures, its table " + std::to_string(width_) + ", record incomplete");
      rowLost_ = true;
    }
  }

  void Runtimes(const RowLabel& label, const std::vector<double>& v) {
    const int threads = label.thread ? 2 : 1;
    std::string_view test =
        Intern(std::string(label.test) + (section_ == Section::CounterTable ? " counter" : " clock"));
    for (size_t s = 0; s < v.size(); ++s) {
      Figure f{test, threads, label.thread, 0, kSizesKB[s], v[s], "ms"};
      f.detail = true;
      r_->figures.push_back(f);
    }
  }

  void Measured(size_t i, const RowLabel& label, const std::vector<double>& v) {
    const int threads = label.thread ? 2 : 1;
    for (size_t s = 0; s < v.size(); ++s)
      r_->figures.push_back(Figure{label.test, threads, label.thread, 0, kSizesKB[s], v[s], "MB/s"});
    if (label.thread == 0) {
      ++singleRows_;
    } else if (label.thread == 1) {
      firstThread_ = v;
      pairTest_ = label.test;
    } else if (pairTest_ == label.test) {
      PairSums(i, label, v);
    }
  }

  // The two threads together: the figure the panel shows for a two-thread test.
  void PairSums(size_t i, const RowLabel& label, const std::vector<double>& v) {
    for (size_t s = 0; s < v.size() && s < firstThread_.size(); ++s) {
      const double sum = firstThread_[s] + v[s];
      if (!std::isfinite(sum)) {
        in_.Report(i, "the two threads' figures at " + std::to_string(static_cast<int>(kSizesKB[s])) +
                          " KB add up to no finite number, record incomplete");
        rowLost_ = true;
        continue;
      }
      r_->figures.push_back(Figure{label.test, 2, 0, 0, kSizesKB[s], sum, "MB/s"});
    }
    ++pairRows_;
    pairTest_ = std::string_view();
  }

  const RecordInput& in_;
  Record* r_;
  const size_t width_;
  Fields row_;  // the fields of the row being read, its room kept from row to row
  Section section_ = Section::Header;
  int next_ = 0;       // the place of the row the table expects next
  uint32_t seen_ = 0;  // bit k: the table has had the row of kRows[k]
  int singleRows_ = 0, pairRows_ = 0;
  bool rowLost_ = false;     // a row lost, cut, doubled or with fewer figures than its table's (reported)
  size_t shortRow_ = 0;      // a row without all its figures, reported unless it is the
  size_t shortFigures_ = 0;  // last one of a run that says why it stopped
  bool ended_ = false;
  std::vector<double> firstThread_;  // the row of thread 1 waiting for thread 2's
  std::string_view pairTest_;        // empty when no thread 1 row waits
};

}  // namespace

void ParseMemoryRecord(const RecordInput& in, Record* r) {
  std::string_view version;
  r->date = DateAtEnd(in.Line(in.begin), &version);
  // "Kestrum Write/Read Test <version text>"
  const std::string_view kTitle = "Kestrum Write/Read Test ";
  if (StartsWith(version, kTitle)) version = version.substr(kTitle.size());
  r->versionText = version;
  if (StartsWith(version, "32 bit")) r->build = "32";
  if (StartsWith(version, "64 bit")) r->build = "64";
  MemoryParser(in, r).Run();
}

}  // namespace report
