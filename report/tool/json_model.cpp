/*
 * Turns the report's model into JSON, by two routes that must give the same text. Series,
 * comparisons and blocks are built as library values and pass through AppendJson, which dumps them
 * and escapes what could disturb a script element. Records, the bulk of a large model, are written
 * straight into a string by RecordJsonWriter, with RecordJson as the library-value form of the
 * same members. WriteJson drives the whole export: the runs first, then the analysis, with the
 * gathered text flushed to the stream at intervals. A member added to a record has to go into both
 * routes, at the same place.
 */
#include "report/tool/json_model.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "report/tool/kind_cells.h"
#include "report/tool/outputs.h"

namespace report {

// Written at the head of the JSON export and of the HTML page's data alike.
const int kSchemaVersion = 2;

namespace {

// The reference of a column that has nothing to be compared with. It is the largest size_t, so it
// must be tested for before a reference is used as an index.
const size_t kNone = static_cast<size_t>(-1);

// Appends JSON text with the characters that could open or end markup, or end a line
// in a script, escaped. In JSON text they can stand only inside strings, where the
// escape means the same character.
void AppendForScript(std::string* out, const std::string& text) {
  // Start of the stretch not yet copied. Plain characters are only passed over and are copied in
  // one append when an escape or the end is reached: for "a<b" that is "a", the escape, then "b".
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c != '<' && c != '>' && c != '&' && c != '\xE2') {
      ++i;
      continue;
    }
    const char* escape = nullptr;
    size_t n = 1;
    switch (text[i]) {
      case '<':
        escape = "\\u003c";
        break;
      case '>':
        escape = "\\u003e";
        break;
      case '&':
        escape = "\\u0026";
        break;
      default:  // E2 80 A8 and E2 80 A9: U+2028 and U+2029
        // E2 also leads many other three-byte UTF-8 characters, such as the euro sign (E2 82 AC),
        // so both following bytes are checked. Without a match escape stays null and the byte
        // remains part of the plain stretch.
        if (i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
          escape = text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
          n = 3;
        }
    }
    if (!escape) {
      ++i;
      continue;
    }
    out->append(text, start, i - start);
    *out += escape;
    i += n;
    start = i;
  }
  // The rest after the last escape, or the whole text if there was none. After an escape at the
  // very end start equals the size, and this appends nothing.
  out->append(text, start, std::string::npos);
}

// Eight upper-case digits with leading zeros: 0x6F1 gives "000006F1".
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%8.8X", v);
  return text;
}

// An object with room for n members: most of a large model is small objects, and
// growing each one member by member is most of the cost of writing it.
Json Object(size_t n) {
  Json j(Json::value_t::object);
  j.get_ref<Json::object_t&>().reserve(n);
  return j;
}

// The cast gives the library a std::string for either element type. With n of 0 v is not read, so
// the data() of an empty vector will do.
template <typename S>  // std::string or Text
Json Strings(const S* v, size_t n) {
  Json a = Json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(static_cast<const std::string&>(v[i]));
  return a;
}

// WriteMachine writes these same members in the same order; the two have to change together.
Json MachineJson(const MachineDescription& m) {
  Json j = Object(20);
  j["present"] = m.present;
  j["vendor"] = m.vendor;
  j["featuresCode"] = Hex(m.featuresCode);
  j["modelCode"] = Hex(m.modelCode);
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
  // Exactly nine are read, empty ones included, so the array always has nine entries.
  j["lines"] = Strings(m.lines, 9);
  return j;
}

// A pass of 0 and a size of 0 mean the figure has none, and their keys are left out; thread is
// written even when 0. MakeFigureText repeats these rules for the direct route.
Json FigureJson(const Figure& f) {
  Json j = Object(8);
  j["test"] = f.test;
  j["threads"] = f.threads;
  j["thread"] = f.thread;
  if (f.pass) j["pass"] = f.pass;
  if (f.sizeKB > 0) j["sizeKB"] = JsonNumber(f.sizeKB);
  j["value"] = JsonNumber(f.value);
  j["unit"] = f.unit;
  if (f.detail) j["detail"] = true;
  return j;
}

