// Linux thread priorities under the identity the test runs as: a lasting lowering is
// always made, an undoable one only where the process can bring the thread back, and a
// raise only where the process may make it. platform/tests/priority_users.sh runs this
// as root, as ordinary users with different RLIMIT_NICE values and as root without
// CAP_SYS_NICE, and says in SUITE_PRIORITY_RAISES how far each identity may raise a
// thread: "to-normal", "to-below-normal" or "nothing".
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

std::atomic<pid_t> workerTid{0};
std::atomic<int> selfRequests{0};  // the worker lowers itself once per request
std::atomic<int> selfDone{0};
std::atomic<bool> selfAccepted{false};
std::atomic<plat::Priority> selfPriority{plat::Priority::Idle};
std::atomic<plat::PriorityChange> selfChange{plat::PriorityChange::Undoable};
std::atomic<bool> workerStop{false};

// Like thread 2 of the Whetstone program: works, and changes its own priority on request.
void Worker(void*) {
  workerTid = static_cast<pid_t>(syscall(SYS_gettid));
  while (!workerStop) {
    if (selfDone < selfRequests) {
      selfAccepted = plat::SetCurrentThreadPriority(selfPriority, selfChange);
      ++selfDone;
    }
    plat::SleepMilliseconds(1);
  }
}

// "nice 5", "idle 5": the thread's policy (SCHED_OTHER or SCHED_IDLE) and nice value.
std::string LevelOf(pid_t tid) {
  const int policy = sched_getscheduler(tid);
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  char text[32];
  std::snprintf(text, sizeof text, "%s %d",
                policy == SCHED_IDLE    ? "idle"
                : policy == SCHED_OTHER ? "nice"
                                        : "other",
                nice);
  return text;
}

TEST(Priorities, LastingLoweringsAreMadeUndoableOnesOnlyWhereTheThreadCanComeBack) {
  const char* raises = std::getenv("SUITE_PRIORITY_RAISES");
  if (!raises) GTEST_SKIP() << "run under each identity by priority_users.sh";
  enum Identity { kToNormal, kToBelowNormal, kNothing };
  const Identity who = std::strcmp(raises, "to-normal") == 0         ? kToNormal
                       : std::strcmp(raises, "to-below-normal") == 0 ? kToBelowNormal
                                                                     : kNothing;
  ASSERT_TRUE(who != kNothing || std::strcmp(raises, "nothing") == 0) << raises;

  plat::Thread t = plat::StartThread(Worker, nullptr);
  ASSERT_NE(t, nullptr);
  while (workerTid == 0) plat::SleepMilliseconds(1);
  const pid_t tid = workerTid;
  if (LevelOf(tid) != "nice 0") {
    workerStop = true;
    plat::WaitThread(t, 5000);
    plat::CloseThread(t);
    GTEST_SKIP() << "the test runs at " << LevelOf(tid) << ", not at normal priority";
  }

  using plat::Priority;
  const plat::PriorityChange kLasting = plat::PriorityChange::Lasting;
  const plat::PriorityChange kUndoable = plat::PriorityChange::Undoable;
  struct Outcome {
    bool ok;
    const char* level;
  };
  // The steps run in order on one thread, each made by the main thread or by the thread
  // itself; the middle ones are the Whetstone program's sequence (set below normal, the
  // thread drops itself to idle, the main thread raises it to below normal again).
  struct Step {
    const char* what;
    bool byItself;
    Priority priority;
    plat::PriorityChange change;
    Outcome outcome[3];  // to-normal, to-below-normal, nothing
  };
  const Step steps[] = {
      {"undoable lowering from normal to below normal",
       false,
       Priority::BelowNormal,
       kUndoable,
       {{true, "nice 5"}, {false, "nice 0"}, {false, "nice 0"}}},
      {"back to normal", false, Priority::Normal, kLasting, {{true, "nice 0"}, {true, "nice 0"}, {true, "nice 0"}}},
      {"lasting lowering to below normal",
       false,
       Priority::BelowNormal,
       kLasting,
       {{true, "nice 5"}, {true, "nice 5"}, {true, "nice 5"}}},
      {"the thread drops itself to idle, to be undone",
       true,
       Priority::Idle,
       kUndoable,
       {{true, "idle 5"}, {true, "idle 5"}, {false, "nice 5"}}},
      {"the main thread sets below normal again",
       false,
       Priority::BelowNormal,
       kLasting,
       {{true, "nice 5"}, {true, "nice 5"}, {true, "nice 5"}}},
      {"a raise to normal",
       false,
       Priority::Normal,
       kLasting,
       {{true, "nice 0"}, {false, "nice 5"}, {false, "nice 5"}}},
      {"the thread drops itself to idle for good",
       true,
       Priority::Idle,
       kLasting,
       {{true, "idle 0"}, {true, "idle 5"}, {true, "idle 5"}}},
  };
  for (const Step& step : steps) {
    bool ok;
    if (step.byItself) {
      selfPriority = step.priority;
      selfChange = step.change;
      ++selfRequests;
      while (selfDone < selfRequests) plat::SleepMilliseconds(1);
      ok = selfAccepted;
    } else {
      ok = plat::SetThreadPriority(t, step.priority, step.change);
    }
    EXPECT_EQ(ok, step.outcome[who].ok) << step.what;
    EXPECT_EQ(LevelOf(tid), step.outcome[who].level) << step.what;
  }

  workerStop = true;
  EXPECT_TRUE(plat::WaitThread(t, 5000));
  plat::CloseThread(t);
}

}  // namespace

#endif
