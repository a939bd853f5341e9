// JSON of the whole model, and the CSV rows.
#include <cmath>
#include <cstdio>

#include "report/tool/json_model.h"
#include "report/tool/outputs.h"

namespace report {

const int kSchemaVersion = 1;

nlohmann::json MachineJson(const MachineDescription& m) {
  nlohmann::json j;
  j["present"] = m.present;
  j["vendor"] = m.vendor;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%8.8X", m.featuresCode);
  j["featuresCode"] = hex;
  std::snprintf(hex, sizeof hex, "%8.8X", m.modelCode);
  j["modelCode"] = hex;
  j["cpuType"] = m.cpuType;
  j["brand"] = m.brand;
  j["mhz"] = m.mhz;
  j["features"] = m.features;
  j["api"] = m.api;
  j["architecture"] = m.architecture;
  j["cpuCount"] = m.cpuCount;
  j["os"] = m.osName;
  j["osVersion"] = m.osVersion;
  j["osBuild"] = m.osBuild;
  j["osDetail"] = m.osDetail;
  j["memoryMB"] = m.memoryMB;
  j["freeMemoryMB"] = m.freeMemoryMB;
  j["virtualMB"] = m.virtualMB;
  j["freeVirtualMB"] = m.freeVirtualMB;
  j["lines"] = nlohmann::json::array();
  for (const auto& line : m.lines) j["lines"].push_back(line);
  return j;
}

nlohmann::json RecordJson(const Record& r, bool withFigures) {
  nlohmann::json j;
  j["program"] = ProgramName(r.program);
  j["build"] = r.build;
  j["version"] = r.versionText;
  j["date"] = r.date;
  j["file"] = r.file;
  j["line"] = r.line;
  j["complete"] = r.complete;
  j["endNote"] = r.endNote;
  if (r.program == Program::Whetstone) j["numericCheck"] = r.numericCheck;
  j["banners"] = r.banners;
  j["messages"] = r.messages;
  j["machine"] = MachineJson(r.machine);
  if (withFigures) {
    nlohmann::json figures = nlohmann::json::array();
    for (const Figure& f : r.figures) {
      nlohmann::json g;
      g["test"] = f.test;
      g["threads"] = f.threads;
      g["thread"] = f.thread;
      if (f.pass) g["pass"] = f.pass;
      if (f.sizeKB > 0) g["sizeKB"] = f.sizeKB;
      g["value"] = f.value;
      g["unit"] = f.unit;
      if (f.detail) g["detail"] = true;
      figures.push_back(std::move(g));
    }
    j["figures"] = std::move(figures);
  }
  return j;
}

nlohmann::json ProblemJson(const Problem& p) {
  return nlohmann::json{{"file", p.file}, {"line", p.line}, {"message", p.message}};
}

// Written record by record, so that a large input never stands as one tree in memory.
void WriteJson(std::ostream& out, const std::vector<Run>& runs) {
  out << "{\"schema\":\"benchreport\",\"schemaVersion\":" << kSchemaVersion << ",\"runs\":[";
  for (size_t k = 0; k < runs.size(); ++k) {
    const Run& run = runs[k];
    out << (k ? "," : "") << "\n{\"label\":" << nlohmann::json(run.label).dump()
        << ",\"input\":" << nlohmann::json(run.input).dump() << ",\"bytes\":" << run.data.bytes
        << ",\"records\":[";
    for (size_t i = 0; i < run.data.records.size(); ++i)
      out << (i ? "," : "") << "\n" << RecordJson(run.data.records[i], true).dump();
    out << "],\"problems\":[";
    for (size_t i = 0; i < run.data.problems.size(); ++i)
      out << (i ? "," : "") << "\n" << ProblemJson(run.data.problems[i]).dump();
    out << "]}";
  }
  out << "]}\n";
}

namespace {

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

}  // namespace

void WriteCsv(std::ostream& out, const std::vector<Run>& runs) {
  out << "label,machine,program,build,date,test,threads,size_kb,value,unit,thread,pass,detail,complete,file,line\n";
  for (const Run& run : runs) {
    for (const Record& r : run.data.records) {
      std::string prefix = CsvField(run.label) + "," + CsvField(MachineText(r.machine)) + "," +
                           ProgramName(r.program) + "," + CsvField(r.build) + "," + CsvField(r.date) + ",";
      std::string suffix = std::string(",") + (r.complete ? "1" : "0") + "," + CsvField(r.file) + "," +
                           std::to_string(r.line) + "\n";
      for (const Figure& f : r.figures) {
        out << prefix << CsvField(f.test) << "," << f.threads << "," << (f.sizeKB > 0 ? Number(f.sizeKB) : "")
            << "," << Number(f.value) << "," << CsvField(f.unit) << "," << f.thread << ","
            << (f.pass ? std::to_string(f.pass) : "") << "," << (f.detail ? "1" : "0") << suffix;
      }
    }
  }
}

}  // namespace report
