/*
 * Turns a run's state into the lines of a list box and keeps one panel showing them. The content
 * is not edited in place: a rebuild closes the panel and creates a new one, whose fill procedure
 * reads CpuRun afresh. The run's step decides which lines appear, so the list grows as the run
 * advances. Button clicks are passed on as shell commands and also rebuild the panel.
 */
#include "cpuspeed/panel.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cpuspeed/driver.h"
#include "measure/build_info.h"
#include "measure/system_description.h"

namespace cpuspeed {

shell::PanelHandle TestPanel = nullptr;

namespace {

// Rows 1, 3, 5 and 7 (0, 2, 4, 6 counted from 0) are float rows.
bool IsFloatRow(int row) { return row % 2 == 0; }

std::string PanelRow(const CpuRunState& run, int row, const char* label) {
  const int32_t* r = run.results[row];
  // All three formats take the same arguments, so one snprintf call serves them. Each 9 is printed
  // through %c as a tab; the four tabs match the four tab stops set in TestPanelContent.
  const char* format = !IsFloatRow(row)   ? " 32 bit Integer MIPS %c%8d %c%8d %c%8d %c%s"
                       : SseKernelInUse() ? " 32 bit SSE MFLOPS %c%8d %c%8d %c%8d %c%s"
                                          : " 32 bit Float MFLOPS %c%8d %c%8d %c%8d %c%s";
  char line[200];
  std::snprintf(line, sizeof line, format, 9, r[0], 9, r[1], 9, r[2], 9, label);
  return line;
}

std::vector<shell::ListBoxContent> FillTestPanel() { return {TestPanelContent(CpuRun)}; }

const shell::PanelDefinition kTestPanelDefinition = {"TEST_PANEL", FillTestPanel, TestPanelCommand};

}  // namespace

const char* CreationTitle() { return " Vantrel's CPU ID Program "; }

const char* MainTitle() {
  return measure::BuildBits() == 64 ? " Vantrel's Multi-Thread 64 bit CPU ID and Speed Test"
                                    : " Vantrel's Multi-Thread CPU ID and Speed Test";
}

shell::ListBoxContent TestPanelContent(const CpuRunState& run) {
  shell::ListBoxContent list;
  list.controlId = shell::kTestPanelList;
  list.tabStops = {74, 112, 150, 185};
  std::vector<std::string>& lines = list.lines;
  const int described[] = {measure::CpuLine, measure::ClockLine,  measure::FeaturesLine,     measure::ArchitectureLine,
                           measure::OsLine,  measure::MemoryLine, measure::VirtualMemoryLine};
  for (int line : described) lines.push_back(measure::SystemDescription.Lines[line]);

  // The >= tests below depend on the order of CpuStep's enumerators. A row appears only once the
  // step that measures it has passed: at TwoThreads, rows 0 and 1 are listed above the notice that
  // the two-thread test is running. Under NoRun only the description lines are shown.
  const CpuStep state = run.step;
  if (state == CpuStep::SeparateFloat) {
    lines.push_back(" ");
    lines.push_back(" Floating Point Test Running");
  }
  if (state >= CpuStep::SeparateInteger) {
    lines.push_back(" ");
    char heading[100];
    std::snprintf(heading, sizeof heading, " Register add speed  %c --Pass1--- %c---Pass2--- %c---Pass3--- %c ", 9, 9,
                  9, 9);
    lines.push_back(heading);
    lines.push_back(PanelRow(run, 0, "Separate test"));
    if (state == CpuStep::SeparateInteger) {
      lines.push_back(" ");
      lines.push_back(" Integer Test Running");
    }
  }
  if (state >= CpuStep::TwoThreads) {
    lines.push_back(PanelRow(run, 1, "Separate test"));
    if (state == CpuStep::TwoThreads) {
      lines.push_back(" ");
      lines.push_back(" Two Thread Test Running");
    }
  }
  if (state >= CpuStep::FourThreads) {
    lines.push_back(PanelRow(run, 2, "Thread a1 Same Priority"));
    lines.push_back(PanelRow(run, 3, "Thread a2 Same Priority"));
    if (state == CpuStep::FourThreads) {
      lines.push_back(" ");
      lines.push_back(" Four Thread Test Running");
    }
  }
  if (state >= CpuStep::StoppingWorkers) {
    lines.push_back(PanelRow(run, 4, "Thread b1 Priority Norm"));
    lines.push_back(PanelRow(run, 5, "Thread b2 Priority Norm-1"));
    lines.push_back(PanelRow(run, 6, "Thread b3 Priority Norm-1"));
    lines.push_back(PanelRow(run, 7, "Thread b4 Priority Norm-1"));
  }
  if (state == CpuStep::Finished) {
    lines.push_back(" ");
    lines.push_back(" Test Finished");
    // Counted from 0: seven description lines (0 to 6), a blank, the heading, eight result rows (9
    // to 16), then this blank. Adding or removing a line above changes the number.
    list.selected = 17;  // the blank line above " Test Finished"
  }
  return list;
}

void RebuildTestPanel() {
  // The old panel must go first, because the new handle overwrites TestPanel and the old one would
  // be lost.
  ClosePanel();
  shell::SetMainTitle(MainTitle());
  TestPanel = shell::CreatePanel(kTestPanelDefinition);
}

void ClosePanel() {
  shell::DestroyPanel(TestPanel);
  TestPanel = nullptr;
}

void TestPanelCommand(int control, int code) {
  if (code == shell::kNotifyClicked) {
    switch (control) {
      case shell::kButtonRun:
        shell::PostCommand(shell::kCommandRun);
        break;
      case shell::kButtonSave:
        shell::PostCommand(shell::kCommandSave);
        break;
      case shell::kButtonExit:
        shell::PostCommand(shell::kCommandExit);
        break;
      default:
        break;
    }
    RebuildTestPanel();
  } else if (code == shell::kNotifySelectionChange) {
    RebuildTestPanel();
  }
}

}  // namespace cpuspeed
