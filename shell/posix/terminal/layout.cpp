#include "shell/posix/terminal/layout.h"

#include <algorithm>
#include <cctype>

namespace shell {
namespace terminal {

namespace {

// num/den of a non-negative value, rounded half up.
int ScaleRounded(int value, int num, int den) {
  if (value < 0) return -ScaleRounded(-value, num, den);
  return static_cast<int>((2LL * value * num + den) / (2LL * den));
}

}  // namespace

int ToColumn(int du, const Scale& scale) { return ScaleRounded(du, scale.numX, scale.denX); }
int ToRow(int du, const Scale& scale) { return ScaleRounded(du, scale.numY, scale.denY); }

CellRect ToCells(int x, int y, int width, int height, const Scale& scale) {
  CellRect r;
  r.left = ToColumn(x, scale);
  r.top = ToRow(y, scale);
  r.right = ToColumn(x + width, scale);
  r.bottom = ToRow(y + height, scale);
  // A control never vanishes: at least one cell each way.
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return r;
}

Scale FitScale(int duWidth, int duHeight, int cols, int rows) {
  Scale scale;
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  if (duWidth > 0 && ToColumn(duWidth, scale) > cols) {
    scale.numX = cols;
    scale.denX = duWidth;
  }
  if (duHeight > 0 && ToRow(duHeight, scale) > rows) {
    scale.numY = rows;
    scale.denY = duHeight;
  }
  return scale;
}

DialogLayout LayoutDialog(const DialogTemplate& dialog, const CellRect& area, bool centred) {
  DialogLayout layout;
  const Scale natural;
  int offCol = centred ? 0 : std::max(0, ToColumn(dialog.x, natural));
  int offRow = centred ? 0 : std::max(0, ToRow(dialog.y, natural));
  int availCols = area.Width() - 2 - offCol;
  int availRows = area.Height() - 2 - offRow;
  // A dialog squeezed to fit in height leaves out the margin below its lowest control,
  // so that the rows go to its controls.
  int height = dialog.height;
  if (ToRow(height, natural) > availRows) {
    int lowest = 0;
    for (const ControlTemplate& control : dialog.controls) lowest = std::max(lowest, control.y + control.height);
    if (lowest > 0) height = std::min(height, lowest);
  }
  layout.scale = FitScale(dialog.width, height, availCols, availRows);
  int cols = std::max(1, ToColumn(dialog.width, layout.scale));
  int rows = std::max(1, ToRow(height, layout.scale));
  int left = area.left + offCol;
  int top = area.top + offRow;
  if (centred) {
    left = area.left + std::max(0, (area.Width() - cols - 2) / 2);
    top = area.top + std::max(0, (area.Height() - rows - 2) / 2);
  }
  layout.frame = {left, top, left + cols + 2, top + rows + 2};
  layout.client = {left + 1, top + 1, left + 1 + cols, top + 1 + rows};
  for (const ControlTemplate& control : dialog.controls) {
    CellRect r = ToCells(control.x, control.y, control.width, control.height, layout.scale);
    r.left += layout.client.left;
    r.right += layout.client.left;
    r.top += layout.client.top;
    r.bottom += layout.client.top;
    r.left = std::max(r.left, layout.client.left);
    r.top = std::max(r.top, layout.client.top);
    r.right = std::min(r.right, layout.client.right);
    r.bottom = std::min(r.bottom, layout.client.bottom);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    layout.controls.push_back(r);
  }
  // A control inside a group box stays inside its border however small the scale, so
  // that the box's line and caption are not drawn over.
  for (size_t g = 0; g < dialog.controls.size(); ++g) {
    const ControlTemplate& group = dialog.controls[g];
    if (group.type != ControlType::GroupBox) continue;
    const CellRect& outer = layout.controls[g];
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
      const ControlTemplate& c = dialog.controls[i];
      if (i == g || c.x < group.x || c.y < group.y || c.x + c.width > group.x + group.width ||
          c.y + c.height > group.y + group.height)
        continue;
      CellRect& r = layout.controls[i];
      r.left = std::max(r.left, outer.left + 1);
      r.top = std::max(r.top, outer.top + 1);
      r.right = std::min(r.right, outer.right - 1);
      r.bottom = std::min(r.bottom, outer.bottom - 1);
      if (r.right < r.left) r.right = r.left;
      if (r.bottom < r.top) r.bottom = r.top;
    }
  }
  return layout;
}

DialogLayout WidenToArea(const DialogLayout& layout, const DialogTemplate& dialog, const CellRect& area) {
  DialogLayout wide = layout;
  const int extra = area.right - layout.frame.right;
  if (extra <= 0) return wide;
  wide.frame.right += extra;
  wide.client.right += extra;
  for (size_t i = 0; i < dialog.controls.size() && i < wide.controls.size(); ++i) {
    ControlType type = dialog.controls[i].type;
    CellRect& r = wide.controls[i];
    if ((type == ControlType::ListBox || type == ControlType::GroupBox) && r.right >= layout.client.right - 2)
      r.right += extra;
  }
  return wide;
}

char Label::Key() const {
  if (accel < 0 || accel >= static_cast<int>(text.size())) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(text[accel])));
}