// The run log's line of a record; null where the folder has none for it.
Json ConditionsJson(const RunConditions& c) {
  if (!c.known) return nullptr;
  Json j = Object(12);
  j["status"] = c.status;
  j["program"] = c.program;
  j["wine"] = c.wine;
  if (c.wine) j["note"] = std::string(kWineNote);
  j["busy"] = c.busy;
  // A null "quiet" tells a run whose machine was not checked from one that was checked and found
  // quiet, which has an object with busy false.
  if (c.quietChecked) {
    Json q = Object(5);
    q["othersCpuPercent"] = JsonNumber(c.othersCpuPercent);
    q["runnableThreads"] = JsonNumber(c.runnableThreads);
    q["governor"] = c.governor;
    q["otherSuitePrograms"] = Strings(c.otherSuitePrograms.data(), c.otherSuitePrograms.size());
    q["busy"] = c.busy;
    j["quiet"] = std::move(q);
  } else {
    j["quiet"] = nullptr;
  }
  j["host"] = c.host;
  j["suite"] = c.suite;
  j["ended"] = c.ended;
  j["log"] = c.log;
  j["logLine"] = c.logLine;
  return j;
}

// Writes what has gathered once it is large.
void Flush(std::ostream& out, std::string* text, size_t above) {
  // An above of 0 writes whatever is there, as no size is below 0; callers end with that so that
  // the last piece is not lost.
  if (text->size() < above) return;
  out.write(text->data(), static_cast<std::streamsize>(text->size()));
  text->clear();
}

}  // namespace

// Compact output, with non-ASCII characters kept as UTF-8. The replace handler puts U+FFFD for
// invalid UTF-8, where the library's default would throw and break off the export over one damaged
// string. The script escapes come after the dump, on finished JSON text; put in before it, their
// backslashes would be escaped again.
void AppendJson(std::string* out, const Json& v) {
  AppendForScript(out, v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void AppendJsonString(std::string* out, std::string_view s) {
  // Most texts are plain printable ASCII with nothing to escape: written as they are.
  // Any other goes through the library, for its escapes and its U+FFFD replacements.
  for (char c : s)
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
      // Bytes from 0x80 up land here whether char is signed (they are negative, so below 0x20) or
      // unsigned (above 0x7E). That also covers U+2028 and U+2029, which is why the test does not
      // name them.
      AppendJson(out, Json(std::string(s)));
      return;
    }
  out->reserve(out->size() + s.size() + 2);
  *out += '"';
  out->append(s);
  *out += '"';
}

// JSON has no NaN or infinity, so both become null. The bound is 2 to the 53rd, below which a
// double holds every whole number exactly and the cast loses nothing. Negative zero stays a
// double, since an integer would drop its sign. So 10274.0 gives 10274, 0.5 stays 0.5 and NaN
// gives null. JsonText::Number follows the same rules.
Json JsonNumber(double v) {
  if (!std::isfinite(v)) return nullptr;
  // Most figures are whole numbers: written as integers, "10274" rather than "10274.0".
  if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v) && !(v == 0 && std::signbit(v)))
    return static_cast<int64_t>(v);
  return v;
}

