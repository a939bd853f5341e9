// Linux thread priorities under the identity the test runs as: a thread goes down only
// where the process can bring it back from. platform/tests/priority_users.sh runs this
// as root, as an ordinary user and as an ordinary user whose RLIMIT_NICE allows the
// return, and says in SUITE_PRIORITY_EXPECT what each of them must see.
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
std::atomic<int> dropRequests{0};  // the worker lowers itself to idle once per request
std::atomic<int> dropsDone{0};
std::atomic<bool> dropAccepted{false};
std::atomic<bool> workerStop{false};

// Like thread 2 of the Whetstone program: works, and lowers itself to idle on request.
void Worker(void*) {
  workerTid = static_cast<pid_t>(syscall(SYS_gettid));
  while (!workerStop) {
    if (dropsDone < dropRequests) {
      dropAccepted = plat::SetCurrentThreadPriority(plat::Priority::Idle);
      ++dropsDone;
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
                policy == SCHED_IDLE ? "idle" : policy == SCHED_OTHER ? "nice" : "other", nice);
  return text;
}

TEST(Priorities, AThreadGoesDownOnlyWhereItCanComeBackFrom) {
  const char* expect = std::getenv("SUITE_PRIORITY_EXPECT");
  if (!expect) GTEST_SKIP() << "run under each identity by priority_users.sh";
  const bool returns = std::strcmp(expect, "returns") == 0;
  ASSERT_TRUE(returns || std::strcmp(expect, "stays") == 0) << expect;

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

  auto dropToIdle = [] {
    ++dropRequests;
    while (dropsDone < dropRequests) plat::SleepMilliseconds(1);
    return dropAccepted.load();
  };
  // The Whetstone program's sequence: the main thread sets thread 2 below normal, thread
  // 2 drops itself to idle, the main thread raises it to below normal again; then back
  // to normal. Each step: what it returns and where the thread stands after it, when
  // the process can bring the thread back and when it cannot.
  enum Action { kBelowNormal, kDropToIdle, kNormal };
  struct Step {
    const char* what;
    Action action;
    bool okIfReturns;
    const char* levelIfReturns;
    bool okIfStays;
    const char* levelIfStays;
  };
  const Step steps[] = {
      {"main thread sets below normal", kBelowNormal, true, "nice 5", false, "nice 0"},
      {"thread drops itself to idle", kDropToIdle, true, "idle 5", false, "nice 0"},
      {"main thread sets below normal again", kBelowNormal, true, "nice 5", false, "nice 0"},
      {"main thread sets normal", kNormal, true, "nice 0", true, "nice 0"},
  };
  for (const Step& step : steps) {
    bool ok;
    if (step.action == kDropToIdle) {
      ok = dropToIdle();
    } else {
      ok = plat::SetThreadPriority(t, step.action == kNormal ? plat::Priority::Normal
                                                              : plat::Priority::BelowNormal);
    }
    EXPECT_EQ(ok, returns ? step.okIfReturns : step.okIfStays) << step.what;
    EXPECT_EQ(LevelOf(tid), returns ? step.levelIfReturns : step.levelIfStays) << step.what;
  }

  workerStop = true;
  EXPECT_TRUE(plat::WaitThread(t, 5000));
  plat::CloseThread(t);
}

}  // namespace

#endif
