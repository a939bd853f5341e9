// Linux thread priorities under the identity and the process level the test runs at:
// the levels are steps from the process's own nice value, a lasting lowering is always
// made, an undoable one only where the process can bring the thread back, and a raise
// only where the process may make it. platform/tests/priority_users.sh runs this at nice
// 0, 10 and 19, as root, as ordinary users with different RLIMIT_NICE values and as root
// without CAP_SYS_NICE, and says in SUITE_PRIORITY_RAISES how far each may raise a
// thread: "to-normal", "to-below-normal" or "nothing".
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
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

// A level written relative to the process's own nice value n: "N" (normal: n), "B"
// (below normal: n + 5, no higher than 19), and "iN", "iB" for SCHED_IDLE at those nice
// values; "i" is any idle level.
std::string Resolve(const std::string& token, int processNice) {
  const bool idle = token[0] == 'i';
  const std::string step = idle ? token.substr(1) : token;
  const int nice = step == "B" ? std::min(processNice + 5, 19) : processNice;
  return (idle ? "idle " : "nice ") + std::to_string(nice);
}

bool Matches(const std::string& level, const std::string& token, int processNice) {
  return token == "i" ? level.rfind("idle ", 0) == 0 : level == Resolve(token, processNice);
}

TEST(Priorities, LevelsAreStepsFromTheProcessLevelAndComeBackOnlyWherePermitted) {
  const char* raises = std::getenv("SUITE_PRIORITY_RAISES");
  if (!raises) GTEST_SKIP() << "run under each identity and process level by priority_users.sh";
  enum Identity { kToNormal, kToBelowNormal, kNothing };
  const Identity who = std::strcmp(raises, "to-normal") == 0         ? kToNormal
                       : std::strcmp(raises, "to-below-normal") == 0 ? kToBelowNormal
                                                                     : kNothing;
  ASSERT_TRUE(who != kNothing || std::strcmp(raises, "nothing") == 0) << raises;
  const int processNice = getpriority(PRIO_PROCESS, 0);

  plat::Thread t = plat::StartThread(Worker, nullptr);
  ASSERT_NE(t, nullptr);
  while (workerTid == 0) plat::SleepMilliseconds(1);
  const pid_t tid = workerTid;
  ASSERT_EQ(LevelOf(tid), Resolve("N", processNice)) << "a new thread starts at the process's level";

  using plat::Priority;
  const plat::PriorityChange kLasting = plat::PriorityChange::Lasting;
  const plat::PriorityChange kUndoable = plat::PriorityChange::Undoable;
  // The steps run in order on one thread, each made by the main thread or by the thread
  // itself; the middle ones are the Whetstone program's sequence (set below normal, the
  // thread drops itself to idle, the main thread raises it to below normal again). Each
  // gives the level the thread is at afterwards for each identity; a change reports
  // success exactly when the thread ends at the level asked for.
  struct Step {
    const char* what;
    bool byItself;
    Priority priority;
    plat::PriorityChange change;
    const char* asked;
    const char* level[3];  // to-normal, to-below-normal, nothing
  };
  const Step steps[] = {
      {"undoable lowering from normal to below normal", false, Priority::BelowNormal, kUndoable, "B", {"B", "N", "N"}},
      {"back to normal", false, Priority::Normal, kLasting, "N", {"N", "N", "N"}},
      {"lasting lowering to below normal", false, Priority::BelowNormal, kLasting, "B", {"B", "B", "B"}},
      {"the thread drops itself to idle, to be undone", true, Priority::Idle, kUndoable, "i", {"iB", "iB", "B"}},
      {"the main thread sets below normal again", false, Priority::BelowNormal, kLasting, "B", {"B", "B", "B"}},
      {"a raise to normal", false, Priority::Normal, kLasting, "N", {"N", "B", "B"}},
      {"the thread drops itself to idle for good", true, Priority::Idle, kLasting, "i", {"iN", "iB", "iB"}},
  };
  std::string levels;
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
    const std::string level = LevelOf(tid);
    EXPECT_EQ(level, Resolve(step.level[who], processNice)) << step.what;
    EXPECT_EQ(ok, Matches(level, step.asked, processNice)) << step.what;
    levels += (levels.empty() ? "" : ", ") + level;
  }
  // priority_users.sh shows these beside the identity and the process level.
  std::printf("process at nice %d, thread levels: %s\n", processNice, levels.c_str());

  workerStop = true;
  EXPECT_TRUE(plat::WaitThread(t, 5000));
  plat::CloseThread(t);
}

}  // namespace

#endif
