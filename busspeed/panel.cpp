/*
 * Turns the run's data into tab-separated text lines and shows them as a panel in the main window.
 * kBusPanel gives the shell the two callbacks: BusPanelFill takes its lines from the global
 * BusRun, and BusPanelCommand turns button clicks into posted commands. Nothing is updated in
 * place: a change of the data shows only when RebuildTestPanel destroys the old panel and creates
 * a new one, whose handle is kept in currentPanel.
 */
#include "busspeed/panel.h"

#include <cstdio>

#include "busspeed/driver.h"
#include "measure/build_info.h"
#include "measure/system_description.h"

namespace busspeed {

const shell::PanelDefinition kBusPanel = {"TEST_PANEL", BusPanelFill, BusPanelCommand};

namespace {

shell::PanelHandle currentPanel = nullptr;

// s must already be below kMaxSizes, as it indexes SizeTable and every test's row unchecked. The
// shift gives KB: 6144 bytes show as 6. The two tabs before the thread count leave a blank column
// after the seventh rate.
std::string RowLine(const int32_t table[8][kMaxSizes], int s, int threads) {
  const char t = '\t';
  char line[200];
  std::snprintf(line, sizeof line, " %8d%c %8d%c %8d%c %8d%c %8d%c %8d%c %8d%c %8d%c %c%d", SizeTable[s] >> 10, t,
                table[1][s], t, table[2][s], t, table[3][s], t, table[4][s], t, table[5][s], t, table[6][s], t,
                table[7][s], t, t, threads);
  return line;
}

}  // namespace

const char* MainTitle() {
  return measure::BuildBits() == 64 ? " Vantrel's 64 bit Multi-Thread Bus Speed Test"
                                    : " Vantrel's 32 bit Multi-Thread Bus Speed Test";
}

const char* CreationTitle() { return " Vantrel's MP Bus Speed Program "; }

std::vector<std::string> BusPanelLines(const BusRunState& run) {
  std::vector<std::string> lines;
  const char t = '\t';
  char line[300];
  if (run.part1Rows < 1) {
    static const measure::DescriptionLine kShown[] = {
        measure::CpuLine, measure::ClockLine,  measure::FeaturesLine,     measure::ArchitectureLine,
        measure::OsLine,  measure::MemoryLine, measure::VirtualMemoryLine};
    for (measure::DescriptionLine i : kShown) lines.push_back(measure::SystemDescription.Lines[i]);
    lines.push_back("  ");
    lines.push_back(" Results are saved in file quindle.txt.");
  } else {
    std::snprintf(line, sizeof line, " Kbytes%c Inc32w%c Inc16w%c Inc 8w%c Inc 4w%c Inc 2w%c Inc 1w%c  SSE2  Threads",
                  t, t, t, t, t, t, t);
    lines.push_back(line);
    for (int s = 0; s < run.part1Rows && s < kMaxSizes; ++s) lines.push_back(RowLine(run.results.Part1Rates, s, 1));
  }
  if (run.part2Rows >= 1) {
    lines.push_back("  ");
    for (int s = 0; s < run.part2Rows && s < kMaxSizes; ++s) lines.push_back(RowLine(run.results.Part2Rates, s, 2));
  }
  // The leading tabs move the status text to the right of the first columns; text too long for the
  // buffer is cut.
  std::snprintf(line, sizeof line, " %c %c %c %s", t, t, t, run.statusText);
  lines.push_back(line);
  return lines;
}

std::vector<shell::ListBoxContent> BusPanelFill() {
  shell::ListBoxContent list;
  list.controlId = shell::kTestPanelList;
  list.tabStops = {33, 65, 97, 129, 161, 193, 225, 257, 265, 321, 333};
  list.lines = BusPanelLines(BusRun);
  list.headingLines = BusRun.part1Rows >= 1 ? 1 : 0;  // the column heading over the rate rows
  return {list};
}

void BusPanelCommand(int control, int code) {
  if (code == shell::kNotifyClicked) {
    if (control == shell::kButtonExit) shell::PostCommand(shell::kCommandExit);
    if (control == shell::kButtonRun) shell::PostCommand(shell::kCommandRun);
    RebuildTestPanel();
  } else if (code == shell::kNotifySelectionChange) {
    RebuildTestPanel();
  }
}

void RebuildTestPanel() {
  // Closing comes first because the assignment below overwrites the only handle to the old panel.
  ClosePanel();
  shell::SetMainTitle(MainTitle());
  currentPanel = shell::CreatePanel(kBusPanel);
}

void ClosePanel() {
  shell::DestroyPanel(currentPanel);
  // Cleared so that a second close cannot pass on the handle of a destroyed panel.
  currentPanel = nullptr;
}

}  // namespace busspeed
