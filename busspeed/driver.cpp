#include "busspeed/driver.h"

#include <cinttypes>
#include <cmath>
#include <cstring>

#include "busspeed/kernels.h"
#include "busspeed/results_file.h"
#include "busspeed/run_scope.h"
#include "measure/int32_range.h"
#include "measure/processor.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/run_log.h"
#include "measure/run_services.h"
#include "measure/system_description.h"
#include "measure/timer.h"
#include "measure/worker_pair.h"
#include "platform/interrupt.h"

namespace busspeed {

BusSettingsState BusSettings = {0.05, 10, "Quindle.txt", 0};
RunEvents DriverEvents;
BusResultsState BusResults;
BusRunState BusRun = {nullptr};
int32_t SizeCount = 0;
int32_t Part1Rows = -2;
int32_t Part2Rows = 0;
char StatusText[kStatusTextSize] = " ";

namespace {

// Part-2 reader threads.
struct ReaderThreadState {
  double repeatCount;
  double elapsedSeconds;
};
ReaderThreadState readerThreads[3];

// Reader k (the thread's argument), released at the common start: its kernel runs,
// then its time from that start.
void ReaderThread(void* arg) {
  int k = *static_cast<const int*>(arg);
  int32_t runs = TruncateToInt32(readerThreads[k].repeatCount);
  for (int32_t i = 0; i < runs; ++i) RunTestKernel(&Readers[k]);
  readerThreads[k].elapsedSeconds = SecondsSinceStart();
}

int NumberOfTests() { return ProcessorInfo.HasSSE2 ? 7 : 6; }

}  // namespace

void MeasurePart1(int s, int n) {
  CurrentTest = n;
  Passes = 1;
  RunTestKernel(&Readers[1]);
  for (int trial = 1; trial <= 10; ++trial) {
    StartTimer();
    RunTestKernel(&Readers[1]);
    EndTimer();
    if (trial == 1) BusResults.CalibrateMicroseconds[n][s] = TruncateToInt32(Timer.ElapsedSeconds * 1000000.0);
    if (AdjustPasses(Timer.ElapsedSeconds)) break;
  }
  BusResults.SavedPasses[n][s] = Passes;
  BusResults.Part1Passes[n][s] = Passes;

  StartTimer();
  for (int32_t r = 0; r < BusSettings.RepeatCount; ++r) RunTestKernel(&Readers[1]);
  EndTimer();
  double t = Timer.ElapsedSeconds;
  BusResults.Part1Rates[n][s] = RateOf(SizeMB(s), Passes, BusSettings.RepeatCount, TestIncrement(n), t);
  BusResults.Part1Milliseconds[n][s] = TruncateToInt32(t * 1000.0);
  StepDone(DriverEvents);
}

const char* MeasurePart2(int s, int n) {
  static const int kReaderNumbers[3] = {0, 1, 2};
  CurrentTest = n;
  StepDone(DriverEvents);
  Passes = BusResults.SavedPasses[n][s];
  for (int k = 1; k <= 2; ++k) {
    readerThreads[k].repeatCount = static_cast<double>(BusSettings.RepeatCount);
    readerThreads[k].elapsedSeconds = 0.0;
  }
  WorkerPair pair;
  const char* failure = pair.Start(ReaderThread, const_cast<int*>(&kReaderNumbers[1]),
                                   const_cast<int*>(&kReaderNumbers[2]), Services().waitLimitMs);
  // Without both readers there is no two-thread figure: a reader that did start is
  // let go at once (no kernel runs).
  if (failure)
    for (int k = 1; k <= 2; ++k) readerThreads[k].repeatCount = 0.0;
  StartTimer();
  pair.ReleaseAndFinish();
  StepDone(DriverEvents);

  double t = readerThreads[1].elapsedSeconds;
  if (readerThreads[2].elapsedSeconds > t) t = readerThreads[2].elapsedSeconds;
  BusResults.Part2Rates[n][s] =
      RateOf(SizeMB(s), Passes, readerThreads[1].repeatCount + readerThreads[2].repeatCount, TestIncrement(n), t);
  BusResults.Part2ThreadCount[n][s] = TruncateToInt32(readerThreads[1].repeatCount);
  BusResults.Part2MillisecondsThread1[n][s] = TruncateToInt32(readerThreads[1].elapsedSeconds * 1000.0);
  BusResults.Part2MillisecondsThread2[n][s] = TruncateToInt32(readerThreads[2].elapsedSeconds * 1000.0);
  if (failure) {
    BusResults.Part2Rates[n][s] = 0;
    BusResults.Part2MillisecondsThread1[n][s] = 0;
    BusResults.Part2MillisecondsThread2[n][s] = 0;
  }
  return failure;
}

int32_t SizeWords(int s) { return SizeTable[s] / WordBytes; }
double SizeMB(int s) { return SizeTable[s] / 1000000.0; }

void ResetBusSettings() {
  BusSettings.TargetSeconds = 0.05;
  BusSettings.RepeatCount = 10;
  std::snprintf(BusSettings.ResultsFileName, sizeof BusSettings.ResultsFileName, "Quindle.txt");
  BusSettings.DebugTables = 0;
}

void ResetBusState() {
  std::memset(&BusResults, 0, sizeof BusResults);
  SizeCount = 0;
  Part1Rows = -2;
  Part2Rows = 0;
  std::snprintf(StatusText, sizeof StatusText, " ");
  CurrentTest = CurrentWords = Passes = 0;
}

int32_t SizeCountFor(int32_t memoryMB) {
  if (memoryMB >= 384) return 8;
  if (memoryMB >= 32) return 7;
  return 6;
}

int32_t RateOf(double mb, int32_t passes, double repeats, int increment, double seconds) {
  if (!(seconds > 0.0) || increment < 1) return 0;
  return TruncateToInt32(mb * passes * repeats / (increment * seconds));
}

bool AdjustPasses(double t) {
  double target = BusSettings.TargetSeconds;
  double factor;
  bool ends;
  if (t > target) return true;
  if (t < 0.01 * target) {
    factor = 100.0;
    ends = false;
  } else {
    factor = std::trunc(target / t);
    ends = t > 0.5 * target;
  }
  Passes = TruncateToInt32(factor * Passes);
  if (Passes < 1) Passes = 1;
  return ends;
}

// The steps of a run, in order. Each step that stops the run says why and returns false;
// the run's scope then closes the results file and frees the memory.
namespace {

// How this run ends, for its line in the run log: its start (the record's date), the
// rows its record holds whole, and whether the line is written.
struct RunEnding {
  time_t started = 0;
  bool begun = false;  // the header reached the file
  int rowsWritten = 0;
  bool logged = false;
};
RunEnding ending;

// The record is closed: the run's line follows it, and the display says what the
// record holds. Only the first call of a run counts.
void EndOfRun(RunEnd how, int tests) {
  if (ending.logged) return;
  ending.logged = true;
  AppendRunLog(BusSettings.ResultsFileName, ending.started, how);
  if (how == RunEnd::Complete) ReportResultsAppended(BusSettings.ResultsFileName);
  if (how == RunEnd::Interrupted && ending.begun)
    ReportRecordIncomplete(BusSettings.ResultsFileName, ending.rowsWritten * tests, 2 * SizeCount * tests);
}

// A run that cannot go on says why; the program ends with a failure status.
void ReportRunFailure(const char* text, const char* caption) { FatalFailure(DriverEvents, text, caption); }

// A write the results file did not take: standard error already has the reason; a
// person at the window gets it in a box too. The run stops and the program ends.
bool WriteFailed(RunScope& run) {
  run.End();
  FatalFailure(DriverEvents, run.FailureText(), "ERROR WILL EXIT", true);
  return false;
}

// Opens the results file, locked until the record is complete (a second copy in this
// folder waits here, before it measures anything), and writes the run's header.
bool StartRecord(RunScope& run) {
  if (!run.Open(BusSettings.ResultsFileName)) {
    // Ctrl-C while another run held the file: nothing written, the program ends.
    if (!run.interrupted()) ReportRunFailure("Cannot open log file", BusSettings.ResultsFileName);
    return false;
  }
  char stamp[32];
  ending.started = Services().now();
  FormatRunDate(stamp, sizeof stamp, ending.started);
  WriteRunHeader(run.file(), stamp);
  ending.begun = true;
  return run.Flush() || WriteFailed(run);
}

// Clears the figures of the last run, sizes the run by the machine's memory and fills
// both readers' buffers with the pattern.
bool PrepareReaders(RunScope& run) {
  std::memset(BusResults.Part1Rates, 0, sizeof BusResults.Part1Rates);
  std::memset(BusResults.Part2Rates, 0, sizeof BusResults.Part2Rates);
  std::memset(BusResults.SavedPasses, 0, sizeof BusResults.SavedPasses);
  SizeCount = SizeCountFor(SystemDescription.MemoryMB);
  std::snprintf(StatusText, sizeof StatusText, " ------ Test Running ------");

  if (!run.AllocateReaders(static_cast<size_t>(SizeTable[SizeCount - 1]))) {
    // The header is already on disk; nothing more will be written to this record.
    ReportRunFailure("Cannot allocate memory", "ERROR WILL EXIT");
    return false;
  }
  for (int k = 1; k <= 2; ++k) {
    FillPattern(Readers[k].buffer, SizeWords(SizeCount - 1));
    ResetAccumulators(&Readers[k]);
  }
  Part1Rows = 0;
  Part2Rows = 0;
  StepDone(DriverEvents);
  return true;
}

// Measurement n of size s of part 1 or 2 is done: tell whoever shows progress.
void AnnounceMeasured(int part, int s, int n, int tests) {
  char size[16];
  std::snprintf(size, sizeof size, "%d KB", SizeTable[s] >> 10);
  const int32_t rate = part == 1 ? BusResults.Part1Rates[n][s] : BusResults.Part2Rates[n][s];
  const int done = ((part - 1) * SizeCount + s) * tests + n;
  ReportMeasured({Kernels[n].name, size, part, static_cast<double>(rate), "MB/s", done, 2 * SizeCount * tests});
}

// An interrupt ends the run between measurements: the record keeps the sizes of the
// current part measured whole, in its table's own rows (part 1's table, or part 2's
// after part 1's), then a note that the run was interrupted; the display says what the
// record holds.
bool StopInterruptedRun(RunScope& run, int part, int tests) {
  if (part == 1) {
    WriteRateTable(run.file(), BusResults.Part1Rates, Part1Rows - 1);
    ending.rowsWritten = Part1Rows - 1;
  } else {
    WriteRateTable(run.file(), BusResults.Part2Rates, Part2Rows - 1);
    ending.rowsWritten = Part1Rows + Part2Rows - 1;
  }
  WriteInterruptedEnd(run.file());
  if (!run.Close()) return WriteFailed(run);
  EndOfRun(RunEnd::Interrupted, tests);
  return false;
}

// Part 1: every size, every test on reader 1 alone, the data check after each size;
// then part 1's table and part 2's heading go to the file.
bool RunPart1(RunScope& run, int tests) {
  for (int s = 0; s < SizeCount; ++s) {
    CurrentWords = SizeWords(s);
    ++Part1Rows;
    for (int n = 1; n <= tests; ++n) {
      if (plat::InterruptRequested()) return StopInterruptedRun(run, 1, tests);
      MeasurePart1(s, n);
      AnnounceMeasured(1, s, n, tests);
    }
    CheckReaderData(1, SizeTable[s]);
  }
  StepDone(DriverEvents);
  WriteRateTable(run.file(), BusResults.Part1Rates, Part1Rows);
  WritePart2Heading(run.file());
  if (!run.Flush()) return WriteFailed(run);
  CurrentTest = 0;
  CurrentWords = 0;
  return true;
}

// A reader that could not start: as when memory cannot be had, the record keeps the
// sizes measured whole and ends with the reason; the program ends.
bool StopWithoutReader(RunScope& run, const char* failure) {
  WriteRateTable(run.file(), BusResults.Part2Rates, Part2Rows - 1);
  WriteFailureEnd(run.file(), failure);
  run.End();
  ReportRunFailure(failure, "ERROR WILL EXIT");
  return false;
}

// Part 2: every size, every test on both readers at once, the data check after each size.
bool RunPart2(RunScope& run, int tests) {
  for (int s = 0; s < SizeCount; ++s) {
    ++Part2Rows;
    CurrentWords = SizeWords(s);
    for (int n = 1; n <= tests; ++n) {
      if (plat::InterruptRequested()) return StopInterruptedRun(run, 2, tests);
      if (const char* failure = MeasurePart2(s, n)) return StopWithoutReader(run, failure);
      AnnounceMeasured(2, s, n, tests);
    }
    CheckReaderData(2, SizeTable[s]);
    StepDone(DriverEvents);
  }
  return true;
}

// Part 2's table, the note line and the description complete the record; the file is
// closed before the closing pause and the memory goes after it.
bool FinishRecord(RunScope& run, int tests) {
  std::snprintf(StatusText, sizeof StatusText, " ------ Test Finished ------");
  StepDone(DriverEvents);
  WriteRateTable(run.file(), BusResults.Part2Rates, Part2Rows);
  WriteRunTrailer(run.file(), BusResults, Part2Rows, BusSettings.DebugTables != 0);
  if (!run.Close()) return WriteFailed(run);
  EndOfRun(RunEnd::Complete, tests);
  Services().pause(1000);
  run.End();
  StepDone(DriverEvents);
  return true;
}

}  // namespace

int RunBusTest() {
  const int tests = NumberOfTests();
  ending = RunEnding();
  // A run interrupted while it waits for the file has no date of its own yet.
  ending.started = Services().now();
  bool done = false;
  bool interrupted = false;
  {
    RunScope run;
    done = StartRecord(run) && PrepareReaders(run) && RunPart1(run, tests) && RunPart2(run, tests) &&
           FinishRecord(run, tests);
    interrupted = run.interrupted();
  }
  // Any other end (a failure) has its record closed by now, by the scope.
  EndOfRun(interrupted ? RunEnd::Interrupted : RunEnd::Failed, tests);
  return done ? 1 : 0;
}

namespace {

#if BUS_WORD_BYTES == 8
#define BUS_EXPECTED_WORD "0x5555555555555555"
#else
#define BUS_EXPECTED_WORD "0x55555555"
#endif

void ReportDataError(const char* message) {
  Warning(DriverEvents, message, "DATA ERROR");
  if (BusRun.ResultsFile) WriteDataError(BusRun.ResultsFile, message);
}

// thread: 0 for part 1's single reader, else the reader's number.
void CheckWord(ReaderContext* reader, int thread, int kb) {
  if (reader->WordAccumulator == kFillPattern) return;
  char message[160];
  unsigned long long value = reader->WordAccumulator;
  if (thread == 0) {
    std::snprintf(message, sizeof message, "Wrong result Expected " BUS_EXPECTED_WORD " Was 0x%16.16llx at %d KB",
                  value, kb);
  } else {
    std::snprintf(message, sizeof message,
                  "Wrong result Thread %d Expected " BUS_EXPECTED_WORD " Was 0x%16.16llx at %d KB", thread, value, kb);
  }
  ReportDataError(message);
  reader->WordAccumulator = kFillPattern;
}

void CheckVectorWord(ReaderContext* reader, int thread, int index, int kb) {
  if (!reader->VectorAccumulator) return;
  uint32_t& word = reader->VectorAccumulator->word[index];
  if (word == kVectorPattern) return;
  char message[160];
  if (thread == 0) {
    std::snprintf(message, sizeof message, "Wrong result Expected 0x55555555 Was 0x%8.8" PRIx32 " at %d KB SSE2", word,
                  kb);
  } else {
    std::snprintf(message, sizeof message,
                  "Wrong result Thread %d Expected 0x55555555 Was 0x%8.8" PRIx32 " at %d KB SSE2", thread, word, kb);
  }
  ReportDataError(message);
  word = kVectorPattern;
}

}  // namespace

void CheckReaderData(int part, int64_t sizeBytes) {
  int kb = static_cast<int>(sizeBytes >> 10);
  if (part == 1) {
    CheckWord(&Readers[1], 0, kb);
    if (ProcessorInfo.HasSSE2)
      for (int i = 0; i < 4; ++i) CheckVectorWord(&Readers[1], 0, i, kb);
    return;
  }
  CheckWord(&Readers[1], 1, kb);
  CheckWord(&Readers[2], 2, kb);
  if (ProcessorInfo.HasSSE2) {
    for (int i = 0; i < 4; ++i) {
      CheckVectorWord(&Readers[1], 1, i, kb);
      CheckVectorWord(&Readers[2], 2, i, kb);
    }
  }
}

}  // namespace busspeed
