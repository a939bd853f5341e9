// No-echo single key read from the console.
#pragma once

namespace plat {

// Waits for one key press on the console, without echo, and returns its code.
// Returns -1 at once when standard input is not a console or is at end of file,
// so that a program run from a script or with input redirected never hangs.
int ReadConsoleKey();

// Whether standard output leads somewhere (a terminal, file or pipe). A Windows GUI
// program started from the desktop has none.
bool StandardOutputAvailable();

}  // namespace plat
