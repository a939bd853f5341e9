// The display backend interface: one implementation per platform (Win32 windows and
// dialogs; the Linux terminal UI; Linux plain mode for scripts) and a scripted one for
// tests. The shell's display services forward to the backend in use.
#pragma once

#include <string>

#include "shell/panel_definition.h"

namespace shell {

class Display {
 public:
  virtual ~Display() {}
  virtual PanelHandle CreatePanel(const PanelDefinition& panel) = 0;
  virtual void DestroyPanel(PanelHandle panel) = 0;
  virtual void SetMainTitle(const char* title) = 0;
  virtual void PostCommand(int command) = 0;
  virtual int ShowMessageBox(const char* text, const char* caption, unsigned style) = 0;
  virtual bool ShowSaveDialog(char* path, size_t size, const char* initialDir) = 0;
  virtual short EscapeKeyState() = 0;

  // Services the shell itself uses; a scripted display for program tests needs none.
  // Registers the window class and creates the main window with its creation title
  // (not shown yet). False when no window can be had (for example no display).
  virtual bool CreateMainWindow(ProgramKind /*kind*/, const char* /*title*/) { return true; }
  // ShowWindow and UpdateWindow.
  virtual void ShowMainWindow() {}
  // Waits for the main window's first message and discards it.
  virtual void DiscardFirstMessage() {}
  // The message loop: runs until the current run is to end, handing each main-window command
  // to DispatchCommand and the main window's destruction to MainWindowDestroyed.
  // Returns the wParam of the last message fetched.
  virtual int RunMessageLoop() { return 0; }
  // The modal About box, closed only by OK (or Enter).
  virtual void ShowAboutBox() {}
  // The program is ending (plain mode prints the last panel's lines here).
  virtual void Finish() {}
  // A notice for the person that stays while the program runs (the machine is not
  // quiet): the status line of a window; a line on standard error where there is none.
  virtual void ShowNotice(const std::string& text);
  // Whether a person can answer a question (false in plain mode, which answers No).
  virtual bool SomeoneToAnswer() const { return true; }
};

// Called by backends: a WM_COMMAND for the main window (About, or the program's own
// commands, whose handler may end the run), and WM_DESTROY of the main window (ends
// the run).
void DispatchCommand(int command);
void MainWindowDestroyed();

// Installs the backend the display services use (tests install a scripted one).
void UseDisplay(Display* display);
Display* CurrentDisplay();

}  // namespace shell
