// Reads results files back into the data model: every record of the four programs'
// files, whatever build or system wrote them (LF or CRLF), several records per file,
// records that end early (kept and marked incomplete). Lines it cannot read are
// reported with file and line and skipped.
#pragma once

#include <string>
#include <string_view>

#include "report/reader/model.h"

namespace report {

// The records of one file's text, appended to *result.
void ReadText(std::string_view text, const std::string& fileName, ReadResult* result);

// True for the title line of a record of any of the four programs.
bool IsRecordTitle(std::string_view line);

// A file, or every file of a folder (not its subfolders) but the tool's own outputs
// (.html, .htm, .json, .csv). A file without any record is a problem: a named one with
// its lines not understood, one of a folder once with the reason. Returns false when the
// path could not be read whole or held a file without records.
bool ReadPath(const std::string& path, ReadResult* result);

}  // namespace report