Label ParseLabel(const char* text) {
  Label label;
  if (!text) return label;
  for (const char* p = text; *p; ++p) {
    if (*p == '&') {
      if (p[1] == '&') {
        label.text.push_back('&');
        ++p;
        continue;
      }
      if (p[1] && label.accel < 0) label.accel = static_cast<int>(label.text.size());
      continue;
    }
    label.text.push_back(*p);
  }
  return label;
}

std::vector<MenuBarEntry> LayoutMenuBar(const std::vector<PopupTemplate>& popups) {
  std::vector<MenuBarEntry> bar;
  int column = 0;
  for (const PopupTemplate& popup : popups) {
    MenuBarEntry entry;
    entry.label = ParseLabel(popup.text);
    entry.column = column;
    entry.width = static_cast<int>(entry.label.text.size()) + 2;
    column += entry.width;
    bar.push_back(entry);
  }
  return bar;
}

int MenuBarHit(const std::vector<MenuBarEntry>& bar, int column) {
  for (size_t i = 0; i < bar.size(); ++i)
    if (column >= bar[i].column && column < bar[i].column + bar[i].width) return static_cast<int>(i);
  return -1;
}

CellRect PopupRect(const MenuBarEntry& entry, const PopupTemplate& popup, int barRow, int screenCols) {
  int widest = 0;
  for (const MenuItemTemplate& item : popup.items)
    widest = std::max(widest, static_cast<int>(ParseLabel(item.text).text.size()));
  CellRect box;
  // Border, a blank, the text, a blank, border.
  int width = widest + 4;
  box.left = entry.column;
  if (box.left + width > screenCols) box.left = std::max(0, screenCols - width);
  box.right = box.left + width;
  box.top = barRow + 1;
  box.bottom = box.top + static_cast<int>(popup.items.size()) + 2;
  return box;
}

int PopupItemHit(const CellRect& box, const PopupTemplate& popup, int row, int col) {
  if (col <= box.left || col >= box.right - 1) return -1;
  int index = row - box.top - 1;
  if (index < 0 || index >= static_cast<int>(popup.items.size())) return -1;
  return index;
}

int ClampTop(int top, int count, int visible) {
  int last = std::max(0, count - std::max(visible, 1));
  return std::min(std::max(top, 0), last);
}

namespace {

// Where a row that starts its text at column from ends: the first blank of the last
// run of blanks that starts after from and at most at width, a run of two or more
// blanks before a single one; width when there is none.
int RowEnd(const std::string& row, int from, int width) {
  int single = -1;
  for (int p = std::min(width, static_cast<int>(row.size()) - 1); p > from; --p) {
    if (row[p] != ' ' || row[p - 1] == ' ') continue;
    if (p + 1 < static_cast<int>(row.size()) && row[p + 1] == ' ') return p;
    if (single < 0) single = p;
  }
  return single > 0 ? single : width;
}

}  // namespace

std::vector<std::string> WrapLine(const std::string& text, int width, int shift) {
  std::vector<std::string> rows;
  if (width <= 0 || static_cast<int>(text.size()) <= width) return {text};
  std::string rest = text;
  // Blanks at the end show nothing: they never make a row of their own.
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  int column = 0;  // where rest stood in the line
  int indent = 0;  // where rest goes in its row
  for (;;) {
    std::string row = std::string(static_cast<size_t>(indent), ' ') + rest;
    if (static_cast<int>(row.size()) <= width) {
      rows.push_back(row);
      return rows;
    }
    int end = RowEnd(row, indent, width);
    int next = end;
    while (next < static_cast<int>(row.size()) && row[next] == ' ') ++next;
    std::string shown = row.substr(0, static_cast<size_t>(end));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    rows.push_back(shown);
    column += next - indent;
    rest = row.substr(static_cast<size_t>(next));
    // The next row starts its text before the last column, so that it holds some.
    indent = std::min(std::max(0, column - shift), width - 1);
    if (indent > 0 && indent + static_cast<int>(rest.size()) > width &&
        RowEnd(std::string(static_cast<size_t>(indent), ' ') + rest, indent, width) == width)
      indent = 0;  // no place to end that row but the edge: start at the left instead
  }
}

}  // namespace terminal
}  // namespace shell
