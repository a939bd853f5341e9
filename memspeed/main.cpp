// The memory speed test's entry: the shell runs the program defined in program.cpp.
#include "memspeed/program.h"

const shell::ProgramDefinition& shell::ProgramToRun() { return memspeed::MemoryProgram(); }
