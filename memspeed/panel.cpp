/*
 * Builds the text of two panels from the run state and swaps them on screen. The test panel takes
 * the button clicks and shows the introduction or the results; the running log shows the rows
 * gathered so far. The fill functions take their rows from MemRun, so the log is brought up to
 * date by closing it and creating it again. Button clicks are posted to the shell as commands, not
 * acted on here.
 */
#include "memspeed/panel.h"

#include <cstdio>

#include "measure/build_info.h"
#include "memspeed/driver.h"
#include "memspeed/results_file.h"

namespace memspeed {

shell::PanelHandle TestPanel = nullptr;
shell::PanelHandle RunningLog = nullptr;

namespace {

const shell::PanelDefinition kTestPanel = {"DIALOG_8", FillTestPanel, TestPanelCommand};
const shell::PanelDefinition kRunningLog = {"DIALOG_9", FillRunningLog, nullptr};

// Text beyond 299 characters is cut off, and format must hold exactly one %s.
std::string Format(const char* format, const char* text) {
  char line[300];
  std::snprintf(line, sizeof line, format, text);
  return line;
}

shell::ListBoxContent List(int id, std::vector<std::string> lines) {
  shell::ListBoxContent list;
  list.controlId = id;
  list.lines = std::move(lines);
  return list;
}

}  // namespace

const char* MainTitle() {
  return measure::BuildBits() == 64 ? " Vantrel's 64 bit Multi-Thread Serial/Random Memory Speed Test"
                                    : " Vantrel's 32 bit Multi-Thread Serial/Random MemorySpeed Test";
}

std::vector<std::string> ResultsTableLines(bool runningLog) {
  std::vector<std::string> lines;
  lines.push_back(Format("\tKestrum Serial/Random Memory Speed Test %s", VersionText()));
  lines.push_back("  ");
  lines.push_back(runningLog ? "   \t \t \t MBytes Per Second At" : "  \t \t \t MBytes Per Second At");
  lines.push_back("         \t   6 KB   \t  24 KB \t  96 KB  \t 384 KB \t 768 KB \t1536 KB  \t  12 MB  \t 96 MB");
  lines.push_back(" 1 Thread");
  // The two-thread heading appears only once row 5 exists. With rowNumber 5 the list has 11 lines:
  // five heading lines, rows 1 to 4, the two-thread heading and row 5.
  for (int row = 1; row <= MemRun.rowNumber && row <= 8; ++row) {
    if (row == 5) lines.push_back(" 2 Threads Total");
    lines.push_back(MemRun.rowTexts[row]);
  }
  return lines;
}

std::vector<std::string> IntroductionLines() {
  return {
      Format(" Kestrum Serial/Random Memory Speed Test %s", VersionText()),
      "  ",
      " The program uses the same code for serial and random use via a complex",
      " indexing structure and comprises Read (RD) and Read/Write (RW) tests.",
      " They are run to use data from L1 cache, L2 cache and RAM, firstly as a",
      " single thread and secondly using two threads.",
  };
}

std::vector<shell::ListBoxContent> FillTestPanel() {
  return {
      List(shell::kMemoryPanelNotesList,
           {" Click on Run Tests or Exit button.", " After running, results should be in file Vimbrel.txt and above"}),
      List(shell::kMemoryPanelResultsList, MemRun.resultsAvailable ? ResultsTableLines(false) : IntroductionLines()),
  };
}

std::vector<shell::ListBoxContent> FillRunningLog() {
  std::vector<shell::ListBoxContent> lists = {
      List(shell::kMemoryLogNotesList,
           {"Flashing disk light suggest insufficient RAM and paging activity to/from RAM and disk.",
            "Press ESC to cancel and exit program. It might take some time."}),
  };
  // Until resultsAvailable is set the log supplies no results list at all, unlike the test panel,
  // which falls back to the introduction.
  if (MemRun.resultsAvailable) lists.push_back(List(shell::kMemoryLogResultsList, ResultsTableLines(true)));
  return lists;
}

void TestPanelCommand(int control, int code) {
  if (code != shell::kNotifyClicked) return;
  if (control == shell::kButtonExit) shell::PostCommand(shell::kCommandExit);
  if (control == shell::kButtonRun) shell::PostCommand(shell::kCommandRun);
}

void OpenTestPanel() {
  shell::SetMainTitle(MainTitle());
  // While tests run the test panel is only taken down, and its handle is cleared so that no later
  // call closes the same panel again. The running log is left alone.
  if (MemRun.testsRunning) {
    shell::DestroyPanel(TestPanel);
    TestPanel = nullptr;
    return;
  }
  DestroyRunningLog();
  // A panel already open is closed first, so that only one is ever shown and tracked.
  shell::DestroyPanel(TestPanel);
  TestPanel = shell::CreatePanel(kTestPanel);
}

void RefreshRunningLog() {
  // The old log is destroyed before its handle is overwritten; otherwise that panel could no
  // longer be closed through RunningLog.
  DestroyRunningLog();
  RunningLog = shell::CreatePanel(kRunningLog);
}

void DestroyRunningLog() {
  shell::DestroyPanel(RunningLog);
  RunningLog = nullptr;
}

}  // namespace memspeed
