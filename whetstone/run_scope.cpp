#include "whetstone/run_scope.h"

#include "measure/system_description.h"
#include "platform/platform.h"
#include "whetstone/run_state.h"

namespace whetstone {

RunScope::~RunScope() {
  ReleaseThread2();
  CloseResultsFile(&results_);
}

bool RunScope::Open(const char* path) { return OpenResultsFile(&results_, path); }

bool RunScope::Flush() { return FlushResultsFile(&results_); }

bool RunScope::StartThread2(plat::ThreadBody body) {
  Run.RunFlag = 1;
  Run.Thread2Handle = plat::StartThread(body, nullptr);
  if (!Run.Thread2Handle) return false;
  // Thread 2 is never raised above below normal again: a lasting lowering.
  plat::SetThreadPriority(Run.Thread2Handle, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
  plat::SuspendThread(Run.Thread2Handle);
  return true;
}

void RunScope::ReleaseThread2() {
  if (!Run.Thread2Handle) return;
  plat::ResumeThread(Run.Thread2Handle);
  Run.RunFlag = 0;
  plat::CloseThread(Run.Thread2Handle);
  Run.Thread2Handle = nullptr;
}

bool RunScope::FinishRecord() {
  WriteSystemDescription(results_.file);
  return CloseResultsFile(&results_);
}

}  // namespace whetstone
