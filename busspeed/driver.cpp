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

BusSettingsState BusSettings;
measure::RunEvents DriverEvents;

namespace {

// One part-2 reader thread: its reader, its kernel runs and its time.
struct ReaderThreadState {
  int reader;
  double repeatCount;
  double elapsedSeconds;
};

// A reader (the thread's argument), released at the common start: its kernel runs,
// then its time from that start.
void ReaderThread(void* arg) {
  ReaderThreadState& self = *static_cast<ReaderThreadState*>(arg);
  int32_t runs = measure::TruncateToInt32(self.repeatCount);
  for (int32_t i = 0; i < runs; ++i) RunTestKernel(&Readers[self.reader]);
  self.elapsedSeconds = measure::SecondsSinceStart();
}

int NumberOfTests() { return measure::ProcessorInfo.HasSSE2 ? 7 : 6; }

}  // namespace

void MeasurePart1(BusResultsState& results, int s, int n) {
  CurrentTest = n;
  Passes = 1;
  RunTestKernel(&Readers[1]);
  for (int trial = 1; trial <= 10; ++trial) {
    measure::StartTimer();
    RunTestKernel(&Readers[1]);
    measure::EndTimer();
    if (trial == 1)
      results.CalibrateMicroseconds[n][s] = measure::TruncateToInt32(measure::Timer.elapsedSeconds * 1000000.0);
    if (AdjustPasses(measure::Timer.elapsedSeconds)) break;
  }
  results.SavedPasses[n][s] = Passes;
  results.Part1Passes[n][s] = Passes;

  measure::StartTimer();
  for (int32_t r = 0; r < BusSettings.RepeatCount; ++r) RunTestKernel(&Readers[1]);
  measure::EndTimer();
  double t = measure::Timer.elapsedSeconds;
  results.Part1Rates[n][s] = RateOf(SizeMB(s), Passes, BusSettings.RepeatCount, TestIncrement(n), t);
  results.Part1Milliseconds[n][s] = measure::TruncateToInt32(t * 1000.0);
  measure::StepDone(DriverEvents);
}

const char* MeasurePart2(BusResultsState& results, int s, int n) {
  CurrentTest = n;
  measure::StepDone(DriverEvents);
  Passes = results.SavedPasses[n][s];
  ReaderThreadState readerThreads[3] = {};
  for (int k = 1; k <= 2; ++k) readerThreads[k] = {k, static_cast<double>(BusSettings.RepeatCount), 0.0};
  measure::WorkerPair pair;
  const char* failure = pair.Start(ReaderThread, &readerThreads[1], &readerThreads[2], measure::Services().waitLimitMs);
  // Without both readers there is no two-thread figure: a reader that did start is
  // let go at once (no kernel runs).
  if (failure)
    for (int k = 1; k <= 2; ++k) readerThreads[k].repeatCount = 0.0;
  measure::StartTimer();
  pair.ReleaseAndFinish();
  measure::StepDone(DriverEvents);

  double t = readerThreads[1].elapsedSeconds;
  if (readerThreads[2].elapsedSeconds > t) t = readerThreads[2].elapsedSeconds;
  results.Part2Rates[n][s] =
      RateOf(SizeMB(s), Passes, readerThreads[1].repeatCount + readerThreads[2].repeatCount, TestIncrement(n), t);
  results.Part2ThreadCount[n][s] = measure::TruncateToInt32(readerThreads[1].repeatCount);
  results.Part2MillisecondsThread1[n][s] = measure::TruncateToInt32(readerThreads[1].elapsedSeconds * 1000.0);
  results.Part2MillisecondsThread2[n][s] = measure::TruncateToInt32(readerThreads[2].elapsedSeconds * 1000.0);
  if (failure) {
    results.Part2Rates[n][s] = 0;
    results.Part2MillisecondsThread1[n][s] = 0;
    results.Part2MillisecondsThread2[n][s] = 0;
  }
  return failure;
}

int32_t SizeWords(int s) { return SizeTable[s] / WordBytes; }
double SizeMB(int s) { return SizeTable[s] / 1000000.0; }

int32_t SizeCountFor(int32_t memoryMB) {
  if (memoryMB >= 384) return 8;
  if (memoryMB >= 32) return 7;
  return 6;
}

int32_t RateOf(double mb, int32_t passes, double repeats, int increment, double seconds) {
  if (!(seconds > 0.0) || increment < 1) return 0;
  return measure::TruncateToInt32(mb * passes * repeats / (increment * seconds));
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
  Passes = measure::TruncateToInt32(factor * Passes);
  if (Passes < 1) Passes = 1;
  return ends;
}

