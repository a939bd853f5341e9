// What one run holds while it measures: the kernels' aligned blocks and the worker
// threads. The scope gives back whatever it obtained when it ends, however the run
// ends (completed, interrupted or failed): the workers first, then the blocks.
#pragma once

namespace cpuspeed {

class CpuRunScope {
 public:
  CpuRunScope() = default;
  ~CpuRunScope();
  CpuRunScope(const CpuRunScope&) = delete;
  CpuRunScope& operator=(const CpuRunScope&) = delete;

  // SseBlock A and B (and in the 64-bit build SseSaveBlock A and B) from
  // Services().allocate. False when one is refused.
  bool ObtainBlocks();
  // The three workers, started and suspended. False when one cannot be started.
  bool StartWorkers();

 private:
  int blocksHeld_ = 0;
  bool workersStarted_ = false;
};

}  // namespace cpuspeed
