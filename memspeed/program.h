// The memory speed test as a program on the window shell: its options, start-up steps,
// auto-run flow and main-window commands.
#pragma once

#include <string>
#include <vector>

#include "memspeed/driver.h"
#include "shell/shell.h"

namespace memspeed {

void MemoryOption(const std::vector<std::string>& tokens, size_t index);
void MemoryAfterOptions();
void MemoryFirstPanel();
shell::Next MemoryBeforeLoop();
shell::Next MemoryCommand(int command);
// The same two with the run made as plan says (MemoryBeforeLoop and MemoryCommand run
// the program's own plan).
shell::Next AutoRunBeforeLoop(const RunPlan& plan);
shell::Next RunCommand(int command, const RunPlan& plan);

const shell::ProgramDefinition& MemoryProgram();

// The Escape key state read at start-up. A run reads the state again as it starts and
// cancels on a press made after that.
extern short EscapeStateAtStart;

// Connects the driver's events to the running log, the Escape key and the shell.
void ConnectRunEvents();
// One run of the tests with its events connected: 1 when it ended normally, 0 when it
// could not start, stopped short or was cancelled (the program then ends with exit
// status 1). After a normal run the test panel shows the results, or under auto-run
// the running log is closed.
int RunMemoryTests(const RunPlan& plan = RunPlan());

}  // namespace memspeed
