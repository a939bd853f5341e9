#include "measure/worker_pair.h"

void WorkerPair::Run(void* arg) {
  Worker* worker = static_cast<Worker*>(arg);
  WorkerPair* pair = worker->pair;
  plat::WaitSemaphore(pair->start_, pair->limitMs_);
  pair->body_(worker->arg);
  plat::ReleaseSemaphore(pair->done_, 1);
}

const char* WorkerPair::Start(Body body, void* first, void* second, uint32_t limitMs) {
  body_ = body;
  limitMs_ = limitMs;
  started_ = 0;
  workers_[0] = Worker{this, first, nullptr};
  workers_[1] = Worker{this, second, nullptr};
  start_ = plat::NewSemaphore(0, 100);
  done_ = plat::NewSemaphore(0, 100);
  if (!start_ || !done_) return "Cannot create a semaphore";
  for (Worker& worker : workers_) {
    worker.thread = plat::StartThread(Run, &worker);
    if (!worker.thread) return "Cannot start a thread";
    plat::SetThreadPriority(worker.thread, plat::Priority::Normal, plat::PriorityChange::Lasting);
    ++started_;
  }
  return nullptr;
}

void WorkerPair::ReleaseAndFinish() {
  if (started_ > 0) {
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
