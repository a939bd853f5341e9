// What a program's driver tells the program while a run goes on. The driver knows
// nothing of panels or the shell: the program connects these to its panel and to the
// shell's failure routine and key state, and tests connect their own.
#pragma once

namespace measure {

struct RunEvents {
  // A step of the run is done and the data the panel shows has changed.
  void (*stepDone)() = nullptr;
  // The run begins to measure: a request to stop made before now does not count.
  void (*measuringStarts)() = nullptr;
  // True when the user has asked the run to stop (read between measurements).
  bool (*cancelRequested)() = nullptr;
  // The run cannot go on: text and caption of the message (the text may already be on
  // standard error, where an unattended run then says nothing more); the program ends
  // with a failure status.
  void (*fatalFailure)(const char* text, const char* caption, bool onStandardError) = nullptr;
  // A fault the run survives (wrong data read back), to be shown to the user.
  void (*warning)(const char* text, const char* caption) = nullptr;
};

// The calls a driver makes; an event nobody connected does nothing (and never cancels).
inline void StepDone(const RunEvents& events) {
  if (events.stepDone) events.stepDone();
}
inline bool CancelRequested(const RunEvents& events) { return events.cancelRequested && events.cancelRequested(); }
inline void FatalFailure(const RunEvents& events, const char* text, const char* caption, bool onStandardError = false) {
  if (events.fatalFailure) events.fatalFailure(text, caption, onStandardError);
}
inline void Warning(const RunEvents& events, const char* text, const char* caption) {
  if (events.warning) events.warning(text, caption);
}

}  // namespace measure
