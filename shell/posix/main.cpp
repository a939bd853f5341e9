// The Linux entry point of the windowed programs: the arguments joined with blanks are
// the command line; the terminal UI is used when standard input and standard output
// are both terminals that curses can drive, plain mode otherwise (scripts, CI).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "measure/program_identity.h"
#include "measure/run_log.h"
#include "measure/standard_output.h"
#include "shell/display.h"
#include "shell/posix/plain_display.h"
#include "shell/posix/terminal/terminal_display.h"
#include "shell/program_help.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine.push_back(' ');
    commandLine += argv[i];
  }
  measure::SetRunLogIdentity(measure::ProgramFileName(), measure::SuiteVersion());
  measure::OpenStandardStreams();
  int status = 0;
  if (shell::AnswerInformationRequest(shell::ProgramToRun(), commandLine.c_str(), &status))
    return measure::FinishStandardOutput(status);
  shell::terminal::TerminalDisplay terminal;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && terminal.Open()) {
    shell::UseDisplay(&terminal);
    status = shell::RunShell(shell::ProgramToRun(), commandLine.c_str());
    terminal.Finish();  // idempotent: restores the terminal whatever happened
    shell::UseDisplay(nullptr);
    return measure::FinishStandardOutput(status);
  }
  if (isatty(STDIN_FILENO)) {
    // Someone may be typing: say what plain mode expects.
    const char* term = std::getenv("TERM");
    if (isatty(STDOUT_FILENO))
      std::fprintf(stderr, "Cannot draw on this terminal (TERM=%s): plain mode.\n", term ? term : "");
    std::fprintf(stderr,
                 "Type a command number and Enter (11 runs the tests, 1 About, 9 exits); "
                 "end of input exits.\n");
  }
  shell::posix::PlainDisplay plain(STDIN_FILENO, stdout, stderr);
  shell::UseDisplay(&plain);
  status = shell::RunShell(shell::ProgramToRun(), commandLine.c_str());
  shell::UseDisplay(nullptr);
  return measure::FinishStandardOutput(status);
}
