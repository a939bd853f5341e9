// The state of one benchmark run, owned by the run and handed to its steps; shared by
// the main thread and thread 2 without locks: every shared word is written by one thread only, and is a relaxed
// atomic so that the other thread's reads are well defined.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/relaxed_atomic.h"
#include "whetstone/kernels.h"

namespace whetstone {

struct RunState {
  // Written by the main thread, read by thread 2.
  RelaxedAtomic<int32_t> CalibrationCount{1};  // calibration run in progress; 0 in the measured run
  RelaxedAtomic<int32_t> TargetPasses{1};      // passes of each loop, both threads together (x 100)
  RelaxedAtomic<int32_t> CurrentLoop;          // loop thread 2 works on; 0 before the first
  RelaxedAtomic<int32_t> MainPasses;           // passes the main thread has begun in this loop
  RelaxedAtomic<int32_t> RunFlag;              // thread 2 loops while non-zero
  // Thread 2 counts every step it begins in Thread2Count (written by thread 2 only);
  // the main thread notes the count at the start of each loop in Thread2Base while
  // thread 2 is suspended, so Thread2Passes() is thread 2's passes in this loop.
  RelaxedAtomic<int32_t> Thread2Count;
  RelaxedAtomic<int32_t> Thread2Base;
  int32_t Thread2Passes() const { return Thread2Count - Thread2Base; }
  // Written by thread 2, read by the main thread: set when the system refused thread
  // 2's drop to idle (an ordinary user on Linux, who could not raise it again).
  RelaxedAtomic<int32_t> IdleRefused;

  plat::Thread Thread2Handle{};
  float TotalSeconds{};  // sum of the eight loop times of the current run
  float CheckSum{};      // result values of both threads over the current run
  float Mwips{};
  // Per loop, index loop - 1.
  float LoopResults[kLoops]{};  // from the first calibration run
  float LoopSeconds[kLoops]{};  // the measured run
  float MainRate[kLoops]{};
  float Thread2Rate[kLoops]{};
  float TotalRate[kLoops]{};
  char StartText[64]{};  // ctime text of the start, newline included
};

}  // namespace whetstone
