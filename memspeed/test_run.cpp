#include "memspeed/test_run.h"

#include <cstdio>
#include <cstring>

#include "measure/build_info.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/system_description.h"
#include "memspeed/index_array.h"
#include "memspeed/panel.h"
#include "platform/interrupt.h"
#include "platform/platform.h"
#include "shell/shell.h"

const char* const ResultsFile = "Vimbrel.txt";

int TestNumber = 0;
int RowNumber = 0;
char RowTexts[9][kRowTextSize];
char TestLabels[13][kTestLabelSize];
int ResultsAvailable = 0;
int TestsRunning = 0;
short EscapeStateAtStart = 0;

namespace {

void Pause(uint32_t ms) { plat::SleepMilliseconds(ms); }
time_t Now() { return std::time(nullptr); }

const RunServices kRealServices = {MeasureSingle, MeasurePair, AllocateIndexArray, Pause, Now,
                                   ResultsFile};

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

// A failure that ends the program: a message box unless under auto-run, where the
// message goes to standard error only, and the failure shows in the exit status.
void Fail(const char* text, const char* caption) {
  shell::ShowWarning(text, caption, shell::AutoRunOption != 0);
  shell::ExitStatus = 1;
  shell::QuitFlag = 1;
  TestsRunning = 0;
}

void WriteHeader(FILE* file) {
  std::fprintf(file, "\n #####################################################################\n");
  std::fprintf(file, "  Kestrum Write/Read Test %s %s \n", VersionText(), dateText);
  std::fprintf(file, "%s\n\n", BuildBanner());
  std::fprintf(file, " The program uses the same code for serial and random use via a complex\n");
  std::fprintf(file, " indexing structure and comprises Read (RD) and Read/Write (RW) tests.\n");
  std::fprintf(file, " They are run to use data from L1 cache, L2 cache and RAM, firstly as a\n");
  std::fprintf(file, " single thread and secondly using two threads.\n\n");
  std::fprintf(file, "               ------------------ MBytes Per Second At --------------------\n");
  std::fprintf(file, "               6 KB   24 KB   96 KB  384 KB  768 KB 1536 KB   12 MB   96 MB\n");
  std::fprintf(file, " 1 Thread\n");
}

void WriteRuntimeTables(FILE* file) {
  std::fprintf(file, " Runtime Milliseconds QueryPerformanceCounter\n");
  for (int column = 1; column <= kColumnTotal; ++column) {
    std::fprintf(file, "%s", TestLabels[column]);
    for (int i = 0; i < SizeCount; ++i)
      std::fprintf(file, "%8.0f", ResultTables.CounterMilliseconds[i][column]);
    std::fprintf(file, "\n");
  }
  std::fprintf(file, " Runtime Milliseconds timeGetTime\n");
  for (int column = 1; column <= kColumnTotal; ++column) {
    std::fprintf(file, "%s", TestLabels[column]);
    for (int i = 0; i < SizeCount; ++i)
      std::fprintf(file, "%8d", static_cast<int>(ResultTables.ClockMilliseconds[i][column]));
    std::fprintf(file, "\n");
  }
  std::fprintf(file, "\n");
}

// The Escape key state read as the run starts. That reading also clears the "pressed
// since the last reading" bit, so a press made before the run (on the idle panel, or to
// close a menu) does not cancel it.
short escapeAtRunStart = 0;

// Did the user ask to cancel since the last reading? A press during the run sets the
// low bit; a change of the high bit from the run's start is a press (or the release of
// a key held when the run started). An interrupt (Ctrl-C) cancels as well.
bool CancelRequested() {
  short state = shell::EscapeKeyState();
  if ((state & 1) || ((state ^ escapeAtRunStart) & 0x8000)) return true;
  return plat::InterruptRequested();
}

// Test test at size sizeIndex has measured figure: tell whoever shows progress.
void AnnounceMeasured(int test, int sizeIndex, double figure) {
  ProgressStep step = {kLabels[test <= 4 ? test : test - 4].file1 + 1, DataSizes[sizeIndex].label,
                       test <= 4 ? 1 : 2, figure, "MB/s", (test - 1) * SizeCount + sizeIndex + 1,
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
  if (used < kRowTextSize - 1)
    std::snprintf(row + used, kRowTextSize - used, "%c%8.0f", 9, rowFigure);
  std::fprintf(file, "%8.0f", fileFigure);
  const bool written = FlushResultsFile(&results);
  RefreshRunningLog();
  if (!written) return Next::WriteFailed;
  return CancelRequested() ? Next::Cancel : Next::Go;
}

// Ends a run that stops short: the array and the timer resolution are given back, the
// file is closed, and the program ends with a failure status.
int StopRun() {
  FreeIndexArray();
  CloseResultsFile(&results);
  plat::EndMillisecondPeriod();
  shell::ExitStatus = 1;
  shell::QuitFlag = 1;
  TestsRunning = 0;
  return 0;
}

int Cancel(FILE* file) {
  std::fprintf(file, "\n\n\n");
  // A script that ran the tests unattended learns why the record stops short.
  if (shell::AutoRunOption)
    std::fprintf(stderr, "Kestrum: tests cancelled; the results measured so far are in %s\n",
                 RunHooks.resultsFile);
  return StopRun();
}

// The results file stopped taking writes (a full disk). Standard error already has
// the reason; a person at the window gets it in a box too. The program ends.
void ReportWriteFailure() {
  if (!shell::AutoRunOption) shell::ShowWarning(ResultsFileFailureText(results), " ERROR WILL EXIT", false);
  shell::ExitStatus = 1;
  shell::QuitFlag = 1;
  TestsRunning = 0;
}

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

int AfterFollowUp(FILE* file, Next next) {
  return next == Next::Cancel ? Cancel(file) : WriteFailed();
}

}  // namespace

RunServices RunHooks = kRealServices;

void ResetRunHooks() { RunHooks = kRealServices; }

const char* VersionText() { return BuildBits() == 64 ? "64 bit Version 1.1" : "32 bit Version 1.1"; }

const char* BuildBanner() {
  static char banner[200];
  if (!banner[0])
    std::snprintf(banner, sizeof banner, "  Compiled by %s for %d bit code", CompilerText(), BuildBits());
  return banner;
}

int RunMemoryTests() {
  // Locked until the run ends: a second copy in this folder waits here, before it
  // measures anything, so neither disturbs the other's records or figures.
  if (!OpenResultsFile(&results, RunHooks.resultsFile)) {
    Fail("Cannot open results file", "ERROR WILL EXIT");
    return 0;
  }
  FILE* file = results.file;
  time_t now = RunHooks.now();
  CopyText(dateText, sizeof dateText, std::ctime(&now));
  WriteHeader(file);
  if (!FlushResultsFile(&results)) {
    CloseResultsFile(&results);
    ReportWriteFailure();
    return 0;
  }

  escapeAtRunStart = shell::EscapeKeyState();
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
    RefreshRunningLog();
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
    for (int i = 0; i < SizeCount; ++i)
      std::fprintf(file, "%8.0f", ResultTables.MBytesPerSecond[i][TestNumber + 1]);
    std::fprintf(file, "\n");
    if (test < 8) std::fprintf(file, "\n");
    if (!FlushResultsFile(&results)) return WriteFailed();
    RefreshRunningLog();
    RunHooks.pause(500);
  }

  DescribeSystem();
  FreeIndexArray();
  if (shell::AutoRunOption) DestroyRunningLog();
  plat::EndMillisecondPeriod();

  std::fprintf(file, "\n                     End of test %s\n", dateText);
  std::fprintf(file, "%s\n\n", "           For approximate speed in MIPS divide MBytes/Second by 3.2");
  WriteSystemDescription(file);
  if (TimingDetails) WriteRuntimeTables(file);
  if (!CloseResultsFile(&results)) {
    ReportWriteFailure();
    return 0;
  }
  ReportResultsAppended(RunHooks.resultsFile);

  TestsRunning = 0;
  if (shell::AutoRunOption) return 1;
  OpenTestPanel();
  return 1;
}
