// The float kernel the program uses: SSE where the processor has it (always in the
// 64-bit build, as every x86-64 processor does), x87 otherwise.
#pragma once

namespace cpuspeed {

bool SseKernelInUse();
double FloatOperationsPerCall();

}  // namespace cpuspeed
