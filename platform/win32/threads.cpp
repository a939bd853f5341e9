// Threads on Windows: CreateThread, SuspendThread/ResumeThread, SetThreadPriority.
#include <windows.h>

#include "platform/platform.h"

namespace plat {

struct ThreadImpl {
  HANDLE handle;
};

namespace {

// Lives on the starting thread's stack, which waits until the new thread has copied it.
struct StartBlock {
  ThreadBody body;
  void* arg;
  HANDLE entered;  // set once the new thread runs its own code
};

DWORD WINAPI Trampoline(LPVOID p) {
  const StartBlock block = *static_cast<StartBlock*>(p);
  // From here on the thread holds no lock of the process: the loader has run its
  // thread start-up, and nothing below takes the heap lock.
  SetEvent(block.entered);
  block.body(block.arg);
  return 0;
}

int WinPriority(Priority p) {
  switch (p) {
    case Priority::Idle:
      return THREAD_PRIORITY_IDLE;
    case Priority::Lowest:
      return THREAD_PRIORITY_LOWEST;
    case Priority::BelowNormal:
      return THREAD_PRIORITY_BELOW_NORMAL;
    case Priority::Normal:
      return THREAD_PRIORITY_NORMAL;
    case Priority::AboveNormal:
      return THREAD_PRIORITY_ABOVE_NORMAL;
    case Priority::Highest:
      return THREAD_PRIORITY_HIGHEST;
  }
  return THREAD_PRIORITY_NORMAL;
}

}  // namespace

Thread StartThread(ThreadBody body, void* arg) {
  ThreadImpl* thread = new ThreadImpl{nullptr};
  StartBlock block{body, arg, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  if (!block.entered) {
    delete thread;
    return nullptr;
  }
  DWORD id;
  thread->handle = CreateThread(nullptr, 0, Trampoline, &block, 0, &id);
  if (thread->handle) {
    // Waiting for the thread too ends the wait if it dies in its start-up.
    HANDLE both[2] = {block.entered, thread->handle};
    WaitForMultipleObjects(2, both, FALSE, INFINITE);
  }
  CloseHandle(block.entered);
  if (!thread->handle) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void SuspendThread(Thread t) {
  ::SuspendThread(t->handle);
  // SuspendThread only requests the stop; reading the context waits until it happened.
  CONTEXT context;
  context.ContextFlags = CONTEXT_CONTROL;
  GetThreadContext(t->handle, &context);
}

void ResumeThread(Thread t) { ::ResumeThread(t->handle); }

// Windows can always raise a thread again: both kinds of change are made alike.
bool SetThreadPriority(Thread t, Priority p, PriorityChange) {
  return ::SetThreadPriority(t->handle, WinPriority(p)) != 0;
}

bool SetCurrentThreadPriority(Priority p, PriorityChange) {
  return ::SetThreadPriority(GetCurrentThread(), WinPriority(p)) != 0;
}

int CurrentProcessor() { return static_cast<int>(GetCurrentProcessorNumber()); }

bool WaitThread(Thread t, uint32_t ms) { return WaitForSingleObject(t->handle, ms) == WAIT_OBJECT_0; }

void CloseThread(Thread t) {
  if (!t) return;
  CloseHandle(t->handle);
  delete t;
}

}  // namespace plat
