// The fleet page: its template with Chart.js and the view's data put in.
#include <algorithm>
#include <string>
#include <string_view>

#include "report/tool/fleet_outputs.h"
#include "report/tool/page_assets.h"

namespace report {

const char* FleetPageTemplate();  // report/tool/fleet_page.html, embedded at build time

std::string ScriptSafeJson(const std::string& json) {
  // These characters stand only inside JSON strings, where \u escapes mean the same.
  std::string safe;
  safe.reserve(json.size());
  for (char c : json) {
    switch (c) {
      case '<':
        safe += "\\u003c";
        break;
      case '>':
        safe += "\\u003e";
        break;
      case '&':
        safe += "\\u0026";
        break;
      default:
        safe += c;
    }
  }
  return safe;
}

void WriteFleetHtml(std::ostream& out, const FleetView& view) {
  // The template in pieces around its two marks, the library and the data written in
  // their places as they are made (neither text is searched for marks).
  std::string_view page = FleetPageTemplate();
  const std::string_view kChart = "@@CHART_JS@@", kData = "@@FLEET_DATA@@";
  bool chartDone = false, dataDone = false;
  while (!page.empty()) {
    size_t chart = chartDone ? std::string_view::npos : page.find(kChart);
    size_t data = dataDone ? std::string_view::npos : page.find(kData);
    size_t at = std::min(chart, data);
    out.write(page.data(), static_cast<std::streamsize>(std::min(at, page.size())));
    if (at == std::string_view::npos) break;
    if (at == chart) {
      out << ChartLibrary();
      page.remove_prefix(at + kChart.size());
      chartDone = true;
    } else {
      WriteFleetPageData(out, view);
      page.remove_prefix(at + kData.size());
      dataDone = true;
    }
  }
}

}  // namespace report
