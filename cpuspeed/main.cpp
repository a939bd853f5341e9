// The CPU speed test's entry into the window shell.
#include "cpuspeed/program.h"

const shell::ProgramDefinition& shell::ProgramToRun() { return cpuspeed::CpuProgram(); }
