// The shape of a run's figures, shared by the run that measures them and the log that
// receives them: eight rows of three passes, in the order measured and shown.
#pragma once

namespace cpuspeed {

// Separate float and integer; two threads (main float, worker 1 integer); four threads
// (main float, worker 1 integer, worker 2 float, worker 3 integer). Float and integer
// rows alternate, float first.
const int kCpuRows = 8;
const int kCpuPasses = 3;

}  // namespace cpuspeed
