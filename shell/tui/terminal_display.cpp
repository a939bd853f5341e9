/*
 * Draws a main window, menu bar, dialog-style panels and modal boxes in a curses terminal, and
 * turns keys and mouse events into commands for the program. One state object holds the open
 * panels, the open menu, a stack of modal box painters and two queues, for posted commands and for
 * keys read early. RunMessageLoop delivers posted commands first, then reads an event and passes
 * it to the menu, the top panel or a command. Modal boxes and the menu run their own read loops
 * inside that. State changes are shown by repainting the whole screen from this state, so handlers
 * change fields and then call Redraw, which does nothing until Open has succeeded.
 */
#include "shell/tui/terminal_display.h"

#include <curses.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/interrupt.h"
#include "shell/templates.h"
#include "shell/tui/layout.h"

namespace shell {
namespace tui {

namespace {

const int kTitleRow = 0;
const int kMenuRow = 1;
const int kClientTop = 2;  // the main window's client area starts below the menu bar
const int kKeyEscape = 27;
const int kKeyCtrlL = 12;
const int kKeyCtrlU = 21;
const int kKeyTab = 9;
// Alt+F4 as terminals report it (F4 with the Alt modifier is function key 52).
const int kKeyAltF4 = KEY_F(52);

// Pointer size in bits, for example 8 bytes gives 64; it selects which program resources
// CreateMainWindow loads.
int BuildBits() { return static_cast<int>(sizeof(void*) * 8); }

// Open calls nonl(), so the Enter key arrives as a carriage return; the other two forms cover a
// line feed and the keypad's Enter.
bool IsEnter(int key) { return key == '\n' || key == '\r' || key == KEY_ENTER; }

// Whether the terminal is still in curses mode when the process ends some other way.
bool cursesActive = false;
// Registered with atexit. Finish clears the flag, so a normal shutdown does not call endwin a
// second time here.
void RestoreTerminalAtExit() {
  if (cursesActive) {
    endwin();
    cursesActive = false;
  }
}

// A signal that ends the process: leave the terminal usable, then end as the signal
// would have.
void RestoreTerminalAndDie(int sig) {
  // The handler is put back to the default before the signal is raised again, otherwise raise
  // would come back here instead of ending the process with that signal's status.
  if (cursesActive) endwin();
  signal(sig, SIG_DFL);
  raise(sig);
}

// A second Ctrl-C ends the process at once: the terminal is put back first.
void RestoreTerminalBeforeForcedExit() {
  if (cursesActive) endwin();
}

// ---- Drawing primitives, clipped to the screen ----

void PutText(int row, int col, const std::string& text, int maxWidth, attr_t attr = A_NORMAL) {
  // Rows off the screen are dropped and columns are cut on both sides. With col -3, maxWidth 5 and
  // "abcdef", three characters are skipped, the width falls to 2 and "de" appears at column 0.
  // Widths count bytes of the string, one per cell.
  if (row < 0 || row >= LINES || maxWidth <= 0) return;
  int skip = 0;
  if (col < 0) {
    skip = -col;
    maxWidth -= skip;
    col = 0;
  }
  // This test must come before the pointer is moved by skip, since a skip beyond the text would
  // point past its end.
  if (skip >= static_cast<int>(text.size()) || maxWidth <= 0) return;
  maxWidth = std::min(maxWidth, COLS - col);
  if (maxWidth <= 0) return;
  attron(attr);
  mvaddnstr(row, col, text.c_str() + skip, maxWidth);
  attroff(attr);
}

// Right and bottom are exclusive, as in the other uses of CellRect here. The loops run over the
// part of the rectangle that lies on the screen, so a box partly outside needs no preparation by
// the caller.
void FillRect(const CellRect& r, attr_t attr = A_NORMAL) {
  attron(attr);
  for (int row = std::max(r.top, 0); row < std::min(r.bottom, LINES); ++row)
    for (int col = std::max(r.left, 0); col < std::min(r.right, COLS); ++col)
      mvaddch(row, col, ' ');
  attroff(attr);
}

// Each cell is checked on its own, so a box that is partly off the screen still shows the edges
// that are in view.
void PutCell(int row, int col, chtype ch) {
  if (row >= 0 && row < LINES && col >= 0 && col < COLS) mvaddch(row, col, ch);
}

// Draws the edges and leaves the inside alone, so a group box can be drawn before or after the
// controls it surrounds. A rectangle under two cells in either direction has no room for corners
// and is skipped.
void DrawBox(const CellRect& r, attr_t attr = A_NORMAL) {
  if (r.Width() < 2 || r.Height() < 2) return;
  attron(attr);
  for (int col = r.left + 1; col < r.right - 1; ++col) {
    PutCell(r.top, col, ACS_HLINE);
    PutCell(r.bottom - 1, col, ACS_HLINE);
  }
  for (int row = r.top + 1; row < r.bottom - 1; ++row) {
    PutCell(row, r.left, ACS_VLINE);
    PutCell(row, r.right - 1, ACS_VLINE);
  }
  // The side loops stop one cell short at both ends, which leaves the four corners to be placed
  // here.
  PutCell(r.top, r.left, ACS_ULCORNER);
  PutCell(r.top, r.right - 1, ACS_URCORNER);
  PutCell(r.bottom - 1, r.left, ACS_LLCORNER);
  PutCell(r.bottom - 1, r.right - 1, ACS_LRCORNER);
  attroff(attr);
}

// A label with its accelerator letter underlined.
void PutLabel(int row, int col, const Label& label, int maxWidth, attr_t attr) {
  PutText(row, col, label.text, maxWidth, attr);
  if (label.accel >= 0 && label.accel < maxWidth)
    PutText(row, col + label.accel, label.text.substr(label.accel, 1), 1,
            attr | A_UNDERLINE | A_BOLD);
}

// What a button shows in a given width: "[ text ]", "[text]" when that is too wide,
// else the text cut to the width.
std::string ButtonText(const std::string& text, int width) {
  // For "Start" (5 letters): width 9 gives "[ Start ]", width 8 gives "[Start]", width 6 gives the
  // bare text and width 3 gives "Sta". A negative width gives an empty string.
  int len = static_cast<int>(text.size());
  if (width >= len + 4) return "[ " + text + " ]";
  if (width >= len + 2) return "[" + text + "]";
  return text.substr(0, std::max(width, 0));
}

// Where a button's text goes in its rectangle: centred, on the middle row.
CellRect ButtonFace(const CellRect& r, const std::string& text) {
  // The face is as wide as the text ButtonText really produces. For "OK" in 12 columns that is "[
  // OK ]", 6 wide, starting 3 columns in. In a height of 3 it takes the second row, in a height of
  // 2 the first.
  int width = static_cast<int>(ButtonText(text, r.Width()).size());
  CellRect f;
  f.left = r.left + std::max(0, (r.Width() - width) / 2);
  f.right = f.left + width;
  f.top = r.top + std::max(0, (r.Height() - 1) / 2);
  f.bottom = f.top + 1;
  return f;
}

// ParseLabel is applied first so that the accelerator mark in the template text is neither shown
// nor counted in the width.
void DrawButton(const CellRect& r, const char* text, bool focused) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  std::string label = ParseLabel(text).text;
  CellRect f = ButtonFace(r, label);
  PutText(f.top, f.left, ButtonText(label, r.Width()), f.Width(), focused ? A_REVERSE : A_NORMAL);
}

// The result has at least one line, even for null or empty text, so callers can size a box from
// it. "a\r\nb\tc" becomes "a" and "b c": carriage returns are dropped and a tab becomes one space,
// which keeps one character per cell.
std::vector<std::string> SplitLines(const char* text) {
  std::vector<std::string> lines(1);
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n') {
      lines.emplace_back();
    } else if (*p != '\r') {
      lines.back().push_back(*p == '\t' ? ' ' : *p);
    }
  }
  return lines;
}

