/*
 * Formats one run's figures as a text report and appends it to the log that LogFileName names.
 * AppendCpuLog opens the log, has CpuLogText build the whole report in memory, writes it in one
 * call and lets the result of closing the file decide success. CheckCpuLogOpens goes through the
 * same opening and closing but writes no report. Both hand back null for success or a message for
 * the caller to show, and they leave run log lines for the outcomes that need one.
 */
#include "cpuspeed/results_file.h"

#include <cstdarg>
#include <cstdio>

#include "measure/build_info.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/run_log.h"
#include "measure/run_services.h"
#include "measure/system_description.h"

namespace cpuspeed {

char LogFileName[kPathSize] = "CPUInfo.txt";

namespace {

// vsnprintf returns the length the full text would have had, so a 600-character result is cut to
// the 511 characters that fit. A negative return, a formatting error, appends nothing.
void AppendFormat(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// The row's parity picks the label: odd rows are integer, even rows float, named SSE or plain
// Float by report.sse. Figures of up to eight characters keep the columns aligned; longer ones
// push the line wider.
void LogRow(std::string& out, const CpuReport& report, int row) {
  const int32_t* r = report.results[row];
  const char* format = row % 2 != 0 ? "  32 bit Integer MIPS      %8d %8d %8d\n"
                       : report.sse ? "  32 bit SSE   MFLOPS      %8d %8d %8d\n"
                                    : "  32 bit Float MFLOPS      %8d %8d %8d\n";
  AppendFormat(out, format, r[0], r[1], r[2]);
}

}  // namespace

const char* VersionText() { return measure::BuildBits() == 64 ? "64 bit Version 1.0" : "32 bit Version 1.0"; }

const char* BuildBanner() { return " Compiled by " SUITE_COMPILER_TEXT; }

const char* AssemblerBanner() {
  static char banner[256];
  // An empty first byte means the text has not been built yet, so the first call formats it and
  // later calls return the same buffer.
  if (!banner[0]) std::snprintf(banner, sizeof banner, "Kernels assembled by %s", measure::AssemblerText());
  return banner;
}

std::string CpuLogText(const CpuReport& report) {
  std::string out;
  AppendFormat(out, "\n\n #####################################################################\n");
  // runTimeStamp ends with its own newline, so the space and newline after it come out as a
  // separate line holding one space.
  AppendFormat(out, "   CPU ID and MP Speed Test %s %s \n", VersionText(), report.runTimeStamp);
  AppendFormat(out, "      %s\n\n", AssemblerBanner());
  for (int line = 0; line < measure::kDescriptionLines; ++line)
    AppendFormat(out, "%s\n", measure::SystemDescription.Lines[line]);
  AppendFormat(out, "\n");
  AppendFormat(out, "  Speed adding to registers   Pass 1   Pass 2   Pass 3\n\n");
  AppendFormat(out, "  Separate Tests\n");
  LogRow(out, report, 0);
  LogRow(out, report, 1);
  AppendFormat(out, "\n");
  AppendFormat(out, "  Two Threads Equal Priority\n");
  LogRow(out, report, 2);
  LogRow(out, report, 3);
  AppendFormat(out, "\n");
  AppendFormat(out, "  Four Threads, First Normal Priority, Others Normal - 1\n");
  // Rows 4 and 6 are the float threads, 5 and 7 the integer ones.
  for (int row = 4; row < 8; ++row) LogRow(out, report, row);
  AppendFormat(out, "\n");
  return out;
}

const char* CheckCpuLogOpens() {
  measure::ResultsWriter log;
  if (!measure::OpenResultsFile(&log, LogFileName)) {
    // Ctrl-C while another run held the log: the run that was to come ends here.
    if (log.interrupted) measure::AppendRunLog(LogFileName, measure::Services().now(), measure::RunEnd::Interrupted);
    return "Cannot open log file";
  }
  measure::CloseResultsFile(&log);
  return nullptr;
}

const char* AppendCpuLog(const CpuReport& report) {
  // Locked while the report goes in, so that two saves into one log never interleave.
  measure::ResultsWriter log;
  if (!measure::OpenResultsFile(&log, LogFileName)) {
    // The line carries the run's own start time, since the run has already measured by now.
    measure::AppendRunLog(LogFileName, report.started,
                          log.interrupted ? measure::RunEnd::Interrupted : measure::RunEnd::Failed);
    return "Cannot open log file";
  }
  std::string text = CpuLogText(report);
  // The text goes out as it stands, not as a format, so a percent sign in a description line is
  // harmless.
  std::fputs(text.c_str(), log.file);
  // A report that did not reach the file (a full disk) is not saved: Exit still asks.
  const bool written = measure::CloseResultsFile(&log);
  // Every record appended, and every one that failed, has its line in the run log.
  measure::AppendRunLog(LogFileName, report.started, written ? measure::RunEnd::Complete : measure::RunEnd::Failed);
  if (!written) return "Cannot write log file";
  measure::ReportResultsAppended(LogFileName);
  return nullptr;
}

}  // namespace cpuspeed
