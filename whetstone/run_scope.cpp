/*
 * Ties thread 2 and the results file to the lifetime of one object, passing thread 2 its orders
 * through the shared RunState.
 */
#include "whetstone/run_scope.h"

#include "measure/system_description.h"
#include "platform/platform.h"

namespace whetstone {

RunScope::~RunScope() {
  ReleaseThread2();
  measure::CloseResultsFile(&results_);
}

bool RunScope::Open(const char* path) { return measure::OpenResultsFile(&results_, path); }

bool RunScope::Flush() { return measure::FlushResultsFile(&results_); }

bool RunScope::StartThread2(plat::ThreadBody body) {
  // Set before the start, because a body that loops while RunFlag is non-zero could otherwise
  // return at once.
  state_.RunFlag = 1;
  state_.Thread2Handle = plat::StartThread(body, &state_);
  if (!state_.Thread2Handle) return false;
  // Thread 2 is never raised above below normal again: a lasting lowering.
  plat::SetThreadPriority(state_.Thread2Handle, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
  plat::SuspendThread(state_.Thread2Handle);
  return true;
}

void RunScope::ReleaseThread2() {
  if (!state_.Thread2Handle) return;
  // A thread left suspended could never see RunFlag cleared.
  plat::ResumeThread(state_.Thread2Handle);
  state_.RunFlag = 0;
  plat::CloseThread(state_.Thread2Handle);
  // Makes a second call, such as the destructor's, return early.
  state_.Thread2Handle = nullptr;
}

bool RunScope::FinishRecord() {
  measure::WriteSystemDescription(results_.file);
  return measure::CloseResultsFile(&results_);
}

}  // namespace whetstone
