/*
 * Turns a dialog template into list boxes and buttons that can take the focus, and turns keys and
 * mouse events into scrolling, focus moves and calls of the program's command function. Controls
 * go by their template index: focusable_ and each list's control field hold such indexes, and the
 * layout's rectangles have the same order, while focus_ is a position in focusable_. The layout is
 * not stored but computed from the area when needed. Focus and views go into the host's memories
 * before a command runs, and the constructor reads them back for a rebuilt panel.
 */
#include "shell/posix/terminal/panel.h"

#include <algorithm>

#include "shell/posix/terminal/controls.h"
#include "shell/posix/terminal/screen_lock.h"

namespace shell {
namespace terminal {

namespace {
// No control has this index, so ListFor and the focus tests in Draw match nothing when given it.
const size_t kNone = static_cast<size_t>(-1);
}  // namespace

Panel::Panel(const PanelDefinition& definition, const ProgramResources* resources, const FocusMemory& memory,
             const ViewMemory& views)
    : definition_(definition) {
  std::vector<ListBoxContent> contents;
  if (definition.fill) contents = definition.fill();
  dialog_ = resources ? FindPanelTemplate(*resources, definition.templateName) : nullptr;
  if (!dialog_) {
    // Not among the program's resources: show the lists one under another anyway.
    fallback_ = {definition.templateName, definition.templateName, 1, 1, 300, 200, 0, {}};
    // The lists share 190 units of height: three get h = 63, start at 5, 68 and 131 and are 61
    // high, which leaves 2 units between them. The minimum of 1 avoids a division by zero when
    // there are no contents.
    int n = std::max<int>(1, static_cast<int>(contents.size()));
    int h = 190 / n;
    for (int k = 0; k < static_cast<int>(contents.size()); ++k)
      fallback_.controls.push_back(
          {ControlType::ListBox, contents[k].controlId, "", 5, 5 + k * h, 290, h - 2, kLbsUseTabStops | kWsBorder});
    // dialog_ now points into this object, so the panel must stay at its address.
    dialog_ = &fallback_;
  }
  for (size_t i = 0; i < dialog_->controls.size(); ++i) {
    const ControlTemplate& c = dialog_->controls[i];
    if (c.type == ControlType::ListBox) {
      ListBox list;
      list.control = i;
      list.id = c.id;
      list.notify = (c.style & kLbsNotify) != 0;
      list.Fill(contents);
      // A null name must not reach the map's std::string key. The view found was saved for earlier
      // contents and may be out of range for the new lines until Draw corrects it.
      auto kept = views.find(dialog_->name ? dialog_->name : "");
      if (kept != views.end()) {
        auto view = kept->second.find(c.id);
        if (view != kept->second.end()) list.view = view->second;
      }
      lists_.push_back(list);
      focusable_.push_back(i);
    } else if (IsButton(c)) {
      focusable_.push_back(i);
    }
  }
  // Focus: the control that had it when this panel was last shown, else the first
  // button (so that Enter starts the run), else the first list.
  focus_ = 0;
  bool placed = false;
  auto remembered = memory.find(dialog_->name ? dialog_->name : "");
  // The search runs on after a match, so the last of several controls with the same id gets the
  // focus. If the remembered id is gone, placed stays false and the next loop picks a button.
  for (size_t k = 0; k < focusable_.size() && remembered != memory.end(); ++k)
    if (dialog_->controls[focusable_[k]].id == remembered->second) {
      focus_ = k;
      placed = true;
    }
  for (size_t k = 0; k < focusable_.size() && !placed; ++k)
    if (dialog_->controls[focusable_[k]].type != ControlType::ListBox) {
      focus_ = k;
      placed = true;
    }
}

DialogLayout Panel::Layout(const CellRect& area) const {
  return WidenToArea(LayoutDialog(*dialog_, area, false), *dialog_, area);
}

ListBox* Panel::ListFor(size_t control) {
  for (ListBox& l : lists_)
    if (l.control == control) return &l;
  return nullptr;
}

size_t Panel::FocusedControl() const { return focusable_.empty() ? kNone : focusable_[focus_]; }

// Falls back to the first list, so that the scrolling keys work while a button has the focus.
ListBox* Panel::ScrollTarget() {
  if (lists_.empty()) return nullptr;
  if (ListBox* focused = ListFor(FocusedControl())) return focused;
  return &lists_.front();
}

void Panel::RememberFocus(FocusMemory& memory) const {
  if (focusable_.empty() || !dialog_->name) return;
  memory[dialog_->name] = dialog_->controls[focusable_[focus_]].id;
}

// Keeps the scroll position only, not the selected line.
void Panel::RememberViews(ViewMemory& views) const {
  if (!dialog_->name) return;
  for (const ListBox& list : lists_) views[dialog_->name][list.id] = list.view;
}

// The command may replace this panel, so its state is saved first, the function pointer is copied
// to a local, and no member is used after the call. Callers must likewise return without touching
// the panel.
void Panel::SendCommand(int control, int code, PanelHost& window) {
  RememberFocus(window.Focus());
  RememberViews(window.Views());
  void (*command)(int, int) = definition_.command;
  ProgramCall call;
  if (command) command(control, code);
}

void Panel::Draw(const CellRect& area, bool active) {
  DialogLayout layout = Layout(area);
  DrawDialogFrame(layout, dialog_->caption, active);
  // Only the active panel shows a focused control.
  size_t focused = active ? FocusedControl() : kNone;
  for (size_t i = 0; i < dialog_->controls.size(); ++i) {
    const ControlTemplate& c = dialog_->controls[i];
    const CellRect& r = layout.controls[i];
    if (c.type == ControlType::ListBox) {
      if (ListBox* list = ListFor(i)) list->Draw(r, i == focused);
    } else if (IsButton(c)) {
      DrawButton(r, c.text, i == focused);
    } else {
      DrawStatic(c, r, layout);
    }
  }
}

void Panel::MoveFocus(int step, bool buttonsOnly, PanelHost& window) {
  if (focusable_.empty()) return;
  size_t n = focusable_.size();
  size_t k = focus_;
  for (size_t tries = 0; tries < n; ++tries) {
    // Adding n first lets a step of -1 wrap: with 3 entries, back from 0 gives (0 + 3 - 1) % 3 =
    // 2. After n tries k is back where it began, so the focus stays put when there is no button to
    // find.
    k = (k + n + step) % n;
    if (!buttonsOnly || dialog_->controls[focusable_[k]].type != ControlType::ListBox) break;
  }
  focus_ = k;
  window.Redraw();
}

void Panel::HandleKey(const Event& e, PanelHost& window) {
  size_t focused = FocusedControl();
  bool onList = focused != kNone && dialog_->controls[focused].type == ControlType::ListBox;
  ListBox* list = ScrollTarget();
  switch (e.key) {
    case kKeyTab:
      MoveFocus(1, false, window);
      return;
    case kKeyBackTab:
      MoveFocus(-1, false, window);
      return;
    case kKeyLeft:
    case kKeyRight:
      if (onList && list) {
        list->ScrollSideways(e.key);
        window.Redraw();
      } else {
        MoveFocus(e.key == kKeyLeft ? -1 : 1, true, window);
      }
      return;
    default:
      break;
  }
  // Scrolling comes before activation, and works from a button too. Enter or a blank on a focused
  // list sends nothing.
  if (list && list->ScrollByKey(e.key, Layout(window.ClientArea()).controls[list->control])) {
    window.Redraw();
    return;
  }
  if ((IsEnter(e.key) || e.key == ' ') && !onList && focused != kNone)
    SendCommand(dialog_->controls[focused].id, kNotifyClicked, window);
}

// Scrolls without changing focus or selection and without sending a command; false means the event
// was not used. The wheel goes to the list under the pointer, or to the scroll target when there
// is none.
bool Panel::Scroll(const Event& e, PanelHost& window) {
  ListBox* list = ScrollTarget();
  if (!list) return false;
  DialogLayout layout = Layout(window.ClientArea());
  const CellRect& r = layout.controls[list->control];
  if (e.key == kKeyMouse) {
    if (!e.wheel) return false;
    ListBox* under = list;
    for (ListBox& l : lists_)
      if (layout.controls[l.control].Contains(e.row, e.col)) under = &l;
    under->ScrollByWheel(e.wheel, layout.controls[under->control]);
  } else if (e.key == kKeyLeft || e.key == kKeyRight) {
    list->ScrollSideways(e.key);
  } else if (!list->ScrollByKey(e.key, r)) {
    return false;
  }
  window.Redraw();
  return true;
}

bool Panel::HandleMouse(const Event& e, PanelHost& window) {
  DialogLayout layout = Layout(window.ClientArea());
  int row = e.row, col = e.col;
  if (!layout.frame.Contains(row, col)) return false;
  int wheel = e.key == kKeyMouse ? e.wheel : 0;
  for (size_t k = 0; k < focusable_.size(); ++k) {
    size_t i = focusable_[k];
    const ControlTemplate& c = dialog_->controls[i];
    const CellRect& r = layout.controls[i];
    if (!r.Contains(row, col)) continue;
    if (c.type == ControlType::ListBox) {
      ListBox* list = ListFor(i);
      if (!list) return true;
      if (wheel) {
        list->ScrollByWheel(wheel, r);
        window.Redraw();
        return true;
      }
      if (!e.IsPress()) return true;
      focus_ = k;
      // The side borders belong to r but not to ListInner, so a press there focuses the list
      // without selecting a line. A press on the line already selected sends no second
      // notification.
      int line = ListInner(r).Contains(row, col) ? list->LineAt(r, row) : -1;
      if (line >= 0 && line != list->selected) {
        list->selected = line;
        window.Redraw();
        if (list->notify) SendCommand(c.id, kNotifySelectionChange, window);
        return true;
      }
      window.Redraw();
      return true;
    }
    if (e.IsPress()) {
      focus_ = k;
      // Drawn before the command, so that the new focus shows while it runs; afterwards the panel
      // may be gone.
      window.Redraw();
      SendCommand(c.id, kNotifyClicked, window);
    }
    return true;
  }
  // Reached when no focusable control lies under the pointer, as on static text or the frame: the
  // wheel then moves the first list, whichever control has the focus.
  if (wheel && !lists_.empty()) {
    ListBox& list = lists_.front();
    list.ScrollByWheel(wheel, layout.controls[list.control]);
    window.Redraw();
  }
  return true;
}

}  // namespace terminal
}  // namespace shell
