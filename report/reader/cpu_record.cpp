// Records of the CPU speed test (CPUInfo.txt or a file chosen when saving): the
// description first, then the register-add rows of three passes by thread count.
#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

void ParseCpuRecord(const RecordInput& in, Record* r) {
  std::string version;
  r->date = DateAtEnd(in.Line(in.begin), &version);
  const std::string_view kTitle = "CPU ID and MP Speed Test ";
  if (StartsWith(version, kTitle)) version = version.substr(kTitle.size());
  r->versionText = version;
  if (StartsWith(version, "32 bit")) r->build = "32";
  if (StartsWith(version, "64 bit")) r->build = "64";

  int threads = 0;               // of the current heading; 0 before the first
  int floats = 0, integers = 0;  // rows under the current heading
  int counts[5][2] = {};         // [threads][float, integer] rows seen
  bool rowLost = false;          // a row that could not be read (reported)
  for (size_t i = in.begin + 1; i < in.end; ++i) {
    std::string_view line = in.Line(i);
    std::string_view t = Trim(line);
    if (t.empty() || t == "Speed adding to registers   Pass 1   Pass 2   Pass 3") continue;
    if (r->banners.empty() && !r->machine.present && i <= in.begin + 3 && !IsDescriptionStart(line) &&
        !HasBinaryBytes(t)) {
      r->banners.emplace_back(t);
      continue;
    }
    const DescriptionStep description = TakeDescription(in, &i, r);
    if (description == DescriptionStep::Cut) break;
    if (description == DescriptionStep::Taken) continue;
    int heading = t == "Separate Tests"                                           ? 1
                  : t == "Two Threads Equal Priority"                             ? 2
                  : t == "Four Threads, First Normal Priority, Others Normal - 1" ? 4
                                                                                  : 0;
    if (heading) {
      threads = heading;
      floats = integers = 0;
      continue;
    }
    // "32 bit SSE   MFLOPS  p1 p2 p3", "32 bit Float MFLOPS ...", "32 bit Integer MIPS ..."
    auto w = Tokens(t);
    int64_t p[3];
    bool label = threads && w.size() >= 4 && w[0] == "32" && w[1] == "bit" &&
                 ((w[2] == "SSE" || w[2] == "Float") ? w[3] == "MFLOPS" : (w[2] == "Integer" && w[3] == "MIPS"));
    // "%8d %8d %8d" after the label's blanks.
    const Fields fields =
        label ? FixedFields(line.substr(static_cast<size_t>(w[3].data() + w[3].size() - line.data())), 9, 8) : Fields();
    bool row = label && fields.fault == FieldFault::None && fields.values.size() == 3 && ToInt(w[4], &p[0]) &&
               ToInt(w[5], &p[1]) && ToInt(w[6], &p[2]);
    if (label && !row && (fields.fault == FieldFault::Cut || fields.fault == FieldFault::NotFinite)) {
      in.Report(i, fields.FaultText() + ": row skipped, record incomplete");
      rowLost = true;
      continue;
    }
    if (!row) {
      in.Unexpected(i);
      if (label) rowLost = true;
      continue;
    }
    bool isFloat = w[3] == "MFLOPS";
    // Under each heading the rows alternate float, integer: the k-th float row is thread
    // 2k-1 and the k-th integer row thread 2k (one thread each in the separate tests).
    int thread = threads == 1 ? 1 : isFloat ? 2 * floats + 1 : 2 * integers + 2;
    (isFloat ? floats : integers)++;
    counts[threads][isFloat ? 0 : 1]++;
    std::string_view test = Intern(std::string(w[2]) + " " + std::string(w[3]));
    for (int k = 0; k < 3; ++k)
      r->figures.push_back(Figure{test, threads, threads == 1 ? 0 : thread, k + 1, 0, static_cast<double>(p[k]),
                                  isFloat ? "MFLOPS" : "MIPS"});
  }
  bool integersDone = counts[1][1] == 1 && counts[2][1] == 1 && counts[4][1] == 2;
  bool floatsDone = (counts[1][0] == 1 && counts[2][0] == 1 && counts[4][0] == 2) ||
                    (counts[1][0] == 0 && counts[2][0] == 0 && counts[4][0] == 0);
  r->complete = integersDone && floatsDone && !rowLost && r->machine.present;
}

}  // namespace report
