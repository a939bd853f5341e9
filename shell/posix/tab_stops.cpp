#include "shell/posix/tab_stops.h"

#include <algorithm>

namespace shell {
namespace posix {

std::vector<int> TabStopColumns(const std::vector<int>& duStops) {
  if (duStops.empty()) return {8};
  std::vector<int> columns;
  for (int stop : duStops) {
    int column = stop / 4;
    // Stops must grow; a stop at or before the previous one (or at the edge) is dropped.
    if (column > 0 && (columns.empty() || column > columns.back())) columns.push_back(column);
  }
  if (columns.empty()) columns.push_back(8);
  return columns;
}

namespace {

// The first stop beyond column, or -1 past the last of several stops.
int NextStop(int column, const std::vector<int>& stops) {
  if (stops.size() <= 1) {
    int interval = stops.empty() ? 8 : stops[0];
    return (column / interval + 1) * interval;
  }
  auto it = std::upper_bound(stops.begin(), stops.end(), column);
  return it == stops.end() ? -1 : *it;
}

// The text without blanks at its ends, trailing ones first, until it is at most
// maxLength long or has no blank left at either end.
std::string ShedBlanks(std::string text, int maxLength) {
  while (static_cast<int>(text.size()) > maxLength && !text.empty() && text.back() == ' ') text.pop_back();
  size_t lead = 0;
  while (static_cast<int>(text.size() - lead) > maxLength && lead < text.size() && text[lead] == ' ') ++lead;
  return text.substr(lead);
}

std::vector<std::string> SplitAtTabs(const std::string& line) {
  std::vector<std::string> parts(1);
  for (char c : line) {
    if (c == '\t')
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

}  // namespace

std::vector<std::string> ExpandListTabs(const std::vector<std::string>& lines, const std::vector<int>& stopColumns) {
  std::vector<std::vector<std::string>> parts;
  size_t columns = 0;
  for (const std::string& line : lines) {
    parts.push_back(SplitAtTabs(line));
    columns = std::max(columns, parts.back().size());
  }
  std::vector<std::string> out(lines.size());
  for (size_t k = 0; k < columns; ++k) {
    // May column k give up blanks? Only if it then fits before its stop in every line.
    bool shed = true;
    for (size_t i = 0; i < lines.size() && shed; ++i) {
      if (k + 1 >= parts[i].size()) continue;  // not followed by a tab
      int column = static_cast<int>(out[i].size());
      int stop = NextStop(column, stopColumns);
      if (stop < 0) continue;
      std::string fitted = ShedBlanks(parts[i][k], stop - column - 1);
      if (column + static_cast<int>(fitted.size()) >= stop) shed = false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (k >= parts[i].size()) continue;
      int column = static_cast<int>(out[i].size());
      bool tab = k + 1 < parts[i].size();
      int stop = NextStop(column, stopColumns);
      std::string cell = parts[i][k];
      if (shed && stop >= 0 && column + static_cast<int>(cell.size()) >= stop) {
        // A line's last cell sheds blanks like the cells above it, so that its figure
        // stays in their column; a text too long to fit anyway runs on unchanged.
        std::string fitted = ShedBlanks(cell, stop - column - 1);
        if (tab || column + static_cast<int>(fitted.size()) < stop) cell = fitted;
      }
      out[i] += cell;
      if (!tab) continue;
      int end = static_cast<int>(out[i].size());
      int next = NextStop(end, stopColumns);
      out[i].append(static_cast<size_t>(next < 0 ? 1 : next - end), ' ');
    }
  }
  return out;
}

std::string ExpandTabs(const std::string& line, const std::vector<int>& stopColumns) {
  std::string out;
  out.reserve(line.size() + 32);
  const bool repeating = stopColumns.size() <= 1;
  const int interval = stopColumns.empty() ? 8 : stopColumns[0];
  for (char c : line) {
    if (c != '\t') {
      out.push_back(c);
      continue;
    }
    int column = static_cast<int>(out.size());
    int next;
    if (repeating) {
      next = (column / interval + 1) * interval;
    } else {
      auto it = std::upper_bound(stopColumns.begin(), stopColumns.end(), column);
      next = it == stopColumns.end() ? column + 1 : *it;
    }
    out.append(static_cast<size_t>(next - column), ' ');
  }
  return out;
}
}  // namespace posix
}  // namespace shell
