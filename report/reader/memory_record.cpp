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
  const char* label;  // eleven characters as written
  const char* test;
  int thread;  // 0 single thread, 1 or 2 the thread of a two-thread test
};
const RowLabel kRows[] = {
    {" Serial RD ", "Serial RD", 0}, {" Serial RW ", "Serial RW", 0}, {" Serial WR ", "Serial RW", 0},
    {" Random RD ", "Random RD", 0}, {" Random RW ", "Random RW", 0}, {" Serial RD1", "Serial RD", 1},
    {" Serial RD2", "Serial RD", 2}, {" Serial RW1", "Serial RW", 1}, {" Serial RW2", "Serial RW", 2},
    {" Random RD1", "Random RD", 1}, {" Random RD2", "Random RD", 2}, {" Random RW1", "Random RW", 1},
    {" Random RW2", "Random RW", 2},
};

const RowLabel* LabelOf(std::string_view line) {
  // Labels are matched without their leading blank, so a line that lost it still reads.
  std::string_view t = TrimLeft(line);
  for (const RowLabel& row : kRows) {
    std::string_view label = TrimLeft(row.label);
    std::string_view word = Trim(label);
    if (StartsWith(t, word) && (t.size() == word.size() || t[word.size()] == ' ')) return &row;
  }
  return nullptr;
}

bool IsBoilerplate(std::string_view t) {
  static const char* const kTexts[] = {
      "The program uses the same code for serial and random use via a complex",
      "indexing structure and comprises Read (RD) and Read/Write (RW) tests.",
      "They are run to use data from L1 cache, L2 cache and RAM, firstly as a",
      "single thread and secondly using two threads.",
      "------------------ MBytes Per Second At --------------------",
      "6 KB   24 KB   96 KB  384 KB  768 KB 1536 KB   12 MB   96 MB",
      "For approximate speed in MIPS divide MBytes/Second by 3.2",
  };
  for (const char* k : kTexts)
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

// The figures each row of the record must have: from the description's memory line, or,
// for a record without one, the longest row.
size_t ExpectedWidth(const RecordInput& in) {
  size_t widest = 0;
  for (size_t i = in.begin + 1; i < in.end; ++i) {
    std::string_view line = in.Line(i);
    if (IsDescriptionStart(line) && i + 7 < in.end) {
      auto words = Tokens(in.Line(i + 7));
      int64_t mb = 0;
      if (words.size() == 6 && words[0] == "Memory" && ToInt(words[1], &mb)) return SizeCountFor(mb);
    }
    if (LabelOf(line)) widest = std::max(widest, Tokens(line).size() - Tokens(LabelOf(line)->label).size());
  }
  return std::min<size_t>(widest, 8);
}

}  // namespace

