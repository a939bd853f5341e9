// Ctrl-C and Ctrl-Break on Windows consoles: a console control handler sets the flag;
// a second interrupt while it is set ends the process with the interrupted status.
#include <windows.h>

#include <atomic>

#include "platform/interrupt.h"

namespace plat {

namespace {

std::atomic<int> interrupted(0);
void (*forcedExitHook)() = nullptr;

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (interrupted.exchange(1)) {
    if (forcedExitHook) forcedExitHook();
    ExitProcess(kInterruptedStatus);
  }
  return TRUE;
}

}  // namespace

void InstallInterruptHandler(void (*beforeForcedExit)()) {
  static bool installed = false;
  forcedExitHook = beforeForcedExit;
  // Added once: a handler on the list twice would see each interrupt twice.
  if (!installed) installed = SetConsoleCtrlHandler(OnControl, TRUE) != 0;
}

bool InterruptRequested() { return interrupted.load() != 0; }
void RequestInterrupt() { interrupted.store(1); }
void ClearInterrupt() { interrupted.store(0); }

}  // namespace plat
