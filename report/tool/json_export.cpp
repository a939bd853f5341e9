// JSON of the whole model, and the CSV rows.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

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
    size_t n = c < 0x80 ? 1 : Utf8SequenceLength(s, i);
    // U+2028 and U+2029 (E2 80 A8, E2 80 A9) end a line in a script; every other
    // well-formed character beyond ASCII stays as it is.
    const bool lineEnd = n == 3 && c == 0xE2 && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9');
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
      std::snprintf(esc, sizeof esc, "\\u%04x", code);
      *out += esc;
    }
    i += n ? n : 1;
    start = i;
  }
  out->append(s, start, s.size() - start);
  *out += '"';
}

void AppendJsonNumber(std::string* out, double v) {
  if (!std::isfinite(v)) {
    *out += "null";
    return;
  }
  char text[32];
  // Most figures are whole numbers: written as integers they read the same (the
  // shortest form of a whole double is its digits) at a fraction of the cost.
  const bool whole = std::fabs(v) < 9007199254740992.0 && v == std::trunc(v) && !(v == 0 && std::signbit(v));
  auto r = whole ? std::to_chars(text, text + sizeof text, static_cast<int64_t>(v))
                 : std::to_chars(text, text + sizeof text, v);
  out->append(text, r.ptr);
}

namespace {

// Fields of one object, in order.
class Fields {
 public:
  explicit Fields(std::string* out) : out_(out) { *out_ += '{'; }
  ~Fields() { *out_ += '}'; }
  // key is the name in quotes with its colon, for example "\"test\":"; the first field's
  // key is written without the comma before it.
  template <size_t N>
  std::string* Key(const char (&key)[N]) {
    if (first_) {
      out_->append(key, N - 1);
      first_ = false;
    } else {
      *out_ += ',';
      out_->append(key, N - 1);
    }
    return out_;
  }
  template <size_t N>
  void String(const char (&key)[N], std::string_view v) { AppendJsonString(Key(key), v); }
  template <size_t N>
  void Int(const char (&key)[N], int64_t v) {
    char text[24];
    auto r = std::to_chars(text, text + sizeof text, v);
    Key(key)->append(text, r.ptr);
  }
  template <size_t N>
  void Number(const char (&key)[N], double v) { AppendJsonNumber(Key(key), v); }
  template <size_t N>
  void Bool(const char (&key)[N], bool v) { *Key(key) += v ? "true" : "false"; }
  template <size_t N>
  void Strings(const char (&key)[N], const std::string* v, size_t n) {
    std::string* out = Key(key);
    *out += '[';
    for (size_t i = 0; i < n; ++i) {
      if (i) *out += ',';
      AppendJsonString(out, v[i]);
    }
    *out += ']';
  }

 private:
  std::string* out_;
  bool first_ = true;
};

void AppendMachine(std::string* out, const MachineDescription& m) {
  Fields j(out);
  j.Bool("\"present\":", m.present);
  j.String("\"vendor\":", m.vendor);
  char hex[16];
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
  Fields j(out);
  j.String("\"test\":", f.test);
  j.Int("\"threads\":", f.threads);
  j.Int("\"thread\":", f.thread);
  if (f.pass) j.Int("\"pass\":", f.pass);
  if (f.sizeKB > 0) j.Number("\"sizeKB\":", f.sizeKB);
  j.Number("\"value\":", f.value);
  j.String("\"unit\":", f.unit);
  if (f.detail) j.Bool("\"detail\":", true);
}

}  // namespace

void AppendRecordJson(std::string* out, const Record& r) {
  Fields j(out);
  j.String("\"program\":", ProgramName(r.program));
  j.String("\"build\":", r.build);
  j.String("\"version\":", r.versionText);
  j.String("\"date\":", r.date);
  j.String("\"file\":", r.file);
  j.Int("\"line\":", r.line);
  j.Bool("\"complete\":", r.complete);
  j.String("\"endNote\":", r.endNote);
  if (r.program == Program::Whetstone) j.String("\"numericCheck\":", r.numericCheck);
  j.Strings("\"banners\":", r.banners.data(), r.banners.size());
  j.Strings("\"messages\":", r.messages.data(), r.messages.size());
  j.String("\"machineText\":", MachineText(r.machine));
  AppendMachine(j.Key("\"machine\":"), r.machine);
  std::string* figures = j.Key("\"figures\":");
  *figures += '[';
  for (size_t k = 0; k < r.figures.size(); ++k) {
    if (k) *figures += ',';
    AppendFigure(figures, r.figures[k]);
  }
  *figures += ']';
}

void AppendProblemJson(std::string* out, const Problem& p) {
  Fields j(out);
  j.String("\"file\":", p.file);
  j.Int("\"line\":", p.line);
  j.String("\"message\":", p.message);
}

// Written in pieces of about a megabyte, so that a large model is never held whole as text.
void AppendRunJson(std::ostream& out, const Run& run) {
  std::string text;
  text.reserve(1 << 21);
  text += "{\"label\":";
  AppendJsonString(&text, run.label);
  text += ",\"input\":";
  AppendJsonString(&text, run.input);
  text += ",\"bytes\":" + std::to_string(run.data.bytes) + ",\"records\":[";
  for (size_t i = 0; i < run.data.records.size(); ++i) {
    if (i) text += ',';
    text += '\n';
    AppendRecordJson(&text, run.data.records[i]);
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

void WriteJson(std::ostream& out, const std::vector<Run>& runs) {
  out << "{\"schema\":\"benchreport\",\"schemaVersion\":" << kSchemaVersion << ",\"runs\":[";
  for (size_t k = 0; k < runs.size(); ++k) {
    out << (k ? "," : "") << "\n";
    AppendRunJson(out, runs[k]);
  }
  out << "]}\n";
}

namespace {

// A text cell, in UTF-8. One that begins like a formula (=, +, - or @) gets a leading '
// so that a spreadsheet shows it as text rather than running it.
std::string CsvField(std::string_view s) {
  std::string text;
  if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@')) text = "'";
  text += ValidUtf8(s);
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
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
