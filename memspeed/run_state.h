// What runs of the memory speed test leave for the panels: the rows of figures, the
// runtime-table labels and the flags the panels and the program look at.
#pragma once

namespace memspeed {

const int kRowTextSize = 256;
const int kTestLabelSize = 20;

struct MemRunState {
  int testNumber = 0;                        // result column being filled, 1 to 12
  int rowNumber = 0;                         // panel row being filled, 1 to 8
  char rowTexts[9][kRowTextSize] = {};       // rows 1 to 8
  char testLabels[13][kTestLabelSize] = {};  // columns 1 to 12, runtime-table labels
  int resultsAvailable = 0;                  // set once a run has its array; never cleared
  int testsRunning = 0;                      // set by the run command, cleared when a run ends
  // Set for a run nobody watches (option A): a cancelled run says so on standard error.
  int unattendedRun = 0;
};

// The program's run state: each run fills it, and the panels' fill procedures (which
// the display calls without arguments) read it. A fresh value is the program-start state.
extern MemRunState MemRun;

}  // namespace memspeed
