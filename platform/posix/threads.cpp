// Threads on Linux. Suspension stops a thread at any instruction: SuspendThread sends
// it kSuspendSignal, whose handler reports that the thread has stopped and then waits
// in sigsuspend until ResumeThread has counted one more resumption and sends
// kResumeSignal. Counting (instead of a flag that SuspendThread clears) keeps a
// resumption that is followed at once by the next suspension from being lost.
// Priorities map to what Linux gives a thread: nice values and SCHED_IDLE. Linux lets
// any thread go down but brings it back up only with privilege (CAP_SYS_NICE) or within
// RLIMIT_NICE: a lowering the caller will undo is made only when the thread could return
// to where it is, one that lasts is always made.
#include <errno.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/platform.h"

namespace plat {

namespace {

const int kSuspendSignal = SIGUSR1;
const int kResumeSignal = SIGUSR2;

}  // namespace

struct ThreadImpl {
  pthread_t id;
  pid_t tid = 0;
  ThreadBody body = nullptr;
  void* arg = nullptr;
  sem_t started;  // posted once tid is known
  sem_t stopped;  // posted by the suspend handler once the thread waits
  sem_t done;     // posted when the body has returned (and re-posted by waiters)
  // ResumeThread calls that released the thread: written by the controlling thread,
  // read by the suspend handler on the stopped one (lock-free, so safe in a handler).
  std::atomic<int> resumes{0};
  int suspendCount = 0;      // used only by the controlling thread
  std::atomic<int> refs{2};  // the handle and the running thread
};

namespace {

thread_local ThreadImpl* currentThread = nullptr;
sigset_t waitMask;  // everything blocked but kResumeSignal
pthread_once_t signalsInstalled = PTHREAD_ONCE_INIT;

void Release(ThreadImpl* t) {
  if (t->refs.fetch_sub(1) == 1) {
    sem_destroy(&t->started);
    sem_destroy(&t->stopped);
    sem_destroy(&t->done);
    delete t;
  }
}

void OnSuspendSignal(int) {
  ThreadImpl* self = currentThread;
  if (!self) return;
  int savedErrno = errno;
  const int target = self->resumes.load(std::memory_order_relaxed) + 1;
  sem_post(&self->stopped);
  while (self->resumes.load(std::memory_order_relaxed) != target) sigsuspend(&waitMask);
  errno = savedErrno;
}

void OnResumeSignal(int) {}

void InstallSignals() {
  sigfillset(&waitMask);
  sigdelset(&waitMask, kResumeSignal);
  struct sigaction action = {};
  action.sa_handler = OnSuspendSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, kResumeSignal);  // held pending until sigsuspend
  sigaction(kSuspendSignal, &action, nullptr);
  struct sigaction wake = {};
  wake.sa_handler = OnResumeSignal;
  wake.sa_flags = SA_RESTART;
  sigemptyset(&wake.sa_mask);
  sigaction(kResumeSignal, &wake, nullptr);
}

void* Trampoline(void* p) {
  ThreadImpl* self = static_cast<ThreadImpl*>(p);
  currentThread = self;
  self->tid = static_cast<pid_t>(syscall(SYS_gettid));
  sem_post(&self->started);
  // The thread was created with the suspend signal blocked, so a suspension
  // requested before this point waits until currentThread is set.
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, kSuspendSignal);
  sigaddset(&unblock, kResumeSignal);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  self->body(self->arg);
  sem_post(&self->done);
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

int NiceOf(Priority p) {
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

bool ApplyPriority(pid_t tid, Priority p, PriorityChange change) {
  Level now;
  if (!ReadLevel(tid, &now)) return false;
  const Level target = p == Priority::Idle ? Level{SCHED_IDLE, now.nice} : Level{SCHED_OTHER, NiceOf(p)};
  // A step down that is to be undone but could not be is not taken: the thread stays
  // where it is. Raises the process may not make are refused by the calls below.
  if (change == PriorityChange::Undoable && Lowness(target) > Lowness(now) && !MayReturnTo(now.nice)) return false;
  sched_param param = {};
  if (target.policy == SCHED_IDLE) {
    return now.policy == SCHED_IDLE || sched_setscheduler(tid, SCHED_IDLE, &param) == 0;
  }
  // A higher nice value is set before the thread leaves SCHED_IDLE (which then needs the
  // limit of the new value only), a lower one after it.
  bool ok = true;
  if (target.nice > now.nice) ok = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target.nice) == 0;
  if (now.policy != SCHED_OTHER) ok = sched_setscheduler(tid, SCHED_OTHER, &param) == 0 && ok;
  if (target.nice < now.nice) ok = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target.nice) == 0 && ok;
  return ok;
}

}  // namespace

Thread StartThread(ThreadBody body, void* arg) {
  pthread_once(&signalsInstalled, InstallSignals);
  ThreadImpl* t = new ThreadImpl;
  t->body = body;
  t->arg = arg;
  sem_init(&t->started, 0, 0);
  sem_init(&t->stopped, 0, 0);
  sem_init(&t->done, 0, 0);

  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, kSuspendSignal);
  sigaddset(&block, kResumeSignal);
  pthread_sigmask(SIG_BLOCK, &block, &previous);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  int rc = pthread_create(&t->id, &attr, Trampoline, t);
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (rc != 0) {
    t->refs = 1;
    Release(t);
    return nullptr;
  }
  while (sem_wait(&t->started) != 0) {
  }
  return t;
}

void SuspendThread(Thread t) {
  if (t->suspendCount++ > 0) return;
  if (sem_trywait(&t->done) == 0) {  // already finished: nothing to stop
    sem_post(&t->done);
    return;
  }
  if (pthread_kill(t->id, kSuspendSignal) != 0) return;
  while (sem_wait(&t->stopped) != 0) {
  }
}

void ResumeThread(Thread t) {
  if (t->suspendCount == 0) return;
  if (--t->suspendCount > 0) return;
  t->resumes.fetch_add(1, std::memory_order_relaxed);
  if (sem_trywait(&t->done) == 0) {
    sem_post(&t->done);
    return;
  }
  pthread_kill(t->id, kResumeSignal);
}

bool SetThreadPriority(Thread t, Priority p, PriorityChange change) { return ApplyPriority(t->tid, p, change); }

bool SetCurrentThreadPriority(Priority p, PriorityChange change) {
  return ApplyPriority(static_cast<pid_t>(syscall(SYS_gettid)), p, change);
}

int CurrentProcessor() { return sched_getcpu(); }

bool WaitThread(Thread t, uint32_t ms) {
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  for (;;) {
    if (sem_timedwait(&t->done, &deadline) == 0) {
      sem_post(&t->done);  // later waits see it too
      return true;
    }
    if (errno != EINTR) return false;
  }
}

void CloseThread(Thread t) {
  if (t) Release(t);
}

}  // namespace plat
