// Texts built into the tool: the page template and the chart library (Debian's Chart.js),
// so that the page it writes needs no network.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

namespace report {

const char* PageTemplate();
const char* ChartLibrary();

// Writes a page template in pieces around its two marks, "@@CHART_JS@@" and dataMark:
// the chart library and the data (written by writeData as it is made) in their places,
// each once; neither text is searched for marks.
void WritePageTemplate(std::ostream& out, std::string_view page, std::string_view dataMark,
                       const std::function<void(std::ostream&)>& writeData);

}  // namespace report
