// The console on Linux: a key read puts the terminal in non-canonical mode without echo
// for one byte, then restores its settings. A terminal is never the program's alone.
#include <errno.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"

namespace plat {

int ReadConsoleKey() {
  if (!isatty(STDIN_FILENO)) return -1;
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return -1;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return -1;
  unsigned char c = 0;
  ssize_t n;
  do {
    n = read(STDIN_FILENO, &c, 1);
  } while (n < 0 && errno == EINTR);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return n == 1 ? c : -1;
}

bool StandardOutputAvailable() { return fcntl(STDOUT_FILENO, F_GETFD) != -1; }

bool ConsoleOwnedAlone() { return false; }

}  // namespace plat
