// The date text of a record (the C library's ctime text, local time without a zone) as
// an ISO 8601 local date and time, so that records sort by when they ran.
#pragma once

#include <string>
#include <string_view>

namespace report {

// "Wed Dec 23 17:01:52 2026" -> "2026-12-23T17:01:52"; empty when the text is no such date.
std::string IsoTimestamp(std::string_view ctimeText);

}  // namespace report
