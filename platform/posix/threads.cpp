// Threads on Linux. Suspension stops a thread at any instruction: SuspendThread sends it
// kSuspendSignal, whose handler counts one more stop in `stops` and then waits until
// ResumeThread has counted one more resumption in `resumes`. Both sides wait on these
// two words with a short spin and then a futex, so that a round trip whose halves follow
// each other closely (the Whetstone program's suspension around every pass) costs a
// signal and a few memory operations instead of scheduler wake-ups; a resumption needs a
// system call only when the stopped thread has gone to sleep. Counting (instead of a
// flag that SuspendThread clears) keeps a resumption that is followed at once by the
// next suspension from being lost.
// A thread stays in existence until CloseThread, even once its body has returned (it
// then waits, with the suspend signal blocked, for the handle to close), so the thread
// that SuspendThread signals is always alive and its id never someone else's; a thread
// that has ended its body counts as stopped. CloseThread joins a thread whose body has
// returned and detaches one still running.
// Priorities map to what Linux gives a thread: nice values relative to the one the
// process started with, and SCHED_IDLE. Linux lets any thread go down but brings it back
// up only with privilege (CAP_SYS_NICE) or within RLIMIT_NICE: a lowering the caller will
// undo is made only when the thread could return to where it is, one that lasts is
// always made.
#include <errno.h>
#include <limits.h>
#include <linux/capability.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/platform.h"
#include "platform/posix/deadline.h"

namespace plat {

namespace {

const int kSuspendSignal = SIGUSR1;
const int kUnknownLevel = INT_MIN;
// How long a waiter of the suspension handshake spins before it sleeps in a futex: long
// enough for a signal to reach a running thread, short enough that a thread left
// suspended costs its processor nothing noticeable.
const int64_t kSpinNanoseconds = 50000;

}  // namespace

struct ThreadImpl {
  pthread_t id;
  pid_t tid = 0;
  ThreadBody body = nullptr;
  void* arg = nullptr;
  std::atomic<uint32_t> started{0};   // set once tid is known
  std::atomic<uint32_t> finished{0};  // set when the body has returned
  std::atomic<uint32_t> closed{0};    // set by CloseThread: the thread may exit
  // Stops the thread has made (in its suspend handler, and once more when its body has
  // returned), and ResumeThread calls that released it; each is written by one side.
  std::atomic<uint32_t> stops{0};
  std::atomic<uint32_t> resumes{0};
  // Whether the controlling thread sleeps on `stops`, or the stopped one on `resumes`.
  std::atomic<uint32_t> controllerSleeps{0};
  std::atomic<uint32_t> threadSleeps{0};
  // The level this backend last set (see EncodeLevel), or kUnknownLevel.
  std::atomic<int> level{kUnknownLevel};
  int suspendCount = 0;      // used only by the controlling thread
  std::atomic<int> refs{2};  // the handle and the running thread
};

namespace {

thread_local ThreadImpl* currentThread = nullptr;
pthread_once_t signalsInstalled = PTHREAD_ONCE_INIT;

long Futex(std::atomic<uint32_t>* word, int op, uint32_t value, const timespec* timeout = nullptr, uint32_t mask = 0) {
  return syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), op, value, timeout, nullptr, mask);
}

void Wake(std::atomic<uint32_t>* word) { Futex(word, FUTEX_WAKE_PRIVATE, INT_MAX); }

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Waits until *word differs from `from`: spins first, then sleeps in the futex with
// *sleeps set, so that the writer knows to wake it. Async-signal-safe (the suspend
// handler waits with it).
void WaitForChange(std::atomic<uint32_t>* word, uint32_t from, std::atomic<uint32_t>* sleeps) {
  const int64_t spinEnd = MonotonicNanoseconds() + kSpinNanoseconds;
  for (int i = 1; word->load() == from; ++i) {
    SpinPause();
    if (i % 64 == 0 && MonotonicNanoseconds() > spinEnd) {
      sleeps->store(1);
      while (word->load() == from) Futex(word, FUTEX_WAIT_PRIVATE, from);
      sleeps->store(0);
      return;
    }
  }
}

// Counts one more on *word and wakes its waiter if it sleeps. The store of the word and
// the waiter's store of its flag are both sequentially consistent, so either the writer
// sees the flag or the waiter sees the new count before it sleeps.
void CountAndWake(std::atomic<uint32_t>* word, std::atomic<uint32_t>* sleeps) {
  word->fetch_add(1);
  if (sleeps->load()) Wake(word);
}

void OnSuspendSignal(int) {
  ThreadImpl* self = currentThread;
  if (!self) return;
  int savedErrno = errno;
  const uint32_t resumed = self->resumes.load();
  CountAndWake(&self->stops, &self->controllerSleeps);
  WaitForChange(&self->resumes, resumed, &self->threadSleeps);
  errno = savedErrno;
}

