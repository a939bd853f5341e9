// The character screen of the terminal UI: setting the terminal up and restoring it,
// its size, and drawing clipped to it. With input.cpp, the only code that uses curses;
// the widgets draw through these functions.
#pragma once

#include <string>

#include "shell/posix/terminal/layout.h"

namespace shell {
namespace terminal {

// How a cell is shown; the bits combine.
enum Attr : unsigned {
  kNormal = 0,
  kReverse = 1u << 0,
  kBold = 1u << 1,
  kUnderline = 1u << 2,
  kDim = 1u << 3,
};

// Line-drawing cells.
enum class Glyph {
  HorizontalLine,
  VerticalLine,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  Shade,  // the thumb of a scroll bar
};

// Sets the terminal up for drawing, keys and the mouse; false when it cannot be used
// (an unknown terminal type, for example). From then on the terminal is restored when
// the process ends, by exit, a terminating signal or a second Ctrl-C.
bool OpenScreen();
// Restores the terminal; only after OpenScreen succeeded.
void CloseScreen();

int ScreenRows();
int ScreenCols();
CellRect ScreenRect();

// A frame is drawn between these two: the first hides the cursor and clears the
// screen, the second shows what was drawn.
void BeginFrame();
void EndFrame();
// Shows the text cursor at a cell (after EndFrame), or hides it again.
void ShowCursorAt(int row, int col);
void HideCursor();
// The next frame repaints every cell, whatever the terminal shows now.
void RepaintAll();

// A descriptor that becomes readable when the terminal changes its size (-1 when there
// is none), for a thread that waits on the terminal; DrainResizeNotices empties it. The
// resize itself is read as usual, from the input.
int ResizeNoticeFd();
void DrainResizeNotices();

// Text from a cell, at most maxWidth cells and clipped to the screen.
void PutText(int row, int col, const std::string& text, int maxWidth, unsigned attr = kNormal);
// A row of blanks from a column to the right edge of the screen.
void ClearRow(int row, unsigned attr);
void FillRect(const CellRect& r, unsigned attr = kNormal);
void PutChar(int row, int col, char ch, unsigned attr = kNormal);
void PutGlyph(int row, int col, Glyph glyph, unsigned attr = kNormal);
// A line border just inside the rectangle.
void DrawBox(const CellRect& r, unsigned attr = kNormal);

}  // namespace terminal
}  // namespace shell
