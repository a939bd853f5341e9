// What the suspension of thread 2 costs the measured passes of the Whetstone program:
// thread 2 works on its own instance of the loops, as in the program, while the main
// thread times (1) the round trip alone: ResumeThread, SetThreadPriority(below normal)
// and SuspendThread, and (2) single passes of N3, N1 and N6, first with thread 2 kept
// suspended and then with the three calls around each pass, as the measured run makes
// them. Prints the minimum, median and maximum of each in microseconds. A benchmark
// helper, never a test.
// usage: whetstone_suspend_cost [samples]   (default 2000)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "whetstone/kernels.h"

namespace {

std::atomic<int> loopOfThread2{3};
std::atomic<bool> keepRunning{true};

void Thread2Body(void*) {
  while (keepRunning.load(std::memory_order_relaxed)) {
    whetstone::WhetstonePass(loopOfThread2.load(std::memory_order_relaxed), &whetstone::Thread2State);
  }
}

double Microseconds(int64_t counts) {
  return static_cast<double>(counts) * 1e6 / static_cast<double>(plat::CounterFrequency());
}

void Print(const char* what, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  std::printf("%-34s %9.2f %9.2f %9.2f\n", what, us.front(), us[us.size() / 2], us.back());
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
    plat::SuspendThread(thread2);
    sample = Microseconds(plat::CounterNow() - start);
  }
  Print("resume, priority, suspend", us);

  const int loops[] = {3, 1, 6};
  for (int loop : loops) {
    whetstone::SetUpLoop(loop);
    loopOfThread2 = loop;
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
      Print(what, us);
    }
  }

  keepRunning = false;
  plat::ResumeThread(thread2);
  plat::WaitThread(thread2, 5000);
  plat::CloseThread(thread2);
  return 0;
}