void ParseMemoryRecord(const RecordInput& in, Record* r) {
  std::string version;
  r->date = DateAtEnd(in.Line(in.begin), &version);
  // "Kestrum Write/Read Test <version text>"
  const std::string_view kTitle = "Kestrum Write/Read Test ";
  if (StartsWith(version, kTitle)) version = version.substr(kTitle.size());
  r->versionText = version;
  if (StartsWith(version, "32 bit")) r->build = "32";
  if (StartsWith(version, "64 bit")) r->build = "64";

  Section section = Section::Header;
  int singleRows = 0, pairRows = 0;
  const size_t width = ExpectedWidth(in);
  bool rowLost = false;     // a row with fewer figures than its table's (reported)
  size_t shortRow = 0;      // a row without all its figures, reported unless it is the
  size_t shortFigures = 0;  // last one of a run that says why it stopped
  bool ended = false;
  std::vector<double> firstThread;  // the row of thread 1 waiting for thread 2's
  const char* pairTest = nullptr;

  auto reportShortRow = [&]() {
    if (!shortRow) return;
    rowLost = true;
    in.Report(shortRow, "row has " + std::to_string(shortFigures) + " of its " + std::to_string(width) +
                            " figures, record incomplete");
    shortRow = 0;
  };

  for (size_t i = in.begin + 1; i < in.end; ++i) {
    std::string_view line = in.Line(i);
    std::string_view t = Trim(line);
    if (t.empty() || IsBoilerplate(t)) continue;
    if (r->banners.empty() && section == Section::Header && StartsWith(t, "Compiled by")) {
      r->banners.emplace_back(t);
      continue;
    }
    if (t == "1 Thread") {
      section = Section::OneThread;
      continue;
    }
    if (t == "2 Threads") {
      section = Section::TwoThreads;
      continue;
    }
    if (t == "Cannot allocate memory") {
      r->endNote = "memory refused";
      r->messages.emplace_back(t);
      continue;
    }
    if (std::string_view note = FailureNote(t); !note.empty()) {
      r->endNote = std::string(note);
      r->messages.emplace_back(note);
      continue;
    }
    if (StartsWith(t, "End of test")) {
      ended = true;
      section = Section::AfterEnd;
      continue;
    }
    if (t == "Runtime Milliseconds QueryPerformanceCounter") {
      section = Section::CounterTable;
      continue;
    }
    if (t == "Runtime Milliseconds timeGetTime") {
      section = Section::ClockTable;
      continue;
    }
    const DescriptionStep description = TakeDescription(in, &i, r);
    if (description == DescriptionStep::Cut) break;
    if (description == DescriptionStep::Taken) continue;
    const RowLabel* label = LabelOf(line);
    Fields row;
    if (label) row = FixedFields(TrimLeft(line).substr(Trim(label->label).size()), 8);
    if (!label || section == Section::Header || section == Section::AfterEnd || row.fault == FieldFault::NotNumber ||
        row.values.size() > 8) {
      in.Unexpected(i);
      if (label && section != Section::Header && section != Section::AfterEnd) rowLost = true;
      continue;
    }
    reportShortRow();
    std::vector<double>& v = row.values;
    if (row.fault != FieldFault::None) {
      in.Report(i, row.FaultText() + ": the row keeps " + std::to_string(v.size()) + " of its " +
                       std::to_string(width) + " figures, record incomplete");
      rowLost = true;
    } else if (v.size() < width) {
      shortRow = i;
      shortFigures = v.size();
    } else if (v.size() > width) {
      in.Report(i, "row has " + std::to_string(v.size()) + " figures, its table " + std::to_string(width) +
                       ", record incomplete");
      rowLost = true;
    }
    if (section == Section::CounterTable || section == Section::ClockTable) {
      int threads = label->thread ? 2 : 1;
      std::string_view test =
          Intern(std::string(label->test) + (section == Section::CounterTable ? " counter" : " clock"));
      for (size_t s = 0; s < v.size(); ++s) {
        Figure f{test, threads, label->thread, 0, kSizesKB[s], v[s], "ms"};
        f.detail = true;
        r->figures.push_back(f);
      }
      continue;
    }
    if (label->thread == 0) {
      if (section != Section::OneThread) {
        in.Unexpected(i);
        rowLost = true;
        continue;
      }
      for (size_t s = 0; s < v.size(); ++s)
        r->figures.push_back(Figure{label->test, 1, 0, 0, kSizesKB[s], v[s], "MB/s"});
      ++singleRows;
      continue;
    }
    if (section != Section::TwoThreads) {
      in.Unexpected(i);
      rowLost = true;
      continue;
    }
    for (size_t s = 0; s < v.size(); ++s)
      r->figures.push_back(Figure{label->test, 2, label->thread, 0, kSizesKB[s], v[s], "MB/s"});
    if (label->thread == 1) {
      firstThread = v;
      pairTest = label->test;
    } else if (pairTest && std::strcmp(pairTest, label->test) == 0) {
      // The two threads together: the figure the panel shows for a two-thread test.
      for (size_t s = 0; s < v.size() && s < firstThread.size(); ++s) {
        const double sum = firstThread[s] + v[s];
        if (!std::isfinite(sum)) {
          in.Report(i, "the two threads' figures at " + std::to_string(static_cast<int>(kSizesKB[s])) +
                           " KB add up to no finite number, record incomplete");
          rowLost = true;
          continue;
        }
        r->figures.push_back(Figure{label->test, 2, 0, 0, kSizesKB[s], sum, "MB/s"});
      }
      ++pairRows;
      pairTest = nullptr;
    }
  }
  if (!ended && TrailingEmptyLines(in) >= 2 && r->endNote.empty()) r->endNote = "cancelled";
  // The row that was being measured when the run stopped for a reason it wrote is short
  // by its nature; any other short row lost figures.
  if (shortRow && r->endNote.empty()) reportShortRow();
  r->complete = singleRows == 4 && pairRows == 4 && !shortRow && !rowLost && ended && r->machine.present;
}

}  // namespace report