// The members and their order are those of RecordJsonWriter::Append, which writes the text without
// building this value.
Json RecordJson(const Record& r) {
  Json j = Object(20);
  j["program"] = ProgramName(r.program);
  j["build"] = r.build;
  j["version"] = r.versionText;
  j["date"] = r.date;
  j["timestamp"] = r.timestamp;
  j["machineId"] = r.machineId;
  j["file"] = r.file;
  j["line"] = r.line;
  j["complete"] = r.complete;
  j["endNote"] = r.endNote;
  // Present for Whetstone records alone; elsewhere the key is missing rather than empty.
  if (r.program == Program::Whetstone) j["numericCheck"] = r.numericCheck;
  j["banners"] = Strings(r.banners.data(), r.banners.size());
  j["messages"] = Strings(r.messages.data(), r.messages.size());
  j["machineText"] = MachineText(r.machine);
  j["machine"] = MachineJson(r.machine);
  if (r.machineFromLine) j["machineFromLine"] = r.machineFromLine;
  j["conditions"] = ConditionsJson(r.conditions);
  Json figures = Json::array();
  figures.get_ref<Json::array_t&>().reserve(r.figures.size());
  for (const Figure& f : r.figures) figures.push_back(FigureJson(f));
  j["figures"] = std::move(figures);
  return j;
}

// The library reads a list of pairs that each begin with a string as an object, not as an array of
// arrays.
Json ProblemJson(const Problem& p) { return Json{{"file", p.file}, {"line", p.line}, {"message", p.message}}; }

// run has to be the input that g.run points to, as its label is written beside the group's
// figures.
Json SeriesJson(const Input& run, const SeriesGroup& g, const Series& s) {
  Json j;
  j["machineId"] = g.machineId;
  j["label"] = run.label;
  j["program"] = ProgramName(g.program);
  j["build"] = g.build;
  j["test"] = s.test;
  j["threads"] = s.threads;
  // The key is sizeKb here and in the comparisons but sizeKB in figures and block rows, so a
  // consumer must look each up by its own spelling.
  if (s.sizeKB > 0) j["sizeKb"] = JsonNumber(s.sizeKB);
  j["unit"] = s.unit;
  j["n"] = s.n();
  j["runs"] = s.runs;
  j["min"] = JsonNumber(s.min);
  j["median"] = JsonNumber(s.median);
  j["max"] = JsonNumber(s.max);
  j["latest"] = JsonNumber(s.latest);
  j["spread"] = JsonNumber(s.spread);
  j["noisy"] = ShowsSpread(s) && s.Noisy();
  j["busyRuns"] = s.busyRuns;
  return j;
}

namespace {

// The test behind a ratio's verdict: its interval, p-value and the runs a verdict needs.
void TestJson(const ComparisonCell& cell, Json* j) {
  (*j)["ciLow"] = JsonNumber(cell.ciLow);
  (*j)["ciHigh"] = JsonNumber(cell.ciHigh);
  (*j)["pValue"] = JsonNumber(cell.pValue);
  // One object per pair of run counts; with no pairs the key is still there, holding an empty
  // array.
  Json needed = Json::array();
  for (const auto& [runs, baseRuns] : cell.runsNeeded)
    needed.push_back(Json{{"runs", runs}, {"baselineRuns", baseRuns}});
  (*j)["runsNeeded"] = std::move(needed);
}

// How many of a mean's figures had each verdict.
void CountsJson(const MeanRatio& m, Json* j) {
  (*j)["faster"] = m.faster;
  (*j)["slower"] = m.slower;
  (*j)["withinNoise"] = m.withinNoise;
  (*j)["fewRuns"] = m.fewRuns;
}

}  // namespace

// Column c must have a reference: ref is used as an index unchecked. AppendAnalysisJson skips the
// columns with kNone before it calls this.
Json ComparisonJson(const ComparisonBlock& b, size_t row, size_t c) {
  const ComparisonRow& r = b.rows[row];
  const size_t ref = b.columns[c].reference;
  Json j;
  j["label"] = b.Heading(c);
  j["baseline"] = b.Heading(ref);
  j["program"] = ProgramName(b.program);
  j["build"] = b.columns[c].build;
  j["test"] = r.test;
  j["threads"] = r.threads;
  if (r.sizeKB > 0) j["sizeKb"] = JsonNumber(r.sizeKB);
  j["unit"] = r.unit;
  j["pick"] = PickName(b.pick);
  j["value"] = JsonNumber(r.cells[c].value);
  j["baselineValue"] = JsonNumber(r.cells[ref].value);
  j["ratio"] = JsonNumber(r.cells[c].ratio);
  j["verdict"] = VerdictName(r.cells[c].verdict);
  TestJson(r.cells[c], &j);
  j["wine"] = b.InvolvesWine(c);
  if (b.InvolvesWine(c)) j["wineNote"] = std::string("one side or both ") + kWineNote;
  return j;
}

