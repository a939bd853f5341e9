/*
 * Turns what curses reads into the UI's own key codes and mouse fields. ReadInput fetches one
 * input, joins an Escape with the key right behind it, and lets NameKey translate the code. The
 * event is reset only once a key or mouse code has arrived, so after Nothing or Resized it keeps
 * its earlier contents.
 */
#include "shell/posix/terminal/input.h"

#include <curses.h>

namespace shell {
namespace terminal {

namespace {

int NameKey(int ch) {
  if (ch >= 0 && ch < 256) return ch;
  switch (ch) {
    case KEY_ENTER:
      return kKeyEnter;
    case KEY_UP:
      return kKeyUp;
    case KEY_DOWN:
      return kKeyDown;
    case KEY_LEFT:
      return kKeyLeft;
    case KEY_RIGHT:
      return kKeyRight;
    case KEY_PPAGE:
      return kKeyPageUp;
    case KEY_NPAGE:
      return kKeyPageDown;
    case KEY_HOME:
      return kKeyHome;
    case KEY_END:
      return kKeyEnd;
    case KEY_BTAB:
      return kKeyBackTab;
    case KEY_BACKSPACE:
      return kKeyBackspace;
    case KEY_DC:
      return kKeyDeleteChar;
    case KEY_MOUSE:
      return kKeyMouse;
    default:
      break;
  }
  if (ch == KEY_F(4)) return kKeyF4;
  if (ch == KEY_F(10)) return kKeyF10;
  if (ch == KEY_F(52)) return kKeyAltF4;
  return kKeyOther;
}

}  // namespace

Input ReadInput(bool wait, Event& e) {
  // The timeout stays in force for later getch calls, so each read sets it afresh.
  timeout(wait ? -1 : 0);
  int ch = getch();
  if (ch == ERR) return Input::Nothing;
  if (ch == KEY_RESIZE) return Input::Resized;
  e = Event();
  if (ch == kKeyEscape) {
    // Alt+key arrives as Escape and the key. A second Escape is left for the next read.
    timeout(0);
    int next = getch();
    if (next != ERR && next != kKeyEscape) {
      e.alt = true;
      ch = next;
    } else if (next == kKeyEscape) {
      // The next getch returns this second Escape; the first is reported alone, without alt.
      ungetch(next);
    }
  }
  e.key = NameKey(ch);
  if (ch == KEY_MOUSE) {
    MEVENT mouse;
    if (getmouse(&mouse) != OK) return Input::Skipped;
    e.row = mouse.y;
    e.col = mouse.x;
    // curses can fold a quick press and release into one click, so either bit counts as a press.
    e.press = (mouse.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) != 0;
    if (mouse.bstate & BUTTON4_PRESSED) e.wheel = -3;
#ifdef BUTTON5_PRESSED
    else if (mouse.bstate & BUTTON5_PRESSED)
      e.wheel = 3;
#endif
  }
  return Input::Event;
}

}  // namespace terminal
}  // namespace shell
