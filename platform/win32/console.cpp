// The console on Windows: _getch, but only when standard input is a console (redirected
// or closed input returns at once), and the console's list of attached processes.
#include <windows.h>
#include <conio.h>

#include "platform/console.h"

namespace plat {

int ReadConsoleKey() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) return -1;
  return _getch();
}

bool StandardOutputAvailable() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  return out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN;
}

bool ConsoleOwnedAlone() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) return false;
  // The list holds every process attached to the console, this one included; a command
  // prompt that started the program is another.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace plat
