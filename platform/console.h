// The console: a no-echo single key read, and whether the console is the program's own.
#pragma once

namespace plat {

// Waits for one key press on the console, without echo, and returns its code.
// Returns -1 at once when standard input is not a console or is at end of file,
// so that a program run from a script or with input redirected never hangs.
int ReadConsoleKey();

// Whether standard output leads somewhere (a terminal, file or pipe). A Windows GUI
// program started from the desktop has none.
bool StandardOutputAvailable();

// True when standard input is a console that no other process shares, as when a console
// program is started from Explorer: that console's window closes as soon as the program
// ends. False when started from a command prompt or a script, with input redirected, and
// on Linux, where a terminal outlives the program.
bool ConsoleOwnedAlone();

}  // namespace plat
