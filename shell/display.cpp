/*
 * Forwards the shell's display calls to the one backend held in current, and keeps the flags that
 * decide when and how a program ends. UseDisplay must install a backend before a forwarding call,
 * because current is used unchecked; it is not owned here.
 */
#include "shell/display.h"

#include <cstdio>

namespace shell {

void Display::ShowNotice(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

int QuitFlag = 0;
int AutoRunOption = 0;
int ExitStatus = 0;

namespace {
Display* current = nullptr;
}

void UseDisplay(Display* display) { current = display; }
Display* CurrentDisplay() { return current; }

PanelHandle CreatePanel(const PanelDefinition& panel) { return current->CreatePanel(panel); }
void DestroyPanel(PanelHandle panel) {
  if (panel) current->DestroyPanel(panel);
}
void SetMainTitle(const char* title) { current->SetMainTitle(title); }
void PostCommand(int command) { current->PostCommand(command); }
int ShowMessageBox(const char* text, const char* caption, unsigned style) {
  return current->ShowMessageBox(text, caption, style);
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
  // With onStandardError set in an automatic run nothing is written here; otherwise ShowWarning
  // picks standard error for an automatic run and a message box for an attended one.
  if (!(onStandardError && AutoRunOption)) ShowWarning(text, caption, AutoRunOption != 0);
  EndAfterFailedRun();
}
// Only sets flags and returns, so callers must still unwind; the message loop stops once it sees
// QuitFlag.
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
  // Every line gets its own end, the last included: {"a", "b"} gives "a\nb\n".
  for (const std::string& line : lines) text += line + "\n";
  return text;
}
bool ShowSaveDialog(char* path, size_t size, const char* initialDir) {
  return current->ShowSaveDialog(path, size, initialDir);
}
short EscapeKeyState() { return current->EscapeKeyState(); }

}  // namespace shell
