// Standard output as the programs' reports use it: a report that cannot be written
// (a full disk, /dev/full, a closed descriptor) is said on standard error and turns a
// successful exit status into a failure, instead of being lost without a word.
#pragma once

namespace measure {

// At start, before any file is opened: notes whether standard output is open, then
// opens the closed standard descriptors on the null device (plat::OpenStandardDescriptors).
void OpenStandardStreams();

// At the end: flushes standard output; when it was closed at start or a write to it
// failed, says so on standard error and gives 1 in place of a status of 0 (a failure
// or an interrupt keeps its own status).
int FinishStandardOutput(int status);

}  // namespace measure
