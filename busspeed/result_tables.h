// The data sizes a run of the bus speed test measures and the tables of figures it
// fills: what the driver computes, the results file writes and the panel shows.
#pragma once

#include <cstdint>

namespace busspeed {

const int kMaxSizes = 8;

// Data sizes in bytes, in the order measured.
inline constexpr int32_t SizeTable[kMaxSizes] = {6144, 24576, 98304, 393216, 786432, 1572864, 16773120, 134215680};

// Tables indexed [test 1..7][size 0..7]; test index 0 is unused.
struct BusResultsState {
  int32_t Part1Rates[8][kMaxSizes];
  int32_t Part2Rates[8][kMaxSizes];
  int32_t SavedPasses[8][kMaxSizes];
  int32_t CalibrateMicroseconds[8][kMaxSizes];
  int32_t Part1Milliseconds[8][kMaxSizes];
  int32_t Part1Passes[8][kMaxSizes];
  int32_t Part2ThreadCount[8][kMaxSizes];
  int32_t Part2MillisecondsThread1[8][kMaxSizes];
  int32_t Part2MillisecondsThread2[8][kMaxSizes];
};

}  // namespace busspeed
