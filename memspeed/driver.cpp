#include "memspeed/driver.h"

#include <cstdio>
#include <cstring>

#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/system_description.h"
#include "memspeed/index_array.h"
#include "memspeed/results_file.h"
#include "platform/platform.h"

int TestNumber = 0;
int RowNumber = 0;
char RowTexts[9][kRowTextSize];
char TestLabels[13][kTestLabelSize];
int ResultsAvailable = 0;
int TestsRunning = 0;
int UnattendedRun = 0;
RunEvents DriverEvents;

namespace {

void Pause(uint32_t ms) { plat::SleepMilliseconds(ms); }
time_t Now() { return std::time(nullptr); }

const RunServices kRealServices = {MeasureSingle, MeasurePair, AllocateIndexArray, Pause, Now, ResultsFile};

struct TestLabelSet {
  const char* row;      // panel row label
  const char* file1;    // results-file row label (first thread)
  const char* file2;    // second thread's row label (two-thread tests)
  const char* runtime;  // runtime-table label of a single-thread test
};
const TestLabelSet kLabels[kTestTotal + 1] = {
    {"", "", "", ""},
    {" Ser RD", " Serial RD ", "", " Serial RD "},
    {" Ser RW", " Serial RW ", "", " Serial WR "},
    {" Ran RD", " Random RD ", "", " Random RD "},
    {" Ran RW", " Random RW ", "", " Random RW "},
    {" Ser RD", " Serial RD1", " Serial RD2", ""},
    {" Ser RW", " Serial RW1", " Serial RW2", ""},
    {" Ran RD", " Random RD1", " Random RD2", ""},
    {" Ran RW", " Random RW1", " Random RW2", ""},
};

char dateText[32];
ResultsWriter results;  // the run's results file, open from the start of a run to its end

void CopyText(char* to, size_t size, const char* from) { std::snprintf(to, size, "%s", from); }

// A failure that ends the program: the program says why.
void Fail(const char* text, const char* caption) { FatalFailure(DriverEvents, text, caption); }

// Test test at size sizeIndex has measured figure: tell whoever shows progress.
void AnnounceMeasured(int test, int sizeIndex, double figure) {
  ProgressStep step = {kLabels[test <= 4 ? test : test - 4].file1 + 1,
                       DataSizes[sizeIndex].label,
                       test <= 4 ? 1 : 2,
                       figure,
                       "MB/s",
                       (test - 1) * SizeCount + sizeIndex + 1,
                       8 * SizeCount};
  // The file labels carry a blank at each end; the progress line wants the name only.
  std::string name = step.test;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  step.test = name.c_str();
  ReportMeasured(step);
}

enum class Next { Go, Cancel, WriteFailed };

// After every measurement: the row figure into the panel row, the file figure into the
// file, the running log brought up to date; then whether the run goes on: the Escape
// key asks to cancel, and a figure the file did not take ends the run.
Next FollowUp(FILE* file, double rowFigure, double fileFigure) {
  char* row = RowTexts[RowNumber];
  size_t used = std::strlen(row);
  if (used < kRowTextSize - 1) std::snprintf(row + used, kRowTextSize - used, "%c%8.0f", 9, rowFigure);
  std::fprintf(file, "%8.0f", fileFigure);
  const bool written = FlushResultsFile(&results);
  StepDone(DriverEvents);
  if (!written) return Next::WriteFailed;
  return CancelRequested(DriverEvents) ? Next::Cancel : Next::Go;
}

// Ends a run that stops short: the array and the timer resolution are given back and
// the file is closed.
int StopRun() {
  FreeIndexArray();
  CloseResultsFile(&results);
  plat::EndMillisecondPeriod();
  return 0;
}

int Cancel(FILE* file) {
  std::fprintf(file, "\n\n\n");
  // A script that ran the tests unattended learns why the record stops short.
  if (UnattendedRun)
    std::fprintf(stderr, "Kestrum: tests cancelled; the results measured so far are in %s\n", RunHooks.resultsFile);
  StopRun();
  // The record stops short but is kept: the display says where it is.
  if (results.error == 0) ReportResultsAppended(RunHooks.resultsFile);
  return 0;
}

// The results file stopped taking writes (a full disk). Standard error already has
// the reason; a person at the window gets it in a box too. The program ends.
void ReportWriteFailure() { FatalFailure(DriverEvents, ResultsFileFailureText(results), " ERROR WILL EXIT", true); }

// A write failure during the tests: nothing more is measured.
int WriteFailed() {
  ReportWriteFailure();
  return StopRun();
}

// A worker thread or a semaphore of a two-thread test could not be made: the record
// ends with the reason, as when memory cannot be had, and the run stops.
int ThreadsFailed(FILE* file, const char* reason) {
  std::fprintf(file, "\n\n %s\n\n", reason);
  char text[96];
  std::snprintf(text, sizeof text, " %s", reason);
  Fail(text, " ERROR WILL EXIT");
  return StopRun();
}

int AfterFollowUp(FILE* file, Next next) { return next == Next::Cancel ? Cancel(file) : WriteFailed(); }

}  // namespace

