// Texts built into the tool: the page template and the chart library (Debian's Chart.js),
// so that the page it writes needs no network.
#pragma once

namespace report {

const char* PageTemplate();
const char* ChartLibrary();

}  // namespace report
