/*
 * Keeps the lines of a list and its scroll position, and draws the part that fits. Rows are worked
 * out afresh from the lines for each draw, hit test and vertical scroll, because wrapping depends
 * on the rectangle passed in; callers should therefore pass the same one to each. Vertical
 * scrolling goes through ScrollTo, and Draw clamps the position again.
 */
#include "shell/posix/terminal/list_box.h"

#include <algorithm>
#include <climits>

#include "shell/posix/tab_stops.h"
#include "shell/posix/terminal/input.h"
#include "shell/posix/terminal/screen.h"

namespace shell {
namespace terminal {

CellRect ListInner(const CellRect& r) {
  // Under three columns, borders would leave no room for text. Draw recognises this case by the
  // unchanged left edge.
  if (r.Width() < 3) return r;
  return {r.left + 1, r.top, r.right - 1, r.bottom};
}

void ListBox::Fill(const std::vector<ListBoxContent>& contents) {
  for (const ListBoxContent& content : contents) {
    if (content.controlId != id) continue;
    std::vector<int> stops = posix::TabStopColumns(content.tabStops);
    // Several contents with this id add up their lines, while selected and heading come from the
    // last of them.
    for (const std::string& line : posix::ExpandListTabs(content.lines, stops)) lines.push_back(line);
    selected = content.selected;
    if (selected >= static_cast<int>(lines.size())) selected = -1;
    heading = std::min(std::max(content.headingLines, 0), static_cast<int>(lines.size()));
  }
}

std::vector<ListBox::Row> ListBox::Rows(const CellRect& r) const {
  const int width = ListInner(r).Width();
  std::vector<Row> rows;
  if (view.hscroll > 0) {
    // Row i is line i here: a line that ends before hscroll gives an empty row instead of being
    // dropped.
    for (size_t i = 0; i < lines.size(); ++i)
      rows.push_back({static_cast<int>(i), view.hscroll < static_cast<int>(lines[i].size())
                                               ? lines[i].substr(view.hscroll)
                                               : std::string()});
    return rows;
  }
  // One shift for all lines, that of the longest, keeps wrapped columns in line.
  size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  // With a longest line of 100 and a width of 80 the shift is 20, so text cut at column 85 goes on
  // at column 65 of the next row.
  const int shift = std::max(0, static_cast<int>(widest) - width);
  for (size_t i = 0; i < lines.size(); ++i)
    for (std::string& text : WrapLine(lines[i], width, shift)) rows.push_back({static_cast<int>(i), std::move(text)});
  return rows;
}

int ListBox::HeadingRows(const std::vector<Row>& rows) const {
  int n = 0;
  while (n < static_cast<int>(rows.size()) && rows[n].line < heading) ++n;
  // Rows are in line order, so the heading's rows come first; a wrapped heading line counts once
  // for each of its rows.
  return n;
}

void ListBox::Extent(const CellRect& r, int& count, int& visible) const {
  std::vector<Row> rows = Rows(r);
  const int shownHeading = std::min(HeadingRows(rows), ListInner(r).Height());
  count = static_cast<int>(rows.size()) - shownHeading;
  visible = ListInner(r).Height() - shownHeading;
}

void ListBox::ScrollTo(int top, const CellRect& r) {
  int count = 0, visible = 0;
  Extent(r, count, visible);
  view.top = ClampTop(top, count, visible);
  // ClampTop cuts INT_MAX down to the last valid top: 20 for 30 rows with 10 visible. A list that
  // fits entirely has 0 as its only top and so counts as at the end.
  view.atEnd = view.top == ClampTop(INT_MAX, count, visible);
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
  const std::vector<Row> rows = Rows(r);
  // The heading rows stay on the first rows; the rows below them scroll.
  const int shownHeading = std::min(HeadingRows(rows), inner.Height());
  int count = static_cast<int>(rows.size()) - shownHeading;
  int visible = inner.Height() - shownHeading;
  // The stored top may date from other lines or another width, so it is clamped before use.
  view.top = ClampTop(view.atEnd ? INT_MAX : view.top, count, visible);
  // A list that shows its last row follows the rows added after it.
  if (view.top == ClampTop(INT_MAX, count, visible)) view.atEnd = true;
  for (int k = 0; k < shownHeading + visible; ++k) {
    // With 2 heading rows and view.top 5, k = 2 shows row 7.
    int index = k < shownHeading ? k : shownHeading + view.top + (k - shownHeading);
    if (index >= static_cast<int>(rows.size())) break;
    std::string text = rows[index].text;
    // Blanks fill the row so that the selection's reverse video spans the full width.
    if (static_cast<int>(text.size()) < inner.Width()) text.resize(inner.Width(), ' ');
    PutText(inner.top + k, inner.left, text, inner.Width(), rows[index].line == selected ? kReverse : kNormal);
  }
  int thumb = -1;
  if (bordered && count > visible && visible > 0) {
    // Where the shown rows sit among the rows that scroll.
    int span = count - visible;
    // For 50 rows with 10 visible, span is 40: top 0 gives offset 0, top 20 gives 9 * 20 / 40 = 4,
    // and top 40 gives 9, the last row.
    thumb = inner.top + shownHeading + (visible - 1) * view.top / span;
    PutGlyph(thumb, r.right - 1, Glyph::Shade);
  }
  if (!bordered || inner.Height() <= 0) return;
  // Arrows on the borders say that lines go on beyond an edge (Left and Right scroll).
  if (view.hscroll > 0) PutChar(inner.top, r.left, '<');
  size_t widest = 0;
  for (const Row& row : rows) widest = std::max(widest, row.text.size());
  // Wrapped rows never exceed the inner width, so this arrow appears only while scrolled sideways.
  // It moves to the bottom row when the thumb holds the top one.
  if (static_cast<int>(widest) > inner.Width())
    PutChar(thumb == inner.top ? inner.bottom - 1 : inner.top, r.right - 1, '>');
}

int ListBox::LineAt(const CellRect& r, int row) const {
  CellRect inner = ListInner(r);
  if (row < inner.top || row >= inner.bottom) return -1;
  const std::vector<Row> rows = Rows(r);
  const int shownHeading = std::min(HeadingRows(rows), inner.Height());
  int k = row - inner.top;
  // This must match the row arithmetic in Draw, or a click would pick a different line from the
  // one shown.
  int index = k < shownHeading ? k : view.top + k;
  return index < static_cast<int>(rows.size()) ? rows[index].line : -1;
}

bool ListBox::ScrollByKey(int key, const CellRect& r) {
  int count = 0, visible = 0;
  Extent(r, count, visible);
  // A page keeps one row of the previous view in sight, yet still moves by one in a tiny box.
  int page = std::max(1, visible - 1);
  int top = ClampTop(view.atEnd ? INT_MAX : view.top, count, visible);
  switch (key) {
    case kKeyUp:
      top -= 1;
      break;
    case kKeyDown:
      top += 1;
      break;
    case kKeyPageUp:
      top -= page;
      break;
    case kKeyPageDown:
      top += page;
      break;
    case kKeyHome:
      top = 0, view.hscroll = 0;
      break;
    case kKeyEnd:
      // Past the last valid top on purpose; ScrollTo clamps it and sets atEnd.
      top = count;
      break;
    default:
      return false;
  }
  ScrollTo(top, r);
  return true;
}

// Leaving or returning to 0 switches between wrapped and single rows, which changes their number;
// view.top is left for Draw to clamp.
void ListBox::ScrollSideways(int key) { view.hscroll = std::max(0, view.hscroll + (key == kKeyLeft ? -8 : 8)); }

void ListBox::ScrollByWheel(int steps, const CellRect& r) {
  int count = 0, visible = 0;
  Extent(r, count, visible);
  // A list following its end scrolls from there, not from the stored top.
  ScrollTo(ClampTop(view.atEnd ? INT_MAX : view.top, count, visible) + steps, r);
}

}  // namespace terminal
}  // namespace shell
