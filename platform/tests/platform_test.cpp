#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/relaxed_atomic.h"
#include "tests/support/sanitizer.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// Shared with the spinning thread.
RelaxedAtomic<uint32_t> spinCount = 0;
RelaxedAtomic<int> keepSpinning = 1;

void Spin(void*) {
  while (keepSpinning) spinCount = spinCount + 1;
}

TEST(Threads, SuspendStopsABusyThreadUntilResumed) {
  keepSpinning = 1;
  spinCount = 0;
  plat::Thread t = plat::StartThread(Spin, nullptr);
  ASSERT_NE(t, nullptr);
  while (spinCount < 1000) {
  }
  plat::SuspendThread(t);
  plat::SuspendThread(t);  // nested: one resume is not enough
  uint32_t stoppedAt = spinCount;
  plat::SleepMilliseconds(30);
  EXPECT_EQ(spinCount, stoppedAt);
  plat::ResumeThread(t);
  plat::SleepMilliseconds(30);
  EXPECT_EQ(spinCount, stoppedAt);
  plat::ResumeThread(t);
  // Running again: on a busy machine the thread may wait a while for a processor.
  uint32_t resumedFrom = spinCount;
  for (int waited = 0; spinCount == resumedFrom && waited < 5000; waited += 10) plat::SleepMilliseconds(10);
  EXPECT_NE(spinCount, resumedFrom);
  EXPECT_FALSE(plat::WaitThread(t, 10));
  keepSpinning = 0;
  EXPECT_TRUE(plat::WaitThread(t, 5000));
  EXPECT_TRUE(plat::WaitThread(t, 0));
  plat::CloseThread(t);
}

TEST(Threads, ResumeFollowedAtOnceBySuspendIsNeverLost) {
  SKIP_UNDER_THREAD_SANITIZER(
      "suspends busy threads, and the sanitizer cannot deliver the suspend signal to a thread that never calls the C "
      "library");

  keepSpinning = 1;
  spinCount = 0;
  plat::Thread t = plat::StartThread(Spin, nullptr);
  ASSERT_NE(t, nullptr);
  plat::SuspendThread(t);
  for (int i = 0; i < 20000; ++i) {  // the pattern of a driver that runs a worker per pass
    plat::ResumeThread(t);
    plat::SuspendThread(t);
  }
  plat::ResumeThread(t);
  keepSpinning = 0;
  EXPECT_TRUE(plat::WaitThread(t, 5000));
  plat::CloseThread(t);
}

// A suspension that meets the end of the thread's body returns (the thread counts as
// stopped once its body has returned), whether it comes before, during or after the
// end; and a finished thread is waited for and closed at once.
RelaxedAtomic<uint32_t> shortWork = 0;

void ShortBody(void*) {
  for (uint32_t i = 0; i < shortWork; ++i) spinCount = spinCount + 1;
}

TEST(Threads, SuspendingAThreadAsItsBodyEndsReturns) {
  for (int round = 0; round < 300; ++round) {
    shortWork = static_cast<uint32_t>(round % 30) * 100;
    plat::Thread t = plat::StartThread(ShortBody, nullptr);
    ASSERT_NE(t, nullptr);
    plat::SuspendThread(t);
    plat::ResumeThread(t);
    EXPECT_TRUE(plat::WaitThread(t, 5000));
    plat::SuspendThread(t);  // finished: nothing to stop
    plat::ResumeThread(t);
    plat::CloseThread(t);
  }
}

// A driver creates its workers and suspends them at once. A worker stopped inside the
// system's thread start-up would hold the loader or heap lock, and the next thread start
// or allocation would wait for it for ever (the test then never ends).
TEST(Threads, SuspendedAtOnceAfterStartHoldsNoLock) {
#if defined(_WIN32)
  // As in a windowed program: more libraries to start up in every new thread.
  HMODULE user = LoadLibraryA("user32.dll");
#endif
  for (int round = 0; round < 200; ++round) {
    keepSpinning = 1;
    plat::Thread workers[3];
    for (plat::Thread& w : workers) {
      w = plat::StartThread(Spin, nullptr);
      ASSERT_NE(w, nullptr);
      plat::SuspendThread(w);
    }
    delete[] new char[4096];
#if defined(_WIN32)
    FreeLibrary(LoadLibraryA("user32.dll"));  // takes the loader lock
#endif
    for (plat::Thread& w : workers) plat::ResumeThread(w);
    keepSpinning = 0;
    for (plat::Thread& w : workers) {
      EXPECT_TRUE(plat::WaitThread(w, 5000));
      plat::CloseThread(w);
    }
  }
#if defined(_WIN32)
  FreeLibrary(user);
#endif
}

