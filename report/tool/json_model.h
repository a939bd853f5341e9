// The data model as JSON text, shared by the JSON export and the page. Written by hand
// rather than through a tree of values: the figures are most of a large model, and a
// tree would make the export the slowest part of the tool.
#pragma once

#include <string>

#include "report/tool/runs.h"

namespace report {

// A JSON string (quoted, escaped) appended to *out. Besides what JSON requires, <, >, &,
// U+2028 and U+2029 are escaped, so that the text can stand inside a page's script
// element; a byte outside well-formed UTF-8 becomes U+FFFD.
void AppendJsonString(std::string* out, std::string_view s);
// A number, or null for one that is not finite (JSON has no NaN or infinity).
void AppendJsonNumber(std::string* out, double v);
// One record, its machine and its figures, as a JSON object appended to *out.
void AppendRecordJson(std::string* out, const Record& r);
void AppendProblemJson(std::string* out, const Problem& p);
// {"label":...,"input":...,"bytes":...,"records":[...],"problems":[...]}
void AppendRunJson(std::ostream& out, const Run& run);

}  // namespace report
