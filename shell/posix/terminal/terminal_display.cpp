#include "shell/posix/terminal/terminal_display.h"

#include <algorithm>
#include <cstdio>

#include "measure/build_info.h"
#include "measure/progress.h"
#include "shell/posix/terminal/about_box.h"
#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/main_window.h"
#include "shell/posix/terminal/message_box.h"
#include "shell/posix/terminal/run_watch.h"
#include "shell/posix/terminal/save_dialog.h"
#include "shell/posix/terminal/screen.h"
#include "shell/posix/terminal/screen_lock.h"
#include "shell/shell.h"

namespace shell {
namespace terminal {

namespace {

// The terminal display that shows where results went (the one open).
TerminalDisplay* resultsShown = nullptr;
void OnRecordEnded(const std::string& line) {
  if (resultsShown) resultsShown->NoteRecordEnded(line);
}
const measure::ProgressSink kTerminalSink = {nullptr, OnRecordEnded};

}  // namespace

TerminalDisplay::TerminalDisplay() : window_(new MainWindow), watch_(new RunWatch(*window_)) {}

TerminalDisplay::~TerminalDisplay() { Finish(); }

bool TerminalDisplay::Open() {
  if (window_->started) return true;
  if (!OpenScreen()) return false;
  window_->started = true;
  resultsShown = this;
  measure::SetProgressSink(&kTerminalSink);
  watch_->Start();
  return true;
}

void TerminalDisplay::NoteRecordEnded(const std::string& line) {
  ScreenUse use;
  window_->status = line;
  if (std::find(appended_.begin(), appended_.end(), line) == appended_.end()) appended_.push_back(line);
  window_->Redraw();
}

bool TerminalDisplay::CreateMainWindow(ProgramKind kind, const char* title) {
  window_->title = title ? title : "";
  resources_ = &ResourcesFor(kind, measure::BuildBits());
  window_->menu.SetPopups(&resources_->menu);
  return Open();
}

void TerminalDisplay::ShowMainWindow() {
  ScreenUse use;
  window_->Redraw();
}

void TerminalDisplay::ShowNotice(const std::string& text) {
  if (!window_->started) {
    Display::ShowNotice(text);
    return;
  }
  // The bottom row holds the newest message: a notice until the run's results line
  // takes its place.
  ScreenUse use;
  window_->status = text;
  window_->Redraw();
}

PanelHandle TerminalDisplay::CreatePanel(const PanelDefinition& panel) {
  ScreenUse use;
  MainWindow& w = *window_;
  w.panels.emplace_back(new Panel(panel, resources_, w.focusMemory, w.viewMemory));
  Panel* p = w.panels.back().get();
  w.Redraw();
  return p;
}

void TerminalDisplay::DestroyPanel(PanelHandle panel) {
  ScreenUse use;
  MainWindow& w = *window_;
  for (auto it = w.panels.begin(); it != w.panels.end(); ++it)
    if (it->get() == panel) {
      (*it)->RememberFocus(w.focusMemory);
      (*it)->RememberViews(w.viewMemory);
      w.panels.erase(it);
      w.Redraw();
      return;
    }
}

void TerminalDisplay::SetMainTitle(const char* title) {
  ScreenUse use;
  window_->title = title ? title : "";
  window_->Redraw();
}

void TerminalDisplay::PostCommand(int command) { posted_.push_back(command); }

int TerminalDisplay::ShowMessageBox(const char* text, const char* caption, unsigned style) {
  ScreenUse use;
  if (!window_->started) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return (style & 0xF) == kMbYesNo ? kIdNo : kIdOk;
  }
  return RunMessageBox(*window_, text, caption, style);
}

bool TerminalDisplay::ShowSaveDialog(char* path, size_t size, const char* initialDir) {
  ScreenUse use;
  if (!window_->started || !path || size == 0) return false;
  return RunSaveDialog(*window_, path, size, initialDir);
}

// Whether Escape was pressed since the last call. The other keys read meanwhile are
// kept for the message loop.
short TerminalDisplay::EscapeKeyState() {
  ScreenUse use;
  MainWindow& w = *window_;
  if (!w.started) return 0;
  short state = 0;
  // Presses the run watcher read meanwhile count as well.
  auto kept =
      std::remove_if(w.input.begin(), w.input.end(), [](const Event& e) { return e.key == kKeyEscape && !e.alt; });
  if (kept != w.input.end()) state = 1;
  w.input.erase(kept, w.input.end());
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
  ScreenUse use;
  MainWindow& w = *window_;
  int last = 0;
  w.Redraw();
  while (!CurrentRun().quitRequested()) {
    if (!posted_.empty()) {
      last = posted_.front();
      posted_.pop_front();
      Dispatch(last);
      continue;
    }
    Event e;
    if (!w.ReadEvent(e, true)) continue;
    w.HandleEvent(e);
  }
  return last;
}

void TerminalDisplay::ShowAboutBox() {
  ScreenUse use;
  if (!window_->started || !resources_) return;
  RunAboutBox(*window_, resources_->aboutBox);
}

void TerminalDisplay::Finish() {
  if (!window_->started) return;
  watch_->Stop();
  {
    ScreenUse use;
    CloseScreen();
    window_->started = false;
  }
  if (resultsShown == this) {
    resultsShown = nullptr;
    measure::SetProgressSink(nullptr);
  }
  // On the normal terminal again, where it stays after the program.
  for (const std::string& line : appended_) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  appended_.clear();
}

}  // namespace terminal
}  // namespace shell
