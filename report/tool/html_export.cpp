// The self-contained page: the template with Chart.js and the report's data put in.
#include <cmath>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "report/tool/json_model.h"
#include "report/tool/outputs.h"
#include "report/tool/page_assets.h"

namespace report {

namespace {

nlohmann::json NumberOrNull(double v) { return std::isnan(v) ? nlohmann::json(nullptr) : nlohmann::json(v); }

// The runs (as the JSON export writes them) and the comparison blocks.
std::string PageData(const std::vector<Run>& runs, const std::vector<ComparisonBlock>& blocks) {
  std::ostringstream data;
  data << "{\"schemaVersion\":" << kSchemaVersion << ",\"runs\":[";
  for (size_t k = 0; k < runs.size(); ++k) {
    if (k) data << ",";
    AppendRunJson(data, runs[k]);
  }
  nlohmann::json list = nlohmann::json::array();
  for (const ComparisonBlock& b : blocks) {
    nlohmann::json j{{"program", ProgramName(b.program)}, {"title", ProgramTitle(b.program)}, {"baseline", b.baseline}};
    j["columns"] = nlohmann::json::array();
    for (const ComparisonColumn& c : b.columns)
      j["columns"].push_back({{"label", c.label}, {"build", c.build}, {"date", c.date}, {"machine", c.machine}});
    j["rows"] = nlohmann::json::array();
    for (const ComparisonRow& row : b.rows) {
      nlohmann::json r{row.name, row.unit};
      for (double v : row.values) r.push_back(NumberOrNull(v));
      j["rows"].push_back(std::move(r));
    }
    j["geomeans"] = nlohmann::json::array();
    for (double v : b.geomeans) j["geomeans"].push_back(NumberOrNull(v));
    list.push_back(std::move(j));
  }
  data << "],\"blocks\":" << list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "}";
  return data.str();
}

void Replace(std::string* text, const std::string& mark, const std::string& with) {
  size_t at = text->find(mark);
  if (at != std::string::npos) text->replace(at, mark.size(), with);
}

}  // namespace

void WriteHtml(std::ostream& out, const std::vector<Run>& runs, const std::vector<ComparisonBlock>& blocks) {
  std::string json = PageData(runs, blocks);
  // Inside a script element no "</" may appear; "<\/" is the same JSON text.
  std::string safe;
  safe.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    safe += json[i];
    if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') safe += '\\';
  }
  std::string page = PageTemplate();
  // The data goes in first: the library's text is not searched for the data's mark.
  Replace(&page, "@@REPORT_DATA@@", safe);
  Replace(&page, "@@CHART_JS@@", ChartLibrary());
  out << page;
}

}  // namespace report
