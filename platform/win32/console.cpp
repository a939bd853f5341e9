// Console key read on Windows: _getch, but only when standard input is a console;
// redirected or closed input returns at once.
#include <conio.h>
#include <windows.h>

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

}  // namespace plat
