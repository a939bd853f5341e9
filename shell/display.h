// The display backend interface: one implementation per platform (Win32 windows and
// dialogs; the Linux terminal UI; Linux plain mode for scripts) and a scripted one for
// tests. The shell's display services forward to the backend in use.
#pragma once

#include "shell/shell.h"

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
};

// Installs the backend the display services use (tests install a scripted one).
void UseDisplay(Display* display);
Display* CurrentDisplay();

}  // namespace shell
