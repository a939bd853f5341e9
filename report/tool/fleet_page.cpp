// The fleet page: its template with Chart.js and the view's data put in.
#include <string>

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

namespace {

void Replace(std::string* text, const std::string& mark, const std::string& with) {
  size_t at = text->find(mark);
  if (at != std::string::npos) text->replace(at, mark.size(), with);
}

}  // namespace

void WriteFleetHtml(std::ostream& out, const FleetView& view) {
  std::string page = FleetPageTemplate();
  // The data goes in first: the library's text is not searched for the data's mark.
  Replace(&page, "@@FLEET_DATA@@", ScriptSafeJson(FleetJsonText(view)));
  Replace(&page, "@@CHART_JS@@", ChartLibrary());
  out << page;
}

}  // namespace report
