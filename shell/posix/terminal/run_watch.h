// The run watcher: a thread that answers the terminal while the program keeps the main
// thread busy (a test run reads no keys between its display notifications). A resize
// is redrawn at once, the scroll keys and the mouse wheel move the top panel's lists,
// and every other key or click is kept for the main thread (the Escape key for the
// run's own check, the rest for the message loop). It takes the screen lock
// (screen_lock.h) for everything it does, so it acts only while the main thread is out
// of the terminal UI; it sleeps until the terminal sends something or changes size.
#pragma once

#include <thread>

namespace shell {
namespace terminal {

class MainWindow;

class RunWatch {
 public:
  explicit RunWatch(MainWindow& window) : window_(window) {}
  ~RunWatch() { Stop(); }
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  void Start();
  // Ends the thread and waits for it; harmless when it is not running.
  void Stop();

 private:
  void Watch();
  // Handles what the terminal sent; false when there was nothing to read.
  bool Answer();

  MainWindow& window_;
  std::thread thread_;
  int stopPipe_[2] = {-1, -1};
};

}  // namespace terminal
}  // namespace shell
