// The window shell as the three windowed programs see it: the commands shared by menus
// and panel buttons, the program state the shell keeps, the display services a program
// calls (panels, titles, message boxes, the Save dialog, the Escape key), and what a
// program hands to the shell.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "measure/run_events.h"
#include "shell/panel_definition.h"

namespace shell {

// Command numbers, shared by the menus and the panel buttons.
enum Command {
  kCommandAbout = 1,
  kCommandExit = 9,
  kCommandDisplayResults = 10,
  kCommandRun = 11,
  kCommandSave = 12,
};

// Control numbers of the panels, each defined once here: the resource templates and the
// programs' panel code both use these names.
enum ControlId {
  // Buttons that post commands.
  kButtonSave = 933,
  kButtonExit = 934,
  kButtonRun = 937,
  // TEST_PANEL of the bus and CPU speed tests: its group box and its one list box.
  kTestPanelGroup = 100,
  kTestPanelList = 949,
  // The memory speed test's list boxes: results and notes of its test panel (DIALOG_8)
  // and of its running log (DIALOG_9).
  kMemoryPanelResultsList = 949,
  kMemoryPanelNotesList = 950,
  kMemoryLogResultsList = 849,
  kMemoryLogNotesList = 850,
};

// Message box styles and answers (the Win32 values).
enum : unsigned {
  kMbOk = 0x0,
  kMbYesNo = 0x4,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
};
enum { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Notification codes of WM_COMMAND from a panel.
enum { kNotifyClicked = 0, kNotifySelectionChange = 1 };

// ---- The run of the shell ----
// What a program's handler wants to happen next: stay in the message loop, or end.
enum class Next { Stay, Quit };

// One run of the windowed program: option A, whether the message loop is to end and
// the process's exit status. RunShell makes one for its run; a test makes one around
// the program steps it calls. While it lives it is the run the shell's services act on
// (FailProgram, EndAfterFailedRun, the message loop); when it ends the run before it
// is current again.
class ShellRun {
 public:
  explicit ShellRun(bool autoRun = false);
  ~ShellRun();
  ShellRun(const ShellRun&) = delete;
  ShellRun& operator=(const ShellRun&) = delete;

  bool autoRun() const { return autoRun_; }  // command-line option A
  void setAutoRun(bool autoRun) { autoRun_ = autoRun; }
  // Whether the message loop is to end (a handler said Quit, a run failed, the main
  // window was closed).
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // Exit status of the process: a run that failed (results file, memory or a thread
  // could not be had, a write failed, the run was cancelled) or a save that failed
  // sets 1, in every display mode, so that scripts see the failure.
  int exitStatus() const { return exitStatus_; }
  void SetExitStatus(int status) { exitStatus_ = status; }

 private:
  bool autoRun_;
  bool quit_ = false;
  int exitStatus_ = 0;
  ShellRun* previous_;
};

// The run in progress (an idle one outside RunShell and the tests' runs).
ShellRun& CurrentRun();

// ---- Display services, answered by the display backend in use ----
// Creates the panel (CreateDialogParamA) owned by the main window, filled at once.
PanelHandle CreatePanel(const PanelDefinition& panel);
// Destroys a panel (DestroyWindow); a null handle does nothing.
void DestroyPanel(PanelHandle panel);
// SetWindowTextA of the main window.
void SetMainTitle(const char* title);
// PostMessageA(main window, WM_COMMAND, command, 0): handled after the current command.
void PostCommand(int command);
// MessageBoxA without an owner; returns kIdOk, kIdYes or kIdNo.
int ShowMessageBox(const char* text, const char* caption, unsigned style);
// A failure told to the user: a warning box, or, when the program runs unattended
// (nobody is there to close a box), the same words as "caption: text" on standard error.
void ShowWarning(const char* text, const char* caption, bool unattended);
// A failure that ends the program: the warning (unattended under option A, where a text
// already on standard error is not said again), exit status 1 and the end of the run.
// Programs connect their drivers' fatal failures to it.
void FailProgram(const char* text, const char* caption, bool onStandardError = false);
// A run that failed (or was cancelled) ends the program: exit status 1 and the end of
// the run.
void EndAfterFailedRun();
// The run events every windowed program connects: the driver's steps to the program's
// panel (stepDone), its fatal failures to FailProgram. The program adds what else it uses.
measure::RunEvents ProgramRunEvents(void (*stepDone)());
// The Save dialog (GetSaveFileNameA, filter "File (*.*)", OFN_HIDEREADONLY) starting in
// initialDir with path (a buffer of size bytes) as proposed name; on success path holds
// the chosen full path. Returns false when cancelled or failed (path unchanged).
bool ShowSaveDialog(char* path, size_t size, const char* initialDir);
// GetAsyncKeyState(VK_ESCAPE): high bit while down, low bit when pressed since the last
// call. The Linux terminal UI reports the Escape key; plain mode reports an interrupt.
short EscapeKeyState();

// ---- What each windowed program gives the shell ----

struct ProgramDefinition {
  ProgramKind kind;           // selects menus, About box and panel templates
  const char* creationTitle;  // title of the main window at creation
  int maxTokens;              // command-line tokens kept: 5 memory, 13 bus, 9 CPU
  // Called for every kept token, in order (value tokens included), after the shell has
  // handled option A; tokens[index][0] is the option letter, tokens[index + 1] a value.
  void (*option)(const std::vector<std::string>& tokens, size_t index);
  void (*afterOptions)();        // start-up step after parsing (directory, ESC state, title)
  void (*firstPanel)();          // start-up step: create the first panel
  Next (*beforeLoop)();          // what runs before the message loop (the auto-run flow)
  Next (*command)(int command);  // WM_COMMAND of the main window other than About
  // The --version answer after the program's name: its version text and build
  // banners, one per line, ending with a newline.
  std::string (*versionText)() = nullptr;
};

// A --version answer's text from its lines (the program's version text first, then its
// build banners): each line ends with a newline.
std::string VersionLines(std::initializer_list<std::string> lines);

// The program's entry: creates the main window, parses the command line, describes the
// system, shows the first panel, runs the message loop. Returns the process exit status.
int RunShell(const ProgramDefinition& program, const char* commandLine);

// Each windowed program defines this; the platform's entry point (WinMain, or main on
// Linux) passes it to RunShell with the command line.
const ProgramDefinition& ProgramToRun();

}  // namespace shell
