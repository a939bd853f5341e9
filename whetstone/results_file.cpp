/*
 * Turns the figures of a RunState into text, for the console and for the record in the results
 * file. Wording that both need, such as the notes, the build banner and the no-SSE message, is
 * kept once here and sent to whichever stream the caller passes. No function here reports a failed
 * write, so the caller has to learn of one from the stream.
 */
#include "whetstone/results_file.h"

#include <cstring>

#include "measure/build_info.h"
#include "whetstone/figures.h"

namespace whetstone {

const char* const kProgramTitle = "Single Precision MP SSE";

namespace {

const char* const kNotes[3] = {
    "Uses 2 threads second at THREAD_PRIORITY_BELOW_NORMAL. Code produced by",
    "compiler is not necessarily the same for both threads. So speed can vary",
    "between threads. Vax MIPS are over-inflated due to excessive optimisation.",
};

const char* const kNoSse = " Cannot run SSE Instructions Not Available\n\n";
const char* const kNoThread2 = " Cannot start the second thread\n\n";

// Column order of the summary: MFLOPS 1, 2, 3, Cos, Exp, Fixpt, If, Equal.
const int kSummaryLoops[kLoops] = {1, 2, 6, 5, 8, 4, 3, 7};

void WriteNotes(FILE* out) {
  fprintf(out, " %s\n", kNotes[0]);
  fprintf(out, " %s\n", kNotes[1]);
  fprintf(out, " %s\n\n", kNotes[2]);
}

// Columns follow kSummaryLoops rather than loop order: the third column is loop 6, read from
// rates[5].
void WriteRow(FILE* file, const float rates[kLoops]) {
  for (int loop : kSummaryLoops) FormatRate(file, rates[loop - 1]);
}

}  // namespace

const char* BuildBanner() {
  static char text[160];
  // Filled on the first call only; static storage keeps the returned pointer valid for the rest of
  // the program, and snprintf cuts the text to 159 characters.
  if (!text[0]) snprintf(text, sizeof text, "Compiled by %s %d bit", measure::CompilerText(), measure::BuildBits());
  return text;
}

void PrintBanner(FILE* out) {
  fprintf(out, "\n %s Whetstone Benchmark \n\n", kProgramTitle);
  fprintf(out, " %s\n", BuildBanner());
  WriteNotes(out);
}

void PrintCalibrationLine(FILE* out, float totalSeconds, int32_t targetPasses) {
  fprintf(out, "%11.5f Seconds %10.0lf   Passes (x 100)\n", totalSeconds, static_cast<double>(targetPasses));
}

void PrintUsePasses(FILE* out, int32_t targetPasses) { fprintf(out, "\nUse %d  passes (x 100)\n", targetPasses); }

void PrintTableHeading(FILE* out) {
  fprintf(out, "\n %s Whetstone Benchmark \n\n", kProgramTitle);
  fprintf(out, " %s\n\n", BuildBanner());
  fprintf(out, "\nLoop content                  Result              MFLOPS      MOPS   Seconds\n\n");
}

void PrintLoopBlock(FILE* out, int loop, const RunState& run, int32_t thread2Passes, int32_t mainPasses) {
  const int i = loop - 1;
  fprintf(out, "%s %24.17f    ", LoopLabel(loop), static_cast<double>(run.LoopResults[i]));
  // Only the rate moves between the branches. On the thread 2 line an MFLOPS rate ends at column
  // 56 and a MOPS rate at 66, with the seconds at 75 either way, as long as the values fit their
  // widths.
  if (IsMflopsLoop(loop)) {
    fprintf(out, " %9.3f          %9.3f\n", run.MainRate[i], run.LoopSeconds[i]);
    fprintf(out, "Thread 2 Passes %8d Main Thread %8d  %9.3f          %9.3f\n", thread2Passes, mainPasses,
            run.Thread2Rate[i], run.LoopSeconds[i]);
  } else {
    fprintf(out, "           %9.3f%9.3f\n", run.MainRate[i], run.LoopSeconds[i]);
    fprintf(out, "Thread 2 Passes %8d Main Thread %8d            %9.3f%9.3f\n", thread2Passes, mainPasses,
            run.Thread2Rate[i], run.LoopSeconds[i]);
  }
}

void PrintMwips(FILE* out, const RunState& run) {
  fprintf(out, "\nMWIPS            ");
  // The widths put MWIPS under the MFLOPS rates and the total under the seconds: 17 + 39 = 56, and
  // 19 more make 75.
  fprintf(out, "%39.3f%19.3f\n\n", run.Mwips, run.TotalSeconds);
  if (run.CheckSum == 0.0f) fprintf(out, "Wrong answer  ");
}

void PrintOpenFailure(FILE* out) { fprintf(out, " Cannot open results file \n\n"); }

void PrintNoSse(FILE* out) { fputs(kNoSse, out); }

const char* NoSseText() { return kNoSse; }

void PrintNoThread2(FILE* out) { fputs(kNoThread2, out); }

const char* NoThread2Text() { return kNoThread2; }

void PrintPressAnyKey(FILE* out) { fprintf(out, " Press any key\n"); }

void PrintIdleRefused(FILE* out) {
  fputs(
      "Note: thread 2 was not dropped to idle priority near the end of each loop: this\n"
      "user may lower a thread but not raise it again (that needs CAP_SYS_NICE or an\n"
      "RLIMIT_NICE of at least 20 minus thread 2's nice value: 15 for a program started\n"
      "at nice 0), so thread 2 ran at below normal priority throughout.\n",
      out);
  fflush(out);
}

void WriteFileHeader(FILE* file, const char* startText) {
  fprintf(file, " ********************************************************\n\n");
  // A ctime text brings its own newline, so with the one here a blank line follows.
  fprintf(file, " Whetstone %s Benchmark %s\n", kProgramTitle, startText);
  fflush(file);
  fprintf(file, " %s\n", BuildBanner());
  WriteNotes(file);
}

void WriteNoSse(FILE* file) { fputs(kNoSse, file); }

void WriteNoThread2(FILE* file) { fputs(kNoThread2, file); }

// The comparisons are strict, so a limit itself takes the finer format: 100 prints as 100.0, 10 as
// 10.00. Seven is a minimum width: 12345678 takes eight characters and shifts the rest of the row.
void FormatRate(FILE* file, float v) {
  if (v > 100.0f) {
    fprintf(file, "%7.0f", v);
  } else if (v > 10.0f) {
    fprintf(file, "%7.1f", v);
  } else if (v > 1.0f) {
    fprintf(file, "%7.2f", v);
  } else {
    fprintf(file, "%7.3f", v);
  }
}

void WriteSummary(FILE* file, const RunState& run) {
  fprintf(file, " MFLOPS    Vax  MWIPS MFLOPS MFLOPS MFLOPS    Cos    Exp  Fixpt     If  Equal\n");
  fprintf(file, "  Gmean   MIPS            1      2      3    MOPS   MOPS   MOPS   MOPS   MOPS\n");
  FormatRate(file, GmeanMflops(run));
  FormatRate(file, VaxMips(run));
  FormatRate(file, run.Mwips);
  WriteRow(file, run.TotalRate);
  fprintf(file, "\n");
  // The label is 21 characters, the width of the three leading fields above (7 each), so the
  // thread rates line up under the totals.
  fprintf(file, "  Thread 1           ");
  WriteRow(file, run.MainRate);
  fprintf(file, "\n");
  fprintf(file, "  Thread 2           ");
  WriteRow(file, run.Thread2Rate);
  fprintf(file, "\n\n");
}

int WriteNumericCheck(FILE* file, const float loopResults[kLoops]) {
  int differing = 0;
  for (int loop = 1; loop <= kLoops; ++loop) {
    char actual[64], expected[64];
    // 64 bytes hold even the largest float: a sign, 39 digits, the point and 17 decimals make 58
    // characters. Near 1 that many decimals show a single rounding step, such as 0.99999994 for 1.
    snprintf(actual, sizeof actual, "%24.17f", static_cast<double>(loopResults[loop - 1]));
    snprintf(expected, sizeof expected, "%24.17f", ExpectedResults(loop));
    if (strcmp(actual, expected) != 0) {
      fprintf(file, " Test %d Non-standard result was %s instead of %s\n", loop, actual, expected);
      ++differing;
    }
  }
  if (differing == 0) fprintf(file, " Numeric results were as expected\n");
  fprintf(file, "\n");
  return differing;
}

}  // namespace whetstone
