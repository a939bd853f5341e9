// Threads on Windows: CreateThread, SuspendThread/ResumeThread, SetThreadPriority.
#include <windows.h>

#include "platform/platform.h"

namespace plat {

struct ThreadImpl {
  HANDLE handle;
};

namespace {

struct StartBlock {
  ThreadBody body;
  void* arg;
};

DWORD WINAPI Trampoline(LPVOID p) {
  StartBlock block = *static_cast<StartBlock*>(p);
  delete static_cast<StartBlock*>(p);
  block.body(block.arg);
  return 0;
}

int WinPriority(Priority p) {
  switch (p) {
    case Priority::Idle: return THREAD_PRIORITY_IDLE;
    case Priority::Lowest: return THREAD_PRIORITY_LOWEST;
    case Priority::BelowNormal: return THREAD_PRIORITY_BELOW_NORMAL;
    case Priority::Normal: return THREAD_PRIORITY_NORMAL;
    case Priority::AboveNormal: return THREAD_PRIORITY_ABOVE_NORMAL;
    case Priority::Highest: return THREAD_PRIORITY_HIGHEST;
  }
  return THREAD_PRIORITY_NORMAL;
}

}  // namespace

Thread StartThread(ThreadBody body, void* arg) {
  StartBlock* block = new StartBlock{body, arg};
  DWORD id;
  HANDLE h = CreateThread(nullptr, 0, Trampoline, block, 0, &id);
  if (!h) {
    delete block;
    return nullptr;
  }
  return new ThreadImpl{h};
}

void SuspendThread(Thread t) {
  ::SuspendThread(t->handle);
  // SuspendThread only requests the stop; reading the context waits until it happened.
  CONTEXT context;
  context.ContextFlags = CONTEXT_CONTROL;
  GetThreadContext(t->handle, &context);
}

void ResumeThread(Thread t) { ::ResumeThread(t->handle); }

bool SetThreadPriority(Thread t, Priority p) {
  return ::SetThreadPriority(t->handle, WinPriority(p)) != 0;
}

bool SetCurrentThreadPriority(Priority p) {
  return ::SetThreadPriority(GetCurrentThread(), WinPriority(p)) != 0;
}

bool WaitThread(Thread t, uint32_t ms) {
  return WaitForSingleObject(t->handle, ms) == WAIT_OBJECT_0;
}

void CloseThread(Thread t) {
  if (!t) return;
  CloseHandle(t->handle);
  delete t;
}

}  // namespace plat
