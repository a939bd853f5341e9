// The terminal UI's Save dialog: the folder, a one-line field for the file name, Save
// and Cancel. Enter or Save checks the name (see SaveForm) and shows what is wrong.
#pragma once

#include <cstddef>

namespace shell {
namespace terminal {

class MainWindow;

// path holds the proposed name on entry (a full path or a name in initialDir) and the
// chosen full path when the answer is true; false when cancelled.
bool RunSaveDialog(MainWindow& window, char* path, size_t size, const char* initialDir);

}  // namespace terminal
}  // namespace shell
