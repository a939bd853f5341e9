// JSON of the whole model, and the CSV rows.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "report/reader/machine_id.h"
#include "report/tool/json_model.h"
#include "report/tool/outputs.h"
#include "report/tool/text_escape.h"

namespace report {

const int kSchemaVersion = 1;

void AppendJsonString(std::string* out, std::string_view s) {
  *out += '"';
  size_t start = 0;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const bool plain = c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
    if (plain) {
      ++i;
      continue;
    }
    // A length of 0 from Utf8SequenceLength is treated below as a malformed byte. The line-end
    // test looks two bytes ahead, which relies on a length of 3 meaning that those bytes are
    // there.
    size_t n = c < 0x80 ? 1 : Utf8SequenceLength(s, i);
    // U+2028 and U+2029 (E2 80 A8, E2 80 A9) end a line in a script; every other
    // well-formed character beyond ASCII stays as it is.
    const bool lineEnd = n == 3 && c == 0xE2 && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9');
    // start is left alone here, so the character goes out unchanged with the stretch around it.
    if (n > 1 && !lineEnd) {
      i += n;
      continue;
    }
    out->append(s, start, i - start);
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += static_cast<char>(c);
    } else {
      // Control codes, the characters that open or end markup (so that the text can sit
      // in a page's script element), the two line ends, and U+FFFD for a byte that
      // starts no well-formed UTF-8 sequence, so that the text stays valid.
      const unsigned code = n == 0 ? 0xFFFD : lineEnd ? (s[i + 2] == '\xA8' ? 0x2028 : 0x2029) : c;
      char esc[8];
      // The escape is six characters and a terminating zero, which fit in eight bytes because code
      // is at most 0xFFFD.
      std::snprintf(esc, sizeof esc, "\\u%04x", code);
      *out += esc;
    }
    // A malformed byte has n = 0 but must still move the index, or the loop would not end. Each
    // such byte becomes its own U+FFFD.
    i += n ? n : 1;
    start = i;
  }
  out->append(s, start, s.size() - start);
  *out += '"';
}

void AppendJsonNumber(std::string* out, double v) {
  // JSON has no form for NaN or infinity, so a reader of the output must accept null wherever a
  // number is written through here.
  if (!std::isfinite(v)) {
    *out += "null";
    return;
  }
  char text[32];
  // Most figures are whole numbers: written as integers they read the same (the
  // shortest form of a whole double is its digits) at a fraction of the cost.
  const bool whole = std::fabs(v) < 9007199254740992.0 && v == std::trunc(v) && !(v == 0 && std::signbit(v));
  // Below 2^53 the cast to a 64-bit integer is exact. Negative zero takes the double path because
  // the cast would lose its sign. to_chars adds no terminating zero, so the text ends at r.ptr.
  auto r = whole ? std::to_chars(text, text + sizeof text, static_cast<int64_t>(v))
                 : std::to_chars(text, text + sizeof text, v);
  out->append(text, r.ptr);
}

namespace {

// The order of these calls is the order of the members in the output, and each key is passed with
// its quotes and colon already in place.
void AppendMachine(std::string* out, const MachineDescription& m) {
  JsonFields j(out);
  j.Bool("\"present\":", m.present);
  j.String("\"vendor\":", m.vendor);
  char hex[16];
  // The precision pads with zeros to eight digits, so 0x6F0 becomes 000006F0. One buffer serves
  // both codes, so the first has to reach the output before the second is formatted.
  std::snprintf(hex, sizeof hex, "%8.8X", m.featuresCode);
  j.String("\"featuresCode\":", hex);
  std::snprintf(hex, sizeof hex, "%8.8X", m.modelCode);
  j.String("\"modelCode\":", hex);
  j.String("\"cpuType\":", m.cpuType);
  j.String("\"brand\":", m.brand);
  j.Int("\"mhz\":", m.mhz);
  j.String("\"features\":", m.features);
  j.String("\"api\":", m.api);
  j.String("\"architecture\":", m.architecture);
  j.Int("\"cpuCount\":", m.cpuCount);
  j.String("\"os\":", m.osName);
  j.String("\"osVersion\":", m.osVersion);
  j.String("\"osBuild\":", m.osBuild);
  j.String("\"osDetail\":", m.osDetail);
  j.Int("\"memoryMB\":", m.memoryMB);
  j.Int("\"freeMemoryMB\":", m.freeMemoryMB);
  j.Int("\"virtualMB\":", m.virtualMB);
  j.Int("\"freeVirtualMB\":", m.freeVirtualMB);
  j.Strings("\"lines\":", m.lines, 9);
}

void AppendFigure(std::string* out, const Figure& f) {
  JsonFields j(out);
  j.String("\"test\":", f.test);
  j.Int("\"threads\":", f.threads);
  j.Int("\"thread\":", f.thread);
  // Pass, size and detail are written only when set: a missing key stands for pass 0, no positive
  // size, or a figure that is not a detail.
  if (f.pass) j.Int("\"pass\":", f.pass);
  if (f.sizeKB > 0) j.Number("\"sizeKB\":", f.sizeKB);
  j.Number("\"value\":", f.value);
  j.String("\"unit\":", f.unit);
  if (f.detail) j.Bool("\"detail\":", true);
}

}  // namespace

