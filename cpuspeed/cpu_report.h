// What the CPU speed test shows and writes: the test panel's lines, the log report,
// the log file and the Save dialog.
#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

const size_t kPathSize = 260;

// The log file name: "CPUInfo.txt" at start, the L option's value, or the full path
// chosen in the Save dialog (which the next dialog proposes).
extern char LogFileName[kPathSize];
// The current directory at start-up: the Save dialog's first directory, restored after
// every save from the dialog. Empty when it could not be read.
extern char StartupDirectory[kPathSize];

const char* VersionText();    // "32 bit Version 1.0" or "64 bit Version 1.0"
const char* BuildBanner();    // the assembler that produced the kernels, and its version
const char* CreationTitle();  // the main window's title at creation
const char* PanelTitle();     // the main window's title while the panel shows

// The panel's list box from the current state, results and description.
shell::ListBoxContent TestPanelContent();
// WM_COMMAND of the panel: buttons post their commands; every click and selection
// change rebuilds the panel.
void TestPanelCommand(int control, int code);
// The current panel (null when there is none).
extern shell::PanelHandle TestPanel;
void RemoveTestPanel();

// One report as the log receives it.
std::string CpuLogText();
// Appends the report to LogFileName and sets ResultsSaved: 1 on success, 0 when the
// file cannot be opened or written (said in a message box, or on standard error under
// auto-run, where nobody could close one).
int WriteCpuLog();
// The Save dialog on LogFileName, starting in StartupDirectory: nonzero when a file
// was chosen (LogFileName then holds its path), 0 when cancelled.
int ChooseLogFile();
