// The simple controls of the terminal UI's dialogs and panels: accelerator labels,
// push buttons, dialog frames and static texts.
#pragma once

#include <string>

#include "shell/posix/terminal/layout.h"
#include "shell/templates.h"

namespace shell {
namespace terminal {

// A label with its accelerator letter underlined.
void PutLabel(int row, int col, const Label& label, int maxWidth, unsigned attr);

// What a button shows in a given width: "[ text ]", "[text]" when that is too wide,
// else the text cut to the width.
std::string ButtonText(const std::string& text, int width);
// Where a button's text goes in its rectangle: centred, on the middle row.
CellRect ButtonFace(const CellRect& r, const std::string& text);
void DrawButton(const CellRect& r, const char* text, bool focused);

// A dialog's border with its caption, bold while it is the active one.
void DrawDialogFrame(const DialogLayout& layout, const char* caption, bool active);
// A group box or a left-aligned or centred text; other controls draw nothing here.
void DrawStatic(const ControlTemplate& c, const CellRect& r, const DialogLayout& layout);

inline bool IsButton(const ControlTemplate& c) {
  return c.type == ControlType::PushButton || c.type == ControlType::DefPushButton;
}

}  // namespace terminal
}  // namespace shell