// Like ComparisonJson, needs a column with a reference. b.means runs parallel to b.columns, so c
// indexes both.
Json MeanJson(const ComparisonBlock& b, size_t c) {
  Json j;
  j["label"] = b.Heading(c);
  j["baseline"] = b.Heading(b.columns[c].reference);
  j["program"] = ProgramName(b.program);
  j["build"] = b.columns[c].build;
  j["figures"] = b.means[c].rows;
  j["ratio"] = JsonNumber(b.means[c].ratio);
  CountsJson(b.means[c], &j);
  j["wine"] = b.InvolvesWine(c);
  return j;
}

namespace {

Json CellJson(const ComparisonCell& cell) {
  // A column without this figure gets null rather than no entry, so that the cells of a row stay
  // in step with the block's columns.
  if (!cell.series) return nullptr;
  const Series& x = *cell.series;
  Json j;
  j["value"] = JsonNumber(cell.value);
  j["min"] = JsonNumber(x.min);
  j["median"] = JsonNumber(x.median);
  j["max"] = JsonNumber(x.max);
  j["n"] = x.n();
  j["runs"] = x.runs;
  j["spread"] = JsonNumber(x.spread);
  j["noisy"] = ShowsSpread(x) && x.Noisy();
  j["ratio"] = JsonNumber(cell.ratio);
  // A NaN ratio means there is nothing to compare with. The ratio is then null, and the verdict
  // with its test is left out, so no verdict is shown for a cell that was not judged.
  if (!std::isnan(cell.ratio)) {
    j["verdict"] = VerdictName(cell.verdict);
    TestJson(cell, &j);
  }
  j["text"] = CellText(cell);
  j["ratioText"] = RatioText(cell);
  j["busyRuns"] = x.busyRuns;
  return j;
}

}  // namespace

namespace {

// One column of a block: the run it shows and the geometric mean of its ratios.
Json ColumnJson(const ComparisonBlock& b, size_t i) {
  const ComparisonColumn& col = b.columns[i];
  Json c;
  c["label"] = b.Heading(i);
  c["name"] = col.name;
  c["run"] = col.label;
  c["build"] = col.build;
  c["date"] = col.date;
  c["timestamp"] = col.timestamp;
  c["machine"] = col.machine;
  c["machineId"] = col.machineId;
  c["baseline"] = col.baseline;
  c["records"] = col.group->records.size();
  Json incomplete = Json::array();
  // Date and end note joined into one text per incomplete record, ready to be shown.
  for (const Record* r : col.group->incomplete) incomplete.push_back(r->date + " " + r->endNote);
  c["incomplete"] = std::move(incomplete);
  c["wineRuns"] = col.wineRuns;
  c["busyRuns"] = col.busyRuns;
  c["busySkipped"] = col.group->busySkipped.size();
  c["wineText"] = WineText(col.wineRuns, col.group->records.size());
  c["busyText"] = BusyText(col.busyRuns, col.group->records.size());
  c["wineInvolved"] = b.InvolvesWine(i);
  const MeanRatio& m = b.means[i];
  c["meanRatio"] = JsonNumber(m.ratio);
  // Without a mean ratio only the null meanRatio is written; a consumer must expect meanText,
  // meanFigures, meanVerdicts and fewRunsNotes to be missing.
  if (!std::isnan(m.ratio)) {
    c["meanText"] = MeanText(m);
    c["meanFigures"] = m.rows;
    Json counts;
    CountsJson(m, &counts);
    c["meanVerdicts"] = std::move(counts);
    Json notes = Json::array();
    for (const std::string& note : FewRunsNotes(b, i)) notes.push_back(note);
    c["fewRunsNotes"] = std::move(notes);
  }
  return c;
}

// One row of a block: the figure and its cell in every column.
Json RowJson(const ComparisonRow& row) {
  Json r;
  r["name"] = row.name;
  r["unit"] = row.unit;
  r["test"] = row.test;
  r["threads"] = row.threads;
  // Written even when 0, unlike in a figure or a comparison, so each row has the same keys.
  r["sizeKB"] = JsonNumber(row.sizeKB);
  r["headline"] = row.headline;
  Json cells = Json::array();
  for (const ComparisonCell& cell : row.cells) cells.push_back(CellJson(cell));
  r["cells"] = std::move(cells);
  return r;
}

}  // namespace

