// A list box of a panel: its lines (tabs expanded) shown in rows that wrap a line too
// long for the box, heading lines that stay in view, vertical and sideways scrolling,
// the selected line, and the view a rebuilt panel takes over from the one before.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "shell/display.h"
#include "shell/posix/terminal/layout.h"
#include "shell/shell.h"

namespace shell {
namespace terminal {

// A list box has its border on the left and right only: a row of border above and
// below would cost two lines that the list shows on Windows (a line is 8 units high,
// a cell row too). This is where its lines go in its rectangle.
CellRect ListInner(const CellRect& r);

// Where a list is scrolled to. A list that shows its last row follows its newest
// lines: a program adds its results at the end, and each rebuild of the panel shows
// them. Scrolled away from the end, it stays where it was put until End (or scrolling
// back down to the last row) makes it follow again. A list first shown longer than its
// box starts at its top.
struct ListView {
  int top = 0;  // first row shown below the heading rows
  int hscroll = 0;
  bool atEnd = false;
};
// The views of the lists of the panels shown last, by template name and list id.
using ViewMemory = std::map<std::string, std::map<int, ListView>>;

struct ListBox {
  size_t control = 0;  // index of its template control
  int id = 0;
  bool notify = false;
  std::vector<std::string> lines;  // tabs expanded
  int heading = 0;                 // first lines that stay in view; view.top counts the rows below them
  ListView view;
  int selected = -1;

  struct Row {
    int line;  // index into lines
    std::string text;
  };
  // The rows of the lines in r: a line too long for it wraps onto further rows, unless
  // the list is scrolled sideways, which shows each line on one row from hscroll on.
  std::vector<Row> Rows(const CellRect& r) const;
  // How many of those rows the heading lines take.
  int HeadingRows(const std::vector<Row>& rows) const;

  // Takes the lines meant for this list box's id among the panel's contents.
  void Fill(const std::vector<ListBoxContent>& contents);
  // Draws it in its rectangle (the view is brought into range), the border bold when
  // focused.
  void Draw(const CellRect& r, bool focused);
  // The line shown at a screen row of r, or -1.
  int LineAt(const CellRect& r, int row) const;

  // Up, Down, Page Up, Page Down, Home or End; false for any other key.
  bool ScrollByKey(int key, const CellRect& r);
  // Left or Right: eight columns sideways.
  void ScrollSideways(int key);
  void ScrollByWheel(int steps, const CellRect& r);

 private:
  // The rows below the heading and the room for them in r.
  void Extent(const CellRect& r, int& count, int& visible) const;
  // Sets top (kept in range) and whether the view now follows the end.
  void ScrollTo(int top, const CellRect& r);
};

}  // namespace terminal
}  // namespace shell
