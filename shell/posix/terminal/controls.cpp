/*
 * Draws the plain parts of a dialog as text, in cells the caller has already laid out. ButtonText
 * settles how much of a caption fits, ButtonFace centres that same string, and DrawButton paints
 * it there, so the three agree on its width. No state is kept between calls.
 */
#include "shell/posix/terminal/controls.h"

#include <algorithm>

#include "shell/posix/terminal/screen.h"

namespace shell {
namespace terminal {

void PutLabel(int row, int col, const Label& label, int maxWidth, unsigned attr) {
  PutText(row, col, label.text, maxWidth, attr);
  // accel counts from the first character shown, so a letter at or beyond maxWidth was cut off and
  // gets no underline.
  if (label.accel >= 0 && label.accel < maxWidth)
    PutText(row, col + label.accel, label.text.substr(label.accel, 1), 1, attr | kUnderline | kBold);
}

std::string ButtonText(const std::string& text, int width) {
  int len = static_cast<int>(text.size());
  if (width >= len + 4) return "[ " + text + " ]";
  if (width >= len + 2) return "[" + text + "]";
  return text.substr(0, std::max(width, 0));
}

CellRect ButtonFace(const CellRect& r, const std::string& text) {
  int width = static_cast<int>(ButtonText(text, r.Width()).size());
  CellRect f;
  // "OK" in 10 cells shows as "[ OK ]", 6 wide, and starts (10 - 6) / 2 = 2 cells in.
  f.left = r.left + std::max(0, (r.Width() - width) / 2);
  f.right = f.left + width;
  f.top = r.top + std::max(0, (r.Height() - 1) / 2);
  f.bottom = f.top + 1;
  return f;
}

void DrawButton(const CellRect& r, const char* text, bool focused) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  std::string label = ParseLabel(text).text;
  CellRect f = ButtonFace(r, label);
  PutText(f.top, f.left, ButtonText(label, r.Width()), f.Width(), focused ? kReverse : kNormal);
}

void DrawDialogFrame(const DialogLayout& layout, const char* caption, bool active) {
  FillRect(layout.frame);
  DrawBox(layout.frame, active ? kBold : kNormal);
  PutText(layout.frame.top, layout.frame.left + 1, caption ? caption : "", layout.frame.Width() - 2,
          active ? kBold : kNormal);
}

void DrawStatic(const ControlTemplate& c, const CellRect& r, const DialogLayout& layout) {
  if (r.Height() <= 0) return;
  std::string text = c.text ? c.text : "";
  int room = layout.client.right - r.left;
  switch (c.type) {
    case ControlType::GroupBox:
      DrawBox(r);
      // The caption overwrites part of the top line, so the box has to be drawn first.
      PutText(r.top, r.left + 1, text, std::min(room, r.Width() - 1));
      break;
    case ControlType::LeftText:
      PutText(r.top, r.left, text, room);
      break;
    case ControlType::CenterText: {
      int len = static_cast<int>(text.size());
      int col = r.left + (r.Width() - len) / 2;
      // A text longer than its control gets a negative offset: 20 characters in 10 cells start 5
      // cells further left. It may leave its own rectangle but not the client area.
      col = std::max(col, layout.client.left);
      PutText(r.top, col, text, layout.client.right - col);
      break;
    }
    default:
      break;
  }
}

}  // namespace terminal
}  // namespace shell
