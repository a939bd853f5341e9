#include "shell/posix/terminal/list_box.h"

#include <algorithm>

#include "shell/posix/tab_stops.h"
#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/screen.h"

namespace shell {
namespace terminal {

CellRect ListInner(const CellRect& r) {
  if (r.Width() < 3) return r;
  return {r.left + 1, r.top, r.right - 1, r.bottom};
}

void ListBox::Fill(const std::vector<ListBoxContent>& contents) {
  for (const ListBoxContent& content : contents) {
    if (content.controlId != id) continue;
    std::vector<int> stops = posix::TabStopColumns(content.tabStops);
    for (const std::string& line : posix::ExpandListTabs(content.lines, stops))
      lines.push_back(line);
    selected = content.selected;
    if (selected >= static_cast<int>(lines.size())) selected = -1;
    heading = std::min(std::max(content.headingLines, 0), static_cast<int>(lines.size()));
  }
}

void ListBox::Draw(const CellRect& r, bool focused) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  CellRect inner = ListInner(r);
  bool bordered = inner.left != r.left;
  if (bordered) {
    unsigned attr = focused ? kBold : kNormal;
    for (int row = r.top; row < r.bottom; ++row) {
      PutGlyph(row, r.left, Glyph::VerticalLine, attr);
      PutGlyph(row, r.right - 1, Glyph::VerticalLine, attr);
    }
  }
  // The heading lines stay on the first rows; the lines below them scroll.
  const int shownHeading = std::min(heading, inner.Height());
  int count = static_cast<int>(lines.size()) - shownHeading;
  int visible = inner.Height() - shownHeading;
  top = ClampTop(top, count, visible);
  for (int k = 0; k < shownHeading + visible; ++k) {
    int index = k < shownHeading ? k : shownHeading + top + (k - shownHeading);
    if (index >= static_cast<int>(lines.size())) break;
    std::string text = lines[index];
    text = hscroll < static_cast<int>(text.size()) ? text.substr(hscroll) : "";
    if (static_cast<int>(text.size()) < inner.Width()) text.resize(inner.Width(), ' ');
    PutText(inner.top + k, inner.left, text, inner.Width(), index == selected ? kReverse : kNormal);
  }
  int thumb = -1;
  if (bordered && count > visible && visible > 0) {
    // Where the shown lines sit among the lines that scroll.
    int span = count - visible;
    thumb = inner.top + shownHeading + (visible - 1) * top / span;
    PutGlyph(thumb, r.right - 1, Glyph::Shade);
  }
  if (!bordered || inner.Height() <= 0) return;
  // Arrows on the borders say that lines go on beyond an edge (Left and Right scroll).
  if (hscroll > 0) PutChar(inner.top, r.left, '<');
  size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  if (static_cast<int>(widest) - hscroll > inner.Width())
    PutChar(thumb == inner.top ? inner.bottom - 1 : inner.top, r.right - 1, '>');
}

int ListBox::VisibleLines(const CellRect& r) const {
  return std::max(0, ListInner(r).Height() - heading);
}

bool ListBox::ScrollByKey(int key, const CellRect& r) {
  int page = std::max(1, VisibleLines(r) - 1);
  int count = ScrollCount();
  switch (key) {
    case kKeyUp: top -= 1; break;
    case kKeyDown: top += 1; break;
    case kKeyPageUp: top -= page; break;
    case kKeyPageDown: top += page; break;
    case kKeyHome: top = 0, hscroll = 0; break;
    case kKeyEnd: top = count; break;
    default: return false;
  }
  top = ClampTop(top, count, VisibleLines(r));
  return true;
}

void ListBox::ScrollSideways(int key) {
  hscroll = std::max(0, hscroll + (key == kKeyLeft ? -8 : 8));
}

void ListBox::ScrollByWheel(int steps, const CellRect& r) {
  top = ClampTop(top + steps, ScrollCount(), VisibleLines(r));
}

}  // namespace terminal
}  // namespace shell
