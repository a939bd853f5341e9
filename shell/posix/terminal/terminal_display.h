// The terminal UI: the main window, its menu bar, panels, message boxes, the About box
// and the Save dialog drawn with curses on a character terminal, used with the keyboard
// and the mouse. Curses itself stays inside screen.cpp and input.cpp.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "shell/display.h"
#include "shell/shell.h"
#include "shell/templates.h"

namespace shell {
namespace terminal {

class MainWindow;
class RunWatch;

class TerminalDisplay : public Display {
 public:
  TerminalDisplay();
  ~TerminalDisplay() override;

  // Sets the terminal up for drawing; false when it cannot be used (an unknown
  // terminal type, for example), and the caller then takes plain mode instead.
  bool Open();

  PanelHandle CreatePanel(const PanelDefinition& panel) override;
  void DestroyPanel(PanelHandle panel) override;
  void SetMainTitle(const char* title) override;
  void PostCommand(int command) override;
  int ShowMessageBox(const char* text, const char* caption, unsigned style) override;
  bool ShowSaveDialog(char* path, size_t size, const char* initialDir) override;
  short EscapeKeyState() override;

  bool CreateMainWindow(ProgramKind kind, const char* title) override;
  void ShowMainWindow() override;
  int RunMessageLoop() override;
  void ShowAboutBox() override;
  // Restores the terminal and then says there where results went; harmless when
  // called again.
  void Finish() override;
  // On the bottom row, in place of the key hints.
  void ShowNotice(const std::string& text) override;

  // A record ended (appended whole, or cut short): the bottom row gives the line, and
  // so does the terminal after the window closes.
  void NoteRecordEnded(const std::string& line);

 private:
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<RunWatch> watch_;
  std::vector<std::string> appended_;  // the lines of the records' ends, each once
  const ProgramResources* resources_ = nullptr;
  std::deque<int> posted_;  // commands posted, delivered in order by the message loop
};

}  // namespace terminal
}  // namespace shell
