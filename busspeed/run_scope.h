// The life of one run of the bus speed test: its results file, open and locked from the
// run's start, the readers' memory, the state its steps fill and how it ends. However
// the run ends (finished, failed or interrupted), the end of the scope closes the file,
// keeping what of the record is on disk, frees the memory and leaves no test current.
#pragma once

#include <cstddef>
#include <cstdio>

#include <ctime>

#include "busspeed/run_state.h"
#include "measure/results_file.h"

namespace busspeed {

// How a run ends, for its line in the run log: its start (the record's date), the rows
// its record holds whole, and whether the line is written.
struct RunEnding {
  time_t started = 0;
  bool begun = false;  // the header reached the file
  int rowsWritten = 0;
  bool logged = false;
};

class RunScope {
 public:
  // The run fills state (its figures from zero, its rows and status).
  explicit RunScope(BusRunState& state) : state_(state) {}
  ~RunScope() { End(); }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  // Opens path for appending and waits for its lock. False when it cannot be opened;
  // interrupted() then tells whether an interrupt ended the wait for another run.
  bool Open(const char* path);
  bool interrupted() const { return writer_.interrupted; }
  FILE* file() const { return writer_.file; }
  // Flushes what is written so far; false once any write has failed.
  bool Flush();
  // Flushes and closes the file; false when a write, the flush or the close failed.
  bool Close();
  // The text of the failed write, for the message box.
  const char* FailureText() const;

  // Both readers' buffers of bufferBytes each and their vector accumulators, each on a
  // cache line of its own, from the run services. False when any block was refused:
  // the blocks obtained are freed with the rest at the end.
  bool AllocateReaders(size_t bufferBytes);

  BusRunState& state() { return state_; }
  RunEnding ending;

  // Closes the file if it is still open (a failure is not looked at), frees the
  // readers' memory, sets the current test and size to none. Safe to call again.
  void End();

 private:
  void FreeReaders();

  BusRunState& state_;
  measure::ResultsWriter writer_;
  bool holdsReaders_ = false;
};

}  // namespace busspeed
