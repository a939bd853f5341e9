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

}  // namespace plat
