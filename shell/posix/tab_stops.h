// List-box tab stops for the Linux displays: dialog-unit stops to character columns and
// the expansion of a list's tab characters into blanks, shared by the terminal UI and
// plain mode so that both show the same columns.
#pragma once

#include <string>
#include <vector>

namespace shell {
namespace posix {

// List-box tab stops in dialog units to columns from the list box's left edge (a stop of
// n units is column n/4). No stops: the default stop every 32 units, that is 8 columns.
std::vector<int> TabStopColumns(const std::vector<int>& duStops);

// Expands the tab characters of a line at the given stop columns: a tab moves to the
// first stop beyond the current column. Empty stops means every 8 columns; a single
// stop repeats at that interval; past the last of several stops a tab is one blank.
std::string ExpandTabs(const std::string& line, const std::vector<int>& stopColumns);

// The lines of one list box with their tabs expanded, column by column. Where a
// column's text would reach the stop it is meant to end before, it gives up blanks at
// its ends (a blank of the proportional system font is much narrower than a character
// cell, which is what lets such a column fit on Windows), but only when every line of
// the list can make that column fit, so the columns stay in line with each other;
// otherwise the lines are expanded as ExpandTabs does. A line's last cell gives up
// blanks in the same way when that lets it end before the next stop.
std::vector<std::string> ExpandListTabs(const std::vector<std::string>& lines, const std::vector<int>& stopColumns);

}  // namespace posix
}  // namespace shell
