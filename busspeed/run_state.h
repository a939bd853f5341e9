// What runs of the bus speed test leave for the panel and the results file: the figures,
// the sizes measured and the rows and status the panel shows.
#pragma once

#include <cstdint>

#include "busspeed/result_tables.h"

namespace busspeed {

const int kStatusTextSize = 64;

struct BusRunState {
  BusResultsState results = {};
  int32_t sizeCount = 0;  // sizes used by the current (or last) run
  // Rows the panel shows: sizes that part 1 and part 2 have begun. part1Rows is -2 at
  // program start; below 1 the panel shows the system description.
  int32_t part1Rows = -2;
  int32_t part2Rows = 0;
  char statusText[kStatusTextSize] = " ";
};

// The program's run state: each run fills it, and the panel's fill procedure (which the
// display calls without arguments) reads it. A fresh value is the program-start state.
extern BusRunState BusRun;

}  // namespace busspeed
