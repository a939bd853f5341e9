#include "memspeed/driver.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/run_log.h"
#include "measure/run_services.h"
#include "measure/system_description.h"
#include "memspeed/run_scope.h"
#include "platform/interrupt.h"
#include "platform/platform.h"

namespace memspeed {

measure::RunEvents DriverEvents;

namespace {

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

// How the run goes on after a step: on, or its end (cancelled, a write that failed, or
// a failure already reported).
enum class Next { Go, Cancel, WriteFailed, Stopped };

void CopyText(char* to, size_t size, const char* from) { std::snprintf(to, size, "%s", from); }

// A failure that ends the program: the program says why.
void Fail(const char* text, const char* caption) { measure::FatalFailure(DriverEvents, text, caption); }

// The results file stopped taking writes (a full disk). Standard error already has
// the reason; a person at the window gets it in a box too. The program ends.
void ReportWriteFailure(const RunScope& run) {
  measure::FatalFailure(DriverEvents, measure::ResultsFileFailureText(run.Writer()), " ERROR WILL EXIT", true);
}

// Opens the results file and writes the record's heading with the run's date.
bool StartRecord(RunScope& run) {
  // Locked until the run ends: a second copy in this folder waits here, before it
  // measures anything, so neither disturbs the other's records or figures.
  if (!run.Open()) {
    // Ctrl-C while another run held the file: nothing written, the program ends.
    if (!run.Interrupted()) Fail("Cannot open results file", "ERROR WILL EXIT");
    return false;
  }
  run.started = measure::Services().now();
  measure::FormatRunDate(run.date, sizeof run.date, run.started);
  WriteHeader(run.File(), run.date);
  if (run.Flush()) return true;
  run.Close();
  ReportWriteFailure(run);
  return false;
}

// Sizes the run by the installed memory, takes its array and sets the timer period.
// Without the array the record ends with the reason.
bool PrepareMeasuring(RunScope& run, const RunPlan& plan) {
  if (DriverEvents.measuringStarts) DriverEvents.measuringStarts();
  SizeCount = SizeCountFor(measure::SystemDescription.MemoryMB);
  if (!run.TakeArray(plan.allocateArray, SizeCount)) {
    Fail(" Cannot allocate memory", " ERROR WILL EXIT");
    WriteNoMemory(run.File());
    return false;
  }
  run.BeginTimerPeriod();
  std::memset(&ResultTables, 0, sizeof ResultTables);
  run.state().resultsAvailable = 1;
  return true;
}

// Test test at size sizeIndex has measured figure: tell whoever shows progress.
void AnnounceMeasured(int test, int sizeIndex, double figure) {
  measure::ProgressStep step = {kLabels[test <= 4 ? test : test - 4].file1 + 1,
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
  measure::ReportMeasured(step);
}

// After every measurement: the row figure into the panel row, the file figure into the
// file, the running log brought up to date; then whether the run goes on: the Escape
// key asks to cancel, and a figure the file did not take ends the run. whole: the
// figure is whole in the record once written.
Next FollowUp(RunScope& run, double rowFigure, double fileFigure, bool whole) {
  MemRunState& state = run.state();
  char* row = state.rowTexts[state.rowNumber];
  size_t used = std::strlen(row);
  if (used < kRowTextSize - 1) std::snprintf(row + used, kRowTextSize - used, "%c%8.0f", 9, rowFigure);
  WriteFigure(run.File(), fileFigure);
  const bool written = run.Flush();
  if (written && whole) ++run.wholeFigures;
  measure::StepDone(DriverEvents);
  if (!written) return Next::WriteFailed;
  return measure::CancelRequested(DriverEvents) ? Next::Cancel : Next::Go;
}

// A test's row is written: flushed, shown, and a pause before the next test.
Next EndTest(RunScope& run) {
  if (!run.Flush()) return Next::WriteFailed;
  measure::StepDone(DriverEvents);
  measure::Services().pause(500);
  return Next::Go;
}

// Test 1 to 4: its panel row, its runtime-table label and its file row, size by size.
Next RunSingleThreadTest(RunScope& run, const RunPlan& plan, int test) {
  MemRunState& state = run.state();
  state.testNumber = test;
  state.rowNumber = test;
  CopyText(state.rowTexts[state.rowNumber], kRowTextSize, kLabels[test].row);
  CopyText(state.testLabels[state.testNumber], kTestLabelSize, kLabels[test].runtime);
  WriteRowLabel(run.File(), kLabels[test].file1);
  for (int i = 0; i < SizeCount; ++i) {
    const double m = plan.measureSingle(test, i, state.testNumber);
    AnnounceMeasured(test, i, m);
    const Next next = FollowUp(run, m, m, true);
    if (next != Next::Go) return next;
  }
  WriteSingleRowEnd(run.File(), test);
  return EndTest(run);
}

// A worker thread or a semaphore of a two-thread test could not be made: the record
// ends with the reason, as when memory cannot be had, and the run stops.
Next ThreadsFailed(RunScope& run, const char* reason) {
  WriteFailureEnd(run.File(), reason);
  char text[96];
  std::snprintf(text, sizeof text, " %s", reason);
  Fail(text, " ERROR WILL EXIT");
  return Next::Stopped;
}

// Test 5 to 8: the panel row holds both threads' totals, the file the first thread's
// row as measured and the second thread's row at the end.
Next RunTwoThreadTest(RunScope& run, const RunPlan& plan, int test) {
  MemRunState& state = run.state();
  const int column = 5 + 2 * (test - 5);
  state.testNumber = column;
  state.rowNumber = test;
  CopyText(state.rowTexts[state.rowNumber], kRowTextSize, kLabels[test].row);
  CopyText(state.testLabels[column], kTestLabelSize, kLabels[test].file1);
  CopyText(state.testLabels[column + 1], kTestLabelSize, kLabels[test].file2);
  WriteRowLabel(run.File(), kLabels[test].file1);
  for (int i = 0; i < SizeCount; ++i) {
    const PairResult pair = plan.measurePair(test, i, column);
    if (pair.failure) return ThreadsFailed(run, pair.failure);
    AnnounceMeasured(test, i, pair.first + pair.second);
    const Next next = FollowUp(run, pair.first + pair.second, pair.first, false);
    if (next != Next::Go) return next;
  }
  double second[kDataSizeTotal];
  for (int i = 0; i < SizeCount; ++i) second[i] = ResultTables.MBytesPerSecond[i][column + 1];
  WriteSecondThreadRow(run.File(), test, kLabels[test].file2, second, SizeCount);
  const Next next = EndTest(run);
  if (next == Next::Go) run.wholeFigures += SizeCount;
  return next;
}

// The four single-thread tests, then the four two-thread tests.
Next RunTests(RunScope& run, const RunPlan& plan) {
  for (int test = 1; test <= 4; ++test) {
    const Next next = RunSingleThreadTest(run, plan, test);
    if (next != Next::Go) return next;
  }
  WriteTwoThreadsHeading(run.File());
  for (int test = 5; test <= kTestTotal; ++test) {
    const Next next = RunTwoThreadTest(run, plan, test);
    if (next != Next::Go) return next;
  }
  return Next::Go;
}

// The record stops short but is kept: the file is closed; a script that ran the tests
// unattended learns why the record stops short. An interrupt (Ctrl-C) cancels too, and
// the run then ends as interrupted.
measure::RunEnd Cancel(RunScope& run) {
  WriteCancelEnd(run.File());
  if (run.state().unattendedRun)
    std::fprintf(stderr, "Kestrum: tests cancelled; the results measured so far are in %s\n", run.Path());
  run.Release();
  if (run.Writer().error != 0) return measure::RunEnd::Failed;
  return plat::InterruptRequested() ? measure::RunEnd::Interrupted : measure::RunEnd::Cancelled;
}

// A run that did not measure to the end; what it holds goes with its scope.
measure::RunEnd EndShort(RunScope& run, Next next) {
  if (next == Next::Cancel) return Cancel(run);
  if (next == Next::WriteFailed) ReportWriteFailure(run);
  return measure::RunEnd::Failed;
}

// After the last test: the system described afresh, the array and timer period given
// back, and the record's end with the runtime tables when they are due.
measure::RunEnd FinishRecord(RunScope& run) {
  measure::DescribeSystem();
  run.ReleaseArrayAndTimer();
  RuntimeTables tables;
  tables.labels[0] = "";
  for (int column = 1; column <= kColumnTotal; ++column) tables.labels[column] = run.state().testLabels[column];
  tables.times = &ResultTables;
  tables.sizeCount = SizeCount;
  WriteTrailer(run.File(), run.date, TimingDetails ? &tables : nullptr);
  if (!run.Close()) {
    ReportWriteFailure(run);
    return measure::RunEnd::Failed;
  }
  return measure::RunEnd::Complete;
}

// The run from the opening of its file: how it ended. begun tells whether the record
// reached the file (its heading).
measure::RunEnd RunRecord(RunScope& run, const RunPlan& plan, bool* begun) {
  if (!StartRecord(run)) return run.Interrupted() ? measure::RunEnd::Interrupted : measure::RunEnd::Failed;
  *begun = true;
  if (!PrepareMeasuring(run, plan)) return measure::RunEnd::Failed;
  const Next next = RunTests(run, plan);
  if (next != Next::Go) return EndShort(run, next);
  return FinishRecord(run);
}

}  // namespace

int RunMeasurements(MemRunState& state, const RunPlan& plan) {
  RunScope run(plan.resultsFile, state);
  // A run interrupted while it waits for the file has no date of its own yet.
  run.started = measure::Services().now();
  bool begun = false;
  const measure::RunEnd end = RunRecord(run, plan, &begun);
  // The record is closed (and all else given back): the run's line follows it.
  run.Release();
  measure::AppendRunLog(run.Path(), run.started, end);
  if (end == measure::RunEnd::Complete) measure::ReportResultsAppended(run.Path());
  if ((end == measure::RunEnd::Cancelled || end == measure::RunEnd::Interrupted) && begun)
    measure::ReportRecordIncomplete(run.Path(), run.wholeFigures, kTestTotal * SizeCount);
  return end == measure::RunEnd::Complete ? 1 : 0;
}

}  // namespace memspeed
