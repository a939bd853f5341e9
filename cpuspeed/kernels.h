// The register-add kernels and their fixed storage. Each kernel exists in two copies,
// A and B, bound to their own variables, so that two threads running the same kind of
// kernel never share data. A call takes no arguments and runs the loop 100,000 times.
#pragma once

#include <cstdint>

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

// What one call counts as.
const double kIntegerOperationsPerCall = 2200000.0;  // 22 instructions x 100,000
const double kX87OperationsPerCall = 2000000.0;      // 20 additions x 100,000
const double kSseOperationsPerCall = 8000000.0;      // 20 ADDPS x 4 lanes x 100,000
