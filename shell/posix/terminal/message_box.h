// The terminal UI's message box: the text in a centred box with OK, or Yes and No,
// answered with Enter, the letters, Tab and the arrows, or the mouse.
#pragma once

namespace shell {
namespace terminal {

class MainWindow;

// Returns kIdOk, kIdYes or kIdNo; a window closed meanwhile answers No (or OK).
int RunMessageBox(MainWindow& window, const char* text, const char* caption, unsigned style);

}  // namespace terminal
}  // namespace shell
