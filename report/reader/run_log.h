// The run log beside the results files: one JSON line per run that the programs append
// to suite-runs.jsonl in the folder of the results file, after its record. Each line is
// joined to its record by the results file's name, the program, the build and the start
// time; a folder without the log reads as it would without it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/reader/model.h"

namespace report {

extern const char kRunLogName[];  // "suite-runs.jsonl"

struct RunLogEntry {
  std::string file;  // the results file's base name
  Program program = Program::Whetstone;
  bool programKnown = false;  // a deliverable of the suite (others match no record)
  std::string build, started;
  RunConditions conditions;
};

// The entries of a run log's text. A line that is no JSON object with the fields of a run
// is a problem (file and line) and is left out; nothing else is lost.
std::vector<RunLogEntry> ParseRunLog(std::string_view text, const std::string& fileName,
                                     std::vector<Problem>* problems);

// Gives each record its entry's conditions: the first entry of the same file, program,
// build and start time not yet taken, in the order of the log. A record whose entry says
// the run did not complete is incomplete, whatever its text shows.
void JoinRunLog(const std::vector<RunLogEntry>& entries, Record* records, size_t count);

}  // namespace report
