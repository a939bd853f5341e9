/*
 * Shows a modal box and loops until it has an answer. The drawing is registered as an overlay, so
 * it appears with every window redraw, including those for a resize while waiting. One geometry
 * function serves both the drawing and the mouse test, which keeps the clickable cells the same as
 * the visible buttons.
 */
#include "shell/posix/terminal/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/main_window.h"
#include "shell/posix/terminal/screen.h"
#include "shell/shell.h"

namespace shell {
namespace terminal {

namespace {

// The text's lines, tabs shown as blanks.
std::vector<std::string> SplitLines(const char* text) {
  // Starting with one line keeps lines.back() valid and gives null or empty text a single blank
  // line. Carriage returns are dropped, so "a\r\nb" gives "a" and "b".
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

}  // namespace

int RunMessageBox(MainWindow& window, const char* text, const char* caption, unsigned style) {
  const bool yesNo = (style & 0xF) == kMbYesNo;
  const std::vector<std::string> lines = SplitLines(text);
  const std::vector<std::string> buttons =
      yesNo ? std::vector<std::string>{"Yes", "No"} : std::vector<std::string>{"OK"};
  const std::string captionText = caption ? caption : "";
  int focus = 0;
  // The box, centred on the screen, and the faces of its buttons on its last inner row.
  auto geometry = [&](std::vector<CellRect>& faces) {
    // The screen size is read on every call, so the box is centred again after a resize. Two lines
    // of at most 30 characters on an 80 by 24 screen give a box 34 wide and 6 high at column 23,
    // row 9, with its buttons on row 13.
    const int cols = ScreenCols(), rows = ScreenRows();
    int width = static_cast<int>(captionText.size()) + 4;
    for (const std::string& l : lines) width = std::max(width, static_cast<int>(l.size()) + 4);
    width = std::max(width, yesNo ? 22 : 12);
    width = std::min(width, cols);
    int height = std::min(static_cast<int>(lines.size()) + 4, rows);
    CellRect box;
    box.left = std::max(0, (cols - width) / 2);
    box.top = std::max(0, (rows - height) / 2);
    box.right = box.left + width;
    box.bottom = box.top + height;
    int row = box.bottom - 2;
    faces.clear();
    int total = 0;
    // Each button counts 4 cells for its brackets and blanks and 2 for the gap after it; the + 2
    // below takes the last gap back out. Yes and No total 17, so in a box 22 wide they start at 3
    // and 12.
    for (const std::string& b : buttons) total += static_cast<int>(b.size()) + 4 + 2;
    int col = box.left + std::max(1, (width - total + 2) / 2);
    for (const std::string& b : buttons) {
      int w = static_cast<int>(b.size()) + 4;
      faces.push_back({col, row, col + w, row + 1});
      col += w + 2;
    }
    return box;
  };
  // The captures are references, so a changed focus shows at the next redraw. The overlay is
  // declared after what it captures and is therefore destroyed first, taking the box off the
  // screen on every return.
  Overlay overlay(window, [&]() {
    std::vector<CellRect> faces;
    CellRect box = geometry(faces);
    FillRect(box);
    DrawBox(box, kBold);
    PutText(box.top, box.left + 1, captionText, box.Width() - 2, kBold);
    // Text too long for the screen is cut off above the button row.
    for (size_t k = 0; k < lines.size() && box.top + 1 + static_cast<int>(k) < box.bottom - 2; ++k)
      PutText(box.top + 1 + static_cast<int>(k), box.left + 2, lines[k], box.Width() - 4);
    for (size_t k = 0; k < faces.size(); ++k)
      PutText(faces[k].top, faces[k].left, "[ " + buttons[k] + " ]", faces[k].Width(),
              static_cast<int>(k) == focus ? kReverse : kNormal);
  });
  auto answer = [&](int k) { return yesNo ? (k == 0 ? kIdYes : kIdNo) : kIdOk; };
  for (;;) {
    window.Redraw();
    Event e;
    if (!window.ReadEvent(e, true)) return yesNo ? kIdNo : kIdOk;
    if (e.key == kKeyMouse) {
      if (!e.IsPress()) continue;
      std::vector<CellRect> faces;
      geometry(faces);
      for (size_t k = 0; k < faces.size(); ++k)
        if (faces[k].Contains(e.row, e.col)) return answer(static_cast<int>(k));
      continue;
    }
    int key = e.key;
    if (IsEnter(key) || key == ' ') return answer(focus);
    if (key == kKeyTab || key == kKeyBackTab || key == kKeyLeft || key == kKeyRight) {
      // With at most two buttons, forward and backward are the same move; a lone OK keeps the
      // focus.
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

}  // namespace terminal
}  // namespace shell
