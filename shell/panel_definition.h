// What a display backend is handed: the panels a program shows (a dialog template
// filled from the program's data) and the kind of program whose menus and boxes it draws.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The contents of one list box as a panel's fill procedure gives them.
struct ListBoxContent {
  int controlId = 0;
  std::vector<int> tabStops;       // dialog template units; empty: the list box's default stops
  std::vector<std::string> lines;  // columns separated by tab characters
  int selected = -1;               // LB_SETCURSEL index, -1 for none
  // Lines at the top (a column heading) that a display which scrolls the list itself
  // keeps in view while the lines below them scroll; Windows list boxes ignore it.
  int headingLines = 0;
};

// A modeless panel: a dialog template of the program's resources, filled by the
// program's own procedures (its dialog procedure, split in two).
struct PanelDefinition {
  const char* templateName;                // "TEST_PANEL", "DIALOG_8", "DIALOG_9"
  std::vector<ListBoxContent> (*fill)();   // WM_INITDIALOG: contents from current data
  void (*command)(int control, int code);  // WM_COMMAND; null ignores every command
};

typedef void* PanelHandle;  // null when there is none

// Selects menus, About box and panel templates.
enum class ProgramKind { Memory, Bus, Cpu };

}  // namespace shell
