// The self-contained page: the template with Chart.js and the report's data put in.
#include <cmath>
#include <string>

#include "report/tool/json_model.h"
#include "report/tool/outputs.h"
#include "report/tool/page_assets.h"

namespace report {

namespace {

nlohmann::json NumberOrNull(double v) { return std::isnan(v) ? nlohmann::json(nullptr) : nlohmann::json(v); }

nlohmann::json PageData(const std::vector<Run>& runs, const std::vector<ComparisonBlock>& blocks) {
  nlohmann::json data;
  data["schemaVersion"] = kSchemaVersion;
  data["runs"] = nlohmann::json::array();
  data["problems"] = nlohmann::json::array();
  for (const Run& run : runs) {
    nlohmann::json j{{"label", run.label}, {"input", run.input}};
    j["records"] = nlohmann::json::array();
    for (const Record& r : run.data.records) {
      nlohmann::json rec = RecordJson(r, false);
      rec.erase("machine");
      rec["machine"] = MachineText(r.machine);
      // Figures as [test, threads, thread, pass, sizeKB, value, unit]: results only.
      nlohmann::json figures = nlohmann::json::array();
      for (const Figure& f : r.figures)
        if (!f.detail) figures.push_back({f.test, f.threads, f.thread, f.pass, f.sizeKB, f.value, f.unit});
      rec["figures"] = std::move(figures);
      j["records"].push_back(std::move(rec));
    }
    data["runs"].push_back(std::move(j));
    for (const Problem& p : run.data.problems) data["problems"].push_back(ProblemJson(p));
  }
  data["blocks"] = nlohmann::json::array();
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
    data["blocks"].push_back(std::move(j));
  }
  return data;
}

void Replace(std::string* text, const std::string& mark, const std::string& with) {
  size_t at = text->find(mark);
  if (at != std::string::npos) text->replace(at, mark.size(), with);
}

}  // namespace

void WriteHtml(std::ostream& out, const std::vector<Run>& runs, const std::vector<ComparisonBlock>& blocks) {
  std::string json = PageData(runs, blocks).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
