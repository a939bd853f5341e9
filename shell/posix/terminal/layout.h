// Layout arithmetic of the terminal display, free of curses so that it can be tested
// without a terminal: dialog units to character cells, menu geometry and list
// scrolling.
#pragma once

#include <string>
#include <vector>

#include "shell/templates.h"

namespace shell {
namespace terminal {

// Cells per dialog unit as two fractions. The natural scale is 4 dialog units per
// column and 8 per row; a dialog larger than the terminal gets a smaller one.
struct Scale {
  int numX = 1, denX = 4;
  int numY = 1, denY = 8;
};

// A rectangle of cells: columns [left, right), rows [top, bottom).
struct CellRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int row, int col) const { return row >= top && row < bottom && col >= left && col < right; }
};

// One dialog-unit coordinate to a cell coordinate, rounded to the nearest cell. Both
// edges of a control are rounded, not its size, so nested controls keep their order.
int ToColumn(int du, const Scale& scale);
int ToRow(int du, const Scale& scale);
CellRect ToCells(int x, int y, int width, int height, const Scale& scale);

// The scale at which a client area of duWidth x duHeight dialog units fits into cols x
// rows cells: the natural one when it fits, otherwise squeezed in that direction.
Scale FitScale(int duWidth, int duHeight, int cols, int rows);

// Where a dialog's frame, client area and controls fall on the screen. area is the
// room for the frame (border included): the main window's client area for a panel,
// which sits at its template position there, or the screen for a modal box, which is
// centred. A dialog too large for the area is squeezed to fit; controls are clipped to
// the client area (a control clipped away has an empty rectangle).
struct DialogLayout {
  Scale scale;
  CellRect frame;                  // border included; the caption is drawn on its top row
  CellRect client;                 // inside the border
  std::vector<CellRect> controls;  // one per template control, in screen cells
};
DialogLayout LayoutDialog(const DialogTemplate& dialog, const CellRect& area, bool centred);

// A panel laid out by LayoutDialog made as wide as the area when that is wider: the
// frame and client area reach the area's right edge, and so do the list boxes and group
// boxes that reached the client's right edge (within two cells), so that long lines show
// more of themselves. Other controls keep their cells.
DialogLayout WidenToArea(const DialogLayout& layout, const DialogTemplate& dialog, const CellRect& area);

// A menu or button caption with its '&' marker taken out ("&&" is a literal '&').
struct Label {
  std::string text;
  int accel = -1;    // index of the accelerator letter in text, -1 for none
  char Key() const;  // the accelerator letter in lower case, 0 for none
};
Label ParseLabel(const char* text);

// The menu bar: each popup's title at a column of the bar row.
struct MenuBarEntry {
  int column = 0;
  int width = 0;  // cells the title occupies, a blank on either side included
  Label label;
};
std::vector<MenuBarEntry> LayoutMenuBar(const std::vector<PopupTemplate>& popups);
// Index of the popup title at a column of the bar, or -1.
int MenuBarHit(const std::vector<MenuBarEntry>& bar, int column);
// The box of a popup's items (border included), under its title on the row below
// barRow, moved left when it would leave a screen of screenCols columns.
CellRect PopupRect(const MenuBarEntry& entry, const PopupTemplate& popup, int barRow, int screenCols);
// Index of the popup item at a screen cell, or -1.
int PopupItemHit(const CellRect& box, const PopupTemplate& popup, int row, int col);

// The first line shown by a list of count lines with visible lines of room, kept in
// range: no blank space after the last line when there are enough lines to fill it.
int ClampTop(int top, int count, int visible);

// A line too long for width cells as the rows a list shows it in, so that no text is
// cut off: each row ends before a run of blanks (one of two or more blanks, which
// separates columns, before a single one), and what follows goes on the next row at
// its own column less shift, so that the lines of one list that share a shift keep
// their columns in line. A line without a blank to end a row at is broken at width.
std::vector<std::string> WrapLine(const std::string& text, int width, int shift);

}  // namespace terminal
}  // namespace shell
