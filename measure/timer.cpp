/*
 * Turns two counter reads into seconds; the start is shared, and only EndTimer stores a result.
 */
#include "measure/timer.h"

#include "measure/probe.h"

namespace measure {

TimerState Timer = {0, 0.0, 0};

void StartTimer() { Timer.startCount = Probe().counterNow(); }

static double SecondsFrom(int64_t start, int64_t now) {
  int64_t ticks = now - start;
  int64_t frequency = Probe().counterFrequency();
  return static_cast<double>(ticks) / static_cast<double>(frequency);
}

void EndTimer() {
  int64_t now = Probe().counterNow();
  Timer.elapsedSeconds = SecondsFrom(Timer.startCount, now);
  // Going through 64 bits and then unsigned keeps the low 32 bits of a long interval: 3,000,000 s
  // is stored as -1,294,967,296.
  Timer.elapsedMilliseconds =
      static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(Timer.elapsedSeconds * 1000.0)));
}

double SecondsSinceStart() {
  int64_t now = Probe().counterNow();
  return SecondsFrom(Timer.startCount, now);
}

}  // namespace measure
