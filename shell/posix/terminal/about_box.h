// The terminal UI's About box: drawn from the program's template, widened when its
// texts need more columns than the template gives them, closed only by OK or Enter.
#pragma once

#include "shell/templates.h"

namespace shell {
namespace terminal {

class MainWindow;

void RunAboutBox(MainWindow& window, const DialogTemplate& about);

}  // namespace terminal
}  // namespace shell
