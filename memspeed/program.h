// The memory speed test as a program on the window shell: its options, start-up steps,
// auto-run flow and main-window commands.
#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

void MemoryOption(const std::vector<std::string>& tokens, size_t index);
void MemoryAfterOptions();
void MemoryFirstPanel();
void MemoryBeforeLoop();
void MemoryCommand(int command);

const shell::ProgramDefinition& MemoryProgram();
