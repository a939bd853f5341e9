/*
 * Runs the modal Save As box around a SaveForm, which holds the folder, the name, the text cursor
 * and the error. Each pass redraws the window, which also works out the cursor's cell, then shows
 * the cursor and waits for one event. Keys become edits of the form, while Enter or a press on
 * Save tries to accept it. The caller's buffer supplies the initial name and is written only on
 * acceptance.
 */
#include "shell/posix/terminal/save_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/main_window.h"
#include "shell/posix/terminal/save_form.h"
#include "shell/posix/terminal/screen.h"

namespace shell {
namespace terminal {

namespace {

// Where the dialog and its buttons are on the screen.
struct SaveGeometry {
  // Right and bottom edges lie one past the last cell: "[ Save ]" is 8 wide and runs from left + 2
  // to left + 10.
  CellRect box, saveFace, cancelFace;
};

SaveGeometry Place(const SaveForm& form) {
  const int cols = ScreenCols();
  // Grows with the folder but not past the screen: a folder of 40 characters gives the minimum of
  // 64, one of 60 gives 76.
  int width = std::min(cols, std::max(64, static_cast<int>(form.folder().size()) + 16));
  SaveGeometry g;
  g.box.left = std::max(0, (cols - width) / 2);
  // Seven rows: the top border, folder, name, error, hint, buttons and the bottom border.
  g.box.top = std::max(0, (ScreenRows() - 7) / 2);
  g.box.right = g.box.left + width;
  g.box.bottom = g.box.top + 7;
  g.saveFace = {g.box.left + 2, g.box.top + 5, g.box.left + 10, g.box.top + 6};
  g.cancelFace = {g.box.left + 12, g.box.top + 5, g.box.left + 22, g.box.top + 6};
  return g;
}

// Draws the dialog; cursorRow and cursorCol get the cell of the text cursor.
void Draw(const SaveForm& form, int& cursorRow, int& cursorCol) {
  SaveGeometry g = Place(form);
  const CellRect& box = g.box;
  FillRect(box);
  DrawBox(box, kBold);
  PutText(box.top, box.left + 1, " Save As", box.Width() - 2, kBold);
  int inner = box.Width() - 4;
  std::string shown = form.folder();
  int room = inner - 11;
  // The end of the folder is kept, as its most telling part. This happens only when the screen
  // limits the width: at 80 columns room is 65, so a longer folder shows "..." and its last 62
  // characters.
  if (room > 3 && static_cast<int>(shown.size()) > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  PutText(box.top + 1, box.left + 2, "Save in:   " + shown, inner);
  // The field shows the part of the name around the cursor.
  int fieldCol = box.left + 13;
  int field = std::max(1, box.right - 2 - fieldCol);
  size_t cursor = form.cursor();
  // Scrolls just enough to keep the cursor in the last cell: with a field of 49 and the cursor at
  // 60, the name is shown from 12 and the cursor sits at offset 48.
  size_t start = cursor >= static_cast<size_t>(field) ? cursor - field + 1 : 0;
  PutText(box.top + 2, box.left + 2, "File name:", inner);
  std::string visible = form.name().substr(start, field);
  // Padded with blanks so that the underline spans the whole field.
  visible.resize(field, ' ');
  PutText(box.top + 2, fieldCol, visible, field, kUnderline);
  PutText(box.top + 3, box.left + 2, form.error(), inner, kBold);
  PutText(box.top + 4, box.left + 2, "Enter saves, Escape cancels.", inner);
  PutText(g.saveFace.top, g.saveFace.left, "[ Save ]", g.saveFace.Width());
  PutText(g.cancelFace.top, g.cancelFace.left, "[ Cancel ]", g.cancelFace.Width());
  cursorRow = box.top + 2;
  cursorCol = fieldCol + static_cast<int>(cursor - start);
}

void Edit(SaveForm& form, int key) {
  switch (key) {
    case kKeyLeft:
      form.MoveLeft();
      return;
    case kKeyRight:
      form.MoveRight();
      return;
    case kKeyHome:
      form.MoveHome();
      return;
    case kKeyEnd:
      form.MoveEnd();
      return;
    // All three codes erase backwards; forward deletion is kKeyDeleteChar.
    case kKeyBackspace:
    case kKeyDelete:
    case kKeyCtrlH:
      form.Backspace();
      return;
    case kKeyDeleteChar:
      form.Delete();
      return;
    case kKeyCtrlU:
      form.Clear();
      return;
    default:
      break;
  }
  // Only printable ASCII goes into the name; any other key reaching this point just clears the
  // error.
  if (key >= 32 && key < 127)
    form.Insert(static_cast<char>(key));
  else
    form.ClearError();
}

}  // namespace

bool RunSaveDialog(MainWindow& window, char* path, size_t size, const char* initialDir) {
  // strnlen stops at size, so a buffer without a terminator is not read past its end.
  SaveForm form(initialDir ? initialDir : "", std::string(path, strnlen(path, size)));
  int cursorRow = 0, cursorCol = 0;
  Overlay overlay(window, [&]() { Draw(form, cursorRow, cursorCol); });
  auto accept = [&]() {
    std::string full;
    // Accept gets the buffer size because the copy below needs room for the path and its
    // terminator. A refusal leaves the buffer untouched and the dialog open.
    if (!form.Accept(size, full)) return false;
    std::memcpy(path, full.c_str(), full.size() + 1);
    return true;
  };
  for (;;) {
    // Must precede ShowCursorAt: the overlay sets cursorRow and cursorCol while drawing.
    window.Redraw();
    ShowCursorAt(cursorRow, cursorCol);
    Event e;
    if (!window.ReadEvent(e, true)) return false;
    HideCursor();
    if (e.key == kKeyMouse) {
      if (!e.IsPress()) continue;
      SaveGeometry g = Place(form);
      if (g.saveFace.Contains(e.row, e.col) && accept()) return true;
      if (g.cancelFace.Contains(e.row, e.col)) return false;
      continue;
    }
    // Without this, Alt with a letter would type the letter into the name.
    if (e.alt) continue;
    if (e.key == kKeyEscape) return false;
    if (IsEnter(e.key)) {
      if (accept()) return true;
      continue;
    }
    Edit(form, e.key);
  }
}

}  // namespace terminal
}  // namespace shell
