// The fleet view as CSV and JSON.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "report/tool/fleet_outputs.h"
#include "report/tool/outputs.h"
#include "report/tool/statistics.h"
#include "report/tool/text_escape.h"
#include "report/tool/text_sink.h"

namespace report {

namespace {

// JSON written as it goes, in the library's own layout: compact, or one member a line
// indented by one blank a level (what dump(1) writes), members in the order of their
// names (the library's objects keep them so), its escapes and number forms. Nothing of
// the view is held as a document, whatever the number of nodes.
class FleetJsonWriter {
 public:
  // pretty: one member a line; script: <, > and & in strings as \u escapes, for a page.
  FleetJsonWriter(TextSink* out, bool pretty, bool script) : out_(*out), pretty_(pretty), script_(script) {}

  void Open(char bracket) {
    Value();
    out_ << bracket;
    empty_.push_back(true);
  }
  void Close(char bracket) {
    const bool empty = empty_.back();
    empty_.pop_back();
    if (!empty && pretty_) NewLine();
    out_ << bracket;
    out_.Maybe();
  }
  FleetJsonWriter& Key(const char* name) {
    Element();
    out_ << '"' << name << (pretty_ ? "\": " : "\":");
    keyed_ = true;
    return *this;
  }
  void String(std::string_view s) {
    Value();
    std::string* text = out_.text();
    const size_t at = text->size();
    bool plain = true;
    for (char c : s) plain = plain && c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
    if (plain) {
      *text += '"';
      text->append(s);
      *text += '"';
    } else {
      *text += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (script_) Guard(text, at);
  }
  void Strings(const std::vector<std::string>& v) {
    Open('[');
    for (const std::string& s : v) String(s);
    Close(']');
  }
  void Unsigned(uint64_t v) {
    Value();
    out_ << v;
  }
  void Integer(int64_t v) {
    Value();
    out_ << v;
  }
  void Bool(bool v) {
    Value();
    out_ << (v ? "true" : "false");
  }
  // A double as the library writes one: its shortest form ("10274.0", "0.1"); null
  // where there is none (NaN, infinity).
  void Double(double v) {
    Value();
    if (!std::isfinite(v)) {
      out_ << "null";
      return;
    }
    char text[64];
    out_.text()->append(text, static_cast<size_t>(nlohmann::detail::to_chars(text, text + sizeof text, v) - text));
  }

 private:
  // Before a member or an element: its separator and, laid out, its line.
  void Element() {
    if (empty_.empty()) return;
    if (!empty_.back()) out_ << ',';
    empty_.back() = false;
    if (pretty_) NewLine();
  }
  void Value() {
    if (keyed_)
      keyed_ = false;
    else
      Element();
  }
  void NewLine() {
    out_ << '\n';
    out_.text()->append(empty_.size(), ' ');
  }
  // <, > and & stand only inside strings: escaped there, they mean the same.
  static void Guard(std::string* text, size_t from) {
    if (text->find_first_of("<>&", from) == std::string::npos) return;
    std::string tail = ScriptSafeJson(text->substr(from));
    text->resize(from);
    *text += tail;
  }

  TextSink& out_;
  const bool pretty_, script_;
  std::vector<bool> empty_;  // per open bracket: nothing in it yet
  bool keyed_ = false;       // a member's name is written: its value follows
};

// The members a figure has wherever it is written, from "build" on; the caller puts the
// others in their places by name.
void FigureStart(FleetJsonWriter& j, const FleetFigure& f) {
  j.Key("build").String(f.build);
  j.Key("figure").String(f.name);
}

void WriteOutlier(FleetJsonWriter& j, const FleetView& view, const FleetOutlier& o) {
  const FleetFigure& f = view.figures[o.figure];
  const NodeValue& v = f.values[o.value];
  j.Open('{');
  FigureStart(j, f);
  j.Key("kind").Unsigned(f.kind + 1);
  j.Key("median").Double(f.median);
  j.Key("n").Integer(v.n);
  j.Key("node").String(view.nodes[v.node].name);
  j.Key("pValue").Double(v.pValue);
  j.Key("program").String(ProgramName(f.program));
  j.Key("ratio").Double(v.ratio);
  j.Key("sizeKb").Double(f.sizeKB);
  j.Key("test").String(f.test);
  j.Key("threads").Integer(f.threads);
  j.Key("unit").String(f.unit);
  j.Key("value").Double(v.median);
  j.Key("zScore").Double(v.zScore);
  j.Close('}');
}

void WriteFigure(FleetJsonWriter& j, const FleetView& view, const FleetFigure& f) {
  j.Open('{');
  FigureStart(j, f);
  j.Key("headline").Bool(f.headline);
  j.Key("judged").Bool(f.judged);
  j.Key("kind").Unsigned(f.kind + 1);
  j.Key("mad").Double(f.mad);
  j.Key("median").Double(f.median);
  j.Key("nodes").Open('[');
  for (const NodeValue& v : f.values) {
    j.Open('{');
    j.Key("max").Double(v.max);
    j.Key("min").Double(v.min);
    j.Key("n").Integer(v.n);
    j.Key("node").String(view.nodes[v.node].name);
    j.Key("outlier").Bool(v.outlier);
    j.Key("pValue").Double(v.pValue);
    j.Key("ratio").Double(v.ratio);
    j.Key("value").Double(v.median);
    j.Key("zScore").Double(v.zScore);
    j.Close('}');
  }
  j.Close(']');
  j.Key("program").String(ProgramName(f.program));
  j.Key("sizeKb").Double(f.sizeKB);
  j.Key("test").String(f.test);
  j.Key("threads").Integer(f.threads);
  j.Key("unit").String(f.unit);
  j.Close('}');
}

void WriteFleetView(FleetJsonWriter& j, const FleetView& view) {
  j.Open('{');
  j.Key("fleet").Open('{');
  j.Key("figures").Open('[');
  for (const FleetFigure& f : view.figures) WriteFigure(j, view, f);
  j.Close(']');
  j.Key("folder").String(view.folder);
  j.Key("kinds").Open('[');
  for (const MachineKind& k : view.kinds) {
    j.Open('{');
    j.Key("judged").Bool(k.judged());
    j.Key("machine").String(k.text);
    j.Key("machineId").String(k.machineId);
    j.Key("nodes").Open('[');
    for (size_t n : k.nodes) j.String(view.nodes[n].name);
    j.Close(']');
    j.Close('}');
  }
  j.Close(']');
  j.Key("minNodes").Unsigned(kMinNodes);
  j.Key("minRuns").Integer(kMinRuns);
  j.Key("nodes").Open('[');
  for (const FleetNode& n : view.nodes) {
    size_t complete = 0;
    for (const Record& r : n.data.records) complete += r.complete;
    j.Open('{');
    j.Key("complete").Unsigned(complete);
    j.Key("input").String(n.path);
    j.Key("name").String(n.name);
    j.Key("records").Unsigned(n.data.records.size());
    j.Close('}');
  }
  j.Close(']');
  j.Key("notes").Strings(view.notes);
  j.Key("outlierP").Double(kSignificance);
  j.Key("outlierZ").Double(kOutlierZ);
  j.Key("outliers").Open('[');
  for (const FleetOutlier& o : view.outliers) WriteOutlier(j, view, o);
  j.Close(']');
  j.Key("problems").Open('[');
  for (const FleetNode& n : view.nodes)
    for (const Problem& p : n.data.problems) {
      j.Open('{');
      j.Key("file").String(p.file);
      j.Key("line").Integer(p.line);
      j.Key("message").String(p.message);
      j.Key("node").String(n.name);
      j.Close('}');
    }
  j.Close(']');
  j.Key("thresholdPercent").Double(view.threshold * 100);
  j.Key("warnings").Strings(view.warnings);
  j.Close('}');
  j.Key("schemaVersion").Integer(kSchemaVersion);
  j.Close('}');
}

}  // namespace

std::string FleetJsonText(const FleetView& view) {
  std::ostringstream text;
  {
    TextSink out(text);
    FleetJsonWriter j(&out, false, false);
    WriteFleetView(j, view);
  }
  return text.str();
}

void WriteFleetJson(std::ostream& stream, const FleetView& view) {
  TextSink out(stream);
  FleetJsonWriter j(&out, true, false);
  WriteFleetView(j, view);
  out << '\n';
}

void WriteFleetPageData(std::ostream& stream, const FleetView& view) {
  TextSink out(stream);
  FleetJsonWriter j(&out, false, true);
  WriteFleetView(j, view);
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
