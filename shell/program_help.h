// What the windowed programs answer before they open a window: --help and --version,
// and a warning for each switch-like word that they ignore.
#pragma once

#include <string>

#include "shell/shell.h"

namespace shell {

// The usage text of a program (ends with a newline).
std::string HelpText(ProgramKind kind);

// Looks at the command line as typed: a help or version request is answered (on
// standard output where there is one, otherwise in a message box) and the function
// returns true with the exit status in *status; otherwise every token that begins with
// '-' or '/' and is no option's value gets a warning on standard error, and it returns
// false so that the program starts as usual.
bool AnswerInformationRequest(const ProgramDefinition& program, const char* commandLine, int* status);

}  // namespace shell
