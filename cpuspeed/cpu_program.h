// The CPU speed test as the window shell runs it: its options, start-up steps, the
// run at start-up (and the auto-run flow) and the main window's commands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/shell.h"

const shell::ProgramDefinition& CpuProgram();

// The pieces of CpuProgram(), for tests.
void CpuOption(const std::vector<std::string>& tokens, size_t index);
void CpuAfterOptions();
void CpuFirstPanel();
void CpuBeforeLoop();
void CpuCommand(int command);
// Puts the program's option state back to its start-up values (for tests).
void ResetCpuOptions();
