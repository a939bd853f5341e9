// A list box of a panel: its lines (tabs expanded), heading lines that stay in view,
// vertical and sideways scrolling and the selected line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/display.h"
#include "shell/posix/terminal/layout.h"

namespace shell {
namespace terminal {

// A list box has its border on the left and right only: a row of border above and
// below would cost two lines that the list shows on Windows (a line is 8 units high,
// a cell row too). This is where its lines go in its rectangle.
CellRect ListInner(const CellRect& r);

struct ListBox {
  size_t control = 0;  // index of its template control
  int id = 0;
  bool notify = false;
  std::vector<std::string> lines;  // tabs expanded
  int heading = 0;  // first lines that stay in view; top counts the lines below them
  int top = 0;
  int hscroll = 0;
  int selected = -1;

  // Takes the lines meant for this list box's id among the panel's contents.
  void Fill(const std::vector<ListBoxContent>& contents);
  // Draws it in its rectangle (top is brought into range), the border bold when focused.
  void Draw(const CellRect& r, bool focused);

  // The lines that scroll (those below the heading), and the rows they have in r.
  int ScrollCount() const { return static_cast<int>(lines.size()) - heading; }
  int VisibleLines(const CellRect& r) const;
  // Up, Down, Page Up, Page Down, Home or End; false for any other key.
  bool ScrollByKey(int key, const CellRect& r);
  // Left or Right: eight columns sideways.
  void ScrollSideways(int key);
  void ScrollByWheel(int steps, const CellRect& r);
};

}  // namespace terminal
}  // namespace shell