// The steps of a run, in order. Each step that stops the run says why and returns false;
// the run's scope then closes the results file and frees the memory.
namespace {

// The record is closed: the run's line follows it, and the display says what the
// record holds. Only the first call of a run counts.
void EndOfRun(RunScope& run, measure::RunEnd how, int tests) {
  RunEnding& ending = run.ending;
  if (ending.logged) return;
  ending.logged = true;
  measure::AppendRunLog(BusSettings.ResultsFileName, ending.started, how);
  if (how == measure::RunEnd::Complete) measure::ReportResultsAppended(BusSettings.ResultsFileName);
  if (how == measure::RunEnd::Interrupted && ending.begun)
    measure::ReportRecordIncomplete(BusSettings.ResultsFileName, ending.rowsWritten * tests,
                                    2 * run.state().sizeCount * tests);
}

// A run that cannot go on says why; the program ends with a failure status.
void ReportRunFailure(const char* text, const char* caption) { measure::FatalFailure(DriverEvents, text, caption); }

// A write the results file did not take: standard error already has the reason; a
// person at the window gets it in a box too. The run stops and the program ends.
bool WriteFailed(RunScope& run) {
  run.End();
  measure::FatalFailure(DriverEvents, run.FailureText(), "ERROR WILL EXIT", true);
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
  run.ending.started = measure::Services().now();
  measure::FormatRunDate(stamp, sizeof stamp, run.ending.started);
  WriteRunHeader(run.file(), stamp);
  run.ending.begun = true;
  return run.Flush() || WriteFailed(run);
}

// Clears the figures of the last run, sizes the run by the machine's memory and fills
// both readers' buffers with the pattern.
bool PrepareReaders(RunScope& run) {
  BusRunState& state = run.state();
  std::memset(state.results.Part1Rates, 0, sizeof state.results.Part1Rates);
  std::memset(state.results.Part2Rates, 0, sizeof state.results.Part2Rates);
  std::memset(state.results.SavedPasses, 0, sizeof state.results.SavedPasses);
  state.sizeCount = SizeCountFor(measure::SystemDescription.MemoryMB);
  std::snprintf(state.statusText, sizeof state.statusText, " ------ Test Running ------");

  if (!run.AllocateReaders(static_cast<size_t>(SizeTable[state.sizeCount - 1]))) {
    // The header is already on disk; nothing more will be written to this record.
    ReportRunFailure("Cannot allocate memory", "ERROR WILL EXIT");
    return false;
  }
  for (int k = 1; k <= 2; ++k) {
    FillPattern(Readers[k].buffer, SizeWords(state.sizeCount - 1));
    ResetAccumulators(&Readers[k]);
  }
  state.part1Rows = 0;
  state.part2Rows = 0;
  measure::StepDone(DriverEvents);
  return true;
}

// Measurement n of size s of part 1 or 2 is done: tell whoever shows progress.
void AnnounceMeasured(const BusRunState& state, int part, int s, int n, int tests) {
  char size[16];
  std::snprintf(size, sizeof size, "%d KB", SizeTable[s] >> 10);
  const int32_t rate = part == 1 ? state.results.Part1Rates[n][s] : state.results.Part2Rates[n][s];
  const int sizes = state.sizeCount;
  const int done = ((part - 1) * sizes + s) * tests + n;
  measure::ReportMeasured({Kernels[n].name, size, part, static_cast<double>(rate), "MB/s", done, 2 * sizes * tests});
}

// An interrupt ends the run between measurements: the record keeps the sizes of the
// current part measured whole, in its table's own rows (part 1's table, or part 2's
// after part 1's), then a note that the run was interrupted; the display says what the
// record holds.
bool StopInterruptedRun(RunScope& run, int part, int tests) {
  const BusRunState& state = run.state();
  if (part == 1) {
    WriteRateTable(run.file(), state.results.Part1Rates, state.part1Rows - 1);
    run.ending.rowsWritten = state.part1Rows - 1;
  } else {
    WriteRateTable(run.file(), state.results.Part2Rates, state.part2Rows - 1);
    run.ending.rowsWritten = state.part1Rows + state.part2Rows - 1;
  }
  WriteInterruptedEnd(run.file());
  if (!run.Close()) return WriteFailed(run);
  EndOfRun(run, measure::RunEnd::Interrupted, tests);
  return false;
}

// Part 1: every size, every test on reader 1 alone, the data check after each size;
// then part 1's table and part 2's heading go to the file.
bool RunPart1(RunScope& run, int tests) {
  BusRunState& state = run.state();
  for (int s = 0; s < state.sizeCount; ++s) {
    CurrentWords = SizeWords(s);
    ++state.part1Rows;
    for (int n = 1; n <= tests; ++n) {
      if (plat::InterruptRequested()) return StopInterruptedRun(run, 1, tests);
      MeasurePart1(state.results, s, n);
      AnnounceMeasured(state, 1, s, n, tests);
    }
    CheckReaderData(1, SizeTable[s], run.file());
  }
  measure::StepDone(DriverEvents);
  WriteRateTable(run.file(), state.results.Part1Rates, state.part1Rows);
  WritePart2Heading(run.file());
  if (!run.Flush()) return WriteFailed(run);
  CurrentTest = 0;
  CurrentWords = 0;
  return true;
}

// A reader that could not start: as when memory cannot be had, the record keeps the
// sizes measured whole and ends with the reason; the program ends.
bool StopWithoutReader(RunScope& run, const char* failure) {
  WriteRateTable(run.file(), run.state().results.Part2Rates, run.state().part2Rows - 1);
  WriteFailureEnd(run.file(), failure);
  run.End();
  ReportRunFailure(failure, "ERROR WILL EXIT");
  return false;
}

// Part 2: every size, every test on both readers at once, the data check after each size.
bool RunPart2(RunScope& run, int tests) {
  BusRunState& state = run.state();
  for (int s = 0; s < state.sizeCount; ++s) {
    ++state.part2Rows;
    CurrentWords = SizeWords(s);
    for (int n = 1; n <= tests; ++n) {
      if (plat::InterruptRequested()) return StopInterruptedRun(run, 2, tests);
      if (const char* failure = MeasurePart2(state.results, s, n)) return StopWithoutReader(run, failure);
      AnnounceMeasured(state, 2, s, n, tests);
    }
    CheckReaderData(2, SizeTable[s], run.file());
    measure::StepDone(DriverEvents);
  }
  return true;
}

// Part 2's table, the note line and the description complete the record; the file is
// closed before the closing pause and the memory goes after it.
bool FinishRecord(RunScope& run, int tests) {
  BusRunState& state = run.state();
  std::snprintf(state.statusText, sizeof state.statusText, " ------ Test Finished ------");
  measure::StepDone(DriverEvents);
  WriteRateTable(run.file(), state.results.Part2Rates, state.part2Rows);
  WriteRunTrailer(run.file(), state.results, state.part2Rows, BusSettings.DebugTables != 0);
  if (!run.Close()) return WriteFailed(run);
  EndOfRun(run, measure::RunEnd::Complete, tests);
  measure::Services().pause(1000);
  run.End();
  measure::StepDone(DriverEvents);
  return true;
}

}  // namespace

