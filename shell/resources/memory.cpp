// The memory speed test's menu, About box and its two panels: the test panel (DIALOG_8)
// and the running log (DIALOG_9).
#include "shell/resources/shared.h"

namespace shell {

namespace {

// The two panels share their group boxes and list box positions.
DialogTemplate MemoryPanel(const char* name, const char* caption, int height, ControlId resultsList,
                           ControlId notesList) {
  DialogTemplate panel{name, caption, 1, 1, 320, height, kPanelStyle, {}};
  // A group box comes before the list box it frames; this list ends at 130, inside the frame's
  // bottom edge at 135.
  panel.controls.push_back({ControlType::GroupBox, kStaticControl, " Results", 5, 5, 310, 130, 0});
  panel.controls.push_back({ControlType::ListBox, resultsList, "", 10, 15, 300, 115, kListStyle});
  panel.controls.push_back({ControlType::GroupBox, kStaticControl, " Notes", 5, 140, 310, 40, 0});
  panel.controls.push_back({ControlType::ListBox, notesList, "", 10, 150, 300, 25, kListStyle});
  return panel;
}

}  // namespace

// Templates keep bare character pointers and ResourcesFor holds this result in a static, so the
// texts must live as long as the process, as string literals do.
ProgramResources MemoryResources() {
  ProgramResources r;
  r.menu = {OptionsMenu({{kCommandRun, "&Run All Tests..."}, {kCommandDisplayResults, "&Display Results..."}}),
            AboutMenu("  &Help", "&About The Test...")};
  // All seven lines are centred, the empty one included. They start at 8, 18 and so on to 68, so
  // the last ends at 76, above the OK button at 80.
  r.aboutBox = AboutBox(" About The Program", 180, 100, 8, 10, 7,
                        {"Kestrum Memory Test", "Version 1.0", "The program writes/reads and reads memory ",
                         "serially and randomly using the same indexing",
                         "structure. Tests are run as a single thread ", "and then using two threads.", ""},
                        71, 80);
  DialogTemplate panel = MemoryPanel("DIALOG_8", " Test Panel", 210, kMemoryPanelResultsList, kMemoryPanelNotesList);
  panel.controls.push_back(Button(kButtonRun, "Run Tests", 213, 183));
  panel.controls.push_back(Button(kButtonExit, "Exit", 254, 183));
  // The list copies panel, so its buttons must be added before this point. The log has no button
  // row and is 15 units shorter.
  r.panels = {panel, MemoryPanel("DIALOG_9", " Tests Running Log", 195, kMemoryLogResultsList, kMemoryLogNotesList)};
  return r;
}

}  // namespace shell
