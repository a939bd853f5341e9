#include "shell/posix/terminal/main_window.h"

#include "platform/interrupt.h"
#include "shell/display.h"
#include "shell/posix/terminal/screen.h"
#include "shell/posix/terminal/screen_lock.h"
#include "shell/shell.h"

namespace shell {
namespace terminal {

namespace {
const int kTitleRow = 0;
const int kClientTop = kMenuRow + 1;  // the client area starts below the menu bar
}  // namespace

void Dispatch(int command) {
  ProgramCall call;
  DispatchCommand(command);
}

bool MainWindow::HintRowKept() const { return ScreenRows() > kClientTop + 8; }

CellRect MainWindow::ClientArea() const {
  return {0, kClientTop, ScreenCols(), HintRowKept() ? ScreenRows() - 1 : ScreenRows()};
}

void MainWindow::Redraw() {
  if (!started) return;
  BeginFrame();
  ClearRow(kTitleRow, kReverse);
  PutText(kTitleRow, 0, title, ScreenCols(), kReverse);
  menu.DrawBar();
  // The keys, or the status, on the bottom row, which panels leave free.
  if (HintRowKept() && !status.empty())
    PutText(ScreenRows() - 1, 0, " " + status, ScreenCols(), kBold);
  else if (HintRowKept())
    PutText(ScreenRows() - 1, 0, " F10 or Alt+letter: menu   Tab, Enter, mouse: buttons   q: exit   Ctrl-C: stop",
            ScreenCols(), kDim);
  CellRect area = ClientArea();
  for (size_t i = 0; i < panels.size(); ++i) panels[i]->Draw(area, i + 1 == panels.size());
  menu.DrawOpenPopup();
  for (auto& overlay : overlays) overlay();
  EndFrame();
}

bool MainWindow::ReadEvent(Event& e, bool wait) {
  if (!input.empty()) {
    e = input.front();
    input.pop_front();
    return true;
  }
  for (;;) {
    if (plat::InterruptRequested()) {
      // Ctrl-C: the window closes and the program ends (with the interrupted status).
      MainWindowDestroyed();
      return false;
    }
    Input got = ReadInput(wait, e);
    if (got == Input::Nothing) {
      if (plat::InterruptRequested()) continue;
      if (wait && ++failedReads_ > 100) {
        // The terminal has gone: act as if the window had been closed.
        MainWindowDestroyed();
        return false;
      }
      if (!wait) return false;
      continue;
    }
    failedReads_ = 0;
    if (got == Input::Resized) {
      Redraw();
      continue;
    }
    if (got == Input::Event) return true;
  }
}

void MainWindow::HandleEvent(const Event& e) {
  if (e.alt) {
    if (e.key == kKeyF4) {
      MainWindowDestroyed();
      return;
    }
    int popup = menu.PopupForKey(e.key);
    if (popup >= 0) {
      if (int command = menu.Run(popup, *this)) Dispatch(command);
    }
    return;
  }
  if (e.key == kKeyF10) {
    if (int command = menu.Run(0, *this)) Dispatch(command);
    return;
  }
  if (e.key == 'q' || e.key == 'Q') {
    // As the Exit command, so that a program with unsaved results asks first.
    Dispatch(kCommandExit);
    return;
  }
  if (e.key == kKeyAltF4) {
    MainWindowDestroyed();
    return;
  }
  if (e.key == kKeyCtrlL) {
    RepaintAll();
    Redraw();
    return;
  }
  if (e.key == kKeyMouse) {
    if (e.IsPress() && e.row == kMenuRow) {
      int popup = menu.PopupAt(e.col);
      if (popup >= 0) {
        if (int command = menu.Run(popup, *this)) Dispatch(command);
      }
      return;
    }
    if (Panel* p = Top()) p->HandleMouse(e, *this);
    return;
  }
  if (Panel* p = Top()) p->HandleKey(e, *this);
}

}  // namespace terminal
}  // namespace shell
