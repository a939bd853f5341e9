#include "report/reader/reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

std::string_view Intern(std::string_view name) {
  static std::set<std::string, std::less<>> names;
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name).first;
  return *it;
}

const char* ProgramName(Program p) {
  switch (p) {
    case Program::Whetstone: return "whetstone";
    case Program::Memory: return "memory";
    case Program::Bus: return "bus";
    case Program::Cpu: return "cpu";
  }
  return "";
}

const char* ProgramTitle(Program p) {
  switch (p) {
    case Program::Whetstone: return "Whetstone benchmark";
    case Program::Memory: return "Memory speed";
    case Program::Bus: return "Bus speed";
    case Program::Cpu: return "CPU speed";
  }
  return "";
}

void ProblemSink::Report(int line, const std::string& message) {
  if (++count_ <= kListed) out_->push_back(Problem{file_, line, message});
}

void ProblemSink::Finish() {
  if (count_ > kListed)
    out_->push_back(Problem{file_, 0, std::to_string(count_ - kListed) + " more lines not read"});
}

void RecordInput::Unexpected(size_t i) const {
  std::string_view line = Line(i);
  if (HasBinaryBytes(line)) {
    Report(i, "binary data skipped");
    return;
  }
  std::string shown(Trim(line.substr(0, 60)));
  Report(i, "line not understood, skipped: \"" + shown + (line.size() > 60 ? "...\"" : "\""));
}

std::string DateAtEnd(std::string_view title, std::string* before) {
  auto words = Tokens(title);
  // A date text ends with its time of day and then the year: "Wed Dec 23 17:00:02 2026".
  if (words.size() < 5 || words[words.size() - 2].find(':') == std::string_view::npos) {
    if (before) *before = std::string(Trim(title));
    return std::string();
  }
  const char* first = words[words.size() - 5].data();
  std::string_view date(first, title.data() + title.size() - first);
  if (before) *before = std::string(Trim(std::string_view(title.data(), first - title.data())));
  return std::string(Trim(date));
}

int TrailingEmptyLines(const RecordInput& in) {
  int n = 0;
  for (size_t i = in.end; i > in.begin && Trim(in.Line(i - 1)).empty(); --i) ++n;
  return n;
}

namespace {

struct Title {
  std::string_view prefix;  // the title line without its leading blanks starts so
  Program program;
};
const Title kTitles[] = {
    {"Whetstone Single Precision MP SSE Benchmark", Program::Whetstone},
    {"Kestrum Write/Read Test ", Program::Memory},
    {"MP Bus Speed Test ", Program::Bus},
    {"CPU ID and MP Speed Test ", Program::Cpu},
};

bool TitleOf(std::string_view line, Program* program) {
  if (line.size() < 10 || line[0] != ' ') return false;
  std::string_view t = TrimLeft(line);
  for (const Title& title : kTitles)
    if (StartsWith(t, title.prefix)) {
      *program = title.program;
      return true;
    }
  return false;
}

// The line of '#' or '*' that opens a record, just above its title.
bool IsMarkerLine(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.size() < 20) return false;
  return t.find_first_not_of(t[0] == '#' ? '#' : '*') == std::string_view::npos && (t[0] == '#' || t[0] == '*');
}

}  // namespace

bool IsRecordTitle(std::string_view line) {
  Program p;
  return TitleOf(line, &p);
}

void ReadText(std::string_view text, const std::string& fileName, ReadResult* result) {
  result->bytes += text.size();
  std::vector<std::string_view> lines = SplitLines(text);
  ProblemSink sink(&result->problems, fileName);

  // Titles, and the first line of each record (its marker and the blank lines before it).
  struct Start {
    size_t title, first;
    Program program;
  };
  std::vector<Start> starts;
  for (size_t i = 0; i < lines.size(); ++i) {
    Program p;
    if (!TitleOf(lines[i], &p)) continue;
    // Above the title: its marker line, with an empty line between them in the Whetstone
    // record. Blank lines above the marker stay with the record before, whose end they
    // tell (the memory speed test marks a cancel with them).
    size_t floor = starts.empty() ? 0 : starts.back().title + 1;
    size_t first = i;
    while (first > floor && Trim(lines[first - 1]).empty()) --first;
    if (first > floor && IsMarkerLine(lines[first - 1])) {
      --first;
    } else {
      first = i;
    }
    starts.push_back(Start{i, first, p});
  }

  size_t before = starts.empty() ? lines.size() : starts.front().first;
  bool binary = false;
  for (size_t i = 0; i < before; ++i) {
    if (Trim(lines[i]).empty()) continue;
    if (HasBinaryBytes(lines[i])) binary = true;
    if (!starts.empty() || i < 5) {
      RecordInput in{&lines, 0, lines.size(), &sink};
      in.Unexpected(i);
    }
  }
  if (starts.empty()) {
    sink.Report(0, text.empty() ? "empty file, no results records"
                   : binary     ? "binary file, no results records"
                                : "no results records found");
    sink.Finish();
    return;
  }

  // Room for this file's records, growing by doubling over the files of a folder.
  size_t needed = result->records.size() + starts.size();
  if (needed > result->records.capacity()) result->records.reserve(std::max(needed, 2 * result->records.capacity()));
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1].first : lines.size();
    RecordInput in{&lines, starts[k].title, end, &sink};
    Record record;
    record.program = starts[k].program;
    record.file = fileName;
    record.line = static_cast<int>(starts[k].title + 1);
    switch (record.program) {
      case Program::Whetstone: ParseWhetstoneRecord(in, &record); break;
      case Program::Memory: ParseMemoryRecord(in, &record); break;
      case Program::Bus: ParseBusRecord(in, &record); break;
      case Program::Cpu: ParseCpuRecord(in, &record); break;
    }
    if (!record.complete && record.endNote.empty()) record.endNote = "ends early";
    result->records.push_back(std::move(record));
  }
  sink.Finish();
}

namespace {

bool ReadWholeFile(const std::filesystem::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->clear();
  char buffer[1 << 16];
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (!ec) text->reserve(static_cast<size_t>(size));
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text->append(buffer, static_cast<size_t>(in.gcount()));
  return !in.bad();
}

}  // namespace

bool ReadPath(const std::string& path, ReadResult* result) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::u8path(path);
  if (fs::is_directory(p, ec)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(p, ec))
      if (entry.is_regular_file(ec)) files.push_back(entry.path());
    if (ec) {
      result->problems.push_back(Problem{path, 0, "cannot list folder: " + ec.message()});
      return false;
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::string text;
      std::string name = f.u8string();
      if (!ReadWholeFile(f, &text)) {
        result->problems.push_back(Problem{name, 0, "cannot read file"});
        continue;
      }
      // Quietly pass over files of the folder that hold no record at all.
      size_t records = result->records.size(), problems = result->problems.size();
      ReadText(text, name, result);
      if (result->records.size() == records) result->problems.resize(problems);
    }
    return true;
  }
  if (!fs::exists(p, ec)) {
    result->problems.push_back(Problem{path, 0, "no such file or folder"});
    return false;
  }
  std::string text;
  if (!ReadWholeFile(p, &text)) {
    result->problems.push_back(Problem{path, 0, "cannot read file"});
    return false;
  }
  ReadText(text, path, result);
  return true;
}

}  // namespace report
