// The data model as JSON text, shared by the JSON export and the page. Written by hand
// rather than through a tree of values: the figures are most of a large model, and a
// tree would make the export the slowest part of the tool.
#pragma once

#include <string>

#include <charconv>
#include <cstdint>
#include <ostream>
#include <vector>

#include "report/tool/comparison.h"

namespace report {

// A JSON string (quoted, escaped) appended to *out. Besides what JSON requires, <, >, &,
// U+2028 and U+2029 are escaped, so that the text can stand inside a page's script
// element; a byte outside well-formed UTF-8 becomes U+FFFD.
void AppendJsonString(std::string* out, std::string_view s);
// A number, or null for one that is not finite (JSON has no NaN or infinity).
void AppendJsonNumber(std::string* out, double v);
// Fields of one object, in order.
class JsonFields {
 public:
  explicit JsonFields(std::string* out) : out_(out) { *out_ += '{'; }
  ~JsonFields() { *out_ += '}'; }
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

// One record, its machine and its figures, as a JSON object appended to *out.
void AppendRecordJson(std::string* out, const Record& r);
void AppendProblemJson(std::string* out, const Problem& p);
// {"label":...,"input":...,"bytes":...,"records":[...],"problems":[...]}
void AppendRunJson(std::ostream& out, const Run& run);
// "series":[...],"comparisons":[...],"programMeans":[...] (the members, without braces).
void AppendAnalysisJson(std::ostream& out, const std::vector<Run>& runs, const std::vector<SeriesGroup>& groups,
                        const std::vector<ComparisonBlock>& blocks);

}  // namespace report
