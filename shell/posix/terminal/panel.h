// A panel of the main window: a dialog template (the program's, or lists one under
// another when the program has none of that name) with its list boxes and buttons,
// keyboard focus among them, and the commands it sends to the program.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "shell/display.h"
#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/layout.h"
#include "shell/posix/terminal/list_box.h"
#include "shell/templates.h"

namespace shell {
namespace terminal {

class MainWindow;

// The control that had the focus when a panel of a template was last shown, by
// template name.
using FocusMemory = std::map<std::string, int>;

class Panel {
 public:
  // resources may be null (no template then); focus goes where memory says, and the
  // lists take the views that views keeps for them.
  Panel(const PanelDefinition& definition, const ProgramResources* resources, const FocusMemory& memory,
        const ViewMemory& views);

  // area is the main window's client area.
  void Draw(const CellRect& area, bool active);
  void HandleKey(const Event& e, MainWindow& window);
  // Scrolling only (the keys that scroll a list, the mouse wheel), as during a run;
  // true when the event was one of those.
  bool Scroll(const Event& e, MainWindow& window);
  // A mouse event; true when it was over the panel.
  bool HandleMouse(const Event& e, MainWindow& window);
  void RememberFocus(FocusMemory& memory) const;
  void RememberViews(ViewMemory& views) const;

 private:
  // A panel uses the whole width of a terminal wider than its template.
  DialogLayout Layout(const CellRect& area) const;
  ListBox* ListFor(size_t control);
  size_t FocusedControl() const;
  // The list that scrolling keys act on: the focused one, else the first.
  ListBox* ScrollTarget();
  void MoveFocus(int step, bool buttonsOnly, MainWindow& window);
  // WM_COMMAND to the program. The program may destroy the panel inside, so nothing of
  // it is used afterwards.
  void SendCommand(int control, int code, MainWindow& window);

  PanelDefinition definition_;
  const DialogTemplate* dialog_ = nullptr;
  DialogTemplate fallback_;  // used when the program's resources lack the template
  std::vector<ListBox> lists_;
  std::vector<size_t> focusable_;  // list boxes and buttons, in template order
  size_t focus_ = 0;               // index into focusable_
};

}  // namespace terminal
}  // namespace shell
