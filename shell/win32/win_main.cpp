// The entry point of the windowed programs on Windows.
#include <windows.h>

#include "measure/program_identity.h"
#include "measure/run_log.h"
#include "platform/interrupt.h"
#include "shell/program_help.h"
#include "shell/shell.h"
#include "shell/win32/win32_display.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  static shell::Win32Display display(instance, showCommand);
  shell::UseDisplay(&display);
  measure::SetRunLogIdentity(measure::ProgramFileName(), measure::SuiteVersion());
  int status = 0;
  if (shell::AnswerInformationRequest(shell::ProgramToRun(), commandLine, &status)) return status;
  plat::InstallInterruptHandler();  // Ctrl-C in the console a program was started from
  return shell::RunShell(shell::ProgramToRun(), commandLine);
}
