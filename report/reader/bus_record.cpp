// Records of the bus speed test (Quindle.txt or the L option's file): the part-1 and
// part-2 tables over the data sizes, data-error lines, the note line, the optional
// diagnostic tables and the description.
#include <cmath>
#include <cstdint>
#include <string>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

namespace {

const std::string_view kTests[7] = {"Inc32wds", "Inc16wds", "Inc8wds", "Inc4wds", "Inc2wds", "ReadAll", "128bSSE2"};

// The tables of a record: which threads and unit their figures have.
struct Table {
  std::string_view title;  // as written, without blanks around it
  int threads, thread;
  std::string_view unit;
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
  static const std::string_view kTexts[] = {
      "This version uses integer AND instructions to a single register, streaming",
      "data from caches or RAM. First test reads one word with a 32 word address",
      "increment for the next word. That is 128 bytes with 32 bit words and 256",
      "bytes with 64 bit words. Address increment reduces for following tests to",
      "one word (ReadAll). Last test reads all 16 byte SSE2 data. With two",
      "threads, each reads separate data, with both threads running the same",
      "number of passes as before.",
      "Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2",
  };
  for (std::string_view k : kTexts)
    if (t == k) return true;
  return false;
}

// The data sizes of the rows of every table, in the order written (KB); a run on a
// machine with little memory stops earlier in the list, the same in every table.
const int64_t kSizesKB[8] = {6, 24, 96, 384, 768, 1536, 16380, 131070};

int SizeIndex(int64_t kb) {
  for (int s = 0; s < 8; ++s)
    if (kSizesKB[s] == kb) return s;
  return -1;
}

std::string SizeRow(int s) { return std::to_string(kSizesKB[s]) + " KB"; }

// The eight whole numbers of a table row (" %8d" each: the size and the seven tests'),
// or false when the row holds anything else.
bool WholeRow(const Fields& row, int64_t n[8]) {
  if (row.values.size() > 8) return false;
  for (size_t w = 0; w < row.values.size(); ++w) {
    if (!(std::fabs(row.values[w]) < 1e18)) return false;
    n[w] = static_cast<int64_t>(row.values[w]);
    if (static_cast<double>(n[w]) != row.values[w]) return false;  // whole numbers, as written
  }
  return true;
}

class BusParser {
 public:
  BusParser(const RecordInput& in, Record* r) : in_(in), r_(r) {}

  void Run() {
    for (size_t i = in_.begin + 1; i < in_.end; ++i) {
      std::string_view line = in_.Line(i);
      std::string_view t = Trim(line);
      if (t.empty()) continue;
      // A table row starts with its size; no text the record holds besides starts with a
      // digit, so a row goes to its table at once.
      const bool digit = static_cast<unsigned>(t[0] - '0') < 10;
      if (!digit && IsBoilerplate(t)) continue;
      // The two banner lines follow the title (after its line holding a blank).
      if (!table_ && r_->banners.size() < 2 && i <= in_.begin + 4 && !HasBinaryBytes(t) && !IsDescriptionStart(line)) {
        r_->banners.emplace_back(t);
        continue;
      }
      if (!digit) {
        if (Marked(i, t)) continue;
        const DescriptionStep description = TakeDescription(in_, &i, r_);
        if (description == DescriptionStep::Cut) break;
        if (description == DescriptionStep::Taken) {
          Close(i);
          continue;
        }
      }
      Row(i, line);
    }
    r_->complete = rows_[0] > 0 && rows_[0] == rows_[1] && note_ && !rowLost_ && r_->machine->present;
    if (!r_->complete && r_->endNote.empty()) {
      if (rows_[0] == 0)
        r_->endNote = "ends after its header (memory refused or stopped)";
      else if (rows_[1] == 0)
        r_->endNote = "ends after part 1";
    }
  }

 private:
  // The lines known by their text: a table's title, a run's end, a data error, the note.
  bool Marked(size_t i, std::string_view t) {
    for (const Table& k : kTables)
      if (t == k.title) {
        Close(i);
        table_ = &k;
        return true;
      }
    if (std::string_view failure = FailureNote(t); !failure.empty()) {
      // The run stopped inside a table: its last rows are not missing.
      r_->endNote = std::string(failure);
      r_->messages.emplace_back(failure);
      table_ = nullptr;
      return true;
    }
    if (t[0] == 'W' && StartsWith(t, "Wrong result")) {
      r_->messages.emplace_back(t);
      return true;
    }
    if (t[0] == 'F' && StartsWith(t, "For ") && t.find("MIPS divide MB/Second by") != std::string_view::npos) {
      note_ = true;
      Close(i);
      return true;
    }
    return false;
  }

