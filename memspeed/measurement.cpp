/*
 * Turns kernel calls into MBytes per second. A single-thread measurement fills the array,
 * calibrates how much one call sweeps, repeats calls until the minimum time has passed and saves
 * the settings and call count in TestSettings. The two-thread measurement loads those saved
 * settings into both slots and has each worker make the same number of calls, so the single-thread
 * test of the same kind and size must run first. Both leave their figures in ResultTables, and
 * clocks that disagree switch on TimingDetails.
 */
#include "memspeed/measurement.h"

#include "measure/run_services.h"
#include "measure/timer.h"
#include "measure/worker_pair.h"
#include "memspeed/index_array.h"
#include "platform/platform.h"

namespace memspeed {

TestInfo Tests[kTestTotal + 1] = {
    {false, nullptr, nullptr},     {false, KernelRd1, nullptr},  {false, KernelRw1, nullptr},
    {true, KernelRd1, nullptr},    {true, KernelRw1, nullptr},   {false, KernelRd1, KernelRd2},
    {false, KernelRw1, KernelRw2}, {true, KernelRd1, KernelRd2}, {true, KernelRw1, KernelRw2},
};

SweepSettings TestSettings[5][8];
ResultTablesState ResultTables;
int TimingDetails = 0;

namespace {

// Shared read-only with the workers of a two-thread measurement.
int32_t wrapWords = 0;
uint32_t pairClockStart = 0;

void Fill(const TestInfo& test, int32_t words) {
  if (test.random)
    FillRandom(words);
  else
    FillSerial(words);
}

// Each step is a multiple of UnitWords and divides its size, so the calibration loop ends exactly
// at the size after at most 32 calls. The 384 KB size, for example, gives 98304 / 16 = 6144 words,
// four units.
int32_t CalibrationStep(int sizeIndex, int32_t words) {
  if (sizeIndex <= 1) return 1536;
  if (sizeIndex == 2) return 3072;
  if (sizeIndex <= 5) return words / 16;
  return words / 32;
}

// Moves the slot one step on after a call, wrapping to word 0 at the end of the size.
inline void Advance(SweepState& slot, int32_t words) {
  // A step of 0 marks a call that sweeps the whole size: Start stays at 0 and the next call
  // repeats it. Otherwise the calibrated step divides the size, so End never passes words.
  slot.Start += slot.Step;
  slot.End += slot.Step;
  if (slot.Start >= words) {
    slot.Start = 0;
    slot.End = slot.Step;
  }
}

struct Worker {
  SweepState* slot;
  Kernel kernel;
};

void SweepWorker(void* arg) {
  Worker* worker = static_cast<Worker*>(arg);
  SweepState& slot = *worker->slot;
  int32_t words = wrapWords;
  // The call count is fixed beforehand, not timed, so both workers do equal work and each records
  // its own finishing time.
  for (int32_t c = 0; c < slot.Calls; ++c) {
    worker->kernel();
    Advance(slot, words);
  }
  slot.Seconds = measure::SecondsSinceStart();
  slot.Milliseconds = plat::MillisecondClock() - pairClockStart;
}

void LoadSettings(SweepState& slot, const SweepSettings& s) {
  slot.Start = s.Start;
  slot.End = s.End;
  slot.Step = s.Step;
  slot.Repeat = s.Repeat;
  slot.WordsPerCall = s.WordsPerCall;
  slot.Calls = s.Calls;
}

void StoreFigures(int sizeIndex, int column, double mbps, const SweepState& slot) {
  ResultTables.MBytesPerSecond[sizeIndex][column] = mbps;
  ResultTables.CounterMilliseconds[sizeIndex][column] = slot.Seconds * 1000.0;
  ResultTables.ClockMilliseconds[sizeIndex][column] = slot.Milliseconds;
}

}  // namespace

double MBytesPerSecond(double words, double seconds) { return 4.0 * words / seconds * 0.000001; }

void CheckTimers(uint32_t milliseconds, double seconds) {
  double m = static_cast<double>(milliseconds) * 0.001;
  // Either ratio below 0.9 counts: 450 ms against 0.51 s gives 0.88 and sets the flag.
  if (m / seconds < 0.9 || seconds / m < 0.9) TimingDetails = 1;
}

void Calibrate(int sizeIndex, Kernel kernel) {
  const int32_t words = DataSizes[sizeIndex].words;
  const double target = MinimumSeconds * 0.01;
  SweepState& slot = Slot1;
  double k = 0.0;
  slot.Start = 0;
  slot.Repeat = 1;
  slot.Step = CalibrationStep(sizeIndex, words);
  bool found = false;
  for (int32_t a = 0; a < words; a += slot.Step) {
    // Start stays at 0 while End grows, so call number k sweeps k steps, and the scaled k below is
    // the number of steps that fit the target.
    slot.End = a + slot.Step;
    measure::StartTimer();
    kernel();
    measure::EndTimer();
    k += 1.0;
    if (measure::Timer.elapsedSeconds > target) {
      k = (target / measure::Timer.elapsedSeconds) * k;
      int32_t n = static_cast<int32_t>(k);
      // A first call of 0.02 s gives k = 0.25 and n = 0; the range just swept is used then, so a
      // call is never empty.
      slot.WordsPerCall = n > 0 ? n * slot.Step : slot.End;
      found = true;
      break;
    }
  }
  if (found) {
    // Whole units, rounded down to a power of two so that steps divide every size.
    int32_t u = slot.WordsPerCall / UnitWords;
    // Finds the largest power of two not above u. 15360 words give u = 10, which becomes 8 at p =
    // 8 and makes a step of 12288 words.
    for (int32_t p = 1; p <= 8192; p *= 2) {
      if (u < 2 * p) {
        u = p;
        break;
      }
    }
    slot.Step = u * UnitWords;
    slot.Start = 0;
    slot.End = slot.Step;
    slot.WordsPerCall = slot.Step;
    slot.Repeat = 1;
    return;
  }
  // Even a call over the whole size is short: sweep it whole, several times a call.
  slot.Start = 0;
  slot.End = words;
  slot.Step = 0;
  slot.WordsPerCall = words;
  slot.Repeat = 10;
  for (int attempt = 0; attempt < 3; ++attempt) {
    measure::StartTimer();
    kernel();
    measure::EndTimer();
    if (measure::Timer.elapsedSeconds > target) {
      // Repeat becomes the number of sweeps that take about 5 ms. If 100 sweeps took 0.008 s, one
      // takes 0.00008 s, and 0.5 / 0.00008 * 0.01 = 62.5 is cut to 62.
      int32_t repeat = static_cast<int32_t>((MinimumSeconds / (measure::Timer.elapsedSeconds / slot.Repeat)) * 0.01);
      slot.Repeat = repeat < 1 ? 1 : repeat;
      break;
    }
    slot.Repeat *= 10;
  }
  if (slot.Repeat > 1000) slot.Repeat = 1000;
}

double MeasureSingle(int test, int sizeIndex, int column) {
  const TestInfo& info = Tests[test];
  const int32_t words = DataSizes[sizeIndex].words;
  SweepState& slot = Slot1;
  Fill(info, words);
  slot.Accumulator = 12345;
  Calibrate(sizeIndex, info.first);
  SweepSettings& settings = TestSettings[test][sizeIndex];
  // Saved before any measured call moves Start and End, so a later two-thread run also begins at
  // word 0.
  settings = SweepSettings{slot.Start, slot.End, slot.Step, slot.Repeat, slot.WordsPerCall, 0};
  slot.Calls = 0;

  const Kernel kernel = info.first;
  uint32_t clockStart = plat::MillisecondClock();
  measure::StartTimer();
  do {
    kernel();
    ++slot.Calls;
    Advance(slot, words);
    measure::EndTimer();
  } while (measure::Timer.elapsedSeconds < MinimumSeconds);
  slot.Seconds = measure::Timer.elapsedSeconds;
  slot.Milliseconds = plat::MillisecondClock() - clockStart;

  CheckTimers(slot.Milliseconds, slot.Seconds);
  settings.Calls = slot.Calls;
  if (slot.Accumulator == 0) slot.Accumulator = 1;
  double swept =
      static_cast<double>(slot.Calls) * static_cast<double>(slot.Repeat) * static_cast<double>(slot.WordsPerCall);
  double mbps = MBytesPerSecond(swept, slot.Seconds);
  StoreFigures(sizeIndex, column, mbps, slot);
  return mbps;
}

PairResult MeasurePair(int test, int sizeIndex, int column) {
  const TestInfo& info = Tests[test];
  const int32_t words = DataSizes[sizeIndex].words;
  Fill(info, words);
  const SweepSettings& settings = TestSettings[test - 4][sizeIndex];
  LoadSettings(Slot1, settings);
  LoadSettings(Slot2, settings);
  wrapWords = words;
  Slot1.Accumulator = 12345;
  Slot2.Accumulator = 23456;
  Slot1.Seconds = Slot2.Seconds = 0.0;
  Slot1.Milliseconds = Slot2.Milliseconds = 0;

  Worker first{&Slot1, info.first};
  Worker second{&Slot2, info.second};
  measure::WorkerPair pair;
  const char* failure = pair.Start(SweepWorker, &first, &second, measure::Services().waitLimitMs);
  // Without both workers nothing is measured: a worker that did start sweeps nothing.
  if (failure) Slot1.Calls = Slot2.Calls = 0;
  // Both clocks start after the workers are set up and before they are released, so setting up the
  // threads is not counted in their times.
  pairClockStart = plat::MillisecondClock();
  measure::StartTimer();
  pair.ReleaseAndFinish();

  PairResult result{0.0, 0.0};
  if (failure) {
    // Without both workers there is no two-thread figure to give.
    StoreFigures(sizeIndex, column, 0.0, Slot1);
    StoreFigures(sizeIndex, column + 1, 0.0, Slot2);
    result.failure = failure;
    return result;
  }
  SweepState* slots[2] = {&Slot1, &Slot2};
  double mbps[2];
  for (int s = 0; s < 2; ++s) {
    SweepState& slot = *slots[s];
    double swept =
        static_cast<double>(slot.Calls) * static_cast<double>(slot.Repeat) * static_cast<double>(slot.WordsPerCall);
    if (slot.Accumulator == 0) slot.Accumulator = 1;
    mbps[s] = MBytesPerSecond(swept, slot.Seconds);
  }
  StoreFigures(sizeIndex, column, mbps[0], Slot1);
  StoreFigures(sizeIndex, column + 1, mbps[1], Slot2);
  CheckTimers(Slot1.Milliseconds, Slot1.Seconds);
  CheckTimers(Slot2.Milliseconds, Slot2.Seconds);
  result.first = mbps[0];
  result.second = mbps[1];
  return result;
}

}  // namespace memspeed
