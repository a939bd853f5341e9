// Ctrl-C as the programs see it: the first interrupt sets a flag that runs look at
// between measurements, so that a run ends promptly and keeps what it has written; a
// second one, while the first is still being acted on, ends the process at once.
#pragma once

namespace plat {

// The exit status of a program ended by an interrupt (128 + SIGINT, as shells report it).
const int kInterruptedStatus = 130;

// Installs the handler (again, if called again; the last hook wins). beforeForcedExit,
// when given, runs in the handler just before a second interrupt ends the process: it
// puts the terminal back and may only do what a signal handler can.
void InstallInterruptHandler(void (*beforeForcedExit)() = nullptr);

// True once an interrupt has arrived (until ClearInterrupt).
bool InterruptRequested();
// What the handler does on the first interrupt; also for tests and for displays that
// receive Ctrl-C as a key.
void RequestInterrupt();
void ClearInterrupt();

}  // namespace plat
