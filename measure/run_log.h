// The log of runs beside the results files: every run of every program appends one
// JSON line to suite-runs.jsonl in the folder of its results file, after its record,
// with the conditions a reader needs to judge the record's figures: how the run ended,
// whether it ran under Wine, what the quiet-machine check at start found, the host and
// the suite's version. The results files themselves do not change. SUITE_RUN_LOG=off
// turns the log off.
#pragma once

#include <ctime>
#include <string>

#include "measure/quiet_check.h"

namespace measure {

// How a run ended.
enum class RunEnd {
  Complete,     // the whole record was appended
  Interrupted,  // Ctrl-C or a signal, during the run or while waiting for the file
  Cancelled,    // the user's Escape or cancel
  Failed,       // the file, the memory, a thread or the data failed and ended the run
};

// "complete", "interrupted", "cancelled", "failed".
const char* RunEndName(RunEnd end);

const char* const kRunLogName = "suite-runs.jsonl";

// One line's fields, in the order the line gives them.
struct RunLogEntry {
  std::string file;     // the results file's base name
  std::string program;  // "quindle64i", without ".exe"
  std::string build;    // "32", "64", "64i"
  std::string started;  // the record's date, local time: "2026-12-23T17:01:52"
  std::string ended;
  RunEnd status = RunEnd::Complete;
  bool wine = false;
  bool quietChecked = false;  // false: the check was off, and the line says null
  QuietCheckResult quiet;
  std::string host;
  std::string suite;
};

// text as a JSON string, quotes included. Quotes, backslashes and control characters
// are escaped; UTF-8 passes as it is, and any other byte above 127 (a host name in a
// Windows code page) is taken as the Latin-1 character of that number.
std::string JsonString(const std::string& text);

// The entry as one JSON line, with its line end. The quiet check's share of processor
// time (as a percentage) and runnable threads have one decimal; -1 is a reading the
// system did not give (Windows gives no runnable count).
std::string RunLogLine(const RunLogEntry& entry);

// when as local time without a zone, "2026-12-23T17:01:52"; empty when it cannot be shown.
std::string LocalIsoTime(time_t when);

// The folder part of a path, separator included ("runs/" of "runs/Bus.txt"; "" of
// "Bus.txt"), and the name after it.
std::string FolderOfPath(const std::string& path);
std::string BaseNameOfPath(const std::string& path);

// "quindle64i.exe" gives the program "quindle64i" and the build "64i".
std::string ProgramNameOf(const std::string& fileName);
std::string BuildOfProgram(const std::string& program);

// The program the lines name and the suite's version (ProgramFileName and SuiteVersion
// of measure/program_identity.h), set by the program's entry before it runs; without
// it the lines name no program.
void SetRunLogIdentity(const char* programFileName, const char* suiteVersion);

// The entry of this program's run: its identity, the platform's facts, the check made
// at start, and the end time from the run services' clock.
RunLogEntry ThisRunEntry(const char* resultsPath, time_t started, RunEnd status);

// Appends this run's line to the log beside resultsPath, under the log's lock. True
// when the line was written or the log is off. A line that cannot be written leaves
// the record as it is and is said once on standard error
// ("Cannot write run log <path>: <reason>"); later failures say nothing.
bool AppendRunLog(const char* resultsPath, time_t started, RunEnd status);
// Lets the next failure be said again, as at program start (for tests).
void ForgetRunLogFailure();

}  // namespace measure
