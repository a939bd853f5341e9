/*
 * Turns pass counts and seconds into the next pass target, loop rates and summary means. The
 * functions keep no state, but the two means read TotalRate, which the measured run must have
 * filled first.
 */
#include "whetstone/figures.h"

#include <cmath>

#include "measure/int32_range.h"

namespace whetstone {

int32_t CalibratedPasses(int32_t targetPasses, float totalSeconds, float runSeconds) {
  // The negated test also catches a NaN time.
  if (!(totalSeconds > 0.0f)) return targetPasses;
  // The product is exact in double, so it rounds to float once, as an integer would.
  const float scaled = static_cast<float>(static_cast<double>(targetPasses) * runSeconds);
  // 50 passes in 0.25 s, sized for 10 s, give 500 / 0.25 = 2000.
  const float passes = scaled / totalSeconds;
  if (!(passes >= 1.0f)) return 1;
  return measure::TruncateToInt32(passes);  // the largest count when there are more
}

LoopRates RatesOf(float opsPerPass, int32_t mainPasses, int32_t thread2Passes, float seconds) {
  LoopRates r;
  const float ops = opsPerPass * static_cast<float>(mainPasses);
  r.main = seconds > 0.0f ? ops / (seconds * 1000000.0f) : 0.0f;
  // Both threads share the loop's seconds: 38 passes against 40 at a main rate of 1000 give 950.
  r.thread2 = mainPasses > 0 ? static_cast<float>(thread2Passes) * r.main / static_cast<float>(mainPasses) : 0.0f;
  r.total = r.thread2 + r.main;
  return r;
}

float MwipsOf(int32_t targetPasses, float totalSeconds) {
  if (!(totalSeconds > 0.0f)) return 0.0f;
  return static_cast<float>(targetPasses) * 100.0f / (totalSeconds * 10.0f);
}

namespace {

float CubeRoot(float a, float b, float c) {
  // Rounded to single before the double-precision root; one zero rate makes the mean zero.
  const float product = a * b * c;
  return static_cast<float>(pow(product, 0.3333333333333333));
}

}  // namespace

float GmeanMflops(const RunState& run) { return CubeRoot(run.TotalRate[0], run.TotalRate[1], run.TotalRate[5]); }

float VaxMips(const RunState& run) { return 5.0f * CubeRoot(run.TotalRate[2], run.TotalRate[3], run.TotalRate[6]); }

}  // namespace whetstone
