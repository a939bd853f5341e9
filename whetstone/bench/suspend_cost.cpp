// What the suspension of thread 2 costs the measured passes of the Whetstone program:
// thread 2 works on its own instance of the loops, as in the program, while the main
// thread times (1) the round trip alone: ResumeThread and SetThreadPriority(below
// normal), then (once thread 2 is back in its loop, untimed) SuspendThread, and (2)
// single passes of N3, N1 and N6, first with thread 2 kept suspended and then with the
// three calls around each pass, as the measured run makes them. Prints the minimum,
// median and maximum of each in microseconds, and what the calls add to each loop's
// median pass. A benchmark helper, never a test.
// usage: whetstone_suspend_cost [samples]   (default 2000)
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "whetstone/kernels.h"

namespace {

std::atomic<int> loopOfThread2{0};  // 0: thread 2 only counts its steps
std::atomic<bool> keepRunning{true};
std::atomic<uint32_t> thread2Steps{0};

void Thread2Body(void*) {
  while (keepRunning.load(std::memory_order_relaxed)) {
    const int loop = loopOfThread2.load(std::memory_order_relaxed);
    if (loop != 0) whetstone::WhetstonePass(loop, &whetstone::Thread2State);
    thread2Steps.store(thread2Steps.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
}

double Microseconds(int64_t counts) {
  return static_cast<double>(counts) * 1e6 / static_cast<double>(plat::CounterFrequency());
}

// Prints the figures and returns the median.
double Print(const char* what, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  std::printf("%-34s %9.2f %9.2f %9.2f\n", what, us.front(), us[us.size() / 2], us.back());
  return us[us.size() / 2];
}

void AroundPass(plat::Thread thread2) {
  plat::ResumeThread(thread2);
  plat::SetThreadPriority(thread2, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (samples < 1) {
    std::fprintf(stderr, "samples must be a positive number\n");
    return 2;
  }
  whetstone::InitLoopCounts();
  whetstone::SetUpLoop(3);
  plat::Thread thread2 = plat::StartThread(Thread2Body, nullptr);
  if (!thread2) {
    std::fprintf(stderr, "no thread could be started\n");
    return 1;
  }
  plat::SetThreadPriority(thread2, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
  plat::SuspendThread(thread2);

  std::printf("%-34s %9s %9s %9s\n", "microseconds", "min", "median", "max");
  std::vector<double> us(static_cast<size_t>(samples));
  for (double& sample : us) {
    const int64_t start = plat::CounterNow();
    AroundPass(thread2);
    const int64_t resumed = plat::CounterNow();
    // Thread 2 back in its own loop, as at the end of a pass.
    const uint32_t steps = thread2Steps.load(std::memory_order_relaxed);
    while (thread2Steps.load(std::memory_order_relaxed) - steps < 2) plat::SpinPause();
    const int64_t suspending = plat::CounterNow();
    plat::SuspendThread(thread2);
    sample = Microseconds(resumed - start + plat::CounterNow() - suspending);
  }
  Print("resume, priority, suspend", us);

  const int loops[] = {3, 1, 6};
  for (int loop : loops) {
    whetstone::SetUpLoop(loop);
    loopOfThread2 = loop;
    double median[2];
    for (int withCalls = 0; withCalls < 2; ++withCalls) {
      for (double& sample : us) {
        const int64_t start = plat::CounterNow();
        if (withCalls) AroundPass(thread2);
        whetstone::WhetstonePass(loop, &whetstone::MainState);
        if (withCalls) plat::SuspendThread(thread2);
        sample = Microseconds(plat::CounterNow() - start);
      }
      char what[64];
      std::snprintf(what, sizeof what, "N%d pass %s", loop, withCalls ? "with the calls around it" : "alone");
      median[withCalls] = Print(what, us);
    }
    std::printf("N%d: the calls add %.2f us to the median pass (%+.0f%%)\n", loop, median[1] - median[0],
                100.0 * (median[1] - median[0]) / median[0]);
  }

  keepRunning = false;
  plat::ResumeThread(thread2);
  plat::WaitThread(thread2, 5000);
  plat::CloseThread(thread2);
  return 0;
}
