// Counting semaphores on Linux: a mutex and condition variable with a count and a ceiling
// (ReleaseSemaphore past the maximum is refused, as on Windows). The condition variable
// waits on the monotonic clock.
#include <pthread.h>
#include <time.h>

#include "platform/platform.h"
#include "platform/posix/deadline.h"

namespace plat {

struct SemaphoreImpl {
  pthread_mutex_t lock;
  pthread_cond_t available;
  int32_t count;
  int32_t maximum;
};

namespace {

// The condition variable on the monotonic clock; false when the system refuses any step.
bool InitMonotonicCondition(pthread_cond_t* cond) {
  pthread_condattr_t attr;
  if (pthread_condattr_init(&attr) != 0) return false;
  const bool ok = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && pthread_cond_init(cond, &attr) == 0;
  pthread_condattr_destroy(&attr);
  return ok;
}

}  // namespace

Semaphore NewSemaphore(int32_t initial, int32_t maximum) {
  if (initial < 0 || maximum < 1 || initial > maximum) return nullptr;
  SemaphoreImpl* s = new SemaphoreImpl;
  if (pthread_mutex_init(&s->lock, nullptr) != 0) {
    delete s;
    return nullptr;
  }
  if (!InitMonotonicCondition(&s->available)) {
    pthread_mutex_destroy(&s->lock);
    delete s;
    return nullptr;
  }
  s->count = initial;
  s->maximum = maximum;
  return s;
}

void ReleaseSemaphore(Semaphore s, int32_t count) {
  pthread_mutex_lock(&s->lock);
  // Subtracting keeps the check from overflowing. A release that doesn't fit adds nothing: at 3 of
  // 4, releasing 2 fails 3 <= 2.
  if (count > 0 && s->count <= s->maximum - count) {
    s->count += count;
    pthread_cond_broadcast(&s->available);
  }
  pthread_mutex_unlock(&s->lock);
}

bool WaitSemaphore(Semaphore s, uint32_t ms) {
  const timespec deadline = MonotonicDeadline(ms);
  pthread_mutex_lock(&s->lock);
  while (s->count == 0) {
    if (pthread_cond_timedwait(&s->available, &s->lock, &deadline) != 0 && s->count == 0) {
      pthread_mutex_unlock(&s->lock);
      return false;
    }
  }
  --s->count;
  pthread_mutex_unlock(&s->lock);
  return true;
}

// No thread may still be waiting on it.
void CloseSemaphore(Semaphore s) {
  if (!s) return;
  pthread_cond_destroy(&s->available);
  pthread_mutex_destroy(&s->lock);
  delete s;
}

}  // namespace plat
