#include "shell/posix/terminal/run_watch.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/main_window.h"
#include "shell/posix/terminal/screen.h"
#include "shell/posix/terminal/screen_lock.h"

namespace shell {
namespace terminal {

void RunWatch::Start() {
  if (thread_.joinable()) return;
  if (pipe(stopPipe_) != 0) {
    stopPipe_[0] = stopPipe_[1] = -1;
    return;
  }
  // The thread takes no signals: Ctrl-C and resizes go to the main thread, whose wait
  // for keys they must interrupt (a resize still wakes the watcher, through the screen's
  // resize notice).
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread_ = std::thread(&RunWatch::Watch, this);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void RunWatch::Stop() {
  if (!thread_.joinable()) return;
  char byte = 0;
  ssize_t ignored = write(stopPipe_[1], &byte, 1);
  (void)ignored;
  thread_.join();
  close(stopPipe_[0]);
  close(stopPipe_[1]);
  stopPipe_[0] = stopPipe_[1] = -1;
}

void RunWatch::Watch() {
  int emptyReads = 0;
  for (;;) {
    pollfd fds[3] = {{stopPipe_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {ResizeNoticeFd(), POLLIN, 0}};
    int n = poll(fds, fds[2].fd >= 0 ? 3 : 2, -1);
    if (n < 0) continue;
    if (fds[0].revents) return;
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return;  // the terminal has gone
    if (fds[2].fd >= 0 && fds[2].revents) DrainResizeNotices();
    // Input that is never there when read (an end of input the poll keeps reporting)
    // would keep the thread spinning: it gives up instead.
    if (Answer() || !(fds[1].revents & POLLIN)) {
      emptyReads = 0;
    } else if (++emptyReads > 100) {
      return;
    }
  }
}

// Whatever the terminal sent, once the main thread is out of the terminal UI: while it
// waits for keys itself it reads them first, and nothing is left here.
bool RunWatch::Answer() {
  ScreenUse use;
  for (bool read = false;; read = true) {
    Event e;
    Input got = ReadInput(false, e);
    if (got == Input::Nothing) return read;
    if (got == Input::Resized) {
      window_.Redraw();
      continue;
    }
    if (got != Input::Event) continue;
    if (e.key == kKeyCtrlL && !e.alt) {
      RepaintAll();
      window_.Redraw();
      continue;
    }
    Panel* top = window_.Top();
    if (!e.alt && top && window_.overlays.empty() && top->Scroll(e, window_)) continue;
    window_.input.push_back(e);
  }
}

}  // namespace terminal
}  // namespace shell