void AppendRecordJson(std::string* out, const Record& r) {
  JsonFields j(out);
  j.String("\"program\":", ProgramName(r.program));
  j.String("\"build\":", r.build);
  j.String("\"version\":", r.versionText);
  j.String("\"date\":", r.date);
  j.String("\"timestamp\":", r.timestamp);
  j.String("\"machineId\":", r.machineId);
  j.String("\"file\":", r.file);
  j.Int("\"line\":", r.line);
  j.Bool("\"complete\":", r.complete);
  j.String("\"endNote\":", r.endNote);
  // The key is left out altogether for other programs, rather than written as an empty string.
  if (r.program == Program::Whetstone) j.String("\"numericCheck\":", r.numericCheck);
  j.Strings("\"banners\":", r.banners.data(), r.banners.size());
  j.Strings("\"messages\":", r.messages.data(), r.messages.size());
  j.String("\"machineText\":", MachineText(r.machine));
  AppendMachine(j.Key("\"machine\":"), r.machine);
  // Key gives back the string to which the value is to be appended; the brackets and the commas
  // between figures are added by hand.
  std::string* figures = j.Key("\"figures\":");
  *figures += '[';
  for (size_t k = 0; k < r.figures.size(); ++k) {
    if (k) *figures += ',';
    AppendFigure(figures, r.figures[k]);
  }
  *figures += ']';
}

void AppendProblemJson(std::string* out, const Problem& p) {
  JsonFields j(out);
  j.String("\"file\":", p.file);
  j.Int("\"line\":", p.line);
  j.String("\"message\":", p.message);
}

