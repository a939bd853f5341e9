// The main window on the whole terminal: the title row, the menu bar, the panels (the
// last one on top), the key hints on the bottom row and the modal boxes drawn over
// them, and the events read for all of them.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/layout.h"
#include "shell/posix/terminal/menu_bar.h"
#include "shell/posix/terminal/panel.h"

namespace shell {
namespace terminal {

class MainWindow : public MenuHost, public PanelHost {
 public:
  bool started = false;  // the screen is open
  std::string title;
  // Shown on the bottom row in place of the key hints once set: a notice (the machine
  // is not quiet), then where the results went.
  std::string status;
  MenuBar menu;
  std::vector<std::unique_ptr<Panel>> panels;  // open panels, the last on top
  FocusMemory focusMemory;
  ViewMemory viewMemory;
  FocusMemory& Focus() override { return focusMemory; }
  ViewMemory& Views() override { return viewMemory; }
  std::deque<Event> input;  // events read during a run, kept for the message loop
  // Modal boxes, drawn over everything in the order they opened.
  std::vector<std::function<void()>> overlays;

  Panel* Top() { return panels.empty() ? nullptr : panels.back().get(); }

  // Below the menu bar and above the key-hint row (a terminal too small for both gives
  // the hint row up).
  CellRect ClientArea() const override;
  // Draws everything again; nothing before the screen is open.
  void Redraw() override;
  // The next event (those kept first); wait says whether to block. A resize redraws
  // and is not returned. False when there is none, and when Ctrl-C or a terminal that
  // has gone away closed the window.
  bool ReadEvent(Event& e, bool wait) override;
  // Handles an event of the message loop: menus, the exit keys, the top panel.
  void HandleEvent(const Event& e);

 private:
  bool HintRowKept() const;
  int failedReads_ = 0;
};

// A command handed to the program (DispatchCommand) from the terminal UI: the screen
// lock is let go meanwhile, so that the run watcher can answer the terminal.
void Dispatch(int command);

// A modal box drawn over the window while the object lives; its end redraws.
class Overlay {
 public:
  Overlay(MainWindow& window, std::function<void()> draw) : window_(window) {
    window_.overlays.push_back(std::move(draw));
  }
  ~Overlay() {
    window_.overlays.pop_back();
    window_.Redraw();
  }
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

 private:
  MainWindow& window_;
};

}  // namespace terminal
}  // namespace shell
