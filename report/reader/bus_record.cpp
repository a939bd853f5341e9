// Records of the bus speed test (Quindle.txt or the L option's file): the part-1 and
// part-2 tables over the data sizes, data-error lines, the note line, the optional
// diagnostic tables and the description.
#include <cmath>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

namespace {

const char* const kTests[7] = {"Inc32wds", "Inc16wds", "Inc8wds", "Inc4wds", "Inc2wds", "ReadAll", "128bSSE2"};

// The tables of a record: which threads and unit their figures have.
struct Table {
  const char* title;  // as written, without blanks around it
  int threads, thread;
  const char* unit;
  bool detail;
};
const Table kTables[] = {
    {"Part 1 - Single Thread MBytes/Second", 1, 0, "MB/s", false},
    {"Part 2 - Two Threads Total MBytes/Second", 2, 0, "MB/s", false},
    {"calibrate pass 1 microsecs", 1, 0, "us", true},
    {"part 1 msecs", 1, 0, "ms", true},
    {"part 1 passes", 1, 0, "passes", true},
    {"part 2 threadcount", 2, 0, "passes", true},
    {"part 2 msecs Thread 1", 2, 1, "ms", true},
    {"part 2 msecs Thread 2", 2, 2, "ms", true},
};

bool IsBoilerplate(std::string_view t) {
  static const char* const kTexts[] = {
      "This version uses integer AND instructions to a single register, streaming",
      "data from caches or RAM. First test reads one word with a 32 word address",
      "increment for the next word. That is 128 bytes with 32 bit words and 256",
      "bytes with 64 bit words. Address increment reduces for following tests to",
      "one word (ReadAll). Last test reads all 16 byte SSE2 data. With two",
      "threads, each reads separate data, with both threads running the same",
      "number of passes as before.",
      "Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2",
  };
  for (const char* k : kTexts)
    if (t == k) return true;
  return false;
}

}  // namespace

void ParseBusRecord(const RecordInput& in, Record* r) {
  std::string version;
  r->date = DateAtEnd(in.Line(in.begin), &version);
  const std::string_view kTitle = "MP Bus Speed Test ";
  if (StartsWith(version, kTitle)) version = version.substr(kTitle.size());
  r->versionText = version;
  if (StartsWith(version, "32 bit")) r->build = "32";
  if (StartsWith(version, "64 bit")) r->build = StartsWith(version, "64 bit/int32") ? "64i" : "64";

  const Table* table = nullptr;
  int rows[2] = {0, 0};  // rows of part 1 and part 2
  bool note = false;
  bool rowLost = false;  // a line of a table that is no whole row (reported)
  for (size_t i = in.begin + 1; i < in.end; ++i) {
    std::string_view line = in.Line(i);
    std::string_view t = Trim(line);
    if (t.empty() || IsBoilerplate(t)) continue;
    // The two banner lines follow the title (after its line holding a blank).
    if (!table && r->banners.size() < 2 && i <= in.begin + 4 && !HasBinaryBytes(t) && !Tokens(t).empty() &&
        !IsDescriptionStart(line)) {
      r->banners.emplace_back(t);
      continue;
    }
    const Table* next = nullptr;
    for (const Table& k : kTables)
      if (t == k.title) next = &k;
    if (next) {
      table = next;
      continue;
    }
    if (std::string_view failure = FailureNote(t); !failure.empty()) {
      r->endNote = std::string(failure);
      r->messages.emplace_back(failure);
      table = nullptr;
      continue;
    }
    if (StartsWith(t, "Wrong result")) {
      r->messages.emplace_back(t);
      continue;
    }
    if (StartsWith(t, "For ") && t.find("MIPS divide MB/Second by") != std::string_view::npos) {
      note = true;
      table = nullptr;
      continue;
    }
    const DescriptionStep description = TakeDescription(in, &i, r);
    if (description == DescriptionStep::Cut) break;
    if (description == DescriptionStep::Taken) {
      table = nullptr;
      continue;
    }
    // " %8d" eight times: the size and the figures of the seven tests.
    const Fields row = table ? FixedFields(line, 9) : Fields();
    int64_t n[8];
    bool whole = row.values.size() <= 8;
    for (size_t w = 0; whole && w < row.values.size(); ++w) {
      whole = std::fabs(row.values[w]) < 1e18;
      if (whole) n[w] = static_cast<int64_t>(row.values[w]);
      whole = whole && static_cast<double>(n[w]) == row.values[w];  // whole numbers, as written
    }
    if (!table || row.fault == FieldFault::NotNumber || !whole ||
        (row.values.empty() && row.fault == FieldFault::None)) {
      in.Unexpected(i);
      if (table) rowLost = true;
      continue;
    }
    if (row.fault != FieldFault::None || row.values.size() < 8) {
      in.Report(i,
                (row.fault != FieldFault::None ? row.FaultText()
                                               : "row has " + std::to_string(row.values.size()) + " of its 8 fields") +
                    ": row skipped, record incomplete");
      rowLost = true;
      continue;
    }
    if (table == &kTables[0]) ++rows[0];
    if (table == &kTables[1]) ++rows[1];
    for (int k = 0; k < 7; ++k) {
      Figure f{kTests[k],  table->threads, table->thread, 0, static_cast<double>(n[0]), static_cast<double>(n[k + 1]),
               table->unit};
      f.detail = table->detail;
      r->figures.push_back(f);
    }
  }
  r->complete = rows[0] > 0 && rows[0] == rows[1] && note && !rowLost && r->machine.present;
  if (!r->complete && r->endNote.empty()) {
    if (rows[0] == 0)
      r->endNote = "ends after its header (memory refused or stopped)";
    else if (rows[1] == 0)
      r->endNote = "ends after part 1";
  }
}

}  // namespace report
