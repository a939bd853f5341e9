#include "measure/worker_pair.h"

namespace measure {

namespace {

// A worker spins at the start gate for up to this long before it sleeps on the start
// semaphore; the pair is released well within it.
const uint32_t kSpinMs = 200;
// Start waits up to this long for the two spinning workers to be seen on processors of
// their own; a busier machine is released as it stands.
const uint32_t kPlacementMs = 20;

}  // namespace

// A worker that slept at the gate would be woken by the release and placed by the
// system at that moment, which may put both on one processor for part of the
// measurement. Spinning instead, each worker is already running when the gate opens,
// and says where it runs so that Start can wait until they are apart.
void WorkerPair::Run(void* arg) {
  Worker* worker = static_cast<Worker*>(arg);
  WorkerPair* pair = worker->pair;
  const uint32_t spinStart = plat::MillisecondClock();
  while (!pair->open_.load(std::memory_order_acquire)) {
    worker->processor.store(plat::CurrentProcessor(), std::memory_order_relaxed);
    if (plat::MillisecondClock() - spinStart >= kSpinMs) {
      worker->processor.store(-1, std::memory_order_relaxed);
      plat::WaitSemaphore(pair->start_, pair->limitMs_);
      break;
    }
    plat::SpinPause();
  }
  pair->body_(worker->arg);
  plat::ReleaseSemaphore(pair->done_, 1);
}

bool WorkerPair::Apart() const {
  const int first = workers_[0].processor.load(std::memory_order_relaxed);
  const int second = workers_[1].processor.load(std::memory_order_relaxed);
  return first >= 0 && second >= 0 && first != second;
}

const char* WorkerPair::Start(Body body, void* first, void* second, uint32_t limitMs) {
  body_ = body;
  limitMs_ = limitMs;
  started_ = 0;
  open_.store(false, std::memory_order_relaxed);
  void* args[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    workers_[i].pair = this;
    workers_[i].arg = args[i];
    workers_[i].thread = nullptr;
    workers_[i].processor.store(-1, std::memory_order_relaxed);
  }
  start_ = plat::NewSemaphore(0, 100);
  done_ = plat::NewSemaphore(0, 100);
  if (!start_ || !done_) return "Cannot create a semaphore";
  for (Worker& worker : workers_) {
    worker.thread = plat::StartThread(Run, &worker);
    if (!worker.thread) return "Cannot start a thread";
    plat::SetThreadPriority(worker.thread, plat::Priority::Normal, plat::PriorityChange::Lasting);
    ++started_;
  }
  // The caller starts its timer after this: waiting here is not measured. Sleeping
  // between looks leaves the processors to the two spinning workers.
  const uint32_t waitStart = plat::MillisecondClock();
  while (!Apart() && plat::MillisecondClock() - waitStart < kPlacementMs) plat::SleepMilliseconds(1);
  return nullptr;
}

void WorkerPair::ReleaseAndFinish() {
  if (started_ > 0) {
    // Spinning workers see the open gate; one that went to sleep takes the semaphore.
    open_.store(true, std::memory_order_release);
    plat::ReleaseSemaphore(start_, 2);
    for (int i = 0; i < started_; ++i) plat::WaitSemaphore(done_, limitMs_);
  }
  // A wait that ended by its limit leaves a worker running: wait on until it returns.
  for (int i = 1; i >= 0; --i) {
    Worker& worker = workers_[i];
    if (!worker.thread) continue;
    while (!plat::WaitThread(worker.thread, limitMs_)) {
    }
    plat::CloseThread(worker.thread);
    worker.thread = nullptr;
  }
  if (done_) plat::CloseSemaphore(done_);
  if (start_) plat::CloseSemaphore(start_);
  done_ = start_ = nullptr;
  started_ = 0;
}

}  // namespace measure
