// Start-up, command flow and end of the windowed programs, on whichever display
// backend is installed.
#include <cstdio>
#include <string>
#include <vector>

#include "measure/quiet_check.h"
#include "measure/system_description.h"
#include "platform/interrupt.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/display.h"
#include "shell/shell.h"

namespace shell {

namespace {
const ProgramDefinition* running = nullptr;  // the program RunShell is running
}

void DispatchCommand(int command) {
  if (command == kCommandAbout) {
    if (Display* display = CurrentDisplay()) display->ShowAboutBox();
    return;
  }
  if (running && running->command && running->command(command) == Next::Quit) CurrentRun().RequestQuit();
}

// Closing the main window ends the program at once; nothing is asked or saved.
void MainWindowDestroyed() { CurrentRun().RequestQuit(); }

int RunShell(const ProgramDefinition& program, const char* commandLine) {
  // Before anything is opened: a results file must never become standard output.
  plat::OpenStandardDescriptors();
  ShellRun run;  // option A, the end of the loop and the exit status of this run
  Display* display = CurrentDisplay();
  if (!display) {
    std::fprintf(stderr, "%s: no display to show the program in\n", program.creationTitle);
    return 2;
  }
  // Without a window there is no one to tell in a message box, and a message loop
  // would wait forever: say why on standard error and end with a failure status.
  if (!display->CreateMainWindow(program.kind, program.creationTitle)) {
    std::fprintf(stderr, "%s: cannot create the main window (is a display available?)\n", program.creationTitle);
    return 2;
  }
  running = &program;
  // Before anything is timed (the clock measurement of the description included).
  std::string notice = measure::CheckMachineQuiet();
  if (!notice.empty()) display->ShowNotice(notice);

  std::string line = PrepareCommandLine(commandLine);
  measure::DescribeSystem();
  std::vector<std::string> tokens = SplitCommandLine(line, program.maxTokens);
  KeepTypedTokens(SplitCommandLine(CutCommandLine(commandLine), program.maxTokens));
  int autoRun = 0;
  ApplyOptions(tokens, program.option, &autoRun);
  run.setAutoRun(autoRun != 0);
  if (program.afterOptions) program.afterOptions();
  display->ShowMainWindow();
  if (program.firstPanel) program.firstPanel();

  display->DiscardFirstMessage();
  if (program.beforeLoop && program.beforeLoop() == Next::Quit) run.RequestQuit();
  display->RunMessageLoop();
  display->Finish();
  running = nullptr;
  // An interrupt ended the run or the loop: say so in the status, as shells expect.
  if (plat::InterruptRequested()) return plat::kInterruptedStatus;
  // The last message's wParam is whatever that message carried (often the Exit
  // command's number), so it is no exit status: report only the program's own.
  return run.exitStatus();
}

}  // namespace shell
