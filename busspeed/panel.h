// The test panel: a list of tab-separated lines computed from the run's data, two
// buttons, and the rebuild that every change of the data goes through.
#pragma once

#include <string>
#include <vector>

#include "busspeed/run_state.h"
#include "shell/shell.h"

namespace busspeed {

// The main window's title as the panel sets it.
const char* MainTitle();
// The title the main window is created with.
const char* CreationTitle();

// The panel's lines from the current data: the machine description before any results,
// else the heading and the part-1 and part-2 rows; the status line last.
std::vector<std::string> BusPanelLines(const BusRunState& run);
// The list box as the panel's template fills it (tab stops and lines).
std::vector<shell::ListBoxContent> BusPanelFill();
// The panel's WM_COMMAND: Exit and Run post commands 9 and 11, then the panel is
// rebuilt; a selection change only rebuilds it.
void BusPanelCommand(int control, int code);

extern const shell::PanelDefinition kBusPanel;

// Destroys the current panel (if any), sets the main window's title and creates the
// panel anew, filled from the current data.
void RebuildTestPanel();
// Destroys the current panel, leaving none.
void ClosePanel();

}  // namespace busspeed
