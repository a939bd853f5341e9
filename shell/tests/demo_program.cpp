// A small windowed program on the shell for display checks: a bus-style "TEST_PANEL"
// with a few tabbed lines. Every panel and main-window command it receives is appended
// to "shell_demo_events.txt" in the current directory, one line each, and the count of
// Run commands is shown in the panel.
//   Options: A (auto-run: beforeLoop ends the program), L <name> (shows the name),
//   R <steps> (before the loop, a run of that many steps as the real programs make
//   them: about 300 ms of computing that keeps away from the message queue, then a
//   panel rebuild that shows the step; each step is logged as "step <n>"), W (with R:
//   each step's computing goes on until the test has taken its screenshot of the step
//   before, that is until "shell_demo_shots.txt" holds a line for it; at most 2 minutes).
// Built as a CPU-kind program (SHELL_DEMO_CPU) its panel has a Save button: Save (12)
// shows the Save dialog, and Exit asks "Save last results ?" first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/shell.h"

namespace {

int runs = 0;
int steps = 0, stepsDone = 0;
bool waitForShots = false;
std::string logName = "DEFAULT.TXT";
shell::PanelHandle panel = nullptr;

void Event(const char* format, int a, int b = 0) {
  if (FILE* f = std::fopen("shell_demo_events.txt", "a")) {
    std::fprintf(f, format, a, b);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

std::vector<shell::ListBoxContent> Fill() {
  shell::ListBoxContent list;
  list.controlId = 949;
  list.tabStops = {33, 65, 97, 129, 161, 193, 225, 257, 265, 321, 333};
  list.lines = {" Demo panel of the window shell", "  ",
                " Kbytes\t Inc32w\t Inc16w\t Inc 8w\t Inc 4w\t Inc 2w\t Inc 1w\t  SSE2  Threads",
                "        6\t     1111\t     2222\t     3333\t     4444\t     5555\t     6666\t     7777\t\t1",
                " Log file " + logName};
  char line[64];
  std::snprintf(line, sizeof line, " Run commands received: %d", runs);
  list.lines.push_back(line);
  if (steps > 0) {
    std::snprintf(line, sizeof line, " Step %d of %d", stepsDone, steps);
    list.lines.push_back(line);
  }
  return {list};
}

void Rebuild();

void PanelCommand(int control, int code) {
  Event("panel %d %d", control, code);
  if (code == 0) {
    if (control == shell::kButtonRun) shell::PostCommand(shell::kCommandRun);
    if (control == shell::kButtonExit) shell::PostCommand(shell::kCommandExit);
    if (control == shell::kButtonSave) shell::PostCommand(shell::kCommandSave);
    Rebuild();
  } else if (code == 1) {
    Rebuild();
  }
}

const shell::PanelDefinition kPanel = {"TEST_PANEL", Fill, PanelCommand};

void Rebuild() {
  shell::DestroyPanel(panel);
  shell::SetMainTitle(" Shell demo: test panel");
  panel = shell::CreatePanel(kPanel);
}

void Option(const std::vector<std::string>& tokens, size_t index) {
  if (tokens[index][0] == 'L')
    if (const char* value = shell::OptionValue(tokens, index)) logName = value;
  if (tokens[index][0] == 'R')
    if (const char* value = shell::OptionValue(tokens, index)) steps = std::atoi(value);
  if (tokens[index][0] == 'W') waitForShots = true;
}

// The lines of the test's list of screenshots taken.
int ShotsTaken() {
  int lines = 0;
  if (FILE* f = std::fopen("shell_demo_shots.txt", "r")) {
    for (int c; (c = std::fgetc(f)) != EOF;)
      if (c == '\n') ++lines;
    std::fclose(f);
  }
  return lines;
}

// A measurement's stand-in: the thread computes and looks at no message.
void Compute(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(milliseconds);
  const auto limit = start + std::chrono::minutes(2);
  auto nextLook = end;
  volatile unsigned sum = 0;
  for (;;) {
    const auto now = Clock::now();
    if (now >= nextLook) {
      if (!waitForShots || ShotsTaken() >= stepsDone || now >= limit) break;
      nextLook = now + std::chrono::milliseconds(10);
    }
    sum = sum + 1;
  }
}

shell::Next BeforeLoop() {
  const bool autoRun = shell::CurrentRun().autoRun();
  Event("start autorun=%d", autoRun ? 1 : 0);
  for (int step = 1; step <= steps; ++step) {
    Compute(300);
    stepsDone = step;
    Rebuild();
    Event("step %d", step);
  }
  return autoRun ? shell::Next::Quit : shell::Next::Stay;
}

shell::Next Command(int command) {
  Event("command %d", command);
  if (command == shell::kCommandRun) {
    ++runs;
    Rebuild();
  } else if (command == shell::kCommandSave) {
    char path[260] = "DEMO.TXT";
    bool chosen = shell::ShowSaveDialog(path, sizeof path, ".");
    if (FILE* f = std::fopen("shell_demo_events.txt", "a")) {
      std::fprintf(f, "save %d %s\n", chosen ? 1 : 0, path);
      std::fclose(f);
    }
  } else if (command == shell::kCommandExit) {
#ifdef SHELL_DEMO_CPU
    int answer = shell::ShowMessageBox("Save last results ?", "Last Results Not Saved",
                                       shell::kMbYesNo | shell::kMbIconQuestion);
    Event("answer %d", answer);
#endif
    return shell::Next::Quit;
  }
  return shell::Next::Stay;
}

#ifdef SHELL_DEMO_CPU
const shell::ProgramKind kKind = shell::ProgramKind::Cpu;
#else
const shell::ProgramKind kKind = shell::ProgramKind::Bus;
#endif

const shell::ProgramDefinition kDemo = {kKind, " Shell demo", 13, Option, nullptr, Rebuild, BeforeLoop, Command};

}  // namespace

const shell::ProgramDefinition& shell::ProgramToRun() { return kDemo; }
