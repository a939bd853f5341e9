// Prints what a panel rebuild costs on the display in use: the runs destroy and create
// their panel at every step, so this is the display's share of a run's wall time.
// Runs before the message loop and ends; figures go to standard error.
//   panel_bench [rebuilds]   (default 200)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/shell.h"

namespace {

int rebuilds = 200;
shell::PanelHandle panel = nullptr;

std::vector<shell::ListBoxContent> Fill() {
  shell::ListBoxContent list;
  list.controlId = 949;
  list.tabStops = {33, 65, 97, 129, 161, 193, 225, 257, 265, 321, 333};
  for (int i = 0; i < 20; ++i)
    list.lines.push_back(" " + std::to_string(1 << i) +
                         "\t    12345\t    12345\t    12345\t    12345\t    12345\t    12345\t    12345\t\t1");
  return {list};
}

void Command(int, int) {}
const shell::PanelDefinition kPanel = {"TEST_PANEL", Fill, Command};

void Option(const std::vector<std::string>& tokens, size_t index) {
  int n = std::atoi(tokens[index].c_str());
  if (index == 0 && n > 0) rebuilds = n;
}

std::vector<shell::ListBoxContent> NoLines() { return {}; }
const shell::PanelDefinition kEmptyPanel = {"TEST_PANEL", NoLines, Command};

// Milliseconds per step of `rebuilds` steps.
double Time(bool title, const shell::PanelDefinition* definition) {
  int64_t start = plat::CounterNow();
  for (int i = 0; i < rebuilds; ++i) {
    if (definition) shell::DestroyPanel(panel);
    if (title) shell::SetMainTitle(i & 1 ? " Panel rebuild benchmark" : " Panel rebuild benchmark ");
    if (definition) panel = shell::CreatePanel(*definition);
  }
  double seconds = static_cast<double>(plat::CounterNow() - start) / plat::CounterFrequency();
  return 1000.0 * seconds / rebuilds;
}

shell::Next BeforeLoop() {
  double titleOnly = Time(true, nullptr);
  double empty = Time(false, &kEmptyPanel);
  double full = Time(true, &kPanel);
  std::fprintf(stderr,
               "panel rebuild, ms each over %d: main title only %.3f, empty panel %.3f, "
               "20-line panel with title %.3f\n",
               rebuilds, titleOnly, empty, full);
  return shell::Next::Quit;
}

const shell::ProgramDefinition kBench = {
    shell::ProgramKind::Bus, " Panel rebuild benchmark", 13, Option, nullptr, nullptr, BeforeLoop, nullptr};

}  // namespace

const shell::ProgramDefinition& shell::ProgramToRun() { return kBench; }
