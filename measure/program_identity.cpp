/*
 * Builds the version and usage lines from two strings that the build must define; compilation
 * stops if either is absent.
 */
#include "measure/program_identity.h"

namespace measure {

// Set for each program by suite_program_identity() in measure/CMakeLists.txt.
#ifndef SUITE_PROGRAM_FILE
#error "SUITE_PROGRAM_FILE names the program: add it with suite_program_identity()"
#endif
#ifndef SUITE_RELEASE_VERSION
#error "SUITE_RELEASE_VERSION is the suite's version: add it with suite_program_identity()"
#endif

const char* ProgramFileName() { return SUITE_PROGRAM_FILE; }

const char* SuiteVersion() { return SUITE_RELEASE_VERSION; }

std::string VersionLine(const std::string& ownVersionText) {
  std::string line = ProgramFileName();
  // The separating blank is added along with the text, so an empty text leaves no double blank
  // before the suite version.
  if (!ownVersionText.empty()) line += " " + ownVersionText;
  return line + " (suite " + SuiteVersion() + ")";
}

std::string UsageLine(const std::string& arguments) {
  std::string line = std::string("Usage: ") + ProgramFileName();
  if (!arguments.empty()) line += " " + arguments;
  return line + "\n";
}

}  // namespace measure
