// How the bus speed test plugs into the window shell: its options, its start-up panel,
// the automatic run and the commands of its main window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace busspeed {

// Acts on tokens[index] by its first letter: D debug tables, L results file name,
// M calibration milliseconds, P repeat count (values from the next token).
void BusOption(const std::vector<std::string>& tokens, size_t index);
// Connects the driver's events to the panel and the shell (done after the options).
void ConnectRunEvents();
void BusAfterOptions();
void BusFirstPanel();
// With auto-run: one run, then the program ends (exit status 1 when the run failed).
shell::Next BusBeforeLoop();
// Command 9 ends the program; command 11 runs the test and rebuilds the panel.
shell::Next BusCommand(int command);

const shell::ProgramDefinition& BusProgram();

}  // namespace busspeed
