/*
 * Pairs each resource a run takes with a flag, so that giving it back happens once however the run
 * ends.
 */
#include "memspeed/run_scope.h"

#include "memspeed/index_array.h"
#include "platform/platform.h"

namespace memspeed {

bool RunScope::Open() { return measure::OpenResultsFile(&results_, path_); }

bool RunScope::TakeArray(bool (*allocate)(int sizeCount), int sizeCount) {
  holdsArray_ = allocate(sizeCount);
  return holdsArray_;
}

void RunScope::BeginTimerPeriod() {
  plat::BeginMillisecondPeriod();
  holdsTimerPeriod_ = true;
}

bool RunScope::Flush() { return measure::FlushResultsFile(&results_); }

bool RunScope::Close() { return measure::CloseResultsFile(&results_); }

// Clearing the flag makes a repeat call do nothing, as when the destructor follows
// ReleaseArrayAndTimer.
void RunScope::ReleaseArray() {
  if (holdsArray_) FreeIndexArray();
  holdsArray_ = false;
}

void RunScope::EndTimerPeriod() {
  if (holdsTimerPeriod_) plat::EndMillisecondPeriod();
  holdsTimerPeriod_ = false;
}

}  // namespace memspeed
