// Progress notifications of the runs: each driver announces every measurement it
// finishes and how its record ended: appended whole, or cut short by an interrupt or
// a cancel (with how many of its figures it holds). Whoever shows them (plain
// mode, the console program's entry) installs a sink; without one they go nowhere.
#pragma once

#include <string>

namespace measure {

struct ProgressStep {
  const char* test;  // what was measured, e.g. "Inc32wds", "Serial RD", "SSE float"
  const char* size;  // the data size or the pass, e.g. "384 KB", "pass 2"; may be empty
  int threads;       // threads measuring at once
  double figure;     // the figure just measured
  const char* unit;  // "MB/s", "MIPS", "MFLOPS"
  int done;          // measurements finished so far in this run, this one included
  int total;         // measurements of a whole run
};

struct ProgressSink {
  void (*measured)(const ProgressStep& step);
  // The line that says where the record went and whether it is whole
  // (ResultsAppendedLine or IncompleteRecordLine).
  void (*recordEnded)(const std::string& line);
};

// The sink in use (null: none); the sink object must outlive its use.
void SetProgressSink(const ProgressSink* sink);

void ReportMeasured(const ProgressStep& step);
// A whole record was appended to the file at path (relative to the current directory
// or absolute): the sink is given ResultsAppendedLine of its absolute path.
void ReportResultsAppended(const char* path);
// An interrupt or a cancel cut the record in the file at path short, holding held of
// the total figures a whole run measures: the sink is given IncompleteRecordLine.
void ReportRecordIncomplete(const char* path, int held, int total);

// "Results appended to /home/me/Quindle.txt": what every display says of a whole
// record, given the absolute path.
std::string ResultsAppendedLine(const std::string& absolutePath);
// "Run interrupted: the record in /home/me/Quindle.txt is incomplete (12 of 56 figures)":
// what every display says of a record cut short.
std::string IncompleteRecordLine(const std::string& absolutePath, int held, int total);

// "[17/64] Inc32wds 384 KB, 1 thread: 12345 MB/s"
std::string ProgressLine(const ProgressStep& step);
// path made absolute against the current directory (a path that is absolute already,
// "/..." or on Windows "C:\..." or "\\server\...", stays as it is).
std::string AbsolutePath(const char* path);

}  // namespace measure
