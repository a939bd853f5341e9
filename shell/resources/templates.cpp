// The menus, About boxes and panels of the three windowed programs. The Windows resource
// script is generated from these tables at build time and the terminal UI draws them,
// so this file is the only description of the programs' dialogs.
#include <cctype>

#include "shell/templates.h"

namespace shell {

namespace {

const unsigned long kWsPopup = 0x80000000ul;

// Modeless panels: visible, with caption, system menu and modal frame.
const unsigned long kPanelStyle = kWsVisible | kWsCaption | kWsSysMenu | kDsModalFrame;
// The bus and CPU speed tests' panel adds the 3-D look and DS_CONTROL.
const unsigned long kTestPanelStyle = kPanelStyle | kDs3DLook | kDsControl;
// Every list box of the panels.
const unsigned long kListStyle = kLbsNotify | kLbsUseTabStops | kWsVScroll | kWsBorder | kWsTabStop;
// The modal About box.
const unsigned long kAboutStyle = kDsModalFrame | kWsPopup | kWsVisible | kWsCaption | kWsSysMenu;

const int kTextHeight = 8;

// An About box: the icon, the lines from top to bottom (the first `centred` of them
// centred, the rest left-aligned at x = 5), and the default OK button.
DialogTemplate AboutBox(const char* caption, int width, int height, int firstY, int step,
                        int centred, std::vector<const char*> lines, int okX, int okY) {
  DialogTemplate box{"AboutBox", caption, 20, 20, width, height, kAboutStyle, {}};
  box.controls.push_back({ControlType::Icon, -1, "GenericIcon", 5, 5, 10, 10, 0});
  int y = firstY;
  for (size_t i = 0; i < lines.size(); ++i, y += step) {
    bool centre = static_cast<int>(i) < centred;
    box.controls.push_back({centre ? ControlType::CenterText : ControlType::LeftText, -1,
                            lines[i], 5, y, width - 10, kTextHeight, 0});
  }
  box.controls.push_back({ControlType::DefPushButton, 1, "OK", okX, okY, 32, 14, kWsTabStop});
  return box;
}

// The bus and CPU speed tests' "TEST_PANEL": one group box and list box, then buttons.
DialogTemplate TestPanel(const char* groupText, std::vector<ControlTemplate> buttons) {
  DialogTemplate panel{"TEST_PANEL", " Test Panel", 1, 1, 300, 210, kTestPanelStyle, {}};
  panel.controls.push_back({ControlType::GroupBox, 100, groupText, 5, 5, 290, 170, 0});
  panel.controls.push_back({ControlType::ListBox, 949, "", 10, 15, 280, 155, kListStyle});
  for (const ControlTemplate& b : buttons) panel.controls.push_back(b);
  return panel;
}

ControlTemplate Button(int id, const char* text, int x, int y) {
  return {ControlType::PushButton, id, text, x, y, 41, 15, kWsTabStop};
}

// The memory speed test's two panels share their group boxes and list box positions.
DialogTemplate MemoryPanel(const char* name, const char* caption, int height, int resultsList,
                           int notesList) {
  DialogTemplate panel{name, caption, 1, 1, 320, height, kPanelStyle, {}};
  panel.controls.push_back({ControlType::GroupBox, -1, " Results", 5, 5, 310, 130, 0});
  panel.controls.push_back({ControlType::ListBox, resultsList, "", 10, 15, 300, 115, kListStyle});
  panel.controls.push_back({ControlType::GroupBox, -1, " Notes", 5, 140, 310, 40, 0});
  panel.controls.push_back({ControlType::ListBox, notesList, "", 10, 150, 300, 25, kListStyle});
  return panel;
}

ProgramResources MemoryResources() {
  ProgramResources r;
  r.menu = {{"  &Options", {{11, "&Run All Tests..."}, {10, "&Display Results..."}, {9, "&Exit..."}}},
            {"  &Help", {{1, "&About The Test..."}}}};
  r.aboutBox = AboutBox(" About The Program", 180, 100, 8, 10, 7,
                        {"Kestrum Memory Test", "Version 1.0",
                         "The program writes/reads and reads memory ",
                         "serially and randomly using the same indexing",
                         "structure. Tests are run as a single thread ",
                         "and then using two threads.", ""},
                        71, 80);
  DialogTemplate panel = MemoryPanel("DIALOG_8", " Test Panel", 210, 949, 950);
  panel.controls.push_back(Button(937, "Run Tests", 213, 183));
  panel.controls.push_back(Button(934, "Exit", 254, 183));
  r.panels = {panel, MemoryPanel("DIALOG_9", " Tests Running Log", 195, 849, 850)};
  return r;
}

ProgramResources BusResources() {
  ProgramResources r;
  r.menu = {{"  &Options", {{11, "&Run Tests..."}, {9, "&Exit..."}}},
            {"  &About", {{1, "&About The Program..."}}}};
  r.aboutBox = AboutBox(
      " About Dunmo", 270, 220, 20, 10, 2,
      {"BUS MP Speed Test", "Version 1.2",
       "This version uses integer AND instructions to a single register, streaming ",
       "data from caches or RAM. First test reads one word with a 32 word address ",
       "increment for the next word. That is 128 bytes with 32 bit words and 256 ",
       "bytes with 64 bit words. Address increment reduces for following tests to",
       "one word (ReadAll). Last test reads all 16 byte SSE2 data. With two ",
       "threads, each reads all the data, with total passes same as with one thread.", " ",
       "Results are displayed and saved in file quindle.txt. ", " ", " ", " ", "  "},
      109, 190);
  r.panels = {TestPanel(" Results in MBytes/Second",
                        {Button(937, "Run", 213, 181), Button(934, "Exit", 254, 181)})};
  return r;
}

ProgramResources CpuResources(int bits) {
  ProgramResources r;
  r.menu = {{"  &Options", {{11, "&Run Tests..."}, {12, "&Save Results..."}, {9, "&Exit..."}}},
            {"  &Help", {{1, "&About The Program..."}}}};
  const char* blanks = "                                                                 ";
  r.aboutBox = AboutBox(
      " About Dunmo", 250, 220, 20, 10, 2,
      {bits == 64 ? "CPU 64 Bit MP ID Test" : "CPU MP ID Test", "Version 1.0",
       "characteristics and uses the same assembly code for other tests",
       bits == 64 ? "with integers and SSE floating point.                          "
                  : "with integers and SSE or normal floating point, when no SSE option.     ",
       blanks, "First, integer and floating point speeds are measured separately.",
       "Then a floating point test is started along with an integer test ",
       "in a thread with the same  priority. Finally, the floating point test",
       "is run with a further one and two integer tests at lower priority .", blanks,
       "Results are displayed and can also be saved in a log file. Speed is",
       "in MIPS (Millions of Instructions Per Second) or MFLOPS (Millions ",
       "of FLoating point Operations Per Second).  "},
      109, 190);
  r.panels = {TestPanel(" Results", {Button(937, "Re-Run", 172, 181), Button(933, "Save", 213, 181),
                                     Button(934, "Exit", 254, 181)})};
  return r;
}

}  // namespace

const ProgramResources& ResourcesFor(ProgramKind kind, int bits) {
  static const ProgramResources memory = MemoryResources();
  static const ProgramResources bus = BusResources();
  static const ProgramResources cpu32 = CpuResources(32);
  static const ProgramResources cpu64 = CpuResources(64);
  switch (kind) {
    case ProgramKind::Memory: return memory;
    case ProgramKind::Bus: return bus;
    case ProgramKind::Cpu: break;
  }
  return bits == 64 ? cpu64 : cpu32;
}

// Resource names are case-insensitive, as the system treats them.
const DialogTemplate* FindPanelTemplate(const ProgramResources& resources, const char* name) {
  if (!name) return nullptr;
  for (const DialogTemplate& panel : resources.panels) {
    const char* a = panel.name;
    const char* b = name;
    while (*a && *b && std::tolower(static_cast<unsigned char>(*a)) ==
                           std::tolower(static_cast<unsigned char>(*b)))
      ++a, ++b;
    if (*a == 0 && *b == 0) return &panel;
  }
  return nullptr;
}

}  // namespace shell