// The form the HTML page takes its tables from: whole blocks with columns and rows. The JSON
// export instead flattens the same blocks into ComparisonJson and MeanJson entries.
Json BlockJson(const ComparisonBlock& b) {
  Json j;
  j["program"] = ProgramName(b.program);
  j["title"] = ProgramTitle(b.program);
  j["pick"] = PickName(b.pick);
  Json columns = Json::array();
  for (size_t i = 0; i < b.columns.size(); ++i) columns.push_back(ColumnJson(b, i));
  j["columns"] = std::move(columns);
  Json rows = Json::array();
  for (const ComparisonRow& row : b.rows) rows.push_back(RowJson(row));
  j["rows"] = std::move(rows);
  Json unplaced = Json::array();
  // Records listed beside the table with their label, date and end note, apart from the columns.
  for (const ComparisonBlock::Unplaced& u : b.unplaced)
    unplaced.push_back(Json{{"label", u.label}, {"date", u.record->date}, {"endNote", u.record->endNote}});
  j["unplaced"] = std::move(unplaced);
  return j;
}

namespace {

// The record as RecordJson makes it and the library writes it, written straight into
// text: a large model is mostly records and their figures, and making a library value of
// each before writing it is most of the cost.
class JsonText {
 public:
  // Keeps a reference to the caller's string, so several writers, and plain appends, can take
  // turns on one text. Each knows only its own separators.
  explicit JsonText(std::string* out) : out_(*out) {}
  // "name": with the separator before it.
  JsonText& Key(const char* name) {
    // The first key of an object puts just its opening quote; a later one puts a comma and then
    // the quote. The name is not escaped, so it must be plain text such as the literals used here.
    out_ += first_ ? '"' : ',';
    if (!first_) out_ += '"';
    first_ = false;
    out_ += name;
    out_ += "\":";
    return *this;
  }
  // One flag serves any depth of nesting: Open sets it for the new level, and Close clears it,
  // because the level returned to then holds at least the value just closed.
  void Open(char bracket) {
    out_ += bracket;
    first_ = true;
  }
  // Members follow ones written before: the next key has its separator.
  JsonText& Continue() {
    // For a piece of text that will be put after existing members: its first key then begins with
    // a comma.
    first_ = false;
    return *this;
  }
  void Close(char bracket) {
    out_ += bracket;
    first_ = false;
  }
  void String(std::string_view s) { AppendJsonString(&out_, s); }
  void Bool(bool v) { out_ += v ? "true" : "false"; }
  void Null() { out_ += "null"; }
  void Integer(int64_t v) {
    // The longest int64_t takes 20 characters with its sign. No terminating zero is written, so
    // the length comes from the returned end.
    char text[24];
    out_.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, v).ptr - text));
  }
  // As JsonNumber makes it: an integer for a whole figure, null where not finite.
  void Number(double v) {
    // The test must come first: the library's to_chars takes finite values only, and casting NaN
    // or infinity to an integer is undefined.
    if (!std::isfinite(v)) return Null();
    if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v) && !(v == 0 && std::signbit(v)))
      return Integer(static_cast<int64_t>(v));
    // This function is in the library's internal namespace, so check it when the library is
    // updated.
    char text[64];  // the library's own shortest form, as its dump writes it
    out_.append(text, static_cast<size_t>(nlohmann::detail::to_chars(text, text + sizeof text, v) - text));
  }
  template <typename S>  // std::string or Text
  void Strings(const S* v, size_t n) {
    out_ += '[';
    for (size_t i = 0; i < n; ++i) {
      if (i) out_ += ',';
      String(v[i]);
    }
    out_ += ']';
  }

 private:
  std::string& out_;
  bool first_ = true;
};

