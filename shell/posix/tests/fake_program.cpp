// A small windowed program on the Linux display for the plain-mode and terminal tests.
// It has the CPU speed test's resources (menu with Save, "TEST_PANEL" with Re-Run, Save
// and Exit) and a panel of tabbed lines. Everything it receives is appended to
// "tui_fake_events.txt" in the current directory, one line each.
//   Options: R (run once before the loop), S (slow runs: each step waits, reading the
//   Escape key, until the file "tui_fake_release" exists, so that a test acts during a
//   run however slowly the machine runs it), H (the
//   list's first line is a heading that stays in view), M (each step is reported as a
//   measurement, as the real programs report theirs).
// A run has three steps, each rebuilding the panel and polling the Escape key; an
// Escape press or an interrupt cancels the run and ends the program, as the memory
// speed test does.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "measure/progress.h"
#include "platform/interrupt.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

int runs = 0;
int step = 0;
bool slow = false;
bool runAtStart = false;
bool heading = false;
bool measures = false;
shell::PanelHandle panel = nullptr;

void Event(const std::string& text) {
  if (FILE* f = std::fopen("tui_fake_events.txt", "a")) {
    std::fprintf(f, "%s\n", text.c_str());
    std::fclose(f);
  }
}

std::vector<shell::ListBoxContent> Fill() {
  shell::ListBoxContent list;
  list.controlId = 949;
  list.tabStops = {74, 112, 150, 185};
  list.lines = {"  Fake CPU  Model 0", "  Measured 1000 MHz", " ",
                " Register add speed  \t --Pass1--- \t---Pass2--- \t---Pass3--- \t ",
                " 32 bit SSE MFLOPS \t    1000 \t    2000 \t    3000 \tSeparate test"};
  char line[64];
  std::snprintf(line, sizeof line, " Runs %d step %d", runs, step);
  list.lines.push_back(line);
  for (int i = 1; i <= 30; ++i) {
    std::snprintf(line, sizeof line, " Filler line %d", i);
    list.lines.push_back(line);
  }
  list.lines.push_back(" Last line");
  if (heading) list.headingLines = 1;
  return {list};
}

void Rebuild();

void PanelCommand(int control, int code) {
  Event("panel " + std::to_string(control) + " " + std::to_string(code));
  if (code == shell::kNotifyClicked) {
    if (control == shell::kButtonRun) shell::PostCommand(shell::kCommandRun);
    if (control == shell::kButtonSave) shell::PostCommand(shell::kCommandSave);
    if (control == shell::kButtonExit) shell::PostCommand(shell::kCommandExit);
    Rebuild();
  } else if (code == shell::kNotifySelectionChange) {
    Rebuild();
  }
}

const shell::PanelDefinition kPanel = {"TEST_PANEL", Fill, PanelCommand};

void Rebuild() {
  shell::DestroyPanel(panel);
  shell::SetMainTitle(" Fake Multi-Thread Display Test");
  panel = shell::CreatePanel(kPanel);
}

void Option(const std::vector<std::string>& tokens, size_t index) {
  if (tokens[index][0] == 'R') runAtStart = true;
  if (tokens[index][0] == 'S') slow = true;
  if (tokens[index][0] == 'H') heading = true;
  if (tokens[index][0] == 'M') measures = true;
}

void AfterOptions() { shell::EscapeKeyState(); }  // forget presses before the start

bool Released() {
  FILE* f = std::fopen("tui_fake_release", "r");
  if (f) std::fclose(f);
  return f != nullptr;
}

shell::Next Run() {
  ++runs;
  for (step = 1; step <= 3; ++step) {
    Rebuild();
    if (measures) measure::ReportMeasured({"Fake", "", 1, 1000.0 * step, "MFLOPS", step, 3});
    bool cancelled = false;
    while (slow && !cancelled && !Released()) {
      cancelled = (shell::EscapeKeyState() & 1) || plat::InterruptRequested();
      if (!cancelled) plat::SleepMilliseconds(20);
    }
    if (cancelled || (shell::EscapeKeyState() & 1) || plat::InterruptRequested()) {
      Event("run cancelled");
      shell::ShowMessageBox("Run cancelled", "CANCELLED", shell::kMbOk | shell::kMbIconWarning);
      return shell::Next::Quit;
    }
  }
  step = 0;
  Event("run " + std::to_string(runs));
  Rebuild();
  return shell::Next::Stay;
}

shell::Next BeforeLoop() {
  Event("start");
  return runAtStart ? Run() : shell::Next::Stay;
}

shell::Next Command(int command) {
  Event("command " + std::to_string(command));
  if (command == shell::kCommandRun) {
    return Run();
  } else if (command == shell::kCommandSave) {
    char path[260] = "FAKE.TXT";
    char dir[260];
    if (!plat::GetCurrentDir(dir, sizeof dir)) dir[0] = 0;
    if (shell::ShowSaveDialog(path, sizeof path, dir))
      Event(std::string("saved ") + path);
    else
      Event("save cancelled");
  } else if (command == shell::kCommandExit) {
    int answer = shell::ShowMessageBox("Save last results ?", "Last Results Not Saved",
                                       shell::kMbYesNo | shell::kMbIconQuestion);
    Event("answer " + std::to_string(answer));
    return shell::Next::Quit;
  }
  return shell::Next::Stay;
}

const shell::ProgramDefinition kFake = {
    shell::ProgramKind::Cpu, " Fake Display Test", 9, Option, AfterOptions, Rebuild, BeforeLoop, Command};

}  // namespace

const shell::ProgramDefinition& shell::ProgramToRun() { return kFake; }
