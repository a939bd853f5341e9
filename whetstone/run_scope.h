// One run of the program from the opening of its results file to its end. The scope
// owns the results file and thread 2: however the run ends (a failure, an interrupt or
// the normal end), its destructor lets thread 2 go and closes the file, which keeps what
// was written before. The normal end writes the description block first (FinishRecord).
#pragma once

#include <cstdio>

#include "measure/results_file.h"
#include "platform/platform.h"
#include "whetstone/run_state.h"

namespace whetstone {

class RunScope {
 public:
  // The scope works on the run's state (thread 2's handle and its run flag), which
  // outlives it.
  explicit RunScope(RunState& state) : state_(state) {}
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  // Opens path for appending under its lock (OpenResultsFile); false when it cannot,
  // with interrupted() telling whether an interrupt ended the wait for the lock.
  bool Open(const char* path);
  bool interrupted() const { return results_.interrupted; }
  FILE* file() const { return results_.file; }
  // Flushes what was written; false once any write to the file has failed.
  bool Flush();

  // Starts thread 2 (Thread2Handle of the state) running body on the state, lowered to below normal for good and
  // suspended; false when the system gives no thread.
  bool StartThread2(plat::ThreadBody body);
  // Resumes thread 2 with RunFlag cleared, so that it ends after its current step, and
  // closes its handle. Nothing when it is not running.
  void ReleaseThread2();

  // The description block that ends every record, then the close. False when any
  // write to the file failed: the run then reports failure instead of claiming
  // results that were not stored.
  bool FinishRecord();

 private:
  RunState& state_;
  measure::ResultsWriter results_;
};

}  // namespace whetstone
