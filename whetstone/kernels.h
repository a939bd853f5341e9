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

// Every pass, as the kernel-code check holds the built code to it:
// X(function, label, shape, count, bytes, step). count is the loop's operations per
// iteration as the rates count them; the shape (scripts/kernel_code/whetstone.py) gives
// the instructions that carry them, counted exactly in the innermost loops, and the
// operations the compiler may merge (N3's three tests become one, N4's K = J x K).
// N5 and N8 differ by build: x87 instructions of our own in 32-bit builds, the
// single-precision library functions in 64-bit builds. bytes: 4 (single precision or
// 32-bit integers); step: one iteration.
#if defined(__i386__)
#define WHETSTONE_BUILD_PASSES(X)  \
  X(PassN5, "N5", X87N5, 26, 4, 1) \
  X(PassN8, "N8", X87N8, 4, 4, 1)
#else
#define WHETSTONE_BUILD_PASSES(X)      \
  X(PassN5, "N5", LibraryN5, 26, 4, 1) \
  X(PassN8, "N8", LibraryN8, 4, 4, 1)
#endif
#define WHETSTONE_KERNELS(X)           \
  X(PassN1, "N1", SseN1, 16, 4, 1)     \
  X(PassN2, "N2", SseN2, 16, 4, 1)     \
  X(PassN3, "N3", BranchN3, 3, 4, 1)   \
  X(PassN4, "N4", IntegerN4, 15, 4, 1) \
  X(PassN6, "N6", SseN6, 6, 4, 1)      \
  X(PassN7, "N7", AssignN7, 3, 4, 1)   \
  WHETSTONE_BUILD_PASSES(X)

// Per-build passes of the loops whose arithmetic differs between builds
// (kernels_arith32.cpp / kernels_arith64.cpp). `mul` is the multiplier of N6.
void PassN1(WhetstoneState* s);
void PassN2(WhetstoneState* s);
void PassN5(WhetstoneState* s);
void PassN6(WhetstoneState* s, float mul);
// The loops the same in both builds (kernels.cpp), kept out of line so that the
// kernel-code check reads the very code that runs.
__attribute__((noinline)) void PassN3(WhetstoneState* s);
__attribute__((noinline)) void PassN4(WhetstoneState* s);
__attribute__((noinline)) void PassN7(WhetstoneState* s);
void PassN8(WhetstoneState* s);
double BuildExpectedResult(int loop);

}  // namespace whetstone
