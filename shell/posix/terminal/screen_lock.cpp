#include "shell/posix/terminal/screen_lock.h"

#include <mutex>

namespace shell {
namespace terminal {

namespace {
std::recursive_mutex screenMutex;
int depth = 0;  // holds of the thread that has the lock; changed only by that thread
}  // namespace

ScreenUse::ScreenUse() {
  screenMutex.lock();
  ++depth;
}

ScreenUse::~ScreenUse() {
  --depth;
  screenMutex.unlock();
}

// Only the thread holding the lock reads depth here; with no hold there is nothing to
// let go of (depth then belongs to whichever thread holds the lock, if any).
ProgramCall::ProgramCall() : held_(0) {
  if (!screenMutex.try_lock()) return;  // held by another thread: this one holds nothing
  held_ = depth;
  depth = 0;
  screenMutex.unlock();  // the try_lock above
  for (int i = 0; i < held_; ++i) screenMutex.unlock();
}

ProgramCall::~ProgramCall() {
  for (int i = 0; i < held_; ++i) screenMutex.lock();
  depth += held_;
}

}  // namespace terminal
}  // namespace shell
