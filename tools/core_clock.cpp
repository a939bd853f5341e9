// Prints the effective core clock in whole MHz (see core_clock.h).
#include <cstdio>

#include "tools/core_clock.h"

int main() {
  std::printf("%.0f\n", bench::CoreClockMHz());
  return 0;
}