// Same members in the same order as MachineJson.
void WriteMachine(JsonText& j, const MachineDescription& m) {
  j.Open('{');
  j.Key("present").Bool(m.present);
  j.Key("vendor").String(m.vendor);
  j.Key("featuresCode").String(Hex(m.featuresCode));
  j.Key("modelCode").String(Hex(m.modelCode));
  j.Key("cpuType").String(m.cpuType);
  j.Key("brand").String(m.brand);
  j.Key("mhz").Integer(m.mhz);
  j.Key("features").String(m.features);
  j.Key("api").String(m.api);
  j.Key("architecture").String(m.architecture);
  j.Key("cpuCount").Integer(m.cpuCount);
  j.Key("os").String(m.osName);
  j.Key("osVersion").String(m.osVersion);
  j.Key("osBuild").String(m.osBuild);
  j.Key("osDetail").String(m.osDetail);
  j.Key("memoryMB").Integer(m.memoryMB);
  j.Key("freeMemoryMB").Integer(m.freeMemoryMB);
  j.Key("virtualMB").Integer(m.virtualMB);
  j.Key("freeVirtualMB").Integer(m.freeVirtualMB);
  j.Key("lines").Strings(m.lines, 9);
  j.Close('}');
}

// Same members in the same order as ConditionsJson, with a bare null for a record without a log
// line.
void WriteConditions(JsonText& j, const RunConditions& c) {
  if (!c.known) return j.Null();
  j.Open('{');
  j.Key("status").String(c.status);
  j.Key("program").String(c.program);
  j.Key("wine").Bool(c.wine);
  if (c.wine) j.Key("note").String(kWineNote);
  j.Key("busy").Bool(c.busy);
  // The key is written ahead of the branch, so each branch must write exactly one value after it.
  j.Key("quiet");
  if (c.quietChecked) {
    j.Open('{');
    j.Key("othersCpuPercent").Number(c.othersCpuPercent);
    j.Key("runnableThreads").Number(c.runnableThreads);
    j.Key("governor").String(c.governor);
    j.Key("otherSuitePrograms").Strings(c.otherSuitePrograms.data(), c.otherSuitePrograms.size());
    j.Key("busy").Bool(c.busy);
    j.Close('}');
  } else {
    j.Null();
  }
  j.Key("host").String(c.host);
  j.Key("suite").String(c.suite);
  j.Key("ended").String(c.ended);
  j.Key("log").String(c.log);
  j.Key("logLine").Integer(c.logLine);
  j.Close('}');
}

// A figure's members before its value and after it, which depend on its kind only.
void MakeFigureText(const Figure& f, KindText* text) {
  // Head and tail fit around the number. A figure of 2 threads might give {"test":"Integer
  // MIPS","threads":2,"thread":0,"value": as head and ,"unit":"MIPS"} as tail. Nothing that
  // differs between figures of one kind, above all the value, may go into either.
  JsonText head(&text->head);
  head.Open('{');
  head.Key("test").String(f.test);
  head.Key("threads").Integer(f.threads);
  head.Key("thread").Integer(f.thread);
  if (f.pass) head.Key("pass").Integer(f.pass);
  if (f.sizeKB > 0) head.Key("sizeKB").Number(f.sizeKB);
  head.Key("value");
  JsonText tail(&text->tail);
  // The tail has a writer of its own, which has seen no earlier key; Continue gives "unit" the
  // comma it needs after the value.
  tail.Continue().Key("unit").String(f.unit);
  if (f.detail) tail.Key("detail").Bool(true);
  tail.Close('}');
}

