// The data model as JSON text, for the JSON export and the page. The records and
// problems, most of a large model, are written straight into the text in the layout the
// JSON library gives them; the rest is made as the library's values and written by it,
// one element of a long array at a time, so that a large model is never held whole.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "report/tool/comparison.h"

namespace report {

using Json = nlohmann::ordered_json;

// v as JSON text appended to *out. A byte outside well-formed UTF-8 becomes U+FFFD; <, >,
// &, U+2028 and U+2029 are escaped as well, so that the text can stand inside a page's
// script element.
void AppendJson(std::string* out, const Json& v);
// A JSON string (quoted, escaped as above) appended to *out.
void AppendJsonString(std::string* out, std::string_view s);
// A number as the model writes it: a whole figure as an integer, null for one that is
// not finite (JSON has no NaN or infinity).
Json JsonNumber(double v);

Json RecordJson(const Record& r);  // the record, its machine and its figures
Json ProblemJson(const Problem& p);
// The same texts as AppendJson of RecordJson and ProblemJson gives, written straight
// into *out without making the library's values.
void AppendRecordJson(std::string* out, const Record& r);
// The same for many records: the texts that records share (a kind of figure's members,
// a machine description's) are made once for all of them.
class RecordJsonWriter {
 public:
  RecordJsonWriter();
  ~RecordJsonWriter();
  RecordJsonWriter(const RecordJsonWriter&) = delete;
  RecordJsonWriter& operator=(const RecordJsonWriter&) = delete;
  void Append(std::string* out, const Record& r);

 private:
  struct Texts;
  std::unique_ptr<Texts> texts_;
};
void AppendProblemJson(std::string* out, const Problem& p);
Json SeriesJson(const Input& run, const SeriesGroup& g, const Series& s);
// The ratio of one row's column to its baseline; the geometric mean of a column's ratios.
Json ComparisonJson(const ComparisonBlock& b, size_t row, size_t column);
Json MeanJson(const ComparisonBlock& b, size_t column);
// A block as the page draws it: its columns, and per row the cells with spread and verdict.
Json BlockJson(const ComparisonBlock& b);

// {"label":...,"input":...,"bytes":...,"records":[...],"problems":[...]}
void AppendRunJson(std::ostream& out, const Input& run);
// "series":[...],"comparisons":[...],"programMeans":[...] (the members, without braces).
void AppendAnalysisJson(std::ostream& out, const std::vector<Input>& runs, const std::vector<SeriesGroup>& groups,
                        const std::vector<ComparisonBlock>& blocks);

}  // namespace report
