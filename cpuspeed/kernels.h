// The register-add kernels and their fixed storage. Each kernel exists in two copies,
// A and B, bound to their own variables, so that two threads running the same kind of
// kernel never share data. A call takes no arguments and runs the loop 100,000 times.
#pragma once

#include <cstdint>

namespace cpuspeed {

extern "C" {

// Integer kernel: 20 add-immediates to EAX, EBX, ECX, EDX per iteration; writes the
// sum of the four registers (2,200,004 from a start value of 1) into the result.
void IntegerAddKernelA();
void IntegerAddKernelB();
extern int32_t IntegerStartA, IntegerResultA;
extern int32_t IntegerStartB, IntegerResultB;

#if defined(__i386__)
// x87 kernel (32-bit build only): adds 1.0 twenty times per iteration into four stack
// registers loaded from the accumulators and stores the sums back (500,001 from 1.0).
void X87AddKernelA();
void X87AddKernelB();
extern float X87AccumulatorsA[4];
extern float X87AccumulatorsB[4];
#define CPUSPEED_HAS_X87_KERNELS 1
#endif

// SSE kernel: 20 ADDPS per iteration on the copy's SseBlock (64 bytes, 16-byte aligned:
// accumulator vector at offset 0, addend vector at offset 16). With addend 1.0 and
// accumulator 0.0 every lane of the accumulator ends at 2,000,000.
void SseAddKernelA();
void SseAddKernelB();
extern float* SseBlockA;
extern float* SseBlockB;
#if defined(__x86_64__)
// 64-bit build: XMM6 and XMM7 are kept here (64 bytes, 16-byte aligned) during a call.
extern float* SseSaveBlockA;
extern float* SseSaveBlockB;
#endif

}  // extern "C"

// The kernel table: X(function, label, shape, count, bytes, step) with count the
// instructions of one iteration that count as operations (the integer kernel counts its
// DEC and JNE too), bytes the width of a register added to (a 16-byte SSE register holds
// four single-precision lanes) and step the iterations of one call. The kernel-code
// check holds the assembled loops to it; the operations per call below are made from it.
#define CPU_COMMON_KERNELS(X)                                \
  X(IntegerAddKernelA, "Integer", IntegerAdd, 22, 4, 100000) \
  X(IntegerAddKernelB, "Integer", IntegerAdd, 22, 4, 100000) \
  X(SseAddKernelA, "SSE", SseAdd, 20, 16, 100000)            \
  X(SseAddKernelB, "SSE", SseAdd, 20, 16, 100000)
#if defined(CPUSPEED_HAS_X87_KERNELS)
#define CPU_KERNELS(X)                           \
  CPU_COMMON_KERNELS(X)                          \
  X(X87AddKernelA, "x87", X87Add, 20, 4, 100000) \
  X(X87AddKernelB, "x87", X87Add, 20, 4, 100000)
#else
#define CPU_KERNELS(X) CPU_COMMON_KERNELS(X)
#endif

enum class KernelShape { IntegerAdd, X87Add, SseAdd };

// One kernel as the driver, the tests and the benchmark see it.
struct KernelEntry {
  const char* label;
  void (*function)();
  KernelShape shape;
  int operationsPerIteration;
  int registerBytes;
  int iterations;
  // Each operation of a 16-byte register counts once per 4-byte lane.
  constexpr double OperationsPerCall() const {
    const int lanes = registerBytes / 4;
    return static_cast<double>(operationsPerIteration) * lanes * iterations;
  }
};

#define CPU_KERNEL_ENTRY(function, label, shape, count, bytes, step) \
  {label, function, KernelShape::shape, count, bytes, step},
inline constexpr KernelEntry CpuKernels[] = {CPU_KERNELS(CPU_KERNEL_ENTRY)};
#undef CPU_KERNEL_ENTRY

// What one call of a kernel of the shape counts as (0 when the build has none).
constexpr double OperationsPerCall(KernelShape shape) {
  for (const KernelEntry& k : CpuKernels)
    if (k.shape == shape) return k.OperationsPerCall();
  return 0;
}
const double kIntegerOperationsPerCall = OperationsPerCall(KernelShape::IntegerAdd);  // 2,200,000
const double kX87OperationsPerCall = OperationsPerCall(KernelShape::X87Add);          // 2,000,000
const double kSseOperationsPerCall = OperationsPerCall(KernelShape::SseAdd);          // 8,000,000
static_assert(OperationsPerCall(KernelShape::IntegerAdd) == 2200000.0, "22 instructions x 100,000");
static_assert(OperationsPerCall(KernelShape::SseAdd) == 8000000.0, "20 ADDPS x 4 lanes x 100,000");
#if defined(CPUSPEED_HAS_X87_KERNELS)
static_assert(OperationsPerCall(KernelShape::X87Add) == 2000000.0, "20 FADDs x 100,000");
#endif

// A kernel's starting values: every lane of an SSE vector, or the four x87 accumulators.
inline void SetLanes(float* vector, float value) {
  for (int i = 0; i < 4; ++i) vector[i] = value;
}

}  // namespace cpuspeed
