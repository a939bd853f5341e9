// Plain mode: the display used when standard input or output is not a terminal
// (scripts, CI). Nothing is drawn; message boxes are reported on standard error and
// answered at once, progress goes to standard error, and the last panel's lines are
// printed on standard output at exit. Ctrl-C ends the program (see platform/interrupt.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "shell/display.h"
#include "shell/shell.h"

namespace shell {
namespace posix {

// The lines of one list box as plain mode prints them: tabs expanded at the list
// box's stops (a stop of n dialog units is column n/4; default every 8 columns).
std::vector<std::string> PlainLines(const ListBoxContent& list);

// The longest input line plain mode keeps (a command is a number of a few digits):
// input without line ends is read in bounded memory and time.
const size_t kMaxInputLine = 1024;

class PlainDisplay : public Display {
 public:
  // Commands are read from inputFd; panel lines go to out, messages to err.
  // It shows the runs' progress (one line per measurement) and where results went on
  // err, and installs the interrupt handler.
  PlainDisplay(int inputFd, FILE* out, FILE* err);
  ~PlainDisplay() override;

  // A progress line: rewritten in place when err is a terminal, one line each otherwise.
  void ShowProgress(const std::string& line);
  // A message line on err (a progress line being rewritten is ended first).
  void ShowMessage(const std::string& text);

  PanelHandle CreatePanel(const PanelDefinition& panel) override;
  void DestroyPanel(PanelHandle panel) override;
  void SetMainTitle(const char* title) override;
  void PostCommand(int command) override;
  int ShowMessageBox(const char* text, const char* caption, unsigned style) override;
  bool ShowSaveDialog(char* path, size_t size, const char* initialDir) override;
  short EscapeKeyState() override;

  bool CreateMainWindow(ProgramKind kind, const char* title) override;
  int RunMessageLoop() override;
  void ShowAboutBox() override;
  void Finish() override;
  void ShowNotice(const std::string& text) override { ShowMessage(text); }
  bool SomeoneToAnswer() const override { return false; }

 private:
  struct Panel {
    std::vector<ListBoxContent> contents;
  };
  // Reads one line of input; false at end of input or when interrupted. A line longer
  // than kMaxInputLine is cut to that length, and the cut is said on err.
  bool ReadLine(std::string& line, bool& interrupted);
  void CutLongLine(std::string& line);
  void DeliverPosted();
  void EndProgressLine();

  int inputFd_;
  FILE* out_;
  FILE* err_;
  ProgramKind kind_ = ProgramKind::Bus;
  std::vector<std::unique_ptr<Panel>> open_;  // panels not destroyed yet
  std::deque<int> posted_;
  std::vector<ListBoxContent> lastPanel_;  // contents of the panel created last
  bool havePanel_ = false;
  std::string pending_;  // input read beyond the last line
  size_t scanned_ = 0;   // bytes of pending_ known to hold no line end
  uint64_t cut_ = 0;     // bytes left out of the line being read
  bool endOfInput_ = false;
  bool rewrite_ = false;       // err is a terminal
  int progressWidth_ = 0;      // length of the progress line on the terminal's last row, 0: none
  bool measured_ = false;      // a measurement has been shown
  bool commandGiven_ = false;  // a command number came from the input
};

}  // namespace posix
}  // namespace shell