  // The table ends at line i: after part 1, every table has part 1's rows.
  void Close(size_t i) {
    if (table_ == &kTables[0]) part1Sizes_ = next_;
    if (table_ && table_ != &kTables[0] && next_ < part1Sizes_) {
      in_.Missing(i, SizeRow(next_));
      rowLost_ = true;
    }
    table_ = nullptr;
    next_ = 0;
  }

  // Each of the test's sizes once in a table, in their order; after part 1, only its sizes.
  bool InPlace(size_t i, int64_t kb) {
    const int s = SizeIndex(kb);
    if (s < 0) {
      in_.Report(
          i, "row of " + std::to_string(kb) + " KB, a size the test does not measure: row skipped, record incomplete");
      rowLost_ = true;
      return false;
    }
    if (s < next_) {
      in_.Doubled(i, SizeRow(s));
      rowLost_ = true;
      return false;
    }
    if (s > next_) {
      in_.Missing(i, SizeRow(next_));
      rowLost_ = true;
    }
    next_ = s + 1;
    if (table_ != &kTables[0] && s >= part1Sizes_) {
      in_.Report(i, "row of " + SizeRow(s) + " that part 1 does not have, record incomplete");
      rowLost_ = true;
    }
    return true;
  }

  void Row(size_t i, std::string_view line) {
    Fields& row = row_;
    row.values.clear();
    row.fault = FieldFault::None;
    if (table_) FixedFields(line, 9, 9, &row);
    int64_t n[8];
    const bool whole = WholeRow(row, n);
    if (!table_ || row.fault == FieldFault::NotNumber || !whole ||
        (row.values.empty() && row.fault == FieldFault::None)) {
      in_.Unexpected(i);
      if (table_) rowLost_ = true;
      return;
    }
    if (row.fault != FieldFault::None || row.values.size() < 8) {
      // The row's place is taken: the rows after it are not missing.
      if (!row.values.empty() && SizeIndex(n[0]) >= next_) next_ = SizeIndex(n[0]) + 1;
      in_.Report(i,
                 (row.fault != FieldFault::None ? row.FaultText()
                                                : "row has " + std::to_string(row.values.size()) + " of its 8 fields") +
                     ": row skipped, record incomplete");
      rowLost_ = true;
      return;
    }
    if (!InPlace(i, n[0])) return;
    if (table_ == &kTables[0]) ++rows_[0];
    if (table_ == &kTables[1]) ++rows_[1];
    for (int k = 0; k < 7; ++k) {
      Figure f{kTests[k],   table_->threads,           table_->thread,
               0,           static_cast<double>(n[0]), static_cast<double>(n[k + 1]),
               table_->unit};
      f.detail = table_->detail;
      r_->figures.push_back(f);
    }
  }

  const RecordInput& in_;
  Record* r_;
  const Table* table_ = nullptr;
  Fields row_;            // the fields of the row being read, its room kept from row to row
  int next_ = 0;          // the place of the size the table expects next
  int part1Sizes_ = 8;    // the sizes part 1 measured (all until it is read)
  int rows_[2] = {0, 0};  // rows of part 1 and part 2
  bool note_ = false;
  bool rowLost_ = false;  // a line of a table that is no whole row, or a row lost or doubled (reported)
};

}  // namespace

void ParseBusRecord(const RecordInput& in, Record* r) {
  std::string_view version;
  r->date = DateAtEnd(in.Line(in.begin), &version);
  const std::string_view kTitle = "MP Bus Speed Test ";
  if (StartsWith(version, kTitle)) version = version.substr(kTitle.size());
  r->versionText = version;
  if (StartsWith(version, "32 bit")) r->build = "32";
  if (StartsWith(version, "64 bit")) r->build = StartsWith(version, "64 bit/int32") ? "64i" : "64";
  BusParser(in, r).Run();
}

}  // namespace report
