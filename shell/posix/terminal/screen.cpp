#include "shell/posix/terminal/screen.h"

#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "platform/interrupt.h"

namespace shell {
namespace terminal {

namespace {

SCREEN* screen = nullptr;

// Whether the terminal is still in curses mode when the process ends some other way.
bool cursesActive = false;
void RestoreTerminalAtExit() {
  if (cursesActive) {
    endwin();
    cursesActive = false;
  }
}

// A signal that ends the process: leave the terminal usable, then end as the signal
// would have.
void RestoreTerminalAndDie(int sig) {
  if (cursesActive) endwin();
  signal(sig, SIG_DFL);
  raise(sig);
}

// A second Ctrl-C ends the process at once: the terminal is put back first.
void RestoreTerminalBeforeForcedExit() {
  if (cursesActive) endwin();
}

// Resizes: curses' own handler, then a byte into the notice pipe.
int resizePipe[2] = {-1, -1};
struct sigaction cursesResize;
void NoteResize(int sig) {
  if (cursesResize.sa_handler != SIG_DFL && cursesResize.sa_handler != SIG_IGN && cursesResize.sa_handler)
    cursesResize.sa_handler(sig);
  if (resizePipe[1] >= 0) {
    char byte = 0;
    ssize_t ignored = write(resizePipe[1], &byte, 1);
    (void)ignored;
  }
}
void WatchResizes() {
  if (resizePipe[0] >= 0 || pipe(resizePipe) != 0) return;
  for (int fd : resizePipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  struct sigaction notice = {};
  notice.sa_handler = NoteResize;
  sigemptyset(&notice.sa_mask);
  notice.sa_flags = 0;  // a resize interrupts a wait for keys, which curses then reads
  sigaction(SIGWINCH, &notice, &cursesResize);
}

attr_t CursesAttr(unsigned attr) {
  attr_t a = A_NORMAL;
  if (attr & kReverse) a |= A_REVERSE;
  if (attr & kBold) a |= A_BOLD;
  if (attr & kUnderline) a |= A_UNDERLINE;
  if (attr & kDim) a |= A_DIM;
  return a;
}

chtype CursesGlyph(Glyph glyph) {
  switch (glyph) {
    case Glyph::HorizontalLine:
      return ACS_HLINE;
    case Glyph::VerticalLine:
      return ACS_VLINE;
    case Glyph::UpperLeft:
      return ACS_ULCORNER;
    case Glyph::UpperRight:
      return ACS_URCORNER;
    case Glyph::LowerLeft:
      return ACS_LLCORNER;
    case Glyph::LowerRight:
      return ACS_LRCORNER;
    case Glyph::Shade:
      return ACS_CKBOARD;
  }
  return ' ';
}

void PutCell(int row, int col, chtype ch, unsigned attr) {
  if (row < 0 || row >= LINES || col < 0 || col >= COLS) return;
  attr_t a = CursesAttr(attr);
  attron(a);
  mvaddch(row, col, ch);
  attroff(a);
}

}  // namespace

bool OpenScreen() {
  // Only the character type follows the user's locale: numbers written to results
  // files keep the C locale's decimal point.
  std::setlocale(LC_CTYPE, "");
  screen = newterm(nullptr, stdout, stdin);
  if (!screen) return false;
  set_term(screen);
  cursesActive = true;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RestoreTerminalAtExit);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) signal(sig, RestoreTerminalAndDie);
  }
  // Ctrl-C stays a signal (cbreak, not raw), so that it reaches a run that reads no
  // keys: the run ends after its current measurement and the program exits.
  plat::InstallInterruptHandler(RestoreTerminalBeforeForcedExit);
  WatchResizes();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON4_PRESSED
#ifdef BUTTON5_PRESSED
                | BUTTON5_PRESSED
#endif
            ,
            nullptr);
  mouseinterval(0);
  return true;
}

void CloseScreen() {
  endwin();
  cursesActive = false;
  if (screen) {
    delscreen(screen);
    screen = nullptr;
  }
}

int ScreenRows() { return LINES; }
int ScreenCols() { return COLS; }
CellRect ScreenRect() { return {0, 0, COLS, LINES}; }

void BeginFrame() {
  curs_set(0);
  erase();
}

void EndFrame() { refresh(); }

void ShowCursorAt(int row, int col) {
  move(row, col);
  curs_set(1);
  refresh();
}

void HideCursor() { curs_set(0); }

void RepaintAll() { clearok(curscr, TRUE); }

int ResizeNoticeFd() { return resizePipe[0]; }

void DrainResizeNotices() {
  char buf[64];
  while (resizePipe[0] >= 0 && read(resizePipe[0], buf, sizeof buf) > 0) {
  }
}

void PutText(int row, int col, const std::string& text, int maxWidth, unsigned attr) {
  if (row < 0 || row >= LINES || maxWidth <= 0) return;
  int skip = 0;
  if (col < 0) {
    skip = -col;
    maxWidth -= skip;
    col = 0;
  }
  if (skip >= static_cast<int>(text.size()) || maxWidth <= 0) return;
  maxWidth = std::min(maxWidth, COLS - col);
  if (maxWidth <= 0) return;
  attr_t a = CursesAttr(attr);
  attron(a);
  mvaddnstr(row, col, text.c_str() + skip, maxWidth);
  attroff(a);
}

void ClearRow(int row, unsigned attr) {
  attr_t a = CursesAttr(attr);
  attron(a);
  mvhline(row, 0, ' ', COLS);
  attroff(a);
}

void FillRect(const CellRect& r, unsigned attr) {
  attr_t a = CursesAttr(attr);
  attron(a);
  for (int row = std::max(r.top, 0); row < std::min(r.bottom, LINES); ++row)
    for (int col = std::max(r.left, 0); col < std::min(r.right, COLS); ++col) mvaddch(row, col, ' ');
  attroff(a);
}

void PutChar(int row, int col, char ch, unsigned attr) { PutCell(row, col, static_cast<unsigned char>(ch), attr); }

void PutGlyph(int row, int col, Glyph glyph, unsigned attr) { PutCell(row, col, CursesGlyph(glyph), attr); }

void DrawBox(const CellRect& r, unsigned attr) {
  if (r.Width() < 2 || r.Height() < 2) return;
  for (int col = r.left + 1; col < r.right - 1; ++col) {
    PutGlyph(r.top, col, Glyph::HorizontalLine, attr);
    PutGlyph(r.bottom - 1, col, Glyph::HorizontalLine, attr);
  }
  for (int row = r.top + 1; row < r.bottom - 1; ++row) {
    PutGlyph(row, r.left, Glyph::VerticalLine, attr);
    PutGlyph(row, r.right - 1, Glyph::VerticalLine, attr);
  }
  PutGlyph(r.top, r.left, Glyph::UpperLeft, attr);
  PutGlyph(r.top, r.right - 1, Glyph::UpperRight, attr);
  PutGlyph(r.bottom - 1, r.left, Glyph::LowerLeft, attr);
  PutGlyph(r.bottom - 1, r.right - 1, Glyph::LowerRight, attr);
}

}  // namespace terminal
}  // namespace shell
