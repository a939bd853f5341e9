/*
 * Checks how dialog templates, menus and list text turn into character cells by comparing the
 * results with values worked out by hand. Dialog units pass through a Scale to columns and rows,
 * LayoutDialog does this for a whole frame with its controls, and WidenToArea stretches a finished
 * layout. List text goes another way: tab stops become columns, tabs become blanks, and WrapLine
 * splits long lines into rows. Many rectangles are compared as text made by Str.
 */
#include "shell/posix/terminal/layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/posix/tab_stops.h"

namespace shell {
namespace terminal {
namespace {

using posix::ExpandListTabs;
using posix::ExpandTabs;
using posix::TabStopColumns;

bool Inside(const CellRect& inner, const CellRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}
// Right and bottom are the first cells outside, hence the strict comparisons: boxes at columns 53
// to 64 and 64 to 74 touch but do not overlap.
bool Overlap(const CellRect& a, const CellRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
std::string Str(const CellRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(DialogUnitsToCells, FourUnitsPerColumnEightPerRowEdgesRounded) {
  Scale natural;
  // The edges are rounded, not the size: left is 10 / 4 = 2.5, so 3, and right is (10 + 280) / 4 =
  // 72.5, so 73. Top is 15 / 8 = 1.875, so 2, and bottom 170 / 8 = 21.25, so 21.
  EXPECT_EQ("3,2,73,21", Str(ToCells(10, 15, 280, 155, natural)));    // list box 949
  EXPECT_EQ("1,1,74,22", Str(ToCells(5, 5, 290, 170, natural)));      // its group box
  EXPECT_EQ("53,23,64,25", Str(ToCells(213, 181, 41, 15, natural)));  // Run button
  // Both buttons have an edge at unit 254, and 63.5 becomes 64 for each. Rounding position and
  // width apart would end Run at 53 + 10 = 63 and leave a gap.
  EXPECT_EQ("64,23,74,25", Str(ToCells(254, 181, 41, 15, natural)));  // Exit, adjacent
  EXPECT_EQ("0,0,1,1", Str(ToCells(0, 0, 1, 1, natural)));            // never smaller than a cell
}

TEST(DialogUnitsToCells, SqueezedOnlyInTheDirectionThatDoesNotFit) {
  Scale roomy = FitScale(300, 210, 98, 36);
  EXPECT_EQ(75, ToColumn(300, roomy));
  EXPECT_EQ(26, ToRow(210, roomy));
  // Only the rows are short, 26 against 20, so the 75 columns stay as they are.
  Scale low = FitScale(300, 210, 78, 20);  // an 80 x 24 terminal
  EXPECT_EQ(75, ToColumn(300, low));
  EXPECT_EQ(20, ToRow(210, low));
  Scale narrow = FitScale(300, 210, 40, 30);
  EXPECT_EQ(40, ToColumn(300, narrow));
  EXPECT_EQ(26, ToRow(210, narrow));
}

TEST(DialogLayout, PanelAtItsPositionAndAboutBoxCentred) {
  const ProgramResources& cpu = ResourcesFor(ProgramKind::Cpu, 32);
  const DialogTemplate* panel = FindPanelTemplate(cpu, "TEST_PANEL");
  ASSERT_TRUE(panel);
  // The area is given by its edges, so it runs from row 2 to before row 40. One border cell on
  // each side makes the 75 by 26 client area a 77 by 28 frame.
  DialogLayout big = LayoutDialog(*panel, CellRect{0, 2, 100, 40}, false);
  EXPECT_EQ("0,2,77,30", Str(big.frame));
  EXPECT_EQ("1,3,76,29", Str(big.client));
  DialogLayout small = LayoutDialog(*panel, CellRect{0, 2, 80, 24}, false);
  EXPECT_EQ("0,2,77,24", Str(small.frame));

  // The last argument asks for centring: a 65 by 30 frame leaves 35 columns and 10 rows, so it
  // starts at column 17 (17.5 cut down) and row 5.
  DialogLayout about = LayoutDialog(cpu.aboutBox, CellRect{0, 0, 100, 40}, true);
  EXPECT_EQ("17,5,82,35", Str(about.frame));
}

// Every dialog of every program, at the natural size and squeezed into small terminals:
// list boxes stay inside their group boxes, buttons apart from each other and from the
// lists, and everything inside the client area.
TEST(DialogLayout, ControlsKeepTheirNestingWhenFitted) {
  struct Size {
    int cols, rows;
  } sizes[] = {{100, 40}, {80, 24}, {80, 20}, {70, 18}};
  for (ProgramKind kind : {ProgramKind::Memory, ProgramKind::Bus, ProgramKind::Cpu}) {
    const ProgramResources& res = ResourcesFor(kind, 32);
    for (const DialogTemplate& dialog : res.panels) {
      for (const Size& size : sizes) {
        SCOPED_TRACE(std::string(dialog.name) + " in " + std::to_string(size.cols) + "x" + std::to_string(size.rows));
        CellRect area{0, 2, size.cols, size.rows};
        DialogLayout layout = LayoutDialog(dialog, area, false);
        EXPECT_TRUE(Inside(layout.frame, area)) << Str(layout.frame);
        // Group boxes are collected apart because they surround the lists and would fail the
        // overlap check.
        std::vector<CellRect> groups, others;
        for (size_t i = 0; i < dialog.controls.size(); ++i) {
          const CellRect& r = layout.controls[i];
          EXPECT_TRUE(Inside(r, layout.client)) << Str(r);
          EXPECT_GT(r.Width(), 0);
          EXPECT_GT(r.Height(), 0);
          if (dialog.controls[i].type == ControlType::GroupBox)
            groups.push_back(r);
          else
            others.push_back(r);
        }
        // A list must lie strictly within some group box; with a shared edge it would cover the
        // group's border, which Inside would let pass.
        for (size_t i = 0; i < dialog.controls.size(); ++i) {
          if (dialog.controls[i].type != ControlType::ListBox) continue;
          const CellRect& list = layout.controls[i];
          bool nested = false;
          for (const CellRect& g : groups)
            nested =
                nested || (list.left > g.left && list.right < g.right && list.top > g.top && list.bottom < g.bottom);
          EXPECT_TRUE(nested) << "list " << dialog.controls[i].id << " at " << Str(list);
        }
        for (size_t a = 0; a < others.size(); ++a)
          for (size_t b = a + 1; b < others.size(); ++b)
            EXPECT_FALSE(Overlap(others[a], others[b])) << Str(others[a]) << " " << Str(others[b]);
      }
    }
  }
}

TEST(TabStops, DialogUnitsToColumnsWithTheDefaultEveryEight) {
  EXPECT_EQ((std::vector<int>{8, 16, 24, 32, 40, 48, 56, 64, 66, 80, 83}),
            TabStopColumns({33, 65, 97, 129, 161, 193, 225, 257, 265, 321, 333}));
  // Halves are dropped here, not rounded up as in ToCells: 74 / 4 = 18.5 gives 18 and 150 / 4 =
  // 37.5 gives 37.
  EXPECT_EQ((std::vector<int>{18, 28, 37, 46}), TabStopColumns({74, 112, 150, 185}));
  EXPECT_EQ(std::vector<int>{8}, TabStopColumns({}));
}

TEST(TabStops, Expansion) {
  // No stops means every eight columns, a single stop repeats at its multiples, and with several a
  // tab past the last becomes one blank. With stops 4 and 6, c lands on column 4, d on 6 and e on
  // 8.
  struct Case {
    const char* line;
    std::vector<int> stops;
    const char* expanded;
  } cases[] = {
      {"no tabs", {8}, "no tabs"},
      {"a\tb", {8}, "a       b"},
      {"\t", {}, "        "},
      {"12345678\tx", {8}, "12345678        x"},   // a tab at a stop goes to the next
      {"a\tb\tc", {10}, "a         b         c"},  // one stop repeats
      {"ab\tc\td", {4, 10}, "ab  c     d"},
      {"ab\tc\td\te", {4, 6}, "ab  c d e"},  // past the last stop: one blank
      {"        6\t     1111\t",
       {8, 16, 24, 32},
       "        6       "
       "     1111"
       "       "},
      {" \t \t",
       {18, 28},
       "                   "
       "         "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expanded, ExpandTabs(c.line, c.stops)) << "line \"" << c.line << "\"";
}

// Expands each line on its own: the result ExpandListTabs must equal when no column can give up
// blanks.
std::vector<std::string> NaiveLines(const std::vector<std::string>& lines, const std::vector<int>& stops) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) out.push_back(ExpandTabs(line, stops));
  return out;
}

// The bus speed test's heading and a row: each right-aligned number gives up blanks
// so that it ends where its heading ends, as on Windows.
TEST(ListTabs, NumbersKeptUnderTheirHeadings) {
  std::vector<int> stops = TabStopColumns({33, 65, 97, 129, 161, 193, 225, 257, 265, 321, 333});
  char row[200];
  // The 9 printed with %c is the tab character. Each number takes nine characters, a blank and an
  // eight-wide field, so unless it gives up blanks it runs past a stop eight columns on.
  std::snprintf(row, sizeof row, " %8d%c %8d%c %8d%c %8d%c %8d%c %8d%c %8d%c %8d%c %c1", 6, 9, 57509, 9, 52927, 9,
                55909, 9, 1234, 9, 99999, 9, 100000, 9, 12345, 9, 9);
  std::vector<std::string> out =
      ExpandListTabs({" Kbytes\t Inc32w\t Inc16w\t Inc 8w\t Inc 4w\t Inc 2w\t Inc 1w\t  SSE2  Threads", row, "  ",
                      " \t \t \t ------ Test Finished ------"},
                     stops);
  ASSERT_EQ(4u, out.size());
  EXPECT_EQ(" Kbytes  Inc32w  Inc16w  Inc 8w  Inc 4w  Inc 2w  Inc 1w   SSE2  Threads", out[0]);
  // Each number gives up two blanks: 6 ends at the seventh character like Kbytes, and 57509, whose
  // field starts at column 8, at the fifteenth like Inc32w.
  EXPECT_EQ("      6   57509   52927   55909    1234   99999  100000   12345   1", out[1]);
  EXPECT_EQ("  ", out[2]);
  EXPECT_EQ("                         ------ Test Finished ------", out[3]);
}

TEST(ListTabs, MemoryTableAtTheDefaultStops) {
  std::vector<std::string> out =
      ExpandListTabs({"  \t \t \t MBytes Per Second At",
                      "         \t   6 KB   \t  24 KB \t  96 KB  \t 384 "
                      "KB \t 768 KB \t1536 KB  \t  12 MB  \t 96 MB",
                      " Ser RD\t   12345\t    6789", " Ser RW\t   12345\t    6789\t   55555"},
                     TabStopColumns({}));
  EXPECT_EQ("                         MBytes Per Second At", out[0]);
  // Blanks after the text are given up too: with all ten characters from column 8, the 6 KB field
  // would end at 18, past the stop at 16 where the next one starts.
  EXPECT_EQ("           6 KB   24 KB   96 KB  384 KB  768 KB 1536 KB   12 MB  96 MB", out[1]);
  // The last figure of a row ends in the same column as the one above it.
  EXPECT_EQ(" Ser RD   12345    6789", out[2]);
  EXPECT_EQ(" Ser RW   12345    6789   55555", out[3]);
}

// A column that cannot fit in one of the lines keeps its blanks in all of them.
TEST(ListTabs, ColumnThatCannotFitEverywhereStaysAsItIs) {
  std::vector<int> cpu = TabStopColumns({74, 112, 150, 185});
  // The last line's first field is 20 characters even without its trailing blank, so it cannot end
  // before the stop at 18.
  std::vector<std::string> lines = {" Register add speed  \t --Pass1--- \t---Pass2--- \t---Pass3--- \t ",
                                    " 32 bit SSE MFLOPS \t    1000 \t    2000 \t    3000 \tSeparate test",
                                    " 32 bit Integer MIPS \t   12000 \t   12000 \t   12000 \tSeparate test"};
  EXPECT_EQ(NaiveLines(lines, cpu), ExpandListTabs(lines, cpu));
  std::vector<std::string> mixed = {"aaaaaaaaa\tx", "        1\ty"};
  EXPECT_EQ(NaiveLines(mixed, {8}), ExpandListTabs(mixed, {8}));
  // The nine letters above have no blanks to give, so this line keeps its own, and its tab goes
  // from column 9 to 16.
  EXPECT_EQ("        1       y", ExpandListTabs(mixed, {8})[1]);
}

TEST(Labels, AcceleratorMarkerTakenOut) {
  // accel is an index into the text as shown, with the marker gone, and Key gives that letter in
  // lower case, or 0 when accel is -1. A doubled & shows one & and marks nothing.
  struct Case {
    const char* text;
    const char* shown;
    int accel;
    char key;
  } cases[] = {
      {"  &Options", "  Options", 2, 'o'},
      {"E&xit...", "Exit...", 1, 'x'},
      {"&&Save", "&Save", -1, 0},
      {"Plain", "Plain", -1, 0},
      {"", "", -1, 0},
  };
  for (const Case& c : cases) {
    Label label = ParseLabel(c.text);
    EXPECT_EQ(c.shown, label.text) << c.text;
    EXPECT_EQ(c.accel, label.accel) << c.text;
    EXPECT_EQ(c.key, label.Key()) << c.text;
  }
}

TEST(Menu, BarPopupsAndHits) {
  const ProgramResources& cpu = ResourcesFor(ProgramKind::Cpu, 64);
  std::vector<MenuBarEntry> bar = LayoutMenuBar(cpu.menu);
  ASSERT_EQ(2u, bar.size());
  EXPECT_EQ("  Options", bar[0].label.text);
  EXPECT_EQ(0, bar[0].column);
  EXPECT_EQ(11, bar[0].width);
  EXPECT_EQ(11, bar[1].column);
  EXPECT_EQ(8, bar[1].width);
  EXPECT_EQ(0, MenuBarHit(bar, 10));
  EXPECT_EQ(1, MenuBarHit(bar, 11));
  EXPECT_EQ(1, MenuBarHit(bar, 18));
  EXPECT_EQ(-1, MenuBarHit(bar, 19));

  // "Save Results..." is the widest item: 15 letters, blanks and borders.
  CellRect box = PopupRect(bar[0], cpu.menu[0], 1, 100);
  EXPECT_EQ("0,2,19,7", Str(box));
  EXPECT_EQ(0, PopupItemHit(box, cpu.menu[0], 3, 5));
  // Row comes before column. Items begin at row 3, below the top border, so row 5 is item 2;
  // column 17 is the last before the right border.
  EXPECT_EQ(2, PopupItemHit(box, cpu.menu[0], 5, 17));
  EXPECT_EQ(-1, PopupItemHit(box, cpu.menu[0], 6, 5));  // bottom border
  EXPECT_EQ(-1, PopupItemHit(box, cpu.menu[0], 3, 0));  // left border
  EXPECT_EQ(-1, PopupItemHit(box, cpu.menu[0], 2, 5));  // top border
  // Moved left to stay on a narrow screen.
  CellRect help = PopupRect(bar[1], cpu.menu[1], 1, 30);
  // From its bar column, 11, a box 24 wide would end at 35, so it starts at 6 instead.
  EXPECT_EQ(30, help.right);
  EXPECT_EQ(24, help.Width());
}

TEST(ListScrolling, TopKeptInRange) {
  // The largest top is count - visible, so 45 becomes 40 for 50 lines with 10 shown. With 10 lines
  // in 20 rows that limit is negative, and zero wins.
  struct Case {
    int top, count, visible, expected;
  } cases[] = {
      {5, 10, 20, 0}, {-3, 50, 10, 0}, {45, 50, 10, 40}, {12, 50, 10, 12}, {0, 0, 0, 0}, {100, 11, 10, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, ClampTop(c.top, c.count, c.visible)) << c.top << " " << c.count << " " << c.visible;
}

// On a terminal wider than the panel, the panel and the list and group boxes along its
// right edge reach the terminal's edge; buttons keep their cells.
TEST(DialogLayout, PanelWidenedToAWideTerminal) {
  const DialogTemplate* panel = FindPanelTemplate(ResourcesFor(ProgramKind::Cpu, 64), "TEST_PANEL");
  ASSERT_TRUE(panel);
  const CellRect area{0, 2, 120, 39};
  DialogLayout natural = LayoutDialog(*panel, area, false);
  DialogLayout wide = WidenToArea(natural, *panel, area);
  EXPECT_EQ(120, wide.frame.right);
  EXPECT_EQ(119, wide.client.right);
  const int extra = 120 - natural.frame.right;
  bool listWidened = false;
  for (size_t i = 0; i < panel->controls.size(); ++i) {
    const ControlTemplate& c = panel->controls[i];
    // Two cells of slack take in a list nested in a group box at the edge: in a 75-column client
    // area, a list ending at 73 still counts.
    bool edge = natural.controls[i].right >= natural.client.right - 2;
    bool box = c.type == ControlType::ListBox || c.type == ControlType::GroupBox;
    EXPECT_EQ(natural.controls[i].right + (edge && box ? extra : 0), wide.controls[i].right) << i;
    EXPECT_EQ(natural.controls[i].left, wide.controls[i].left) << i;
    listWidened = listWidened || (c.type == ControlType::ListBox && edge);
  }
  // Without a list at the edge, the loop would pass though no list was ever stretched.
  EXPECT_TRUE(listWidened);
  // A terminal narrower than the panel (which is squeezed to fit) changes nothing.
  DialogLayout narrow = LayoutDialog(*panel, CellRect{0, 2, 60, 23}, false);
  EXPECT_EQ(Str(narrow.frame), Str(WidenToArea(narrow, *panel, CellRect{0, 2, 60, 23}).frame));
}

}  // namespace
}  // namespace terminal
}  // namespace shell

namespace shell {
namespace terminal {
namespace {

// Long list lines go on in further rows, whole: before a run of blanks, at their
// column less the list's shift.
TEST(WrapLineTest, RowsOfLongLines) {
  // In the second case the line breaks at column 10, before two blanks, not at the later single
  // blank after Thread; Thread stood at column 12, so it goes on at 12 - 9 = 3. A column less than
  // the shift becomes 0, as for cdefghij (5 - 8). Text without blanks is cut at the width, and
  // blanks left over at the end make no row.
  struct Case {
    const char* text;
    int width, shift;
    std::vector<std::string> rows;
  } cases[] = {
      {"short", 10, 0, {"short"}},
      {"Row   1000  Thread b2 Norm-1", 20, 9, {"Row   1000", "   Thread b2 Norm-1"}},
      {"a b  cdefghij  klm", 10, 8, {"a b", "cdefghij", "       klm"}},
      {"abcdefghijkl", 5, 7, {"abcde", "fghij", "   kl"}},
      {"fits with blanks after it     ", 25, 5, {"fits with blanks after it"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLine(c.text, c.width, c.shift), c.rows) << c.text;
}

}  // namespace
}  // namespace terminal
}  // namespace shell
