// Records of the memory speed test (Vimbrel.txt): MB/s rows of one and two threads over
// the data sizes, the end of test, the description and the optional runtime tables.
#include <cstring>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

namespace {

const double kSizesKB[8] = {6, 24, 96, 384, 768, 1536, 12288, 98304};

struct RowLabel {
  const char* label;  // eleven characters as written
  const char* test;
  int thread;         // 0 single thread, 1 or 2 the thread of a two-thread test
};
const RowLabel kRows[] = {
    {" Serial RD ", "Serial RD", 0},  {" Serial RW ", "Serial RW", 0},  {" Serial WR ", "Serial RW", 0},
    {" Random RD ", "Random RD", 0},  {" Random RW ", "Random RW", 0},  {" Serial RD1", "Serial RD", 1},
    {" Serial RD2", "Serial RD", 2},  {" Serial RW1", "Serial RW", 1},  {" Serial RW2", "Serial RW", 2},
    {" Random RD1", "Random RD", 1},  {" Random RD2", "Random RD", 2},  {" Random RW1", "Random RW", 1},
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

bool Numbers(std::string_view text, std::vector<double>* out) {
  out->clear();
  for (auto w : Tokens(text)) {
    double v;
    if (!ToDouble(w, &v)) return false;
    out->push_back(v);
  }
  return out->size() <= 8;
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
  size_t width = 0;        // figures in the first row: the sizes measured
  bool shortRow = false;   // a row with fewer figures than the first (the run stopped)
  bool ended = false;
  std::vector<double> v;
  std::vector<double> firstThread;  // the row of thread 1 waiting for thread 2's
  const char* pairTest = nullptr;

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
    if (!label || section == Section::Header || section == Section::AfterEnd ||
        !Numbers(TrimLeft(line).substr(Trim(label->label).size()), &v)) {
      in.Unexpected(i);
      continue;
    }
    if (section == Section::CounterTable || section == Section::ClockTable) {
      int threads = label->thread ? 2 : 1;
      std::string_view test = Intern(std::string(label->test) + (section == Section::CounterTable ? " counter" : " clock"));
      for (size_t s = 0; s < v.size(); ++s) {
        Figure f{test, threads, label->thread, 0, kSizesKB[s], v[s], "ms"};
        f.detail = true;
        r->figures.push_back(f);
      }
      continue;
    }
    if (width == 0) width = v.size();
    if (v.size() < width) shortRow = true;
    if (label->thread == 0) {
      if (section != Section::OneThread) {
        in.Unexpected(i);
        continue;
      }
      for (size_t s = 0; s < v.size(); ++s)
        r->figures.push_back(Figure{label->test, 1, 0, 0, kSizesKB[s], v[s], "MB/s"});
      ++singleRows;
      continue;
    }
    if (section != Section::TwoThreads) {
      in.Unexpected(i);
      continue;
    }
    for (size_t s = 0; s < v.size(); ++s)
      r->figures.push_back(Figure{label->test, 2, label->thread, 0, kSizesKB[s], v[s], "MB/s"});
    if (label->thread == 1) {
      firstThread = v;
      pairTest = label->test;
    } else if (pairTest && std::strcmp(pairTest, label->test) == 0) {
      // The two threads together: the figure the panel shows for a two-thread test.
      for (size_t s = 0; s < v.size() && s < firstThread.size(); ++s)
        r->figures.push_back(Figure{label->test, 2, 0, 0, kSizesKB[s], firstThread[s] + v[s], "MB/s"});
      ++pairRows;
      pairTest = nullptr;
    }
  }
  r->complete = singleRows == 4 && pairRows == 4 && !shortRow && ended && r->machine.present;
  if (!r->complete && r->endNote.empty()) {
    if (!ended && TrailingEmptyLines(in) >= 2) r->endNote = "cancelled";
  }
}

}  // namespace report
