// Progress notifications of the runs: each driver announces every measurement it
// finishes and the results file a completed record went to. Whoever shows them (plain
// mode, the console program's entry) installs a sink; without one they go nowhere.
#pragma once

#include <string>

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
  void (*resultsAppended)(const std::string& absolutePath);
};

// The sink in use (null: none); the sink object must outlive its use.
void SetProgressSink(const ProgressSink* sink);

void ReportMeasured(const ProgressStep& step);
// A record was appended to the file at path (relative to the current directory or
// absolute); the sink is given its absolute path.
void ReportResultsAppended(const char* path);

// "Results appended to /home/me/Quindle.txt": what every display says of a record it
// was told of, given the absolute path.
std::string ResultsAppendedLine(const std::string& absolutePath);

// "[17/64] Inc32wds 384 KB, 1 thread: 12345 MB/s"
std::string ProgressLine(const ProgressStep& step);
// path made absolute against the current directory (a path that is absolute already,
// "/..." or on Windows "C:\..." or "\\server\...", stays as it is).
std::string AbsolutePath(const char* path);