int RunBusTest(BusRunState& state) {
  const int tests = NumberOfTests();
  RunScope run(state);
  // A run interrupted while it waits for the file has no date of its own yet.
  run.ending.started = measure::Services().now();
  const bool done = StartRecord(run) && PrepareReaders(run) && RunPart1(run, tests) && RunPart2(run, tests) &&
                    FinishRecord(run, tests);
  const bool interrupted = run.interrupted();
  // Any other end (a failure) has its record closed here, before its line is logged.
  run.End();
  EndOfRun(run, interrupted ? measure::RunEnd::Interrupted : measure::RunEnd::Failed, tests);
  return done ? 1 : 0;
}

namespace {

#if BUS_WORD_BYTES == 8
#define BUS_EXPECTED_WORD "0x5555555555555555"
#else
#define BUS_EXPECTED_WORD "0x55555555"
#endif

void ReportDataError(const char* message, FILE* file) {
  measure::Warning(DriverEvents, message, "DATA ERROR");
  if (file) WriteDataError(file, message);
}

// thread: 0 for part 1's single reader, else the reader's number.
void CheckWord(ReaderContext* reader, int thread, int kb, FILE* file) {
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
  ReportDataError(message, file);
  reader->WordAccumulator = kFillPattern;
}

void CheckVectorWord(ReaderContext* reader, int thread, int index, int kb, FILE* file) {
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
  ReportDataError(message, file);
  word = kVectorPattern;
}

}  // namespace

void CheckReaderData(int part, int64_t sizeBytes, FILE* file) {
  int kb = static_cast<int>(sizeBytes >> 10);
  if (part == 1) {
    CheckWord(&Readers[1], 0, kb, file);
    if (measure::ProcessorInfo.HasSSE2)
      for (int i = 0; i < 4; ++i) CheckVectorWord(&Readers[1], 0, i, kb, file);
    return;
  }
  CheckWord(&Readers[1], 1, kb, file);
  CheckWord(&Readers[2], 2, kb, file);
  if (measure::ProcessorInfo.HasSSE2) {
    for (int i = 0; i < 4; ++i) {
      CheckVectorWord(&Readers[1], 1, i, kb, file);
      CheckVectorWord(&Readers[2], 2, i, kb, file);
    }
  }
}

}  // namespace busspeed
