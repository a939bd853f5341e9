// A results file as every program of the suite writes it: opened for appending ("a+"),
// held under an exclusive lock from opening to closing so that two runs in one folder
// never interleave their records (a second run waits, and says once that it waits;
// an interrupt ends the wait with nothing written), and every flush and the close
// checked. A run whose writes fail stops; the file is cut
// back to where this run's record began, so it holds only whole records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace measure {

struct ResultsWriter {
  FILE* file = nullptr;
  const char* path = nullptr;  // as given to OpenResultsFile; must outlive the file
  int64_t recordStart = -1;    // file length before this run's record; -1 unknown
  int error = 0;               // errno of the first failure, 0 while all is well
  bool interrupted = false;    // an interrupt ended the wait for the lock: not opened
  bool created = false;        // the file was not there before this run opened it
};

// Opens path for appending and waits for its lock; the record starts at the end.
// False when it cannot be opened: "Cannot open results file <path>: <reason>" is then
// on standard error, beside the program's own message, and nothing is written.
// False with interrupted set when an interrupt (plat::InterruptRequested) came while it
// waited for another run: the file is closed untouched, "Interrupted while waiting for
// <path>: nothing written" is on standard error, and the program ends as interrupted.
bool OpenResultsFile(ResultsWriter* results, const char* path);

// Flushes what was written so far. False (from then on) once any write has failed: the
// first failure says "Cannot write results file <path>: <reason>" on standard error
// and cuts the file back to the start of the record.
bool FlushResultsFile(ResultsWriter* results);

// Flushes, unlocks and closes the file; false when any write, the flush or the close
// failed (said as FlushResultsFile says it). Safe on a file that is not open. A file
// this run created and left empty (nothing written, or its record cut back) is removed:
// a run that ends before it writes leaves the folder as it found it.
bool CloseResultsFile(ResultsWriter* results);

// The text of the last write failure ("Cannot write results file <path>: <reason>"),
// for the program's message box.
const char* ResultsFileFailureText(const ResultsWriter& results);

// The date a record carries: ctime's 24 characters and its newline for the given time,
// written into text (size bytes); a time ctime cannot show gives the newline alone.
void FormatRunDate(char* text, size_t size, time_t when);

}  // namespace measure
