// Counting semaphores on Linux: a mutex and condition variable with a count and a ceiling
// (ReleaseSemaphore past the maximum is refused, as on Windows).
#include <pthread.h>
#include <time.h>

#include "platform/platform.h"

namespace plat {

struct SemaphoreImpl {
  pthread_mutex_t lock;
  pthread_cond_t available;
  int32_t count;
  int32_t maximum;
};

Semaphore NewSemaphore(int32_t initial, int32_t maximum) {
  SemaphoreImpl* s = new SemaphoreImpl;
  pthread_mutex_init(&s->lock, nullptr);
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  // WaitSemaphore takes its deadline from CLOCK_MONOTONIC, so the condition must use that clock
  // too, not the default realtime one.
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&s->available, &attr);
  pthread_condattr_destroy(&attr);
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
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  // The timed wait rejects tv_nsec of a second or more: 1500 ms from 0.7 s leaves 1.2 s there, so
  // one second is carried.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&s->lock);
  while (s->count == 0) {
    // Rechecking the count takes a release that arrives just as time runs out.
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