RunServices RunHooks = kRealServices;

void ResetRunHooks() { RunHooks = kRealServices; }

int RunMeasurements() {
  // Locked until the run ends: a second copy in this folder waits here, before it
  // measures anything, so neither disturbs the other's records or figures.
  if (!OpenResultsFile(&results, RunHooks.resultsFile)) {
    // Ctrl-C while another run held the file: nothing written, the program ends.
    if (results.interrupted) return 0;
    Fail("Cannot open results file", "ERROR WILL EXIT");
    return 0;
  }
  FILE* file = results.file;
  time_t now = RunHooks.now();
  FormatRunDate(dateText, sizeof dateText, now);
  WriteHeader(file, dateText);
  if (!FlushResultsFile(&results)) {
    CloseResultsFile(&results);
    ReportWriteFailure();
    return 0;
  }

  if (DriverEvents.measuringStarts) DriverEvents.measuringStarts();
  SizeCount = SizeCountFor(SystemDescription.MemoryMB);
  if (!RunHooks.allocateArray(SizeCount)) {
    Fail(" Cannot allocate memory", " ERROR WILL EXIT");
    std::fprintf(file, " Cannot allocate memory\n\n");
    CloseResultsFile(&results);
    return 0;
  }

  plat::BeginMillisecondPeriod();
  std::memset(&ResultTables, 0, sizeof ResultTables);
  ResultsAvailable = 1;

  for (int test = 1; test <= 4; ++test) {
    TestNumber = test;
    RowNumber = test;
    CopyText(RowTexts[RowNumber], kRowTextSize, kLabels[test].row);
    CopyText(TestLabels[TestNumber], kTestLabelSize, kLabels[test].runtime);
    std::fprintf(file, "%s", kLabels[test].file1);
    for (int i = 0; i < SizeCount; ++i) {
      double m = RunHooks.measureSingle(test, i, TestNumber);
      AnnounceMeasured(test, i, m);
      const Next next = FollowUp(file, m, m);
      if (next != Next::Go) return AfterFollowUp(file, next);
    }
    std::fprintf(file, "\n");
    if (test == 4) std::fprintf(file, "\n");
    if (!FlushResultsFile(&results)) return WriteFailed();
    StepDone(DriverEvents);
    RunHooks.pause(500);
  }

  std::fprintf(file, " 2 Threads\n");
  for (int test = 5; test <= 8; ++test) {
    TestNumber = 5 + 2 * (test - 5);
    RowNumber = test;
    CopyText(RowTexts[RowNumber], kRowTextSize, kLabels[test].row);
    CopyText(TestLabels[TestNumber], kTestLabelSize, kLabels[test].file1);
    CopyText(TestLabels[TestNumber + 1], kTestLabelSize, kLabels[test].file2);
    std::fprintf(file, "%s", kLabels[test].file1);
    for (int i = 0; i < SizeCount; ++i) {
      PairResult pair = RunHooks.measurePair(test, i, TestNumber);
      if (pair.failure) return ThreadsFailed(file, pair.failure);
      AnnounceMeasured(test, i, pair.first + pair.second);
      const Next next = FollowUp(file, pair.first + pair.second, pair.first);
      if (next != Next::Go) return AfterFollowUp(file, next);
    }
    std::fprintf(file, "\n%s", kLabels[test].file2);
    for (int i = 0; i < SizeCount; ++i) std::fprintf(file, "%8.0f", ResultTables.MBytesPerSecond[i][TestNumber + 1]);
    std::fprintf(file, "\n");
    if (test < 8) std::fprintf(file, "\n");
    if (!FlushResultsFile(&results)) return WriteFailed();
    StepDone(DriverEvents);
    RunHooks.pause(500);
  }

  DescribeSystem();
  FreeIndexArray();
  plat::EndMillisecondPeriod();

  WriteTrailer(file, dateText);
  if (!CloseResultsFile(&results)) {
    ReportWriteFailure();
    return 0;
  }
  ReportResultsAppended(RunHooks.resultsFile);
  return 1;
}
