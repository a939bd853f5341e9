// The bus speed test on the window shell.
#include "busspeed/program.h"

const shell::ProgramDefinition& shell::ProgramToRun() { return busspeed::BusProgram(); }
