// The eight loops of the single-precision Whetstone benchmark: constants, loop counts,
// the variables of each thread, the set-up before each loop and one pass of each loop.
// The arithmetic that differs between the 32-bit and the 64-bit build lives in
// kernels_arith32.cpp and kernels_arith64.cpp; everything else is shared.
#pragma once

#include <cstdint>

namespace whetstone {

// Multipliers and divisors of the loops, defined in constants.cpp so that no pass is
// compiled with their values in sight (a divide by a known 2.0 becomes a multiply).
extern const float t;   // 0.49999976 (0x3EFFFFF8)
extern const float t2;  // 2.0
extern float t1;        // 0.50000024 (0x3F000004), set again before every N8

const int32_t X100 = 100;         // scale of all loop counts: passes are "passes (x 100)"
const int32_t N1Multiplier = 10;  // N1 runs ten times its nominal count

const int kLoops = 8;

// Iterations of one pass, fixed multiples of X100 (set by InitLoopCounts).
extern int32_t Count1, Count2, Count3, Count4, Count5, Count6, Count7, Count8;
void InitLoopCounts();

// The variables one thread works on.
struct WhetstoneState {
  float E[4];
  int32_t J, K, L;
  float X, Y, Z;
  float T;  // the thread's working copy of t
};

// The two instances: the main thread's and thread 2's.
extern WhetstoneState MainState;
extern WhetstoneState Thread2State;

// Puts both instances into the starting state of loop 1..8.
void SetUpLoop(int loop);
// One pass of loop 1..8 on one instance; no timing, no counting, no output.
void WhetstonePass(int loop, WhetstoneState* s);

// Columns of the loop table (loop 1..8).
const char* LoopLabel(int loop);  // 17 characters
float OpsPerPass(int loop);
bool IsMflopsLoop(int loop);
float ResultValue(int loop, const WhetstoneState& s);
// The build's expected result of each loop after one pass from the set-up state.
double ExpectedResults(int loop);

// The passes whose arithmetic each build fixes, as the kernel-code check holds the
// built code to them: X(function, label, shape, count, bytes, step). The check counts
// the operations of the innermost loops, so a divide folded into a multiply fails.
// SseArith: scalar SSE single precision, `count` multiplications and additions an
// iteration, no division; SseArithDivide: the same with one division (by t2) in each.
// X87Trig, X87ExpLog (32-bit builds): count the x87 sine, cosine and arctangent, or
// logarithm, exponential and square-root instructions at least; N8 multiplies by the
// reciprocal of t1 on the x87 unit. LibraryTrig, LibraryExpLog (64-bit builds): count
// the library functions called; N8 divides by t1 (divss). bytes: single precision;
// step: one iteration.
#if defined(__i386__)
#define WHETSTONE_BUILD_PASSES(X)    \
  X(PassN5, "N5", X87Trig, 10, 4, 1) \
  X(PassN8, "N8", X87ExpLog, 4, 4, 1)
#else
#define WHETSTONE_BUILD_PASSES(X)       \
  X(PassN5, "N5", LibraryTrig, 3, 4, 1) \
  X(PassN8, "N8", LibraryExpLog, 2, 4, 1)
#endif
#define WHETSTONE_KERNELS(X)                \
  X(PassN1, "N1", SseArith, 16, 4, 1)       \
  X(PassN2, "N2", SseArithDivide, 16, 4, 1) \
  X(PassN6, "N6", SseArithDivide, 6, 4, 1)  \
  WHETSTONE_BUILD_PASSES(X)

// Per-build passes of the loops whose arithmetic differs between builds
// (kernels_arith32.cpp / kernels_arith64.cpp). `mul` is the multiplier of N6.
void PassN1(WhetstoneState* s);
void PassN2(WhetstoneState* s);
void PassN5(WhetstoneState* s);
void PassN6(WhetstoneState* s, float mul);
void PassN8(WhetstoneState* s);
double BuildExpectedResult(int loop);

}  // namespace whetstone
