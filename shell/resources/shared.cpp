// The resource pieces the three programs share.
#include "shell/resources/shared.h"

namespace shell {

namespace {

const unsigned long kWsPopup = 0x80000000ul;

// The bus and CPU speed tests' panel adds the 3-D look and DS_CONTROL.
const unsigned long kTestPanelStyle = kPanelStyle | kDs3DLook | kDsControl;
// The modal About box.
const unsigned long kAboutStyle = kDsModalFrame | kWsPopup | kWsVisible | kWsCaption | kWsSysMenu;

// Height of one About box line; a step below 8 would make neighbouring lines overlap.
const int kTextHeight = 8;

}  // namespace

DialogTemplate AboutBox(const char* caption, int width, int height, int firstY, int step, int centred,
                        std::vector<const char*> lines, int okX, int okY) {
  DialogTemplate box{"AboutBox", caption, 20, 20, width, height, kAboutStyle, {}};
  // For an icon the text is a resource name: it must match the GenericIcon entry that rc_writer
  // puts in the script.
  box.controls.push_back({ControlType::Icon, kStaticControl, "GenericIcon", 5, 5, 10, 10, 0});
  int y = firstY;
  for (size_t i = 0; i < lines.size(); ++i, y += step) {
    // The cast keeps the comparison signed, so a centred count of zero or less leaves every line
    // left-aligned.
    bool centre = static_cast<int>(i) < centred;
    box.controls.push_back({centre ? ControlType::CenterText : ControlType::LeftText, kStaticControl, lines[i], 5, y,
                            width - 10, kTextHeight, 0});
  }
  box.controls.push_back({ControlType::DefPushButton, kIdOk, "OK", okX, okY, 32, 14, kWsTabStop});
  return box;
}

DialogTemplate TestPanel(const char* groupText, const std::vector<ControlTemplate>& buttons) {
  DialogTemplate panel{"TEST_PANEL", " Test Panel", 1, 1, 300, 210, kTestPanelStyle, {}};
  panel.controls.push_back({ControlType::GroupBox, kTestPanelGroup, groupText, 5, 5, 290, 170, 0});
  panel.controls.push_back({ControlType::ListBox, kTestPanelList, "", 10, 15, 280, 155, kListStyle});
  // Buttons follow the list box because the order of controls is also the tab order. The group box
  // ends at 175, which leaves 35 units below it for them.
  for (const ControlTemplate& b : buttons) panel.controls.push_back(b);
  return panel;
}

ControlTemplate Button(ControlId id, const char* text, int x, int y) {
  // The fixed width of 41 sets the spacing callers need: the memory panel's Run at x = 213 ends
  // exactly where Exit starts, at 254.
  return {ControlType::PushButton, id, text, x, y, 41, 15, kWsTabStop};
}

PopupTemplate OptionsMenu(std::vector<MenuItemTemplate> items) {
  items.push_back({kCommandExit, "&Exit..."});
  return {"  &Options", items};
}

// DispatchCommand answers kCommandAbout itself, so this item never reaches a program's own command
// procedure.
PopupTemplate AboutMenu(const char* text, const char* itemText) { return {text, {{kCommandAbout, itemText}}}; }

}  // namespace shell
