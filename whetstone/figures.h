// The benchmark's derived figures, all in single precision as the results tables
// expect (compiled for SSE single precision in the 32-bit build too, so that no x87
// excess precision changes a rounding).
#pragma once

#include <cstdint>

#include "whetstone/run_state.h"

namespace whetstone {

// trunc(targetPasses x runSeconds / totalSeconds) in single precision, at least 1 and
// at most the largest count; targetPasses unchanged when totalSeconds is not above 0.
int32_t CalibratedPasses(int32_t targetPasses, float totalSeconds, float runSeconds);

// Rates of one loop of the measured run: the main thread's from its passes and the
// loop's seconds (0 when no time was measured), thread 2's scaled by the ratio of the
// passes, and their sum.
struct LoopRates {
  float main, thread2, total;
};
LoopRates RatesOf(float opsPerPass, int32_t mainPasses, int32_t thread2Passes, float seconds);

// TargetPasses x 100 / (TotalSeconds x 10), or 0 when nothing was measured.
float MwipsOf(int32_t targetPasses, float totalSeconds);

// Cube root of the product of the total rates of N1, N2 and N6; five times that of
// N3, N4 and N7.
float GmeanMflops(const RunState& run);
float VaxMips(const RunState& run);

}  // namespace whetstone
