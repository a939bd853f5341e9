// The pieces the three programs' resource templates share (styles, the About box, the
// bus and CPU speed tests' panel, buttons, menus), and each program's templates, one
// file each: memory.cpp, bus.cpp, cpu.cpp.
#pragma once

#include <vector>

#include "shell/templates.h"

namespace shell {

// Modeless panels: visible, with caption, system menu and modal frame.
const unsigned long kPanelStyle = kWsVisible | kWsCaption | kWsSysMenu | kDsModalFrame;
// Every list box of the panels.
const unsigned long kListStyle = kLbsNotify | kLbsUseTabStops | kWsVScroll | kWsBorder | kWsTabStop;

// An About box: the icon, the lines from top to bottom (the first `centred` of them
// centred, the rest left-aligned at x = 5), and the default OK button.
DialogTemplate AboutBox(const char* caption, int width, int height, int firstY, int step, int centred,
                        std::vector<const char*> lines, int okX, int okY);
// The bus and CPU speed tests' "TEST_PANEL": one group box and list box, then buttons.
DialogTemplate TestPanel(const char* groupText, const std::vector<ControlTemplate>& buttons);
// A panel's push button.
ControlTemplate Button(ControlId id, const char* text, int x, int y);

// The "  &Options" menu: the program's own items, then Exit.
PopupTemplate OptionsMenu(std::vector<MenuItemTemplate> items);
// A menu of one item that opens the About box.
PopupTemplate AboutMenu(const char* text, const char* itemText);

// The templates of each program.
ProgramResources MemoryResources();
ProgramResources BusResources();
ProgramResources CpuResources(int bits);

}  // namespace shell