bool InstallSignals() {
  struct sigaction action = {};
  action.sa_handler = OnSuspendSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  return sigaction(kSuspendSignal, &action, nullptr) == 0;
}

bool signalsReady = false;
pid_t processId = 0;
void InstallSignalsOnce() {
  signalsReady = InstallSignals();
  processId = getpid();
}

void Release(ThreadImpl* t) {
  if (t->refs.fetch_sub(1) == 1) delete t;
}

void* Trampoline(void* p) {
  ThreadImpl* self = static_cast<ThreadImpl*>(p);
  currentThread = self;
  self->tid = static_cast<pid_t>(syscall(SYS_gettid));
  self->started.store(1);
  Wake(&self->started);
  // The thread was created with the suspend signal blocked, so a suspension
  // requested before this point waits until currentThread is set.
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, kSuspendSignal);
  pthread_sigmask(SIG_UNBLOCK, &suspend, nullptr);
  self->body(self->arg);
  // From here on no suspension stops the thread: it counts as stopped for good, and a
  // SuspendThread that signalled it in the meantime ends on this count.
  pthread_sigmask(SIG_BLOCK, &suspend, nullptr);
  self->finished.store(1);
  CountAndWake(&self->stops, &self->controllerSleeps);
  Wake(&self->finished);
  while (self->closed.load() == 0) Futex(&self->closed, FUTEX_WAIT_PRIVATE, 0);
  Release(self);
  return nullptr;
}

// Where a thread stands: its scheduling policy and nice value.
struct Level {
  int policy;
  int nice;
};

bool ReadLevel(pid_t tid, Level* out) {
  out->policy = sched_getscheduler(tid);
  if (out->policy < 0) return false;
  errno = 0;
  out->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  return !(out->nice == -1 && errno != 0);
}

// One int for a level, for the level a thread was last given (SCHED_IDLE at any nice
// value is one level to the scheduler).
int EncodeLevel(const Level& l) { return l.policy == SCHED_IDLE ? 1000 : l.nice; }
Level DecodeLevel(int code) { return code == 1000 ? Level{SCHED_IDLE, 0} : Level{SCHED_OTHER, code}; }

// How low a level is, as the kernel ranks them: SCHED_IDLE below every nice value (it
// treats an idle thread as nice 20).
int Lowness(const Level& l) { return l.policy == SCHED_IDLE ? 20 : l.nice; }

bool HasNicePrivilege() {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_TO_INDEX(CAP_SYS_NICE)].effective & CAP_TO_MASK(CAP_SYS_NICE)) != 0;
}

// Whether the process may bring a thread back to nice value `nice` from any lower
// level: from a higher nice value, and out of SCHED_IDLE (which Linux allows at nice n
// only when RLIMIT_NICE is at least 20 - n).
bool MayReturnTo(int nice) {
  if (HasNicePrivilege()) return true;
  rlimit limit;
  if (getrlimit(RLIMIT_NICE, &limit) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= static_cast<rlim_t>(20 - nice);
}

// The nice value of the process as it started (that of its first thread before main),
// which is its normal priority: the levels are steps from it, as Windows' thread levels
// are steps from the process's priority class.
int ReadStartNice() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  return nice == -1 && errno != 0 ? 0 : nice;
}
const int startNice = ReadStartNice();

const int kLowestNice = 19, kHighestNice = -20;

int StepOf(Priority p) {
  switch (p) {
    case Priority::Lowest:
      return 10;
    case Priority::BelowNormal:
      return 5;
    case Priority::Normal:
      return 0;
    case Priority::AboveNormal:
      return -5;
    case Priority::Highest:
      return -10;
    case Priority::Idle:
      break;
  }
  return 0;
}