// A path that stat cannot read counts as no directory, so a missing folder and an unreadable one
// give the same answer.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// ---- State of the terminal display ----

struct TerminalDisplay::Impl {
  // One key or mouse input. The mouse member has meaning when key is KEY_MOUSE and is zero
  // otherwise.
  struct Event {
    int key = 0;
    bool alt = false;  // the key came after an Escape: Alt held down
    MEVENT mouse = {};
  };
  // The lines and scroll position of one list box. The control's rectangle is not stored here,
  // because it is worked out again from the template whenever the terminal size may have changed.
  struct ListState {
    size_t control = 0;  // index of its template control
    int id = 0;
    // Set from the kLbsNotify style; without it a click still moves the selection but sends no
    // command.
    bool notify = false;
    std::vector<std::string> lines;  // tabs expanded
    int heading = 0;  // first lines that stay in view; top counts the lines below them
    int top = 0;
    int hscroll = 0;
    // Index into all the lines, the heading ones included, or -1 when nothing is selected.
    int selected = -1;
  };
  // An open panel. Its address is the handle given to the program, and dialog may point at its own
  // fallback member, so the object must not be copied or moved once built.
  struct PanelState {
    PanelDefinition definition;
    const DialogTemplate* dialog = nullptr;
    DialogTemplate fallback;  // used when the program's resources lack the template
    std::vector<ListState> lists;
    std::vector<size_t> focusable;  // list boxes and buttons, in template order
    // Kept below focusable.size() unless that list is empty; FocusedControl covers the empty case.
    size_t focus = 0;               // index into focusable
  };

  // True between a successful Open and Finish. Drawing and the modal boxes depend on it, because
  // curses calls need a live screen.
  bool started = false;
  SCREEN* screen = nullptr;
  const ProgramResources* resources = nullptr;
  std::vector<MenuBarEntry> bar;
  std::string title;
  // Held by pointer so that a panel keeps its address when the vector grows or another panel is
  // removed.
  std::vector<std::unique_ptr<PanelState>> panels;  // open panels, the last on top
  // Outlives the panels: it is written when a panel sends a command or is destroyed and read when
  // a panel with the same template name is built.
  std::map<std::string, int> focusMemory;           // focused control per template
  std::deque<int> posted;
  std::deque<Event> input;  // keys read during a run, kept for the message loop
  // Index of the open popup, or -1 for none. It is used for both bar and resources->menu, so the
  // two must keep the same order.
  int openPopup = -1;
  int popupItem = 0;
  std::vector<std::function<void()>> overlays;  // modal boxes, drawn over everything
  // Counts blocking reads that failed in a row; a successful read sets it back to zero.
  int failedReads = 0;

  // ---- Input ----

  // Reads one event; wait says whether to block. Resizing redraws at once and is not
  // returned.
  bool ReadEvent(Event& e, bool wait) {
    // Events that EscapeKeyState set aside come first, which keeps the keys in the order they were
    // typed.
    if (!input.empty()) {
      e = input.front();
      input.pop_front();
      return true;
    }
    for (;;) {
      if (plat::InterruptRequested()) {
        // Ctrl-C: the window closes and the program ends (with the interrupted status).
        MainWindowDestroyed();
        return false;
      }
      // A timeout of -1 blocks until input comes, 0 returns at once. It is set on every pass
      // because the Escape handling below changes it.
      timeout(wait ? -1 : 0);
      int ch = getch();
      if (ch == ERR) {
        // A signal can end getch with ERR. Going round again lets the test at the top of the loop
        // close the window, rather than counting this as a failed read.
        if (plat::InterruptRequested()) continue;
        // Single failures are retried, since an interrupted read is harmless. A lost terminal
        // fails at once each time, and without this limit the loop would spin for ever; the 101st
        // failure in a row ends it.
        if (wait && ++failedReads > 100) {
          // The terminal has gone: act as if the window had been closed.
          MainWindowDestroyed();
          return false;
        }
        if (!wait) return false;
        continue;
      }
      failedReads = 0;
      if (ch == KEY_RESIZE) {
        Redraw();
        continue;
      }
      e = Event();
      if (ch == kKeyEscape) {
        // Terminals send Alt+X as Escape followed by X. A key that is already waiting is therefore
        // taken as the Alt combination, while no waiting key means that Escape itself was pressed.
        timeout(0);
        int next = getch();
        if (next != ERR && next != kKeyEscape) {
          e.alt = true;
          ch = next;
        } else if (next == kKeyEscape) {
          // Two Escapes in a row are two separate presses, so the second goes back to be read as
          // the next event.
          ungetch(next);
        }
      }
      e.key = ch;
      // Without details from getmouse there is no position to act on, so the event is dropped and
      // reading goes on.
      if (ch == KEY_MOUSE && getmouse(&e.mouse) != OK) continue;
      return true;
    }
  }

