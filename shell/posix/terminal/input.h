// Keys and mouse events as the terminal UI sees them, and the one decoder that reads
// them from the terminal: characters below 256 come as typed, other keys by the names
// below, and a key that follows an Escape at once is that key with Alt held.
#pragma once

namespace shell {
namespace terminal {

const int kKeyTab = 9;
const int kKeyCtrlL = 12;
const int kKeyCtrlU = 21;
const int kKeyEscape = 27;
const int kKeyDelete = 127;  // what many terminals send for Backspace
const int kKeyCtrlH = 8;     // and what the others send
// Keys that are not characters.
enum NamedKey : int {
  kKeyEnter = 0x1000,  // Enter on the keypad
  kKeyUp,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyPageUp,
  kKeyPageDown,
  kKeyHome,
  kKeyEnd,
  kKeyBackTab,  // Shift+Tab
  kKeyBackspace,
  kKeyDeleteChar,
  kKeyF4,
  kKeyF10,
  kKeyAltF4,  // as terminals report it (F4 with the Alt modifier is function key 52)
  kKeyMouse,  // a mouse event: see the fields of Event
  kKeyOther,  // any other key
};

struct Event {
  int key = 0;
  bool alt = false;  // the key came after an Escape: Alt held down
  // Mouse events: the cell, whether the left button went down, and how many lines the
  // wheel scrolls (negative: up).
  int row = 0, col = 0;
  bool press = false;
  int wheel = 0;

  bool IsPress() const { return key == kKeyMouse && press; }
};

inline bool IsEnter(int key) { return key == '\n' || key == '\r' || key == kKeyEnter; }

enum class Input {
  Event,    // e holds a key or a mouse event
  Nothing,  // no key (at once when not waiting; waiting, the read failed)
  Resized,  // the terminal changed its size
  Skipped,  // something that is not an event (an unreadable mouse report)
};
// Reads what the terminal sends next; wait says whether to block until it does.
Input ReadInput(bool wait, Event& e);

}  // namespace terminal
}  // namespace shell
