// The CPU speed test as the window shell runs it: its options, start-up steps, the
// run at start-up (and the auto-run flow) and the main window's commands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cpuspeed/results_file.h"
#include "shell/shell.h"

namespace cpuspeed {

const shell::ProgramDefinition& CpuProgram();

// The current directory at start-up: the Save dialog's first directory, restored after
// every save from the dialog. Empty when it could not be read.
extern char StartupDirectory[kPathSize];

// Connects the driver's events to the panel and the shell (done at start-up).
void ConnectRunEvents();
// Appends the last run's report to the log (AppendCpuLog) and marks the results saved:
// 1 on success, 0 when the file cannot be opened or written (said in a message box, or
// on standard error under auto-run, where nobody could close one; the exit status is
// then 1).
int WriteCpuLog();
// The Save dialog on LogFileName, starting in StartupDirectory: nonzero when a file
// was chosen (LogFileName then holds its path), 0 when cancelled.
int ChooseLogFile();

// The pieces of CpuProgram(), for tests.
void CpuOption(const std::vector<std::string>& tokens, size_t index);
void CpuAfterOptions();
void CpuFirstPanel();
shell::Next CpuBeforeLoop();
shell::Next CpuCommand(int command);
// Puts the program's option state back to its start-up values (for tests).
void ResetCpuOptions();

}  // namespace cpuspeed