// Says once on standard error that the levels a program names cannot all be given.
void WarnOnce(std::atomic<bool>* said, const char* text) {
  if (said->exchange(true)) return;
  char line[320];
  const int n = snprintf(line, sizeof line, "%s: %s\n", program_invocation_short_name, text);
  if (n > 0) {
    const ssize_t written =
        write(2, line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
    (void)written;
  }
}
std::atomic<bool> saidClamped{false}, saidRefused{false};

int NiceOf(Priority p) {
  const int step = StepOf(p);
  int nice = startNice + step;
  if (nice > kLowestNice) nice = kLowestNice;
  if (nice < kHighestNice) nice = kHighestNice;
  if (step != 0 && nice == startNice) {
    char text[256];
    snprintf(text, sizeof text,
             "the process runs at nice %d, the %s Linux allows: its threads' priorities %s normal are the same "
             "as normal, so the levels the results name cannot be told apart",
             startNice, step > 0 ? "lowest" : "highest", step > 0 ? "below" : "above");
    WarnOnce(&saidClamped, text);
  }
  return nice;
}

bool ApplyPriority(pid_t tid, Priority p, PriorityChange change, std::atomic<int>* known) {
  Level now;
  const int knownCode = known ? known->load() : kUnknownLevel;
  if (knownCode != kUnknownLevel) {
    now = DecodeLevel(knownCode);
  } else if (!ReadLevel(tid, &now)) {
    return false;
  }
  const Level target = p == Priority::Idle ? Level{SCHED_IDLE, now.nice} : Level{SCHED_OTHER, NiceOf(p)};
  // Where the thread already stands: no system call (the Whetstone program sets thread
  // 2's priority around every pass, inside the timed interval).
  if (knownCode != kUnknownLevel && EncodeLevel(target) == knownCode) return true;
  // A step down that is to be undone but could not be is not taken: the thread stays
  // where it is. Raises the process may not make are refused by the calls below.
  if (change == PriorityChange::Undoable && Lowness(target) > Lowness(now) && !MayReturnTo(now.nice)) {
    if (known) known->store(EncodeLevel(now));
    return false;
  }
  sched_param param = {};
  bool ok = true;
  if (target.policy == SCHED_IDLE) {
    ok = now.policy == SCHED_IDLE || sched_setscheduler(tid, SCHED_IDLE, &param) == 0;
  } else {
    // A higher nice value is set before the thread leaves SCHED_IDLE (which then needs
    // the limit of the new value only), a lower one after it.
    if (target.nice > now.nice) ok = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target.nice) == 0;
    if (now.policy != SCHED_OTHER) ok = sched_setscheduler(tid, SCHED_OTHER, &param) == 0 && ok;
    if (target.nice < now.nice) ok = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target.nice) == 0 && ok;
  }
  if (!ok && change == PriorityChange::Lasting && Lowness(target) < Lowness(now)) {
    WarnOnce(&saidRefused,
             "Linux refused to raise a thread's priority again (that needs CAP_SYS_NICE or a higher RLIMIT_NICE): "
             "the thread stays lower than the results say");
  }
  if (known) known->store(ok ? EncodeLevel(target) : kUnknownLevel);
  return ok;
}

}  // namespace

Thread StartThread(ThreadBody body, void* arg) {
  pthread_once(&signalsInstalled, InstallSignalsOnce);
  if (!signalsReady) return nullptr;
  ThreadImpl* t = new ThreadImpl;
  t->body = body;
  t->arg = arg;

  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, kSuspendSignal);
  pthread_sigmask(SIG_BLOCK, &block, &previous);
  const int rc = pthread_create(&t->id, nullptr, Trampoline, t);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (rc != 0) {
    delete t;
    return nullptr;
  }
  while (t->started.load() == 0) Futex(&t->started, FUTEX_WAIT_PRIVATE, 0);
  return t;
}

void SuspendThread(Thread t) {
  if (t->suspendCount++ > 0) return;
  // The count is read before `finished`: a thread that ends after this read counts
  // once more, which ends the wait below.
  const uint32_t stopped = t->stops.load();
  if (t->finished.load()) return;  // nothing left to stop
  // The thread exists until CloseThread (see Trampoline): a direct tgkill is safe, and
  // spares pthread_kill's masking of every signal around it.
  if (syscall(SYS_tgkill, processId, t->tid, kSuspendSignal) != 0) return;
  WaitForChange(&t->stops, stopped, &t->controllerSleeps);
}

void ResumeThread(Thread t) {
  if (t->suspendCount == 0) return;
  if (--t->suspendCount > 0) return;
  CountAndWake(&t->resumes, &t->threadSleeps);
}

bool SetThreadPriority(Thread t, Priority p, PriorityChange change) {
  return ApplyPriority(t->tid, p, change, &t->level);
}

bool SetCurrentThreadPriority(Priority p, PriorityChange change) {
  return ApplyPriority(static_cast<pid_t>(syscall(SYS_gettid)), p, change,
                       currentThread ? &currentThread->level : nullptr);
}

int CurrentProcessor() { return sched_getcpu(); }

bool WaitThread(Thread t, uint32_t ms) {
  const timespec deadline = MonotonicDeadline(ms);
  while (t->finished.load() == 0) {
    // FUTEX_WAIT_BITSET takes an absolute time on the monotonic clock.
    if (Futex(&t->finished, FUTEX_WAIT_BITSET_PRIVATE, 0, &deadline, FUTEX_BITSET_MATCH_ANY) != 0 && errno == ETIMEDOUT)
      return t->finished.load() != 0;
  }
  return true;
}

void CloseThread(Thread t) {
  if (!t) return;
  // A thread whose body has returned is joined (it is at most leaving the system's
  // thread exit); one still running is detached and finishes on its own.
  t->closed.store(1);
  Wake(&t->closed);
  if (t->finished.load()) {
    pthread_join(t->id, nullptr);
  } else {
    pthread_detach(t->id);
  }
  Release(t);
}

}  // namespace plat
