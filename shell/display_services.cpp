// The display services of shell.h, answered by the display backend in use, and the
// run of the shell that says how the program ends.
#include <cstdio>

#include "shell/display.h"
#include "shell/shell.h"

namespace shell {

namespace {
ShellRun idleRun;  // current outside RunShell and the tests' runs
ShellRun* currentRun = &idleRun;
}  // namespace

ShellRun::ShellRun(bool autoRun) : autoRun_(autoRun), previous_(currentRun) { currentRun = this; }
// Runs nest: each holds a plain pointer to the one before, so they have to end in reverse order of
// creation. The comparison leaves currentRun alone when another run has since taken over, and
// idleRun stands in when there is no previous one.
ShellRun::~ShellRun() {
  if (currentRun == this) currentRun = previous_ ? previous_ : &idleRun;
}
ShellRun& CurrentRun() { return *currentRun; }

PanelHandle CreatePanel(const PanelDefinition& panel) { return CurrentDisplay()->CreatePanel(panel); }
void DestroyPanel(PanelHandle panel) {
  // A null handle returns before the display is looked up, so it needs no installed display.
  if (panel) CurrentDisplay()->DestroyPanel(panel);
}
void SetMainTitle(const char* title) { CurrentDisplay()->SetMainTitle(title); }
void PostCommand(int command) { CurrentDisplay()->PostCommand(command); }
int ShowMessageBox(const char* text, const char* caption, unsigned style) {
  return CurrentDisplay()->ShowMessageBox(text, caption, style);
}
void ShowWarning(const char* text, const char* caption, bool unattended) {
  if (unattended) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
  } else {
    ShowMessageBox(text, caption, kMbIconWarning);
  }
}
void FailProgram(const char* text, const char* caption, bool onStandardError) {
  const bool unattended = CurrentRun().autoRun();
  // The text is skipped only when the run is automatic and standard error already has it, since
  // ShowWarning would print it there again; an attended run still gets the message box.
  if (!(onStandardError && unattended)) ShowWarning(text, caption, unattended);
  EndAfterFailedRun();
}
void EndAfterFailedRun() {
  CurrentRun().SetExitStatus(1);
  CurrentRun().RequestQuit();
}
measure::RunEvents ProgramRunEvents(void (*stepDone)()) {
  measure::RunEvents events;
  events.stepDone = stepDone;
  // FailProgram looks up CurrentRun when called, so a failure counts against the run current then,
  // not the one current when these events were built.
  events.fatalFailure = FailProgram;
  return events;
}
std::string VersionLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}
bool ShowSaveDialog(char* path, size_t size, const char* initialDir) {
  return CurrentDisplay()->ShowSaveDialog(path, size, initialDir);
}
short EscapeKeyState() { return CurrentDisplay()->EscapeKeyState(); }

}  // namespace shell
