// Counting semaphores: CreateSemaphoreA, ReleaseSemaphore, WaitForSingleObject.
#include <windows.h>

#include "platform/platform.h"

namespace plat {

struct SemaphoreImpl {
  HANDLE handle;
};

Semaphore NewSemaphore(int32_t initial, int32_t maximum) {
  HANDLE h = CreateSemaphoreA(nullptr, initial, maximum, nullptr);
  return h ? new SemaphoreImpl{h} : nullptr;
}

// A release that would pass the maximum adds nothing and goes unreported: at 1 of 2, releasing 2
// leaves 1.
void ReleaseSemaphore(Semaphore s, int32_t count) { ::ReleaseSemaphore(s->handle, count, nullptr); }

// False means a timeout or a failed wait; 0 ms polls without blocking.
bool WaitSemaphore(Semaphore s, uint32_t ms) { return WaitForSingleObject(s->handle, ms) == WAIT_OBJECT_0; }

void CloseSemaphore(Semaphore s) {
  // Accepts the null that NewSemaphore returns on failure.
  if (!s) return;
  CloseHandle(s->handle);
  delete s;
}

}  // namespace plat