  // Accepts a press or a click of the left button, whichever of the two curses reports.
  static bool IsPress(const Event& e) {
    return e.key == KEY_MOUSE && (e.mouse.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED));
  }
  // Lines to scroll: -3 for a turn up, 3 for a turn down and 0 for any other event, so callers can
  // use the result as a yes or no as well. Button 5 is not defined by every curses mouse
  // interface, hence the conditional part.
  static int WheelSteps(const Event& e) {
    if (e.key != KEY_MOUSE) return 0;
    if (e.mouse.bstate & BUTTON4_PRESSED) return -3;
#ifdef BUTTON5_PRESSED
    if (e.mouse.bstate & BUTTON5_PRESSED) return 3;
#endif
    return 0;
  }

  // ---- Drawing ----

  CellRect Screen() const { return {0, 0, COLS, LINES}; }
  // The main window's client area: below the menu bar and above the key-hint row
  // (a terminal too small for both gives the hint row up).
  bool HintRowKept() const { return LINES > kClientTop + 8; }
  // In 24 lines the area covers rows 2 to 22 and the hints take row 23. The hint row needs more
  // than 10 lines; in 10 or fewer the area reaches the last row.
  CellRect ClientArea() const { return {0, kClientTop, COLS, HintRowKept() ? LINES - 1 : LINES}; }

  // Paints from back to front, so that a later layer covers an earlier one: title, menu bar,
  // hints, panels, popup, modal boxes. The cursor is hidden each time, so the save box has to show
  // it again after every call.
  void Redraw() {
    if (!started) return;
    curs_set(0);
    // erase rather than clear: curses then compares the new picture with the old one and sends the
    // differences, which avoids flicker on a full repaint.
    erase();
    attron(A_REVERSE);
    mvhline(kTitleRow, 0, ' ', COLS);
    attroff(A_REVERSE);
    PutText(kTitleRow, 0, title, COLS, A_REVERSE);
    DrawMenuBar();
    // The keys, on the bottom row, which panels leave free.
    if (HintRowKept())
      PutText(LINES - 1, 0, " F10 or Alt+letter: menu   Tab, Enter, mouse: buttons   q: exit   Ctrl-C: stop",
              COLS, A_DIM);
    // Panels are drawn in the order they were opened and the last is marked active, matching
    // Top(), which receives the input.
    for (size_t i = 0; i < panels.size(); ++i) DrawPanel(*panels[i], i + 1 == panels.size());
    if (openPopup >= 0) DrawPopup();
    for (auto& overlay : overlays) overlay();
    refresh();
  }

  void DrawMenuBar() {
    for (size_t i = 0; i < bar.size(); ++i) {
      const MenuBarEntry& e = bar[i];
      attr_t attr = static_cast<int>(i) == openPopup ? A_REVERSE : A_NORMAL;
      // The whole entry is filled first so that reverse video covers its padding too; the label
      // then starts one column in.
      PutText(kMenuRow, e.column, std::string(e.width, ' '), e.width, attr);
      PutLabel(kMenuRow, e.column + 1, e.label, e.width - 1, attr);
    }
  }

  // Needs a valid openPopup and loaded resources. MenuLoop checks both before it sets the index.
  void DrawPopup() {
    const PopupTemplate& popup = resources->menu[openPopup];
    CellRect box = PopupRect(bar[openPopup], popup, kMenuRow, COLS);
    FillRect(box);
    DrawBox(box);
    for (size_t k = 0; k < popup.items.size(); ++k) {
      attr_t attr = static_cast<int>(k) == popupItem ? A_REVERSE : A_NORMAL;
      int row = box.top + 1 + static_cast<int>(k);
      // Blanks across the full inner width make the highlight a solid bar instead of ending with
      // the item's text.
      PutText(row, box.left + 1, std::string(box.Width() - 2, ' '), box.Width() - 2, attr);
      PutLabel(row, box.left + 2, ParseLabel(popup.items[k].text), box.Width() - 4, attr);
    }
  }

  void DrawDialogFrame(const DialogLayout& layout, const char* caption, bool active) {
    FillRect(layout.frame);
    DrawBox(layout.frame, active ? A_BOLD : A_NORMAL);
    PutText(layout.frame.top, layout.frame.left + 1, caption ? caption : "",
            layout.frame.Width() - 2, active ? A_BOLD : A_NORMAL);
  }

  void DrawStatic(const ControlTemplate& c, const CellRect& r, const DialogLayout& layout) {
    if (r.Height() <= 0) return;
    std::string text = c.text ? c.text : "";
    // Text may run past its own control as far as the right edge of the dialog, because a string
    // often needs more cells than its template rectangle provides.
    int room = layout.client.right - r.left;
    switch (c.type) {
      case ControlType::GroupBox:
        DrawBox(r);
        PutText(r.top, r.left + 1, text, std::min(room, r.Width() - 1));
        break;
      case ControlType::LeftText:
        PutText(r.top, r.left, text, room);
        break;
      case ControlType::CenterText: {
        int len = static_cast<int>(text.size());
        // Text wider than its control goes negative here: 14 letters in 10 columns start 2 columns
        // to the left. The next line keeps that from crossing the dialog's left edge.
        int col = r.left + (r.Width() - len) / 2;
        col = std::max(col, layout.client.left);
        PutText(r.top, col, text, layout.client.right - col);
        break;
      }
      default:
        break;
    }
  }

  // A list box has its border on the left and right only: a row of border above and
  // below would cost two lines that the list shows on Windows (a line is 8 units high,
  // a cell row too).
  static CellRect ListInner(const CellRect& r) {
    // Under three columns the two borders would leave nothing for text, so the rectangle comes
    // back unchanged. DrawList compares the left edges to tell whether there is a border.
    if (r.Width() < 3) return r;
    return {r.left + 1, r.top, r.right - 1, r.bottom};
  }

  // Draws heading, scrolled lines, position mark and overflow arrows. It also writes the clamped
  // scroll position back into the list, so a panel that has grown or shrunk with the terminal
  // corrects itself at the next repaint.
  void DrawList(ListState& list, const CellRect& r, bool focused) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    CellRect inner = ListInner(r);
    bool bordered = inner.left != r.left;
    if (bordered) {
      attr_t attr = focused ? A_BOLD : A_NORMAL;
      attron(attr);
      for (int row = r.top; row < r.bottom; ++row) {
        PutCell(row, r.left, ACS_VLINE);
        PutCell(row, r.right - 1, ACS_VLINE);
      }
      attroff(attr);
    }
    // The heading lines stay on the first rows; the lines below them scroll.
    const int heading = std::min(list.heading, inner.Height());
    int count = static_cast<int>(list.lines.size()) - heading;
    int visible = inner.Height() - heading;
    list.top = ClampTop(list.top, count, visible);
    for (int k = 0; k < heading + visible; ++k) {
      int index = k < heading ? k : heading + list.top + (k - heading);
      if (index >= static_cast<int>(list.lines.size())) break;
      std::string text = list.lines[index];
      // A line shorter than the horizontal offset is shown blank; calling substr beyond its end
      // would throw.
      text = list.hscroll < static_cast<int>(text.size()) ? text.substr(list.hscroll) : "";
      // Padding to the full width lets the highlight of a selected line reach across the list.
      if (static_cast<int>(text.size()) < inner.Width()) text.resize(inner.Width(), ' ');
      PutText(inner.top + k, inner.left, text, inner.Width(),
              index == list.selected ? A_REVERSE : A_NORMAL);
    }
    int thumb = -1;
    if (bordered && count > visible && visible > 0) {
      // Where the shown lines sit among the lines that scroll.
      int span = count - visible;
      // With 30 scrolling lines, 10 visible and top 10, the span is 20 and the mark falls on 9 *
      // 10 / 20 = 4, the fifth scrolling row. Top 0 gives the first row and top 20 the last. The
      // test above keeps span positive, so the division cannot be by zero.
      thumb = inner.top + heading + (visible - 1) * list.top / span;
      PutCell(thumb, r.right - 1, ACS_CKBOARD);
    }
    if (!bordered || inner.Height() <= 0) return;
    // Arrows on the borders say that lines go on beyond an edge (Left and Right scroll).
    if (list.hscroll > 0) PutCell(inner.top, r.left, '<');
    size_t widest = 0;
    for (const std::string& line : list.lines) widest = std::max(widest, line.size());
    // The arrow normally sits on the first row of the right border. When the position mark is
    // already there it moves to the last row, so neither hides the other.
    if (static_cast<int>(widest) - list.hscroll > inner.Width())
      PutCell(thumb == inner.top ? inner.bottom - 1 : inner.top, r.right - 1, '>');
  }

  // A panel uses the whole width of a terminal wider than its template.
  DialogLayout PanelLayout(const PanelState& p) const {
    // Computed afresh at every call, so drawing and mouse hits use the same rectangles even after
    // the terminal has been resized.
    return WidenToArea(LayoutDialog(*p.dialog, ClientArea(), false), *p.dialog, ClientArea());
  }

  ListState* ListFor(PanelState& p, size_t control) {
    for (ListState& l : p.lists)
      if (l.control == control) return &l;
    return nullptr;
  }

  // Turns the focus position into an index of a template control. The largest size_t value stands
  // for no focus and matches no control.
  size_t FocusedControl(const PanelState& p) const {
    return p.focusable.empty() ? static_cast<size_t>(-1) : p.focusable[p.focus];
  }

  void DrawPanel(PanelState& p, bool active) {
    DialogLayout layout = PanelLayout(p);
    DrawDialogFrame(layout, p.dialog->caption, active);
    // A panel that is not on top shows no focused control, since keys do not go to it.
    size_t focused = active ? FocusedControl(p) : static_cast<size_t>(-1);
    for (size_t i = 0; i < p.dialog->controls.size(); ++i) {
      const ControlTemplate& c = p.dialog->controls[i];
      const CellRect& r = layout.controls[i];
      switch (c.type) {
        case ControlType::ListBox:
          if (ListState* list = ListFor(p, i)) DrawList(*list, r, i == focused);
          break;
        case ControlType::PushButton:
        case ControlType::DefPushButton:
          DrawButton(r, c.text, i == focused);
          break;
        default:
          DrawStatic(c, r, layout);
          break;
      }
    }
  }

  // ---- Panels ----

  PanelState* Top() { return panels.empty() ? nullptr : panels.back().get(); }

  // Fills a new panel: gets the list contents from the program, finds the template, attaches
  // contents to list boxes by control id and chooses the focus. Expects an empty PanelState that
  // already has its final address.
  void BuildPanel(PanelState& p, const PanelDefinition& definition) {
    p.definition = definition;
    std::vector<ListBoxContent> contents;
    if (definition.fill) contents = definition.fill();
    p.dialog = resources ? FindPanelTemplate(*resources, definition.templateName) : nullptr;
    if (!p.dialog) {
      // Not among the program's resources: show the lists one under another anyway.
      p.fallback = {definition.templateName, definition.templateName, 1, 1, 300, 200, 0, {}};
      int n = std::max<int>(1, static_cast<int>(contents.size()));
      // The 190 units are shared among the lists. Two lists give h = 95, so they start at y 5 and
      // 100, each 93 high, and end inside the 200 units of the dialog.
      int h = 190 / n;
      for (int k = 0; k < static_cast<int>(contents.size()); ++k)
        p.fallback.controls.push_back({ControlType::ListBox, contents[k].controlId, "", 5,
                                       5 + k * h, 290, h - 2, kLbsUseTabStops | kWsBorder});
      p.dialog = &p.fallback;
    }
    for (size_t i = 0; i < p.dialog->controls.size(); ++i) {
      const ControlTemplate& c = p.dialog->controls[i];
      if (c.type == ControlType::ListBox) {
        ListState list;
        list.control = i;
        list.id = c.id;
        list.notify = (c.style & kLbsNotify) != 0;
        // Several contents may name the same control: their lines are joined in order, while the
        // selection and heading count of the last one stand.
        for (const ListBoxContent& content : contents) {
          if (content.controlId != c.id) continue;
          std::vector<int> stops = TabStopColumns(content.tabStops);
          for (const std::string& line : ExpandListTabs(content.lines, stops))
            list.lines.push_back(line);
          list.selected = content.selected;
          // Checked after the lines are added, so that a selection beyond the end becomes none.
          if (list.selected >= static_cast<int>(list.lines.size())) list.selected = -1;
          // Limited to the range from 0 to the number of lines, so that ScrollCount does not go
          // negative.
          list.heading = std::min(std::max(content.headingLines, 0), static_cast<int>(list.lines.size()));
        }
        p.lists.push_back(list);
        p.focusable.push_back(i);
      } else if (c.type == ControlType::PushButton || c.type == ControlType::DefPushButton) {
        p.focusable.push_back(i);
      }
    }
    // Focus: the control that had it when this panel was last shown, else the first
    // button (so that Enter starts the run), else the first list.
    p.focus = 0;
    // Tells a focus that was found from the default of 0, which is itself a valid position. If
    // neither loop places it, the first list box has the focus, or the panel has nothing to focus.
    bool placed = false;
    auto remembered = focusMemory.find(p.dialog->name ? p.dialog->name : "");
    for (size_t k = 0; k < p.focusable.size() && remembered != focusMemory.end(); ++k)
      if (p.dialog->controls[p.focusable[k]].id == remembered->second) {
        p.focus = k;
        placed = true;
      }
    for (size_t k = 0; k < p.focusable.size() && !placed; ++k)
      if (p.dialog->controls[p.focusable[k]].type != ControlType::ListBox) {
        p.focus = k;
        placed = true;
      }
  }

  // Stores the control's id rather than its position, so that it can be looked up in a freshly
  // built panel. Panels without a template name are not remembered.
  void RememberFocus(const PanelState& p) {
    if (p.focusable.empty() || !p.dialog->name) return;
    focusMemory[p.dialog->name] = p.dialog->controls[p.focusable[p.focus]].id;
  }

  // WM_COMMAND to the panel. The program may destroy the panel inside, so nothing of
  // it is used afterwards.
  void SendCommand(PanelState& p, int control, int code) {
    // Saved before the call, because the command may replace this panel with another built from
    // the same template, which then reads the value.
    RememberFocus(p);
    void (*command)(int, int) = p.definition.command;
    if (command) command(control, code);
  }

  // The list that scrolling keys act on: the focused one, else the first.
  ListState* ScrollTarget(PanelState& p) {
    // The focus may be on a button and the keys still scroll, which is why the first list serves
    // as the default.
    if (p.lists.empty()) return nullptr;
    size_t focused = FocusedControl(p);
    for (ListState& l : p.lists)
      if (l.control == focused) return &l;
    return &p.lists.front();
  }

  // Rows for the lines that scroll (those below the heading), and how many there are.
  int VisibleLines(PanelState& p, const ListState& list) {
    // Uses the same inner rectangle as DrawList, so that a page of scrolling matches what is
    // shown; a list too low for its heading gives 0.
    return std::max(0, ListInner(PanelLayout(p).controls[list.control]).Height() - list.heading);
  }
  static int ScrollCount(const ListState& list) {
    return static_cast<int>(list.lines.size()) - list.heading;
  }

  // Steps forward or back with wrap-around. With buttonsOnly, list boxes are passed over; if there
  // are no buttons, n steps lead back to the control that had the focus.
  void MoveFocus(PanelState& p, int step, bool buttonsOnly) {
    if (p.focusable.empty()) return;
    size_t n = p.focusable.size();
    size_t k = p.focus;
    for (size_t tries = 0; tries < n; ++tries) {
      // n is added first so that a step of -1 from position 0 stays in range: with three controls,
      // (0 + 3 - 1) % 3 is 2.
      k = (k + n + step) % n;
      if (!buttonsOnly || p.dialog->controls[p.focusable[k]].type != ControlType::ListBox) break;
    }
    p.focus = k;
    Redraw();
  }

  void HandlePanelKey(PanelState& p, const Event& e) {
    size_t focused = FocusedControl(p);
    bool onList = focused != static_cast<size_t>(-1) &&
                  p.dialog->controls[focused].type == ControlType::ListBox;
    ListState* list = ScrollTarget(p);
    switch (e.key) {
      case kKeyTab:
        MoveFocus(p, 1, false);
        return;
      case KEY_BTAB:
        MoveFocus(p, -1, false);
        return;
      case KEY_LEFT:
      case KEY_RIGHT:
        // On a list box these keys scroll sideways by 8 columns, not below 0. On a button they
        // move among the buttons, and Tab is the way to reach the lists.
        if (onList && list) {
          list->hscroll = std::max(0, list->hscroll + (e.key == KEY_LEFT ? -8 : 8));
          Redraw();
        } else {
          MoveFocus(p, e.key == KEY_LEFT ? -1 : 1, true);
        }
        return;
      case KEY_UP:
      case KEY_DOWN:
      case KEY_PPAGE:
      case KEY_NPAGE:
      case KEY_HOME:
      case KEY_END: {
        if (!list) return;
        // One line less than a full page, so that the last line seen stays in view as a guide; at
        // least 1, so that the key still moves a very low list.
        int page = std::max(1, VisibleLines(p, *list) - 1);
        int count = ScrollCount(*list);
        if (e.key == KEY_UP) list->top -= 1;
        if (e.key == KEY_DOWN) list->top += 1;
        if (e.key == KEY_PPAGE) list->top -= page;
        if (e.key == KEY_NPAGE) list->top += page;
        if (e.key == KEY_HOME) list->top = 0, list->hscroll = 0;
        // Deliberately too far: the ClampTop call below brings it back to the last full page.
        if (e.key == KEY_END) list->top = count;
        list->top = ClampTop(list->top, count, VisibleLines(p, *list));
        Redraw();
        return;
      }
      case ' ':
      default:
        // Enter and Space press the focused button and do nothing on a list box. The panel may be
        // gone after SendCommand, so the function returns without touching it.
        if ((IsEnter(e.key) || e.key == ' ') && !onList && focused != static_cast<size_t>(-1))
          SendCommand(p, p.dialog->controls[focused].id, kNotifyClicked);
        return;
    }
  }

  // A mouse event over the top panel; true when it was for the panel.
  bool HandlePanelMouse(PanelState& p, const Event& e) {
    DialogLayout layout = PanelLayout(p);
    int row = e.mouse.y, col = e.mouse.x;
    // A point outside the frame is refused, while one inside counts as handled even where there is
    // no control.
    if (!layout.frame.Contains(row, col)) return false;
    int wheel = WheelSteps(e);
    for (size_t k = 0; k < p.focusable.size(); ++k) {
      size_t i = p.focusable[k];
      const ControlTemplate& c = p.dialog->controls[i];
      const CellRect& r = layout.controls[i];
      if (!r.Contains(row, col)) continue;
      if (c.type == ControlType::ListBox) {
        ListState* list = ListFor(p, i);
        if (!list) return true;
        // The wheel scrolls the list under the pointer and leaves the focus and the selection as
        // they are.
        if (wheel) {
          list->top = ClampTop(list->top + wheel, ScrollCount(*list), VisibleLines(p, *list));
          Redraw();
          return true;
        }
        if (!IsPress(e)) return true;
        p.focus = k;
        CellRect inner = ListInner(r);
        int line = list->top + row - inner.top;
        bool inside = inner.Contains(row, col);
        // A click on the line that is already selected falls through to a plain repaint, so the
        // program is told about changes and not about repeated clicks.
        if (inside && line >= 0 && line < static_cast<int>(list->lines.size()) &&
            line != list->selected) {
          list->selected = line;
          // Repainted before the command goes out, because the panel, the list and the template
          // behind them may no longer exist once SendCommand returns.
          Redraw();
          if (list->notify) SendCommand(p, c.id, kNotifySelectionChange);
          return true;
        }
        Redraw();
        return true;
      }
      if (IsPress(e)) {
        p.focus = k;
        Redraw();
        SendCommand(p, c.id, kNotifyClicked);
      }
      return true;
    }
    // Reached when the pointer is on no list or button: the wheel then scrolls the first list, as
    // the scrolling keys do by default.
    if (wheel && !p.lists.empty()) {
      ListState& list = p.lists.front();
      list.top = ClampTop(list.top + wheel, ScrollCount(list), VisibleLines(p, list));
      Redraw();
    }
    return true;
  }

  // ---- Menu ----

  int PopupForKey(int key) const {
    // The first test skips menus without an accelerator, whose Key() is zero. A result of -1 means
    // that no menu uses this letter.
    for (size_t i = 0; i < bar.size(); ++i)
      if (bar[i].label.Key() && bar[i].label.Key() == std::tolower(key)) return static_cast<int>(i);
    return -1;
  }

  // Runs the open menu until an item is chosen (its command) or the menu is closed (0).
  int MenuLoop(int popup) {
    // Returning 0 for a menu that cannot be opened lets callers treat it like one that was closed
    // without a choice.
    if (!resources || popup < 0 || popup >= static_cast<int>(bar.size())) return 0;
    openPopup = popup;
    popupItem = 0;
    int chosen = 0;
    bool open = true;
    while (open && !QuitFlag) {
      Redraw();
      Event e;
      if (!ReadEvent(e, true)) break;
      // Looked up on every pass, since moving left or right changes openPopup.
      const PopupTemplate& menu = resources->menu[openPopup];
      int items = static_cast<int>(menu.items.size());
      if (e.key == KEY_MOUSE) {
        if (!IsPress(e)) continue;
        int row = e.mouse.y, col = e.mouse.x;
        // A press on the bar switches to the menu under it or closes the current one if it misses
        // them all.
        if (row == kMenuRow) {
          int hit = MenuBarHit(bar, col);
          if (hit < 0)
            open = false;
          else
            openPopup = hit, popupItem = 0;
          continue;
        }
        CellRect box = PopupRect(bar[openPopup], menu, kMenuRow, COLS);
        int item = PopupItemHit(box, menu, row, col);
        // A press outside the items leaves chosen at 0, so it closes the menu without a command.
        if (item >= 0) chosen = menu.items[item].command;
        open = false;
        continue;
      }
      if (e.alt) {
        int hit = PopupForKey(e.key);
        if (hit >= 0)
          openPopup = hit, popupItem = 0;
        else
          open = false;
        continue;
      }
      switch (e.key) {
        case KEY_UP:
          // Adding items before taking the remainder wraps from the first item to the last. An
          // empty menu is skipped, as the remainder by zero is undefined.
          if (items) popupItem = (popupItem + items - 1) % items;
          break;
        case KEY_DOWN:
          if (items) popupItem = (popupItem + 1) % items;
          break;
        case KEY_LEFT:
          openPopup = (openPopup + static_cast<int>(bar.size()) - 1) % static_cast<int>(bar.size());
          popupItem = 0;
          break;
        case KEY_RIGHT:
          openPopup = (openPopup + 1) % static_cast<int>(bar.size());
          popupItem = 0;
          break;
        case kKeyEscape:
        case KEY_F(10):
          open = false;
          break;
        default:
          if (IsEnter(e.key) || e.key == ' ') {
            if (items) chosen = menu.items[popupItem].command;
            // Values of 256 and above are curses key codes, not letters, so they are not compared
            // with accelerators.
            open = false;
          } else if (e.key > 0 && e.key < 256) {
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
    // The popup is closed and wiped from the screen before the caller dispatches the command, so
    // whatever the command opens does not appear over a stale menu.
    openPopup = -1;
    Redraw();
    return chosen;
  }

  // ---- Message loop ----

  void HandleMainEvent(const Event& e) {
    if (e.alt) {
      // This is Alt+F4 from a terminal that puts an Escape before F4; kKeyAltF4 below covers
      // terminals with a single code for it.
      if (e.key == KEY_F(4)) {
        MainWindowDestroyed();
        return;
      }
      int popup = PopupForKey(e.key);
      if (popup >= 0) {
        // MenuLoop returns 0 when nothing was chosen, so no command is sent then.
        if (int command = MenuLoop(popup)) DispatchCommand(command);
      }
      return;
    }
    if (e.key == KEY_F(10)) {
      if (int command = MenuLoop(0)) DispatchCommand(command);
      return;
    }
    if (e.key == 'q' || e.key == 'Q') {
      // As the Exit command, so that a program with unsaved results asks first.
      DispatchCommand(kCommandExit);
      return;
    }
    if (e.key == kKeyAltF4) {
      MainWindowDestroyed();
      return;
    }
    if (e.key == kKeyCtrlL) {
      // Makes the next refresh send the whole screen again, which repairs a display that other
      // output has written over.
      clearok(curscr, TRUE);
      Redraw();
      return;
    }
    if (e.key == KEY_MOUSE) {
      // A press on the menu row ends here even between the titles, and does not go on to a panel.
      if (IsPress(e) && e.mouse.y == kMenuRow) {
        int popup = MenuBarHit(bar, e.mouse.x);
        if (popup >= 0) {
          if (int command = MenuLoop(popup)) DispatchCommand(command);
        }
        return;
      }
      if (PanelState* p = Top()) HandlePanelMouse(*p, e);
      return;
    }
    if (PanelState* p = Top()) HandlePanelKey(*p, e);
  }

  // ---- Modal boxes ----

  struct Overlay {
    Impl* impl;
    explicit Overlay(Impl* i, std::function<void()> draw) : impl(i) {
      impl->overlays.push_back(std::move(draw));
    }
    ~Overlay() {
      impl->overlays.pop_back();
      impl->Redraw();
    }
  };

  // Shows a box with OK, or with Yes and No, and blocks until it is answered. The Alt flag is not
  // looked at, so Alt+Y answers like Y. If input ends because the window is closing, the answer is
  // No or OK.
  int MessageBoxLoop(const char* text, const char* caption, unsigned style) {
    // The low four bits of the style select the set of buttons; the higher bits are ignored.
    const bool yesNo = (style & 0xF) == kMbYesNo;
    const std::vector<std::string> lines = SplitLines(text);
    const std::vector<std::string> buttons =
        yesNo ? std::vector<std::string>{"Yes", "No"} : std::vector<std::string>{"OK"};
    const std::string captionText = caption ? caption : "";
    int focus = 0;
    // Shared by the painter and the mouse test, so that clicks are matched to the buttons as drawn
    // at the current screen size.
    auto geometry = [&](std::vector<CellRect>& faces) {
      int width = static_cast<int>(captionText.size()) + 4;
      for (const std::string& l : lines) width = std::max(width, static_cast<int>(l.size()) + 4);
      width = std::max(width, yesNo ? 22 : 12);
      width = std::min(width, COLS);
      // Four rows on top of the text: two borders, a blank row and the button row.
      int height = std::min(static_cast<int>(lines.size()) + 4, LINES);
      CellRect box;
      box.left = std::max(0, (COLS - width) / 2);
      box.top = std::max(0, (LINES - height) / 2);
      box.right = box.left + width;
      box.bottom = box.top + height;
      int row = box.bottom - 2;
      faces.clear();
      int total = 0;
      for (const std::string& b : buttons) total += static_cast<int>(b.size()) + 4 + 2;
      // The total counts a gap after each button, and the + 2 takes the last one off again. For
      // Yes and No it is 17, so in a box 22 wide the first button starts (22 - 17 + 2) / 2 = 3
      // columns in.
      int col = box.left + std::max(1, (width - total + 2) / 2);
      for (const std::string& b : buttons) {
        int w = static_cast<int>(b.size()) + 4;
        faces.push_back({col, row, col + w, row + 1});
        col += w + 2;
      }
      return box;
    };
    Overlay overlay(this, [&]() {
      std::vector<CellRect> faces;
      CellRect box = geometry(faces);
      FillRect(box);
      DrawBox(box, A_BOLD);
      PutText(box.top, box.left + 1, captionText, box.Width() - 2, A_BOLD);
      // On a low screen the text stops above the button row, so the buttons stay readable.
      for (size_t k = 0; k < lines.size() && box.top + 1 + static_cast<int>(k) < box.bottom - 2;
           ++k)
        PutText(box.top + 1 + static_cast<int>(k), box.left + 2, lines[k], box.Width() - 4);
      for (size_t k = 0; k < faces.size(); ++k)
        PutText(faces[k].top, faces[k].left, "[ " + buttons[k] + " ]", faces[k].Width(),
                static_cast<int>(k) == focus ? A_REVERSE : A_NORMAL);
    });
    auto answer = [&](int k) { return yesNo ? (k == 0 ? kIdYes : kIdNo) : kIdOk; };
    for (;;) {
      Redraw();
      Event e;
      if (!ReadEvent(e, true)) return yesNo ? kIdNo : kIdOk;
      if (e.key == KEY_MOUSE) {
        if (!IsPress(e)) continue;
        std::vector<CellRect> faces;
        geometry(faces);
        for (size_t k = 0; k < faces.size(); ++k)
          if (faces[k].Contains(e.mouse.y, e.mouse.x)) return answer(static_cast<int>(k));
        continue;
      }
      int key = e.key;
      if (IsEnter(key) || key == ' ') return answer(focus);
      if (key == kKeyTab || key == KEY_BTAB || key == KEY_LEFT || key == KEY_RIGHT) {
        // There are at most two buttons, so a step forward and a step back lead to the same one.
        focus = (focus + 1) % static_cast<int>(buttons.size());
      } else if (yesNo && (key == 'y' || key == 'Y')) {
        return kIdYes;
      } else if (yesNo && (key == 'n' || key == 'N')) {
        return kIdNo;
      } else if (!yesNo && key == kKeyEscape) {
        return kIdOk;  // a box with only OK closes with Escape too
      }
      // A question has no Cancel: Escape does nothing there, as on Windows.
    }
  }

  // The About box: drawn from its template, widened when its texts need more columns
  // than the template gives them (a cell is wider than an average character of the
  // system font), closed only by OK or Enter.
  void AboutLoop() {
    // A copy, because the widening below must not change the shared resources or add up each time
    // the box is shown.
    DialogTemplate about = resources->aboutBox;
    int needed = about.width;
    // A column is counted as 4 dialog units. Text of 45 letters at x 40 needs 40 + 180 + 8 = 228
    // units; in a template 180 wide that makes extra 48, by which the texts grow while the buttons
    // move 24 to stay centred.
    for (const ControlTemplate& c : about.controls)
      if ((c.type == ControlType::LeftText || c.type == ControlType::CenterText) && c.text)
        needed = std::max(needed, c.x + 4 * static_cast<int>(std::strlen(c.text)) + 8);
    // Leaves a column free on either side of the screen, yet does not go below the template's own
    // width, so extra is not negative.
    int maxWidth = std::max(about.width, 4 * (COLS - 2));
    needed = std::min(needed, maxWidth);
    int extra = needed - about.width;
    if (extra > 0) {
      about.width = needed;
      for (ControlTemplate& c : about.controls) {
        if (c.type == ControlType::LeftText || c.type == ControlType::CenterText) c.width += extra;
        if (c.type == ControlType::PushButton || c.type == ControlType::DefPushButton)
          c.x += extra / 2;
      }
    }
    Overlay overlay(this, [&]() {
      DialogLayout layout = LayoutDialog(about, Screen(), true);
      DrawDialogFrame(layout, about.caption, true);
      // The buttons are drawn first to find the highest row they use; the text pass below stops
      // there.
      int buttonRow = layout.client.bottom;
      for (size_t i = 0; i < about.controls.size(); ++i) {
        const ControlTemplate& c = about.controls[i];
        if (c.type == ControlType::PushButton || c.type == ControlType::DefPushButton) {
          DrawButton(layout.controls[i], c.text, true);
          buttonRow = std::min(buttonRow, layout.controls[i].top);
        }
      }
      // On a screen too low for the box, lines that would share a row are moved down
      // one by one rather than drawn over each other, as long as there is room.
      int lastRow = -1;
      for (size_t i = 0; i < about.controls.size(); ++i) {
        const ControlTemplate& c = about.controls[i];
        if (c.type != ControlType::LeftText && c.type != ControlType::CenterText) continue;
        CellRect r = layout.controls[i];
        // Three texts laid out on rows 3, 3 and 4 end up on 3, 4 and 5. The bottom edge moves
        // along with the top one, because DrawStatic skips a rectangle without height.
        if (r.top <= lastRow) {
          r.bottom += lastRow + 1 - r.top;
          r.top = lastRow + 1;
        }
        if (r.top >= buttonRow) break;
        DrawStatic(c, r, layout);
        lastRow = r.top;
      }
    });
    for (;;) {
      Redraw();
      Event e;
      if (!ReadEvent(e, true)) return;
      if (IsEnter(e.key) || e.key == ' ') return;
      if (IsPress(e)) {
        DialogLayout layout = LayoutDialog(about, Screen(), true);
        for (size_t i = 0; i < about.controls.size(); ++i) {
          const ControlTemplate& c = about.controls[i];
          if ((c.type == ControlType::PushButton || c.type == ControlType::DefPushButton) &&
              c.id == kIdOk) {
            std::string label = ParseLabel(c.text).text;
            if (ButtonFace(layout.controls[i], label).Contains(e.mouse.y, e.mouse.x) ||
                layout.controls[i].Contains(e.mouse.y, e.mouse.x))
              return;
          }
        }
      }
      // Escape, the close key and everything else leave the box open.
    }
  }

  // Lets the user edit a file name and writes the full path to the caller's buffer. The buffer
  // also supplies the proposed name and is changed only when true is returned.
  bool SaveLoop(char* path, size_t size, const char* initialDir) {
    std::string dir, name;
    // strnlen bounds the read, so a buffer without a terminator is not read past its size.
    SplitProposedName(initialDir ? initialDir : "", std::string(path, strnlen(path, size)), dir,
                    name);
    if (dir.empty()) dir = ResolveSaveName("", "");
    // The trailing slash is dropped for display, except that the root "/" keeps its only
    // character.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    size_t cursor = name.size();
    std::string error;
    // Set by geometry and read by the mouse test, as cursorRow and cursorCol are set by the
    // painter and read by the input loop.
    CellRect saveFace, cancelFace;
    int cursorRow = 0, cursorCol = 0;
    auto geometry = [&]() {
      // The 16 extra columns hold the margins and the "Save in:" label, so a long folder is shown
      // whole if the screen is wide enough.
      int width = std::min(COLS, std::max(64, static_cast<int>(dir.size()) + 16));
      CellRect box;
      box.left = std::max(0, (COLS - width) / 2);
      box.top = std::max(0, (LINES - 7) / 2);
      box.right = box.left + width;
      box.bottom = box.top + 7;
      saveFace = {box.left + 2, box.top + 5, box.left + 10, box.top + 6};
      cancelFace = {box.left + 12, box.top + 5, box.left + 22, box.top + 6};
      return box;
    };
    Overlay overlay(this, [&]() {
      CellRect box = geometry();
      FillRect(box);
      DrawBox(box, A_BOLD);
      PutText(box.top, box.left + 1, " Save As", box.Width() - 2, A_BOLD);
      int inner = box.Width() - 4;
      std::string shown = dir;
      // 11 is the length of "Save in:" with its three spaces. If the folder does not fit, its end
      // is kept: with room for 20, a folder of 30 letters is shown as "..." and its last 17.
      int room = inner - 11;
      if (room > 3 && static_cast<int>(shown.size()) > room)
        shown = "..." + shown.substr(shown.size() - (room - 3));
      PutText(box.top + 1, box.left + 2, "Save in:   " + shown, inner);
      int fieldCol = box.left + 13;
      int field = std::max(1, box.right - 2 - fieldCol);
      // Scrolls the name so that the cursor stays in the field. With 49 columns and the cursor at
      // 60 the text starts at 12, which puts the cursor in the last column, 48.
      size_t start = cursor >= static_cast<size_t>(field) ? cursor - field + 1 : 0;
      PutText(box.top + 2, box.left + 2, "File name:", inner);
      std::string visible = name.substr(start, field);
      visible.resize(field, ' ');
      PutText(box.top + 2, fieldCol, visible, field, A_UNDERLINE);
      PutText(box.top + 3, box.left + 2, error, inner, A_BOLD);
      PutText(box.top + 4, box.left + 2, "Enter saves, Escape cancels.", inner);
      PutText(saveFace.top, saveFace.left, "[ Save ]", saveFace.Width());
      PutText(cancelFace.top, cancelFace.left, "[ Cancel ]", cancelFace.Width());
      cursorRow = box.top + 2;
      cursorCol = fieldCol + static_cast<int>(cursor - start);
    });
    // Checks the typed name and, if it will do, copies the path out. On failure it sets the
    // message that the next repaint shows and leaves the box open.
    auto accept = [&]() {
      size_t b = name.find_first_not_of(' ');
      if (b == std::string::npos) {
        error = "Type a file name.";
        return false;
      }
      // Spaces around the name are removed; the test above ensures that at least one other
      // character exists, so both searches succeed.
      std::string typed = name.substr(b, name.find_last_not_of(' ') - b + 1);
      std::string full = ResolveSaveName(dir, typed);
      size_t slash = full.rfind('/');
      // A file directly under the root has its only slash at position 0, where substr would give
      // an empty folder name.
      std::string parent = slash == 0 ? "/" : full.substr(0, slash);
      // The terminator needs a byte too: a buffer of 260 takes a path of at most 259 characters.
      if (full.size() + 1 > size) {
        error = "The path is too long.";
      } else if (!IsDirectory(parent)) {
        error = "No such folder: " + parent;
      } else if (IsDirectory(full)) {
        error = "That is a folder; type a file name.";
      } else {
        std::memcpy(path, full.c_str(), full.size() + 1);
        return true;
      }
      return false;
    };
    for (;;) {
      Redraw();
      // The order matters: Redraw runs the painter that sets the cursor position and hides the
      // cursor, so moving it and showing it must come afterwards, with a refresh to make both
      // visible.
      move(cursorRow, cursorCol);
      curs_set(1);
      refresh();
      Event e;
      if (!ReadEvent(e, true)) return false;
      curs_set(0);
      int key = e.key;
      if (key == KEY_MOUSE) {
        if (!IsPress(e)) continue;
        geometry();
        if (saveFace.Contains(e.mouse.y, e.mouse.x) && accept()) return true;
        if (cancelFace.Contains(e.mouse.y, e.mouse.x)) return false;
        continue;
      }
      if (e.alt) continue;
      if (key == kKeyEscape) return false;
      if (IsEnter(key)) {
        if (accept()) return true;
        continue;
      }
      // Reached by editing keys, not by Enter, so a message stays until the user starts to change
      // the name.
      error.clear();
      if (key == KEY_LEFT && cursor > 0)
        --cursor;
      else if (key == KEY_RIGHT && cursor < name.size())
        ++cursor;
      else if (key == KEY_HOME)
        cursor = 0;
      else if (key == KEY_END)
        cursor = name.size();
      else if ((key == KEY_BACKSPACE || key == 127 || key == 8) && cursor > 0)
        name.erase(--cursor, 1);
      else if (key == KEY_DC && cursor < name.size())
        name.erase(cursor, 1);
      else if (key == kKeyCtrlU)
        name.clear(), cursor = 0;
      else if (key >= 32 && key < 127)
        name.insert(cursor++, 1, static_cast<char>(key));
    }
  }
};

// ---- The Display interface ----

TerminalDisplay::TerminalDisplay() : impl_(new Impl) {}

// Covers a display that was not closed by hand; Finish does nothing if it has already run.
TerminalDisplay::~TerminalDisplay() { Finish(); }

// Puts the terminal in curses mode and can be called again without effect while it is open. After
// Finish it can open a new screen.
bool TerminalDisplay::Open() {
  Impl& d = *impl_;
  if (d.started) return true;
  // Only the character type follows the user's locale: numbers written to results
  // files keep the C locale's decimal point.
  std::setlocale(LC_CTYPE, "");
  // newterm returns null if the terminal cannot be set up, so the caller gets false; initscr would
  // end the process instead.
  d.screen = newterm(nullptr, stdout, stdin);
  if (!d.screen) return false;
  set_term(d.screen);
  d.started = true;
  cursesActive = true;
  // Static, so the exit and signal handlers are registered once per process even if the display is
  // opened several times.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RestoreTerminalAtExit);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) signal(sig, RestoreTerminalAndDie);
  }
  // Ctrl-C stays a signal (cbreak, not raw), so that it reaches a run that reads no
  // keys: the run ends after its current measurement and the program exits.
  plat::InstallInterruptHandler(RestoreTerminalBeforeForcedExit);
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Curses waits this many milliseconds after an Escape to see if it begins a key sequence. The
  // short wait makes a plain Escape react quickly.
  set_escdelay(25);
  curs_set(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON4_PRESSED
#ifdef BUTTON5_PRESSED
                | BUTTON5_PRESSED
#endif
            ,
            nullptr);
  // Turns off the waiting that joins a press and a release into a click, so a press is reported at
  // once.
  mouseinterval(0);
  return true;
}

bool TerminalDisplay::CreateMainWindow(ProgramKind kind, const char* title) {
  Impl& d = *impl_;
  // The title, resources and menu bar are set before Open, so they are complete by the first
  // repaint. The display keeps a pointer to the resources, which must therefore outlive it.
  d.title = title ? title : "";
  d.resources = &ResourcesFor(kind, BuildBits());
  d.bar = LayoutMenuBar(d.resources->menu);
  return Open();
}

void TerminalDisplay::ShowMainWindow() { impl_->Redraw(); }

PanelHandle TerminalDisplay::CreatePanel(const PanelDefinition& panel) {
  Impl& d = *impl_;
  d.panels.emplace_back(new Impl::PanelState);
  // The display stays the owner; the handle is good until DestroyPanel is called for it.
  Impl::PanelState* p = d.panels.back().get();
  d.BuildPanel(*p, panel);
  d.Redraw();
  return p;
}

// An unknown handle is ignored. Any open panel can be removed, not just the top one, and the last
// that remains becomes active.
void TerminalDisplay::DestroyPanel(PanelHandle panel) {
  Impl& d = *impl_;
  for (auto it = d.panels.begin(); it != d.panels.end(); ++it)
    if (it->get() == panel) {
      d.RememberFocus(**it);
      // The iterator is invalid after this, so the function leaves the loop at once.
      d.panels.erase(it);
      d.Redraw();
      return;
    }
}

void TerminalDisplay::SetMainTitle(const char* title) {
  impl_->title = title ? title : "";
  impl_->Redraw();
}

// Queued rather than run here, so the command starts from the message loop after the present
// handler has returned.
void TerminalDisplay::PostCommand(int command) { impl_->posted.push_back(command); }

int TerminalDisplay::ShowMessageBox(const char* text, const char* caption, unsigned style) {
  // Without a screen the text goes to stderr and a question counts as answered with No, so
  // messages still work before Open or after Finish.
  if (!impl_->started) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return (style & 0xF) == kMbYesNo ? kIdNo : kIdOk;
  }
  return impl_->MessageBoxLoop(text, caption, style);
}