TEST(Threads, LoweringPriorityDoesNotStopTheThread) {
  keepSpinning = 1;
  spinCount = 0;
  plat::Thread t = plat::StartThread(Spin, nullptr);
  ASSERT_NE(t, nullptr);
  plat::SetThreadPriority(t, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
  plat::SetThreadPriority(t, plat::Priority::Idle, plat::PriorityChange::Undoable);
  // may be refused without privilege
  plat::SetThreadPriority(t, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
  // At idle priority on a busy machine the thread may wait a while for a processor.
  uint32_t before = spinCount;
  for (int waited = 0; spinCount == before && waited < 10000; waited += 10) plat::SleepMilliseconds(10);
  EXPECT_NE(spinCount, before);
  keepSpinning = 0;
  EXPECT_TRUE(plat::WaitThread(t, 5000));
  plat::CloseThread(t);
}

TEST(Semaphores, CountTimeoutAndCeiling) {
  plat::Semaphore s = plat::NewSemaphore(0, 2);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(plat::WaitSemaphore(s, 20));
  plat::ReleaseSemaphore(s, 2);
  plat::ReleaseSemaphore(s, 1);  // above the maximum: refused
  EXPECT_TRUE(plat::WaitSemaphore(s, 0));
  EXPECT_TRUE(plat::WaitSemaphore(s, 0));
  EXPECT_FALSE(plat::WaitSemaphore(s, 0));
  plat::CloseSemaphore(s);
}

// Counts the system refuses give no semaphore, on every system alike.
TEST(Semaphores, ImpossibleCountsGiveNone) {
  struct Case {
    int32_t initial, maximum;
    bool made;
  };
  const Case cases[] = {{0, 1, true}, {1, 1, true}, {2, 1, false}, {-1, 1, false}, {0, 0, false}, {0, -1, false}};
  for (const Case& c : cases) {
    plat::Semaphore s = plat::NewSemaphore(c.initial, c.maximum);
    EXPECT_EQ(s != nullptr, c.made) << c.initial << " of " << c.maximum;
    plat::CloseSemaphore(s);
  }
}

TEST(Clocks, CounterAndMillisecondClockAdvance) {
  int64_t f = plat::CounterFrequency();
  EXPECT_GE(f, 1000000);  // at least microsecond resolution
  int64_t c0 = plat::CounterNow();
  uint32_t m0 = plat::MillisecondClock();
  plat::SleepMilliseconds(50);
  double seconds = static_cast<double>(plat::CounterNow() - c0) / static_cast<double>(f);
  EXPECT_GT(seconds, 0.045);
  EXPECT_GE(plat::MillisecondClock() - m0, 45u);
}

TEST(Memory, AlignedBlocks) {
  void* p = plat::AlignedAlloc(1000, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  plat::AlignedFree(p);
}

TEST(SystemFacts, RealMachineHasMemoryAndProcessors) {
  plat::SystemFacts facts;
  plat::ReadSystemFacts(&facts);
  EXPECT_GE(facts.processorCount, 1u);
  EXPECT_GT(facts.totalPhysical, 0u);
  EXPECT_LE(facts.availablePhysical, facts.totalPhysical);
  EXPECT_GT(facts.totalVirtual, 0u);
}

// Windows (the backslash system) also roots a path at a drive; a drive without a
// separator ("C:runs") stays relative to that drive's current folder.
TEST(Paths, AbsoluteOnlyFromARootOrADrive) {
  const bool drives = plat::PathSeparator() == '\\';
  struct Case {
    const char* path;
    bool absolute;
  };
  const Case cases[] = {
      {"/data/Quindle.txt", true},
      {"\\runs\\Quindle.txt", true},
      {"Quindle.txt", false},
      {"./runs/a.txt", false},
      {"", false},
      {"C:", false},
      {"C:runs", false},
      {"C:/runs", drives},
      {"C:\\runs\\Quindle.txt", drives},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::IsAbsolutePath(c.path), c.absolute) << c.path;
}

}  // namespace
