// The memory speed test's two dialogs: the test panel (DIALOG_8) between runs and the
// running log (DIALOG_9) during a run. Both fill themselves from the run state each
// time they are created; re-creating them is how they show new figures.
#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

namespace memspeed {

extern shell::PanelHandle TestPanel;
extern shell::PanelHandle RunningLog;

// The main window's long title of this build.
const char* MainTitle();

// Lines of the results table (panel or running log), from the run state.
std::vector<std::string> ResultsTableLines(bool runningLog);
// Lines the panel shows before the first run.
std::vector<std::string> IntroductionLines();

std::vector<shell::ListBoxContent> FillTestPanel();
std::vector<shell::ListBoxContent> FillRunningLog();
// WM_COMMAND of the test panel: Exit and Run Tests post commands 9 and 11.
void TestPanelCommand(int control, int code);

// Sets the long title; during a run only closes the test panel, otherwise closes the
// running log (and an earlier test panel) and opens the test panel.
void OpenTestPanel();
// Creates the running log anew, closing the previous one.
void RefreshRunningLog();
void DestroyRunningLog();

}  // namespace memspeed
