#include "shell/posix/terminal/terminal_display.h"

#include <cstdio>

#include "measure/build_info.h"
#include "shell/posix/terminal/about_box.h"
#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/main_window.h"
#include "shell/posix/terminal/message_box.h"
#include "shell/posix/terminal/save_dialog.h"
#include "shell/posix/terminal/screen.h"
#include "shell/shell.h"

namespace shell {
namespace terminal {

TerminalDisplay::TerminalDisplay() : window_(new MainWindow) {}

TerminalDisplay::~TerminalDisplay() { Finish(); }

bool TerminalDisplay::Open() {
  if (window_->started) return true;
  if (!OpenScreen()) return false;
  window_->started = true;
  return true;
}

bool TerminalDisplay::CreateMainWindow(ProgramKind kind, const char* title) {
  window_->title = title ? title : "";
  resources_ = &ResourcesFor(kind, BuildBits());
  window_->menu.SetPopups(&resources_->menu);
  return Open();
}

void TerminalDisplay::ShowMainWindow() { window_->Redraw(); }

void TerminalDisplay::ShowNotice(const std::string& text) {
  if (!window_->started) {
    Display::ShowNotice(text);
    return;
  }
  window_->notice = text;
  window_->Redraw();
}

PanelHandle TerminalDisplay::CreatePanel(const PanelDefinition& panel) {
  MainWindow& w = *window_;
  w.panels.emplace_back(new Panel(panel, resources_, w.focusMemory));
  Panel* p = w.panels.back().get();
  w.Redraw();
  return p;
}

void TerminalDisplay::DestroyPanel(PanelHandle panel) {
  MainWindow& w = *window_;
  for (auto it = w.panels.begin(); it != w.panels.end(); ++it)
    if (it->get() == panel) {
      (*it)->RememberFocus(w.focusMemory);
      w.panels.erase(it);
      w.Redraw();
      return;
    }
}

void TerminalDisplay::SetMainTitle(const char* title) {
  window_->title = title ? title : "";
  window_->Redraw();
}

void TerminalDisplay::PostCommand(int command) { posted_.push_back(command); }

int TerminalDisplay::ShowMessageBox(const char* text, const char* caption, unsigned style) {
  if (!window_->started) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return (style & 0xF) == kMbYesNo ? kIdNo : kIdOk;
  }
  return RunMessageBox(*window_, text, caption, style);
}

bool TerminalDisplay::ShowSaveDialog(char* path, size_t size, const char* initialDir) {
  if (!window_->started || !path || size == 0) return false;
  return RunSaveDialog(*window_, path, size, initialDir);
}

// Whether Escape was pressed since the last call. The other keys read meanwhile are
// kept for the message loop.
short TerminalDisplay::EscapeKeyState() {
  MainWindow& w = *window_;
  if (!w.started) return 0;
  short state = 0;
  for (;;) {
    Event e;
    Input got = ReadInput(false, e);
    if (got == Input::Nothing) break;
    if (got == Input::Resized) {
      w.Redraw();
      continue;
    }
    if (got != Input::Event) continue;
    if (e.key == kKeyEscape && !e.alt) {
      state = 1;
      continue;
    }
    w.input.push_back(e);
  }
  return state;
}

// Waits for keys and the mouse, hands menu choices to DispatchCommand and button
// presses to the panel, and delivers posted commands in order, until the quit flag.
int TerminalDisplay::RunMessageLoop() {
  MainWindow& w = *window_;
  int last = 0;
  w.Redraw();
  while (!QuitFlag) {
    if (!posted_.empty()) {
      last = posted_.front();
      posted_.pop_front();
      DispatchCommand(last);
      continue;
    }
    Event e;
    if (!w.ReadEvent(e, true)) continue;
    w.HandleEvent(e);
  }
  return last;
}

void TerminalDisplay::ShowAboutBox() {
  if (!window_->started || !resources_) return;
  RunAboutBox(*window_, resources_->aboutBox);
}

void TerminalDisplay::Finish() {
  if (!window_->started) return;
  CloseScreen();
  window_->started = false;
}

}  // namespace terminal
}  // namespace shell