// Written in pieces of about a megabyte, so that a large model is never held whole as text.
void AppendRunJson(std::ostream& out, const Run& run) {
  std::string text;
  // Two megabytes are reserved although a piece goes out just past one, so the record that crosses
  // the limit normally fits without the buffer growing.
  text.reserve(1 << 21);
  text += "{\"label\":";
  AppendJsonString(&text, run.label);
  text += ",\"input\":";
  AppendJsonString(&text, run.input);
  text += ",\"bytes\":" + std::to_string(run.data.bytes) + ",\"records\":[";
  // These are places in the unsorted records, so each access below goes through order[i]; a plain
  // i would give the order of reading.
  const std::vector<size_t> order = TimeOrder(run.data.records);
  for (size_t i = 0; i < order.size(); ++i) {
    if (i) text += ',';
    text += '\n';
    AppendRecordJson(&text, run.data.records[order[i]]);
    // Tested after a whole record, so a piece may exceed the limit by part of a record but does
    // not split one. What is left after the last record goes out together with the problems.
    if (text.size() > (1 << 20)) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  text += "],\"problems\":[";
  for (size_t i = 0; i < run.data.problems.size(); ++i) {
    if (i) text += ',';
    text += '\n';
    AppendProblemJson(&text, run.data.problems[i]);
  }
  text += "]}";
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The group gives the machine, program and build that its series share, and the run gives only the
// label, so the caller must pass the run that g.run refers to.
void AppendSeriesJson(std::string* out, const Run& run, const SeriesGroup& g, const Series& s) {
  JsonFields j(out);
  j.String("\"machineId\":", g.machineId);
  j.String("\"label\":", run.label);
  j.String("\"program\":", ProgramName(g.program));
  j.String("\"build\":", g.build);
  j.String("\"test\":", s.test);
  j.Int("\"threads\":", s.threads);
  if (s.sizeKB > 0) j.Number("\"sizeKb\":", s.sizeKB);
  j.String("\"unit\":", s.unit);
  j.Int("\"n\":", static_cast<int64_t>(s.n()));
  j.Int("\"runs\":", s.runs);
  j.Number("\"min\":", s.min);
  j.Number("\"median\":", s.median);
  j.Number("\"max\":", s.max);
  j.Number("\"latest\":", s.latest);
  j.Number("\"spread\":", s.spread);
  // A single value has nothing to vary against, so a series of one is reported as not noisy
  // without asking Noisy.
  j.Bool("\"noisy\":", s.n() > 1 && s.Noisy());
}

// The caller must have checked that column c has a reference, since ref is used here as an index
// into both the columns and the row's cells. The ratio and verdict are taken from the cell as they
// stand, not computed from the two values.
void AppendComparisonJson(std::string* out, const ComparisonBlock& b, size_t row, size_t c) {
  const ComparisonRow& r = b.rows[row];
  const ComparisonCell& cell = r.cells[c];
  const size_t ref = b.columns[c].reference;
  JsonFields j(out);
  j.String("\"label\":", b.Heading(c));
  j.String("\"baseline\":", b.Heading(ref));
  j.String("\"program\":", ProgramName(b.program));
  j.String("\"build\":", b.columns[c].build);
  j.String("\"test\":", r.test);
  j.Int("\"threads\":", r.threads);
  if (r.sizeKB > 0) j.Number("\"sizeKb\":", r.sizeKB);
  j.String("\"unit\":", r.unit);
  j.String("\"pick\":", PickName(b.pick));
  j.Number("\"value\":", cell.value);
  j.Number("\"baselineValue\":", r.cells[ref].value);
  j.Number("\"ratio\":", cell.ratio);
  j.String("\"verdict\":", VerdictName(cell.verdict));
}

// Sums up one column over the whole block. means is indexed like columns, and its rows count is
// written as "figures". The column must have a reference.
void AppendMeanJson(std::string* out, const ComparisonBlock& b, size_t c) {
  JsonFields j(out);
  j.String("\"label\":", b.Heading(c));
  j.String("\"baseline\":", b.Heading(b.columns[c].reference));
  j.String("\"program\":", ProgramName(b.program));
  j.String("\"build\":", b.columns[c].build);
  j.Int("\"figures\":", static_cast<int64_t>(b.means[c].rows));
  j.Number("\"ratio\":", b.means[c].ratio);
  j.String("\"verdict\":", VerdictName(b.means[c].verdict));
}

// Writes three named arrays without braces around them, because WriteJson has the enclosing object
// open and closes it afterwards. The text is shared by all three and written out in pieces while
// the series are added.
void AppendAnalysisJson(std::ostream& out, const std::vector<Run>& runs, const std::vector<SeriesGroup>& groups,
                        const std::vector<ComparisonBlock>& blocks) {
  std::string text;
  auto flush = [&] {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  };
  text += "\"series\":[";
  bool first = true;
  for (const SeriesGroup& g : groups)
    for (const Series& s : g.series) {
      text += first ? "\n" : ",\n";
      first = false;
      // g.run is an index into runs, so the runs must be in the order they had when the groups
      // were made.
      AppendSeriesJson(&text, runs[g.run], g, s);
      if (text.size() > (1 << 20)) flush();
    }
  text += "],\"comparisons\":[";
  // A flag decides on the comma because combinations can be skipped: if the first two were
  // skipped, a comma tied to the index would stand before the first item written.
  first = true;
  for (const ComparisonBlock& b : blocks)
    for (size_t r = 0; r < b.rows.size(); ++r)
      for (size_t c = 0; c < b.columns.size(); ++c) {
        // The largest size_t marks a column without a reference. That is tested first, because
        // using it as an index would read far outside the cells. A comparison is written only when
        // both columns have a series for the row.
        if (b.columns[c].reference == static_cast<size_t>(-1) || !b.rows[r].cells[c].series ||
            !b.rows[r].cells[b.columns[c].reference].series)
          continue;
        text += first ? "\n" : ",\n";
        first = false;
        AppendComparisonJson(&text, b, r, c);
      }
  text += "],\"programMeans\":[";
  first = true;
  for (const ComparisonBlock& b : blocks)
    for (size_t c = 0; c < b.columns.size(); ++c) {
      if (b.columns[c].reference == static_cast<size_t>(-1)) continue;
      text += first ? "\n" : ",\n";
      first = false;
      AppendMeanJson(&text, b, c);
    }
  text += "]";
  // Writes out what remains, which is at least the closing bracket.
  flush();
}

void WriteJson(std::ostream& out, const std::vector<Run>& runs, const std::vector<SeriesGroup>& groups,
               const std::vector<ComparisonBlock>& blocks) {
  out << "{\"schema\":\"benchreport\",\"schemaVersion\":" << kSchemaVersion << ",\"runs\":[";
  for (size_t k = 0; k < runs.size(); ++k) {
    out << (k ? "," : "") << "\n";
    // Each run is written as a complete object, so only the commas between runs are added here.
    AppendRunJson(out, runs[k]);
  }
  out << "],";
  AppendAnalysisJson(out, runs, groups, blocks);
  out << "}\n";
}

namespace {

// A text cell, in UTF-8. One that begins like a formula (=, +, - or @) gets a leading '
// so that a spreadsheet shows it as text rather than running it.
std::string CsvField(std::string_view s) {
  std::string text;
  if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@')) text = "'";
  text += ValidUtf8(s);
  // Quotes are added only for a comma, a quote or a line break, and after the apostrophe, which
  // therefore stands inside them: =A1,B1 becomes "'=A1,B1".
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string q = "\"";
  // A quote within a quoted cell is doubled: 5" disk becomes "5"" disk".
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Keeps ten significant digits and drops trailing zeros: 1234567890 stays whole, while 12345678901
// becomes 1.23456789e+10.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

}  // namespace

// Writes one row for each figure, so a record without figures gives no row. Within a run the rows
// follow the time order of the records.
void WriteCsv(std::ostream& out, const std::vector<Run>& runs) {
  out << "label,machine,machine_id,program,build,date,timestamp,record,test,threads,size_kb,value,unit,thread,pass,"
         "detail,complete,file,line\n";
  for (const Run& run : runs) {
    for (size_t i : TimeOrder(run.data.records)) {
      const Record& r = run.data.records[i];
      const std::string line = std::to_string(r.line);
      // The cells common to a record's figures are built once and put around each figure's own.
      // The cells in prefix, loop and suffix together must follow the order of the header line.
      std::string prefix = CsvField(run.label) + "," + CsvField(MachineName(r.machine)) + "," + r.machineId + "," +
                           ProgramName(r.program) + "," + CsvField(r.build) + "," + CsvField(r.date) + "," +
                           r.timestamp + "," + CsvField(r.file + ":" + line) + ",";
      std::string suffix = std::string(",") + (r.complete ? "1" : "0") + "," + CsvField(r.file) + "," + line + "\n";
      for (const Figure& f : r.figures) {
        out << prefix << CsvField(f.test) << "," << f.threads << "," << (f.sizeKB > 0 ? Number(f.sizeKB) : "")
            << "," << Number(f.value) << "," << CsvField(f.unit) << "," << f.thread << ","
            << (f.pass ? std::to_string(f.pass) : "") << "," << (f.detail ? "1" : "0") << suffix;
      }
    }
  }
}

void WriteCsvCompare(std::ostream& out, const std::vector<ComparisonBlock>& blocks) {
  out << "label,baseline,machine_id,baseline_machine_id,program,build,test,threads,size_kb,unit,pick,value,n,runs,"
         "spread,baseline_value,baseline_n,baseline_runs,baseline_spread,ratio,verdict\n";
  // Where the JSON has null for a value that is not finite, the cell here is left empty.
  auto number = [](double v) { return std::isfinite(v) ? Number(v) : std::string(); };
  for (const ComparisonBlock& b : blocks)
    for (const ComparisonRow& row : b.rows)
      for (size_t c = 0; c < b.columns.size(); ++c) {
        const size_t ref = b.columns[c].reference;
        // Selects the same pairs as the "comparisons" array of the JSON. The next line
        // dereferences both series pointers, so neither may be null past this point.
        if (ref == static_cast<size_t>(-1) || !row.cells[c].series || !row.cells[ref].series) continue;
        const Series &s = *row.cells[c].series, &base = *row.cells[ref].series;
        out << CsvField(b.Heading(c)) << "," << CsvField(b.Heading(ref)) << "," << b.columns[c].machineId << ","
            << b.columns[ref].machineId << "," << ProgramName(b.program) << "," << CsvField(b.columns[c].build) << ","
            << CsvField(row.test) << "," << row.threads << "," << (row.sizeKB > 0 ? Number(row.sizeKB) : "") << ","
            << CsvField(row.unit) << "," << PickName(b.pick) << "," << number(row.cells[c].value) << "," << s.n()
            << "," << s.runs << "," << number(s.spread) << "," << number(row.cells[ref].value) << "," << base.n()
            << "," << base.runs << "," << number(base.spread) << "," << number(row.cells[c].ratio) << ","
            << VerdictName(row.cells[c].verdict) << "\n";
      }
}

}  // namespace report
