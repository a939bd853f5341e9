// The screen and the windows' state are shared by the main thread and the run watcher
// (run_watch.h): whoever draws, reads keys or changes a panel holds the screen lock.
// The main thread lets go of it while the program runs (a test run can keep it busy
// for minutes), which is when the watcher may answer the terminal.
#pragma once

namespace shell {
namespace terminal {

// Holds the screen lock for its lifetime; may nest on one thread.
class ScreenUse {
 public:
  ScreenUse();
  ~ScreenUse();
  ScreenUse(const ScreenUse&) = delete;
  ScreenUse& operator=(const ScreenUse&) = delete;
};

// Around a call from the terminal UI into the program (a command, a panel's button):
// the calling thread lets go of every hold it has on the screen lock and takes them
// back afterwards.
class ProgramCall {
 public:
  ProgramCall();
  ~ProgramCall();
  ProgramCall(const ProgramCall&) = delete;
  ProgramCall& operator=(const ProgramCall&) = delete;

 private:
  int held_;
};

}  // namespace terminal
}  // namespace shell
