/*
 * Turns the run's shared globals (state, result rows, system description) into two texts: the list
 * in the test panel and the report appended to the log. Both are built afresh at each call, so
 * they show whatever the globals hold at that moment. The panel is never updated in place: a
 * change of state appears when the panel is destroyed and created again. Button clicks only post
 * commands, and the log's success or failure goes back through ResultsSaved and the shell's exit
 * status.
 */
#include "cpuspeed/cpu_report.h"

#include <cstdarg>
#include <cstdio>

#include "cpuspeed/cpu_test.h"
#include "measure/build_info.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/system_description.h"

char LogFileName[kPathSize] = "CPUInfo.txt";
char StartupDirectory[kPathSize] = "";
shell::PanelHandle TestPanel = nullptr;

namespace {

// Appends at most 511 characters per call. vsnprintf returns the length it wanted, so a
// 600-character result is cut to the 511 that fit in the buffer, and a negative return (a
// formatting error) appends nothing.
void AppendFormat(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// Rows 1, 3, 5 and 7 (0, 2, 4, 6 counted from 0) are float rows.
bool IsFloatRow(int row) { return row % 2 == 0; }

// The 9 passed to each %c is a tab, which lines the columns up with the list's tabStops. SSE or
// Float is decided when the row is drawn, since the results do not record which kernel made them.
std::string PanelRow(int row, const char* label) {
  const int32_t* r = CpuTestResults[row];
  const char* format = !IsFloatRow(row)  ? " 32 bit Integer MIPS %c%8d %c%8d %c%8d %c%s"
                       : SseKernelInUse() ? " 32 bit SSE MFLOPS %c%8d %c%8d %c%8d %c%s"
                                          : " 32 bit Float MFLOPS %c%8d %c%8d %c%8d %c%s";
  std::string line;
  AppendFormat(line, format, 9, r[0], 9, r[1], 9, r[2], 9, label);
  return line;
}

void LogRow(std::string& out, int row) {
  const int32_t* r = CpuTestResults[row];
  const char* format = !IsFloatRow(row)  ? "  32 bit Integer MIPS      %8d %8d %8d\n"
                       : SseKernelInUse() ? "  32 bit SSE   MFLOPS      %8d %8d %8d\n"
                                          : "  32 bit Float MFLOPS      %8d %8d %8d\n";
  AppendFormat(out, format, r[0], r[1], r[2]);
}

void ReportLogFailure(const char* text) {
  shell::ShowWarning(text, LogFileName, shell::AutoRunOption != 0);
}

std::vector<shell::ListBoxContent> FillTestPanel() { return {TestPanelContent()}; }

const shell::PanelDefinition kTestPanelDefinition = {"TEST_PANEL", FillTestPanel, TestPanelCommand};

}  // namespace

const char* VersionText() { return BuildBits() == 64 ? "64 bit Version 1.0" : "32 bit Version 1.0"; }

// Built on the first call and kept in static storage, so the returned pointer stays valid; an
// empty first character marks it as not yet built.
const char* BuildBanner() {
  static char banner[256];
  if (!banner[0]) std::snprintf(banner, sizeof banner, "Kernels assembled by %s", AssemblerText());
  return banner;
}

const char* CreationTitle() { return " Vantrel's CPU ID Program "; }

const char* PanelTitle() {
  return BuildBits() == 64 ? " Vantrel's Multi-Thread 64 bit CPU ID and Speed Test"
                           : " Vantrel's Multi-Thread CPU ID and Speed Test";
}

// The state thresholds are cumulative, while the "Running" notes match one state exactly. State 1,
// for example, shows rows 0 and 1 and then the two-thread note; state -2, before any run, shows
// the description alone.
shell::ListBoxContent TestPanelContent() {
  shell::ListBoxContent list;
  list.controlId = shell::kTestPanelList;
  list.tabStops = {74, 112, 150, 185};
  std::vector<std::string>& lines = list.lines;
  const int described[] = {CpuLine, ClockLine, FeaturesLine, ArchitectureLine,
                           OsLine, MemoryLine, VirtualMemoryLine};
  for (int line : described) lines.push_back(SystemDescription.Lines[line]);

  const int32_t state = CpuTestState;
  if (state == -1) {
    lines.push_back(" ");
    lines.push_back(" Floating Point Test Running");
  }
  if (state >= 0) {
    lines.push_back(" ");
    std::string heading;
    AppendFormat(heading, " Register add speed  %c --Pass1--- %c---Pass2--- %c---Pass3--- %c ", 9, 9, 9, 9);
    lines.push_back(heading);
    lines.push_back(PanelRow(0, "Separate test"));
    if (state == 0) {
      lines.push_back(" ");
      lines.push_back(" Integer Test Running");
    }
  }
  if (state >= 1) {
    lines.push_back(PanelRow(1, "Separate test"));
    if (state == 1) {
      lines.push_back(" ");
      lines.push_back(" Two Thread Test Running");
    }
  }
  if (state >= 2) {
    lines.push_back(PanelRow(2, "Thread a1 Same Priority"));
    lines.push_back(PanelRow(3, "Thread a2 Same Priority"));
    if (state == 2) {
      lines.push_back(" ");
      lines.push_back(" Four Thread Test Running");
    }
  }
  if (state >= 3) {
    lines.push_back(PanelRow(4, "Thread b1 Priority Norm"));
    lines.push_back(PanelRow(5, "Thread b2 Priority Norm-1"));
    lines.push_back(PanelRow(6, "Thread b3 Priority Norm-1"));
    lines.push_back(PanelRow(7, "Thread b4 Priority Norm-1"));
  }
  if (state > 9) {
    lines.push_back(" ");
    lines.push_back(" Test Finished");
    // Counted from 0: seven description lines (0 to 6), a blank (7), the heading (8), eight rows
    // (9 to 16), then this blank at 17. Adding or removing a line above means changing the number.
    list.selected = 17;  // the blank line above " Test Finished"
  }
  return list;
}

// The old panel goes first because TestPanel holds a single handle; creating over it would lose
// the old one.
void RebuildTestPanel() {
  RemoveTestPanel();
  shell::SetMainTitle(PanelTitle());
  TestPanel = shell::CreatePanel(kTestPanelDefinition);
}

void RemoveTestPanel() {
  shell::DestroyPanel(TestPanel);
  // Cleared so that a second removal cannot destroy the same panel again.
  TestPanel = nullptr;
}

void TestPanelCommand(int control, int code) {
  if (code == shell::kNotifyClicked) {
    switch (control) {
      case shell::kButtonRun: shell::PostCommand(shell::kCommandRun); break;
      case shell::kButtonSave: shell::PostCommand(shell::kCommandSave); break;
      case shell::kButtonExit: shell::PostCommand(shell::kCommandExit); break;
      default: break;
    }
    RebuildTestPanel();
  } else if (code == shell::kNotifySelectionChange) {
    // The new list takes its selection from TestPanelContent, so a line picked by the user does
    // not stay selected.
    RebuildTestPanel();
  }
}

// Prints all eight rows whatever CpuTestState says. The leading newlines set the report apart from
// an earlier one in the same file.
std::string CpuLogText() {
  std::string out;
  AppendFormat(out, "\n\n #####################################################################\n");
  AppendFormat(out, "   CPU ID and MP Speed Test %s %s \n", VersionText(), RunTimeStamp);
  AppendFormat(out, "      %s\n\n", BuildBanner());
  for (int line = 0; line < kDescriptionLines; ++line)
    AppendFormat(out, "%s\n", SystemDescription.Lines[line]);
  AppendFormat(out, "\n");
  AppendFormat(out, "  Speed adding to registers   Pass 1   Pass 2   Pass 3\n\n");
  AppendFormat(out, "  Separate Tests\n");
  LogRow(out, 0);
  LogRow(out, 1);
  AppendFormat(out, "\n");
  AppendFormat(out, "  Two Threads Equal Priority\n");
  LogRow(out, 2);
  LogRow(out, 3);
  AppendFormat(out, "\n");
  AppendFormat(out, "  Four Threads, First Normal Priority, Others Normal - 1\n");
  for (int row = 4; row < 8; ++row) LogRow(out, row);
  AppendFormat(out, "\n");
  return out;
}

int WriteCpuLog() {
  // Locked while the report goes in, so that two saves into one log never interleave.
  ResultsWriter log;
  if (!OpenResultsFile(&log, LogFileName)) {
    ReportLogFailure("Cannot open log file");
    shell::ExitStatus = 1;
    return 0;
  }
  std::string text = CpuLogText();
  std::fputs(text.c_str(), log.file);
  // A report that did not reach the file (a full disk) is not saved: Exit still asks.
  if (!CloseResultsFile(&log)) {
    ReportLogFailure("Cannot write log file");
    shell::ExitStatus = 1;
    return 0;
  }
  // Set only after the close succeeded; a failed save leaves the flag as it was. The next run's
  // start clears it.
  ResultsSaved = 1;
  ReportResultsAppended(LogFileName);
  return 1;
}

int ChooseLogFile() {
  const char* initialDir = StartupDirectory[0] ? StartupDirectory : nullptr;
  return shell::ShowSaveDialog(LogFileName, sizeof LogFileName, initialDir) ? 1 : 0;
}
