/*
 * Picks the SSE or x87 kernel at run time where both are built, and matches the operation count to
 * it.
 */
#include "cpuspeed/float_kernel.h"

#include "cpuspeed/kernels.h"
#include "measure/processor.h"

namespace cpuspeed {

bool SseKernelInUse() {
#if defined(CPUSPEED_HAS_X87_KERNELS)
  return measure::ProcessorInfo.HasSSE != 0;
#else
  return true;
#endif
}

double FloatOperationsPerCall() { return SseKernelInUse() ? kSseOperationsPerCall : kX87OperationsPerCall; }

}  // namespace cpuspeed
