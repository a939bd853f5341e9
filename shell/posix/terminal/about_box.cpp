#include "shell/posix/terminal/about_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/posix/terminal/controls.h"
#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/main_window.h"
#include "shell/posix/terminal/screen.h"
#include "shell/shell.h"

namespace shell {
namespace terminal {

namespace {

bool IsText(const ControlTemplate& c) { return c.type == ControlType::LeftText || c.type == ControlType::CenterText; }

// The template made wide enough for its texts (a cell is wider than an average
// character of the system font), at most as wide as the screen.
DialogTemplate Widened(const DialogTemplate& about) {
  DialogTemplate wide = about;
  int needed = wide.width;
  for (const ControlTemplate& c : wide.controls)
    if (IsText(c) && c.text) needed = std::max(needed, c.x + 4 * static_cast<int>(std::strlen(c.text)) + 8);
  int maxWidth = std::max(wide.width, 4 * (ScreenCols() - 2));
  needed = std::min(needed, maxWidth);
  int extra = needed - wide.width;
  if (extra > 0) {
    wide.width = needed;
    for (ControlTemplate& c : wide.controls) {
      if (IsText(c)) c.width += extra;
      if (IsButton(c)) c.x += extra / 2;
    }
  }
  return wide;
}

void Draw(const DialogTemplate& about) {
  DialogLayout layout = LayoutDialog(about, ScreenRect(), true);
  DrawDialogFrame(layout, about.caption, true);
  int buttonRow = layout.client.bottom;
  for (size_t i = 0; i < about.controls.size(); ++i) {
    const ControlTemplate& c = about.controls[i];
    if (IsButton(c)) {
      DrawButton(layout.controls[i], c.text, true);
      buttonRow = std::min(buttonRow, layout.controls[i].top);
    }
  }
  // On a screen too low for the box, lines that would share a row are moved down one
  // by one rather than drawn over each other, as long as there is room.
  int lastRow = -1;
  for (size_t i = 0; i < about.controls.size(); ++i) {
    const ControlTemplate& c = about.controls[i];
    if (!IsText(c)) continue;
    CellRect r = layout.controls[i];
    if (r.top <= lastRow) {
      r.bottom += lastRow + 1 - r.top;
      r.top = lastRow + 1;
    }
    if (r.top >= buttonRow) break;
    DrawStatic(c, r, layout);
    lastRow = r.top;
  }
}

// Whether a mouse press is on the OK button (its face or its rectangle).
bool OnOk(const DialogTemplate& about, const Event& e) {
  DialogLayout layout = LayoutDialog(about, ScreenRect(), true);
  for (size_t i = 0; i < about.controls.size(); ++i) {
    const ControlTemplate& c = about.controls[i];
    if (!IsButton(c) || c.id != kIdOk) continue;
    std::string label = ParseLabel(c.text).text;
    if (ButtonFace(layout.controls[i], label).Contains(e.row, e.col) || layout.controls[i].Contains(e.row, e.col))
      return true;
  }
  return false;
}

}  // namespace

void RunAboutBox(MainWindow& window, const DialogTemplate& about) {
  DialogTemplate wide = Widened(about);
  Overlay overlay(window, [&]() { Draw(wide); });
  for (;;) {
    window.Redraw();
    Event e;
    if (!window.ReadEvent(e, true)) return;
    if (IsEnter(e.key) || e.key == ' ') return;
    if (e.IsPress() && OnOk(wide, e)) return;
    // Escape, the close key and everything else leave the box open.
  }
}

}  // namespace terminal
}  // namespace shell
