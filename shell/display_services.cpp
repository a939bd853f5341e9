// The display services of shell.h, answered by the display backend in use, and the
// flags that say how the program ends.
#include <cstdio>

#include "shell/display.h"
#include "shell/shell.h"

namespace shell {

int QuitFlag = 0;
int AutoRunOption = 0;
int ExitStatus = 0;

PanelHandle CreatePanel(const PanelDefinition& panel) { return CurrentDisplay()->CreatePanel(panel); }
void DestroyPanel(PanelHandle panel) {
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
  if (!(onStandardError && AutoRunOption)) ShowWarning(text, caption, AutoRunOption != 0);
  EndAfterFailedRun();
}
void EndAfterFailedRun() {
  ExitStatus = 1;
  QuitFlag = 1;
}
RunEvents ProgramRunEvents(void (*stepDone)()) {
  RunEvents events;
  events.stepDone = stepDone;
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