bool TerminalDisplay::ShowSaveDialog(char* path, size_t size, const char* initialDir) {
  if (!impl_->started || !path || size == 0) return false;
  return impl_->SaveLoop(path, size, initialDir);
}

// For polling during a long run: empties the pending input without blocking and returns 1 if a
// lone Escape was in it. Such an Escape is used up, while other events are queued for ReadEvent.
short TerminalDisplay::EscapeKeyState() {
  Impl& d = *impl_;
  if (!d.started) return 0;
  short state = 0;
  for (;;) {
    timeout(0);
    int ch = getch();
    if (ch == ERR) break;
    if (ch == KEY_RESIZE) {
      d.Redraw();
      continue;
    }
    Impl::Event e;
    if (ch == kKeyEscape) {
      // The zero timeout set above still holds, so this returns ERR at once when nothing follows
      // the Escape.
      int next = getch();
      if (next == ERR || next == kKeyEscape) {
        state = 1;
        if (next == kKeyEscape) ungetch(next);
        continue;
      }
      e.alt = true;
      ch = next;
    }
    e.key = ch;
    if (ch == KEY_MOUSE && getmouse(&e.mouse) != OK) continue;
    d.input.push_back(e);  // kept for the message loop
  }
  return state;
}

// Waits for keys and the mouse, hands menu choices to DispatchCommand and button
// presses to the panel, and delivers posted commands in order, until the quit flag.
int TerminalDisplay::RunMessageLoop() {
  Impl& d = *impl_;
  int last = 0;
  d.Redraw();
  while (!QuitFlag) {
    // Posted commands go before input, one on each pass, so the quit flag is tested between them.
    if (!d.posted.empty()) {
      last = d.posted.front();
      d.posted.pop_front();
      DispatchCommand(last);
      continue;
    }
    Impl::Event e;
    // A false result carries no event, so the loop goes back to test the quit flag.
    if (!d.ReadEvent(e, true)) continue;
    d.HandleMainEvent(e);
  }
  // The last posted command, or 0 if there was none; commands chosen from the menu do not count.
  return last;
}

void TerminalDisplay::ShowAboutBox() {
  // The box is drawn from a template in the resources, so it needs CreateMainWindow to have been
  // called.
  if (!impl_->started || !impl_->resources) return;
  impl_->AboutLoop();
}

void TerminalDisplay::Finish() {
  Impl& d = *impl_;
  if (!d.started) return;
  // endwin restores the terminal while the screen still exists, and delscreen frees it afterwards.
  // Clearing both flags stops later repaints and the exit handler from using curses again.
  endwin();
  d.started = false;
  cursesActive = false;
  if (d.screen) {
    delscreen(d.screen);
    d.screen = nullptr;
  }
}

}  // namespace tui
}  // namespace shell
