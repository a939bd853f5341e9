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
#include "shell/shell.h"
#include "shell/templates.h"

namespace shell {
namespace terminal {

// The control that had the focus when a panel of a template was last shown, by
// template name.
using FocusMemory = std::map<std::string, int>;

// What a panel needs of the window that shows it: the area it is laid out in, a redraw
// of the whole screen, and the focus and list views kept for the next panel of a template.
class PanelHost {
 public:
  virtual CellRect ClientArea() const = 0;
  virtual void Redraw() = 0;
  virtual FocusMemory& Focus() = 0;
  virtual ViewMemory& Views() = 0;

 protected:
  ~PanelHost() = default;
};

class Panel {
 public:
  // resources may be null (no template then); focus goes where memory says, and the
  // lists take the views that views keeps for them.
  Panel(const PanelDefinition& definition, const ProgramResources* resources, const FocusMemory& memory,
        const ViewMemory& views);

  // area is the main window's client area.
  void Draw(const CellRect& area, bool active);
  void HandleKey(const Event& e, PanelHost& window);
  // Scrolling only (the keys that scroll a list, the mouse wheel), as during a run;
  // true when the event was one of those.
  bool Scroll(const Event& e, PanelHost& window);
  // A mouse event; true when it was over the panel.
  bool HandleMouse(const Event& e, PanelHost& window);
  void RememberFocus(FocusMemory& memory) const;
  void RememberViews(ViewMemory& views) const;

 private:
  // A panel uses the whole width of a terminal wider than its template.
  DialogLayout Layout(const CellRect& area) const;
  ListBox* ListFor(size_t control);
  size_t FocusedControl() const;
  // The list that scrolling keys act on: the focused one, else the first.
  ListBox* ScrollTarget();
  void MoveFocus(int step, bool buttonsOnly, PanelHost& window);
  // WM_COMMAND to the program. The program may destroy the panel inside, so nothing of
  // it is used afterwards.
  void SendCommand(int control, int code, PanelHost& window);

  PanelDefinition definition_;
  const DialogTemplate* dialog_ = nullptr;
  DialogTemplate fallback_;  // used when the program's resources lack the template
  std::vector<ListBox> lists_;
  std::vector<size_t> focusable_;  // list boxes and buttons, in template order
  size_t focus_ = 0;               // index into focusable_
};

}  // namespace terminal
}  // namespace shell
