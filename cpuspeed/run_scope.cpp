#include "cpuspeed/run_scope.h"

#include <cstddef>

#include "cpuspeed/kernels.h"
#include "cpuspeed/workers.h"
#include "measure/run_services.h"

namespace cpuspeed {

namespace {

const size_t kBlockBytes = 64;
const size_t kBlockAlignment = 16;

// The kernel pointers the run fills, in the order obtained (and given back in reverse).
#if defined(__x86_64__)
float** const kBlocks[] = {&SseBlockA, &SseBlockB, &SseSaveBlockA, &SseSaveBlockB};
#else
float** const kBlocks[] = {&SseBlockA, &SseBlockB};
#endif
const int kBlockCount = static_cast<int>(sizeof(kBlocks) / sizeof(kBlocks[0]));

}  // namespace

bool CpuRunScope::ObtainBlocks() {
  for (; blocksHeld_ < kBlockCount; ++blocksHeld_) {
    *kBlocks[blocksHeld_] = static_cast<float*>(measure::Services().allocate(kBlockBytes, kBlockAlignment));
    if (!*kBlocks[blocksHeld_]) return false;
  }
  return true;
}

bool CpuRunScope::StartWorkers() {
  workersStarted_ = true;  // a failed start can leave earlier workers running
  return cpuspeed::StartWorkers();
}

CpuRunScope::~CpuRunScope() {
  if (workersStarted_) EndWorkers();
  for (int i = blocksHeld_ - 1; i >= 0; --i) {
    measure::Services().release(*kBlocks[i]);
    *kBlocks[i] = nullptr;
  }
}

}  // namespace cpuspeed
