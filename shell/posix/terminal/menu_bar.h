// The main window's menu bar and its popups: drawing, opening by Alt+letter, F10 or
// the mouse, and choosing an item with the keyboard or the mouse.
#pragma once

#include <vector>

#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/layout.h"
#include "shell/templates.h"

namespace shell {
namespace terminal {

// What an open menu needs of the window it belongs to: the whole screen drawn again
// (the open popup over it), and the next input event.
class MenuHost {
 public:
  virtual void Redraw() = 0;
  virtual bool ReadEvent(Event& e, bool wait) = 0;

 protected:
  ~MenuHost() = default;
};

const int kMenuRow = 1;  // the screen row of the bar, under the title

class MenuBar {
 public:
  // The program's popups; they must outlive the bar.
  void SetPopups(const std::vector<PopupTemplate>* popups);

  // The bar, with the title of the open popup highlighted.
  void DrawBar() const;
  // The open popup's items over everything but the modal boxes; nothing when closed.
  void DrawOpenPopup() const;

  // The popup whose title has this accelerator letter, or -1.
  int PopupForKey(int key) const;
  // The popup whose title is at a column of the bar, or -1.
  int PopupAt(int column) const;

  // Runs the popup's menu until an item is chosen (its command) or the menu is closed
  // (0); arrow keys and the mouse move between popups.
  int Run(int popup, MenuHost& window);

 private:
  const std::vector<PopupTemplate>* popups_ = nullptr;
  std::vector<MenuBarEntry> bar_;
  int open_ = -1;  // the open popup, -1 for none
  int item_ = 0;   // its highlighted item
};

}  // namespace terminal
}  // namespace shell
