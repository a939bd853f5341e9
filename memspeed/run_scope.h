// What one run of the memory speed test holds, owned by one scope object.
#pragma once

#include <cstdio>
#include <ctime>

#include "measure/results_file.h"
#include "memspeed/run_state.h"

namespace memspeed {

// One run from its results file to its end. It owns the file (locked while open), the
// index array and the 1 ms timer period; whatever a run that stops short (a failure, a
// cancel) still holds is given back when the scope goes, in that order: array, file,
// timer period.
class RunScope {
 public:
  // The run appends to path and fills state.
  RunScope(const char* path, MemRunState& state) : path_(path), state_(state) {}
  ~RunScope() { Release(); }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  // Opens the file for appending and waits for its lock (OpenResultsFile).
  bool Open();
  bool Interrupted() const { return results_.interrupted; }
  // Takes the array through allocate; false when the memory cannot be had.
  bool TakeArray(bool (*allocate)(int sizeCount), int sizeCount);
  void BeginTimerPeriod();
  // Gives the array and the timer period back before the record's end is written.
  void ReleaseArrayAndTimer() {
    ReleaseArray();
    EndTimerPeriod();
  }
  bool Flush();
  // Closes the file; false when a write, the flush or the close failed.
  bool Close();
  // Gives back all the run still holds.
  void Release() {
    ReleaseArray();
    Close();
    EndTimerPeriod();
  }

  FILE* File() const { return results_.file; }
  const char* Path() const { return path_; }
  const measure::ResultsWriter& Writer() const { return results_; }
  MemRunState& state() { return state_; }
  char date[32] = {0};  // the run's date text, in the heading and at the end
  time_t started = 0;   // the time that date shows
  // Figures of this run that are whole in its record: a single-thread figure once
  // written, a two-thread test's figures once its second thread's row is written too.
  int wholeFigures = 0;

 private:
  void ReleaseArray();
  void EndTimerPeriod();

  const char* path_;
  MemRunState& state_;
  measure::ResultsWriter results_;
  bool holdsArray_ = false;
  bool holdsTimerPeriod_ = false;
};

}  // namespace memspeed
