#include "cpuspeed/workers.h"

#include "cpuspeed/float_kernel.h"
#include "cpuspeed/kernels.h"

namespace cpuspeed {

CpuWorker CpuWorkers[kCpuWorkers];

namespace {

void WorkerBody(void* arg) {
  int k = static_cast<int>(reinterpret_cast<intptr_t>(arg));
  WorkerLoop(k);
  CpuWorkers[k - 1].running = 0;
}

}  // namespace

int WorkerLoop(int k) {
  CpuWorker& self = CpuWorkers[k - 1];
  const bool sse = SseKernelInUse();
  do {
    if (k == 1) {
      IntegerStartA = 1;
      IntegerAddKernelA();
    } else if (k == 2) {
      if (sse) {
        SetLanes(SseBlockB + 4, 1.0f);
        SetLanes(SseBlockB, 0.0f);
        SseAddKernelB();
      } else {
#if defined(CPUSPEED_HAS_X87_KERNELS)
        SetLanes(X87AccumulatorsB, 1.0f);
        X87AddKernelB();
#endif
      }
    } else {
      IntegerStartB = 1;
      IntegerAddKernelB();
    }
    self.calls = self.calls + 1.0;
  } while (self.runFlag);
  return 0;
}

bool StartWorkers() {
  bool started = true;
  for (int k = 0; k < kCpuWorkers; ++k) {
    CpuWorker& w = CpuWorkers[k];
    w.runFlag = 1;
    w.calls = 0.0;
    w.passCalls = 0.0;
    w.running = 1;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the thread's argument is its number, not an address
    w.handle = started ? plat::StartThread(WorkerBody, reinterpret_cast<void*>(static_cast<intptr_t>(k + 1))) : nullptr;
    if (!w.handle) {
      w.running = 0;
      started = false;
      continue;
    }
    Prioritise(w, plat::Priority::Normal);
    Suspend(w);
  }
  return started;
}

void EndWorkers() {
  for (int k = 0; k < kCpuWorkers; ++k) {
    Resume(CpuWorkers[k]);
    CpuWorkers[k].runFlag = 0;
  }
  for (int k = 0; k < kCpuWorkers; ++k) {
    CpuWorker& w = CpuWorkers[k];
    if (!w.handle) continue;
    while (!plat::WaitThread(w.handle, 1000)) {
    }
    plat::CloseThread(w.handle);
    w.handle = nullptr;
  }
}

void Suspend(CpuWorker& w) {
  if (w.handle) plat::SuspendThread(w.handle);
}
void Resume(CpuWorker& w) {
  if (w.handle) plat::ResumeThread(w.handle);
}
// A worker is never raised again within its run (normal, then below normal for the
// four-thread passes; the next run starts new workers), so every change is a lasting
// one, which Linux makes for an ordinary user too.
void Prioritise(CpuWorker& w, plat::Priority p) {
  if (w.handle) plat::SetThreadPriority(w.handle, p, plat::PriorityChange::Lasting);
}

}  // namespace cpuspeed
