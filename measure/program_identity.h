// Which deliverable this is and which release of the suite it belongs to, fixed at
// build time. program_identity.cpp is compiled into each program on its own (with that
// program's name), so a program that links the shared libraries still names itself.
#pragma once

#include <string>

namespace measure {

// The program's file name as built: "quindle64i" on Linux, "quindle64i.exe" on Windows.
const char* ProgramFileName();

// The suite's release version, the project version of the build: "1.0.0".
const char* SuiteVersion();

// The first line of a --version answer: "<file name> <own version text> (suite <version>)",
// or "<file name> (suite <version>)" for a program without a version text of its own.
std::string VersionLine(const std::string& ownVersionText);

// "Usage: <file name> <arguments>" and a newline: the first line of the program's help.
std::string UsageLine(const std::string& arguments);

}  // namespace measure
