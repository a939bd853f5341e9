// SIGINT on Linux: an atomic flag set by the handler, and for a second interrupt the
// default action (the process ends as killed by SIGINT, status 130 in a shell).
#include <signal.h>

#include <atomic>

#include "platform/interrupt.h"

namespace plat {

namespace {

static_assert(ATOMIC_INT_LOCK_FREE == 2, "the interrupt flag must be usable in a signal handler");
std::atomic<int> interrupted(0);
void (*forcedExitHook)() = nullptr;

void OnInterrupt(int) {
  if (interrupted.exchange(1)) {
    if (forcedExitHook) forcedExitHook();
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
  }
}

}  // namespace

void InstallInterruptHandler(void (*beforeForcedExit)()) {
  forcedExitHook = beforeForcedExit;
  // A program started with interrupts ignored (in the background of a script, under
  // nohup) keeps ignoring them: whoever started it chose so.
  static const bool ignoredAtStart = [] {
    struct sigaction current = {};
    return sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
  }();
  if (ignoredAtStart) return;
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns EINTR and sees the flag
  sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() { return interrupted.load() != 0; }
void RequestInterrupt() { interrupted.store(1); }
void ClearInterrupt() { interrupted.store(0); }

}  // namespace plat