// The members from "machineText" to the machine's object, the same for every record of
// one description.
std::string MachineMembers(const MachineDescription& m) {
  // The text begins with a comma, so it fits only behind members already written, as it does after
  // "messages" in Append.
  std::string text;
  JsonText j(&text);
  j.Continue().Key("machineText").String(MachineText(m));
  j.Key("machine");
  WriteMachine(j, m);
  return text;
}

}  // namespace

struct RecordJsonWriter::Texts {
  // Makes a figure's head and tail with MakeFigureText and hands them out by kind.
  KindTexts<void (*)(const Figure&, KindText*)> figures{MakeFigureText};
  // The machine members of the descriptions met last, by address: records share them.
  struct Machine {
    const MachineDescription* machine;
    std::string text;
  };
  std::vector<Machine> machines;
  const std::string& MachineText(const MachineDescription& m) {
    // Compared by address, not by content: a description must stay in place and unchanged for as
    // long as the writer is used, or the text of another machine could be returned.
    for (const Machine& held : machines)
      if (held.machine == &m) return held.text;
    // Bounds both the memory and the linear search. The seventeenth description empties the list
    // and starts it anew; one dropped this way is simply made again when next met.
    if (machines.size() >= 16) machines.clear();
    machines.push_back(Machine{&m, MachineMembers(m)});
    // Valid until the next call, which may clear the list or move its entries; Append copies the
    // text at once.
    return machines.back().text;
  }
};

RecordJsonWriter::RecordJsonWriter() : texts_(new Texts) {}
// Defaulted here, behind the definition of Texts, so that the held texts are destroyed as a
// complete type.
RecordJsonWriter::~RecordJsonWriter() = default;

// Appends one record as an object, without a separator before or after it; the caller puts the
// commas. Using one writer for many records is what makes the kept texts pay.
void RecordJsonWriter::Append(std::string* out, const Record& r) {
  JsonText j(out);
  j.Open('{');
  j.Key("program").String(ProgramName(r.program));
  j.Key("build").String(r.build);
  j.Key("version").String(r.versionText);
  j.Key("date").String(r.date);
  j.Key("timestamp").String(r.timestamp);
  j.Key("machineId").String(r.machineId);
  j.Key("file").String(r.file);
  j.Key("line").Integer(r.line);
  j.Key("complete").Bool(r.complete);
  j.Key("endNote").String(r.endNote);
  if (r.program == Program::Whetstone) j.Key("numericCheck").String(r.numericCheck);
  j.Key("banners").Strings(r.banners.data(), r.banners.size());
  j.Key("messages").Strings(r.messages.data(), r.messages.size());
  *out += texts_->MachineText(r.machine);
  // The machine text went in past j, but j had already written keys, so its next key still gets a
  // comma.
  if (r.machineFromLine) j.Key("machineFromLine").Integer(r.machineFromLine);
  j.Key("conditions");
  WriteConditions(j, r.conditions);
  j.Key("figures").Open('[');
  // Writes bare numbers only, which neither read nor change the separator state, so j can close
  // the array and the record afterwards.
  JsonText value(out);
  for (size_t i = 0; i < r.figures.size(); ++i) {
    // The comma is put by hand, since each kept head starts directly with its brace.
    if (i) *out += ',';
    const Figure f = r.figures[i];
    const KindText& kind = texts_->figures(f);
    *out += kind.head;
    value.Number(f.value);
    *out += kind.tail;
  }
  j.Close(']');
  j.Close('}');
}

// Makes a new writer each time, so nothing is kept between calls; a loop over records should hold
// a RecordJsonWriter instead.
void AppendRecordJson(std::string* out, const Record& r) { RecordJsonWriter().Append(out, r); }

// The direct form of ProblemJson, with the same three members.
void AppendProblemJson(std::string* out, const Problem& p) {
  JsonText j(out);
  j.Open('{');
  j.Key("file").String(p.file);
  j.Key("line").Integer(p.line);
  j.Key("message").String(p.message);
  j.Close('}');
}

