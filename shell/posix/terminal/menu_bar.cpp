/*
 * Draws the menu bar with its open popup, and runs a popup as an event loop of its own. open_ and
 * item_ tie the two together: Run changes them and asks its host to redraw, and that redraw comes
 * back to DrawBar and DrawOpenPopup, which read them. Drawing and mouse hits take the box from the
 * same PopupRect call, so a press lands on the item seen. SetPopups has to come first, since Run
 * returns 0 while the bar is empty.
 */
#include "shell/posix/terminal/menu_bar.h"

#include <cctype>
#include <string>

#include "shell/posix/terminal/controls.h"
#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/screen.h"
#include "shell/shell.h"

namespace shell {
namespace terminal {

void MenuBar::SetPopups(const std::vector<PopupTemplate>* popups) {
  popups_ = popups;
  bar_ = popups ? LayoutMenuBar(*popups) : std::vector<MenuBarEntry>();
}

void MenuBar::DrawBar() const {
  for (size_t i = 0; i < bar_.size(); ++i) {
    const MenuBarEntry& e = bar_[i];
    unsigned attr = static_cast<int>(i) == open_ ? kReverse : kNormal;
    PutText(kMenuRow, e.column, std::string(e.width, ' '), e.width, attr);
    PutLabel(kMenuRow, e.column + 1, e.label, e.width - 1, attr);
  }
}

void MenuBar::DrawOpenPopup() const {
  if (open_ < 0) return;
  const PopupTemplate& popup = (*popups_)[open_];
  CellRect box = PopupRect(bar_[open_], popup, kMenuRow, ScreenCols());
  FillRect(box);
  DrawBox(box);
  for (size_t k = 0; k < popup.items.size(); ++k) {
    unsigned attr = static_cast<int>(k) == item_ ? kReverse : kNormal;
    int row = box.top + 1 + static_cast<int>(k);
    // Blanks go down first so that the highlight spans the inside of the box, not just the label.
    PutText(row, box.left + 1, std::string(box.Width() - 2, ' '), box.Width() - 2, attr);
    PutLabel(row, box.left + 2, ParseLabel(popup.items[k].text), box.Width() - 4, attr);
  }
}

int MenuBar::PopupForKey(int key) const {
  for (size_t i = 0; i < bar_.size(); ++i)
    if (bar_[i].label.Key() && bar_[i].label.Key() == std::tolower(key)) return static_cast<int>(i);
  return -1;
}

int MenuBar::PopupAt(int column) const { return MenuBarHit(bar_, column); }

int MenuBar::Run(int popup, MenuHost& window) {
  if (!popups_ || popup < 0 || popup >= static_cast<int>(bar_.size())) return 0;
  open_ = popup;
  item_ = 0;
  int chosen = 0;
  bool open = true;
  const int popups = static_cast<int>(bar_.size());
  while (open && !CurrentRun().quitRequested()) {
    window.Redraw();
    Event e;
    if (!window.ReadEvent(e, true)) break;
    // Looked up on each pass, because the event before may have moved open_ to another popup.
    const PopupTemplate& menu = (*popups_)[open_];
    int items = static_cast<int>(menu.items.size());
    if (e.key == kKeyMouse) {
      // Anything but a press is passed over, so letting go of the button that opened the menu does
      // not close it.
      if (!e.IsPress()) continue;
      if (e.row == kMenuRow) {
        int hit = PopupAt(e.col);
        if (hit < 0)
          open = false;
        else
          open_ = hit, item_ = 0;
        continue;
      }
      CellRect box = PopupRect(bar_[open_], menu, kMenuRow, ScreenCols());
      int item = PopupItemHit(box, menu, e.row, e.col);
      // A press outside the box gives -1: chosen stays 0 and the menu closes.
      if (item >= 0) chosen = menu.items[item].command;
      open = false;
      continue;
    }
    if (e.alt) {
      int hit = PopupForKey(e.key);
      if (hit >= 0)
        open_ = hit, item_ = 0;
      else
        open = false;
      continue;
    }
    switch (e.key) {
      case kKeyUp:
        // Adding items first keeps the remainder from going negative: with 5 items, Up from 0
        // gives 4 % 5 = 4. The test avoids a division by zero in an empty popup.
        if (items) item_ = (item_ + items - 1) % items;
        break;
      case kKeyDown:
        if (items) item_ = (item_ + 1) % items;
        break;
      case kKeyLeft:
        open_ = (open_ + popups - 1) % popups;
        item_ = 0;
        break;
      case kKeyRight:
        open_ = (open_ + 1) % popups;
        item_ = 0;
        break;
      case kKeyEscape:
      case kKeyF10:
        open = false;
        break;
      default:
        if (IsEnter(e.key) || e.key == ' ') {
          if (items) chosen = menu.items[item_].command;
          open = false;
        } else if (e.key > 0 && e.key < 256) {
          // A letter that no item has leaves the menu open.
          for (int k = 0; k < items; ++k)
            if (ParseLabel(menu.items[k].text).Key() == std::tolower(e.key)) {
              chosen = menu.items[k].command;
              open = false;
              break;
            }
        }
        break;
    }
  }
  // Closed before the redraw, or the popup would be drawn once more. The caller gets the command
  // only after that.
  open_ = -1;
  window.Redraw();
  return chosen;
}

}  // namespace terminal
}  // namespace shell
