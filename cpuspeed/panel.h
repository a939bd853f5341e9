// The CPU speed test's panel: its list box lines from the run's state, results and the
// system description, its buttons, and the titles of the main window.
#pragma once

#include "cpuspeed/driver.h"
#include "shell/shell.h"

namespace cpuspeed {

const char* CreationTitle();  // the main window's title at creation
const char* MainTitle();      // the main window's title while the panel shows

// The panel's list box from the current state, results and description.
shell::ListBoxContent TestPanelContent(const CpuRunState& run);
// WM_COMMAND of the panel: buttons post their commands; every click and selection
// change rebuilds the panel.
void TestPanelCommand(int control, int code);
// The current panel (null when there is none).
extern shell::PanelHandle TestPanel;
// Re-creates the panel from the current state and results, with the main title.
void RebuildTestPanel();
// Closes the panel, leaving none.
void ClosePanel();

}  // namespace cpuspeed
