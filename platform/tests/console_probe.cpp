// Writes "alone" or "shared" (what ConsoleOwnedAlone says) into the file named by its
// argument, for console_test.sh, which starts it in the ways a user can.
#include <cstdio>

#include "platform/console.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FILE* f = std::fopen(argv[1], "w");
  if (!f) return 1;
  std::fputs(plat::ConsoleOwnedAlone() ? "alone\n" : "shared\n", f);
  return std::fclose(f) == 0 ? 0 : 1;
}
