// The fleet view as CSV and JSON.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

#include "report/tool/fleet_outputs.h"
#include "report/tool/outputs.h"
#include "report/tool/statistics.h"
#include "report/tool/text_escape.h"
#include "report/tool/text_sink.h"

namespace report {

namespace {

nlohmann::json FigureFields(const FleetFigure& f) {
  return {{"kind", f.kind + 1},
          {"program", ProgramName(f.program)},
          {"build", f.build},
          {"test", std::string(f.test)},
          {"threads", f.threads},
          {"sizeKb", f.sizeKB},
          {"unit", std::string(f.unit)},
          {"figure", f.name}};
}

}  // namespace

namespace {

// A number, or null where there is none (NaN).
nlohmann::json Finite(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

nlohmann::json FleetJson(const FleetView& view) {
  nlohmann::json fleet;
  fleet["folder"] = view.folder;
  fleet["thresholdPercent"] = view.threshold * 100;
  fleet["minNodes"] = kMinNodes;
  fleet["outlierZ"] = kOutlierZ;
  fleet["outlierP"] = kSignificance;
  fleet["minRuns"] = kMinRuns;
  fleet["warnings"] = view.warnings;
  nlohmann::json nodes = nlohmann::json::array(), problems = nlohmann::json::array();
  for (const FleetNode& n : view.nodes) {
    size_t complete = 0;
    for (const Record& r : n.data.records) complete += r.complete;
    nodes.push_back({{"name", n.name}, {"input", n.path}, {"records", n.data.records.size()}, {"complete", complete}});
    for (const Problem& p : n.data.problems)
      problems.push_back({{"node", n.name}, {"file", p.file}, {"line", p.line}, {"message", p.message}});
  }
  fleet["nodes"] = std::move(nodes);
  nlohmann::json kinds = nlohmann::json::array();
  for (const MachineKind& k : view.kinds) {
    nlohmann::json names = nlohmann::json::array();
    for (size_t n : k.nodes) names.push_back(view.nodes[n].name);
    kinds.push_back(
        {{"machine", k.text}, {"machineId", k.machineId}, {"nodes", std::move(names)}, {"judged", k.judged()}});
  }
  fleet["kinds"] = std::move(kinds);
  nlohmann::json outliers = nlohmann::json::array();
  for (const FleetOutlier& o : view.outliers) {
    const FleetFigure& f = view.figures[o.figure];
    const NodeValue& v = f.values[o.value];
    nlohmann::json j = FigureFields(f);
    j["node"] = view.nodes[v.node].name;
    j["value"] = v.median;
    j["median"] = f.median;
    j["ratio"] = v.ratio;
    j["zScore"] = Finite(v.zScore);
    j["pValue"] = Finite(v.pValue);
    j["n"] = v.n;
    outliers.push_back(std::move(j));
  }
  fleet["outliers"] = std::move(outliers);
  nlohmann::json figures = nlohmann::json::array();
  for (const FleetFigure& f : view.figures) {
    nlohmann::json j = FigureFields(f);
    j["median"] = f.median;
    j["mad"] = f.mad;
    j["judged"] = f.judged;
    j["headline"] = f.headline;
    nlohmann::json values = nlohmann::json::array();
    for (const NodeValue& v : f.values)
      values.push_back({{"node", view.nodes[v.node].name},
                        {"n", v.n},
                        {"value", v.median},
                        {"min", v.min},
                        {"max", v.max},
                        {"ratio", v.ratio},
                        {"zScore", Finite(v.zScore)},
                        {"pValue", Finite(v.pValue)},
                        {"outlier", v.outlier}});
    j["nodes"] = std::move(values);
    figures.push_back(std::move(j));
  }
  fleet["figures"] = std::move(figures);
  fleet["notes"] = view.notes;
  fleet["problems"] = std::move(problems);
  return {{"schemaVersion", kSchemaVersion}, {"fleet", std::move(fleet)}};
}

}  // namespace

std::string FleetJsonText(const FleetView& view) {
  return FleetJson(view).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WriteFleetJson(std::ostream& out, const FleetView& view) {
  out << FleetJson(view).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

namespace {

// Full precision; empty for none (NaN).
void AppendFull(std::string* out, double v) {
  if (!std::isnan(v)) AppendNumber(out, v, 17);
}

}  // namespace

void WriteFleetCsv(std::ostream& stream, const FleetView& view) {
  TextSink out(stream);
  std::string* text = out.text();
  out << "kind,node,program,build,test,threads,sizeKb,unit,n,value,min,max,median,ratio,zScore,pValue,outlier\n";
  for (const FleetFigure& f : view.figures) {
    // The figure's own columns, the same on each of its nodes' rows.
    std::string build = CsvField(f.build), test = CsvField(f.test), unit = CsvField(f.unit);
    for (const NodeValue& v : f.values) {
      out << f.kind + 1 << ',' << CsvField(view.nodes[v.node].name) << ',' << ProgramName(f.program) << ',' << build
          << ',' << test << ',' << f.threads << ',';
      AppendFull(text, f.sizeKB);
      out << ',' << unit << ',' << v.n << ',';
      for (double x : {v.median, v.min, v.max, f.median, v.ratio, v.zScore, v.pValue}) {
        AppendFull(text, x);
        out << ',';
      }
      out << (v.outlier ? "yes" : "no") << '\n';
      out.Maybe();
    }
  }
}

}  // namespace report
