// What a record parser gets: the lines of one record and a place to report the lines it
// cannot read. Shared by the four record parsers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/reader/model.h"

namespace report {

class ProblemSink {
 public:
  ProblemSink(std::vector<Problem>* out, std::string file) : out_(out), file_(std::move(file)) {}
  // Problems beyond a limit per file are counted, not listed, so that a damaged or
  // binary file of any size gives a short report. A problem is damage of the text
  // unless damage is false (a note).
  void Report(int line, const std::string& message, bool damage = true);
  // Adds the count of problems left off, if any.
  void Finish();
  const std::string& file() const { return file_; }
  // Problems reported so far, listed or not.
  int count() const { return count_; }

 private:
  static const int kListed = 20;
  std::vector<Problem>* out_;
  std::string file_;
  int count_ = 0;
  bool damageLeftOff_ = false;
};

// Stands for a line that was reported and left out while reading (one too long for any
// results file); parsers pass over it like any line they do not know, without a word.
constexpr std::string_view kDroppedLine("\0", 1);

struct RecordInput {
  const std::vector<std::string_view>* lines;
  size_t begin;  // the record's title line
  size_t end;    // one past its last line
  ProblemSink* problems;
  int lineBase = 0;  // lines[0] is line lineBase + 1 of the file

  std::string_view Line(size_t i) const { return (*lines)[i]; }
  // Line numbers count from 1.
  void Unexpected(size_t i) const;
  void Report(size_t i, const std::string& message) const {
    problems->Report(lineBase + static_cast<int>(i + 1), message);
  }
  // Line i is a row that its table already had: named, and the record incomplete.
  void Doubled(size_t i, std::string_view row) const;
  // A row that its table should have is missing before line i.
  void Missing(size_t i, std::string_view row) const;
};

// The lines the programs write into a record when a run cannot go on (" Cannot start a
// thread", ...): the text without its blanks, which becomes the record's end note, or
// empty for any other line.
std::string_view FailureNote(std::string_view line);

// The date text at the end of a title line: the last five words (weekday, month, day,
// time, year); the words before it are returned in *before. Both are views into title.
std::string_view DateAtEnd(std::string_view title, std::string_view* before);
// Blank lines at the end of the record (the cancel mark of the memory speed test).
int TrailingEmptyLines(const RecordInput& in);

void ParseWhetstoneRecord(const RecordInput& in, Record* record);
void ParseMemoryRecord(const RecordInput& in, Record* record);
void ParseBusRecord(const RecordInput& in, Record* record);
void ParseCpuRecord(const RecordInput& in, Record* record);

// The description block whose first line is line i ("  CPUID and RDTSC Assembly Code");
// returns the index after its nine lines, or i when fewer than nine are left.
size_t ParseDescription(const RecordInput& in, size_t i, MachineDescription* machine);
// True for the first line of a description block.
bool IsDescriptionStart(std::string_view line);

// What a record parser does at line *i about the record's description block.
enum class DescriptionStep {
  None,   // no block starts here (or the record has one already): go on with the line
  Taken,  // the block is in record->machine and *i on its last line: next line
  Cut,    // the block is cut short (reported): the record ends here
};
DescriptionStep TakeDescription(const RecordInput& in, size_t* i, Record* record);

}  // namespace report