void AppendRunJson(std::ostream& out, const Input& run) {
  std::string text;
  // Twice the flush size: the text is written out once past 1 MB, so a record that crosses the
  // mark normally still fits without the string growing.
  text.reserve(1 << 21);
  text += "{\"label\":";
  AppendJsonString(&text, run.label);
  text += ",\"input\":";
  AppendJsonString(&text, run.path);
  text += ",\"bytes\":" + std::to_string(run.data.bytes) + ",\"records\":[";
  // Places in the record list, not records: the output runs by timestamp while the records stay
  // where they are.
  const std::vector<size_t> order = TimeOrder(run.data.records);
  RecordJsonWriter records;
  for (size_t i = 0; i < order.size(); ++i) {
    text += i ? ",\n" : "\n";
    records.Append(&text, run.data.records[order[i]]);
    Flush(out, &text, 1 << 20);
  }
  text += "],\"problems\":[";
  for (size_t i = 0; i < run.data.problems.size(); ++i) {
    text += i ? ",\n" : "\n";
    AppendProblemJson(&text, run.data.problems[i]);
    Flush(out, &text, 1 << 20);
  }
  text += "]}";
  Flush(out, &text, 0);
}

void AppendAnalysisJson(std::ostream& out, const std::vector<Input>& runs, const std::vector<SeriesGroup>& groups,
                        const std::vector<ComparisonBlock>& blocks) {
  // The result is a run of members without the enclosing braces, which WriteJson supplies around
  // it.
  std::string text = "\"series\":[";
  bool first = true;
  for (const SeriesGroup& g : groups)
    for (const Series& s : g.series) {
      text += first ? "\n" : ",\n";
      first = false;
      AppendJson(&text, SeriesJson(runs[g.run], g, s));
      Flush(out, &text, 1 << 20);
    }
  text += "],\"comparisons\":[";
  // Set anew for each array, as otherwise the second and third would begin with a comma.
  first = true;
  for (const ComparisonBlock& b : blocks)
    for (size_t r = 0; r < b.rows.size(); ++r)
      for (size_t c = 0; c < b.columns.size(); ++c) {
        const size_t ref = b.columns[c].reference;
        // The test for kNone stands first, because the last one uses ref as an index. A pair is
        // written only where both the column and its reference have the figure.
        if (ref == kNone || !b.rows[r].cells[c].series || !b.rows[r].cells[ref].series) continue;
        text += first ? "\n" : ",\n";
        first = false;
        AppendJson(&text, ComparisonJson(b, r, c));
      }
  text += "],\"programMeans\":[";
  first = true;
  for (const ComparisonBlock& b : blocks)
    for (size_t c = 0; c < b.columns.size(); ++c) {
      // MeanJson would use the missing reference as an index, so such a column is passed over.
      if (b.columns[c].reference == kNone) continue;
      text += first ? "\n" : ",\n";
      first = false;
      AppendJson(&text, MeanJson(b, c));
    }
  text += "]";
  Flush(out, &text, 0);
}

// One object: the schema members, "runs", then the three analysis arrays. The comma after the
// runs' closing bracket is written here because AppendAnalysisJson begins directly with a key.
// With no runs the array is empty and the text is still valid JSON.
void WriteJson(std::ostream& out, const std::vector<Input>& runs, const std::vector<SeriesGroup>& groups,
               const std::vector<ComparisonBlock>& blocks) {
  out << "{\"schema\":\"benchreport\",\"schemaVersion\":" << kSchemaVersion << ",\"runs\":[";
  for (size_t k = 0; k < runs.size(); ++k) {
    out << (k ? "," : "") << "\n";
    AppendRunJson(out, runs[k]);
  }
  out << "],";
  AppendAnalysisJson(out, runs, groups, blocks);
  out << "}\n";
}

}  // namespace report
