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
  WritePageTemplate(out, FleetPageTemplate(), "@@FLEET_DATA@@", [&](std::ostream& o) { WriteFleetPageData(o, view); });
}

}  // namespace report
