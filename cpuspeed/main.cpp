// The CPU speed test's entry into the window shell.
#include "cpuspeed/cpu_program.h"

const shell::ProgramDefinition& shell::ProgramToRun() { return CpuProgram(); }
