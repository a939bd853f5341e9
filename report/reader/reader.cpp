#include "report/reader/reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <unordered_map>

#include "report/reader/machine_id.h"
#include "report/reader/record_input.h"
#include "report/reader/run_log.h"
#include "report/reader/text_lines.h"
#include "report/reader/timestamp.h"

namespace report {

namespace {

// Texts held once each for the whole program, found by content. The strings live in a
// deque, which never moves them, so the views the index is keyed by stay valid.
class TextTable {
 public:
  const std::string* Find(std::string_view s) {
    // The records of a file repeat most of their texts: a small cache, by the length and
    // three of the bytes, comes before the look-up by the whole text.
    const std::string*& slot = cache_[Slot(s)];
    if (slot && *slot == s) return slot;
    auto it = index_.find(s);
    if (it == index_.end()) {
      const std::string* kept = &texts_.emplace_back(s);
      it = index_.emplace(std::string_view(*kept), kept).first;
    }
    slot = it->second;
    return slot;
  }

 private:
  static const size_t kSlots = 64;
  static size_t Slot(std::string_view s) {
    if (s.empty()) return 0;
    const auto byte = [s](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(s[i])); };
    return (s.size() * 31 + byte(0) * 7 + byte(s.size() / 2) * 131 + byte(s.size() - 1)) % kSlots;
  }
  std::deque<std::string> texts_;
  std::unordered_map<std::string_view, const std::string*> index_;
  const std::string* cache_[kSlots] = {};
};

}  // namespace

std::string_view Intern(std::string_view name) {
  static TextTable names;
  return *names.Find(name);
}

// The reader runs on one thread, as Intern's table does.
const std::string* Text::Kept(std::string_view s) {
  static TextTable texts;
  return texts.Find(s);
}

std::ostream& operator<<(std::ostream& out, const Text& t) { return out << t.str(); }

const char* ProgramName(Program p) {
  switch (p) {
    case Program::Whetstone:
      return "whetstone";
    case Program::Memory:
      return "memory";
    case Program::Bus:
      return "bus";
    case Program::Cpu:
      return "cpu";
  }
  return "";
}

const char* ProgramTitle(Program p) {
  switch (p) {
    case Program::Whetstone:
      return "Whetstone benchmark";
    case Program::Memory:
      return "Memory speed";
    case Program::Bus:
      return "Bus speed";
    case Program::Cpu:
      return "CPU speed";
  }
  return "";
}

void ProblemSink::Report(int line, const std::string& message, bool damage) {
  if (++count_ <= kListed) {
    out_->push_back(Problem{file_, line, message, damage});
  } else {
    damageLeftOff_ = damageLeftOff_ || damage;
  }
}

void ProblemSink::Finish() {
  if (count_ > kListed)
    out_->push_back(Problem{file_, 0, std::to_string(count_ - kListed) + " more lines not read", damageLeftOff_});
}

void RecordInput::Doubled(size_t i, std::string_view row) const {
  Report(i, "a second \"" + std::string(row) + "\" row, doubled: row skipped, record incomplete");
}

void RecordInput::Missing(size_t i, std::string_view row) const {
  Report(i, "row \"" + std::string(row) + "\" missing before this line, record incomplete");
}

void RecordInput::Unexpected(size_t i) const {
  std::string_view line = Line(i);
  if (line == kDroppedLine) return;
  if (HasBinaryBytes(line)) {
    Report(i, "binary data skipped");
    return;
  }
  std::string shown(Trim(line.substr(0, 60)));
  Report(i, "line not understood, skipped: \"" + shown + (line.size() > 60 ? "...\"" : "\""));
}

std::string_view FailureNote(std::string_view line) {
  static const std::string_view kNotes[] = {
      "Cannot start a thread",           // a worker of a two-thread test
      "Cannot create a semaphore",       // the start or done signal of the workers
      "Cannot start the second thread",  // the Whetstone benchmark's thread 2
      "Run interrupted",                 // a bus test stopped by Ctrl-C, after its measured rows
  };
  std::string_view t = Trim(line);
  if (t.empty() || (t[0] != 'C' && t[0] != 'R')) return std::string_view();  // each note starts so
  for (std::string_view note : kNotes)
    if (t == note) return note;
  return std::string_view();
}

std::string_view DateAtEnd(std::string_view title, std::string_view* before) {
  // The last five words, found from the end of the line.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t at = title.size(), words = 0, first = 0;
  bool timeOfDay = false;
  while (words < 5) {
    while (at > 0 && blank(title[at - 1])) --at;
    if (at == 0) break;
    const size_t end = at;
    while (at > 0 && !blank(title[at - 1])) --at;
    if (++words == 2) timeOfDay = title.substr(at, end - at).find(':') != std::string_view::npos;
    first = at;
  }
  // A date text ends with its time of day and then the year: "Wed Dec 23 17:00:02 2026".
  if (words < 5 || !timeOfDay) {
    if (before) *before = Trim(title);
    return std::string_view();
  }
  if (before) *before = Trim(title.substr(0, first));
  return Trim(title.substr(first));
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
  // Each title starts with its own letter: most lines are passed over by it.
  const char first = t.empty() ? 0 : t[0];
  if (first != 'W' && first != 'K' && first != 'M' && first != 'C') return false;
  for (const Title& title : kTitles)
    if (title.prefix[0] == first && StartsWith(t, title.prefix)) {
      *program = title.program;
      return true;
    }
  return false;
}

// The figures of a whole record of a program (without the optional diagnostic tables),
// so that most records' figures are allocated once.
size_t TypicalFigures(Program p) {
  switch (p) {
    case Program::Whetstone:
      return 27;  // 11 of both threads, 8 of each thread
    case Program::Memory:
      return 128;  // 8 sizes: 4 tests of one thread, 4 of each of two threads and their sum
    case Program::Bus:
      return 112;  // 8 sizes of 7 tests in two parts
    case Program::Cpu:
      return 24;  // 8 rows of 3 passes
  }
  return 0;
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

namespace {

// Gathers the lines of one file, a record at a time, and hands each record to its
// parser as soon as the next record (or the end of the file) shows where it ends: only
// the record being read is held, never the whole file.
class FileReader {
 public:
  FileReader(const std::string& fileName, ReadResult* result)
      : sink_(&result->problems, fileName), result_(result), file_(fileName) {}

  void Line(std::string_view line, bool tooLong) {
    const size_t number = lines_++;  // counting from 0
    if (tooLong) {
      sink_.Report(
          static_cast<int>(number + 1),
          "line of more than " + std::to_string(LineSplitter::kLongestLine >> 20) + " MB, no results line: skipped");
      line = kDroppedLine;
    }
    // Only a file without records is called binary: once one is read, its lines need no
    // look for binary bytes here.
    if (!binary_ && result_->records.size() == recordsBefore_ && line != kDroppedLine && HasBinaryBytes(line))
      binary_ = true;
    Program program;
    if (TitleOf(line, &program)) {
      StartRecord(number, program);
      Keep(line);
      return;
    }
    if (!inRecord_) {
      BeforeFirstRecord(number, line);
      return;
    }
    if (overflow_) return;
    if (held_.size() >= kMostRecordLines || heldBytes_ >= kMostRecordBytes) {
      overflow_ = true;
      sink_.Report(static_cast<int>(number + 1),
                   "record longer than any results record: skipped up to the next record");
      return;
    }
    Keep(line);
  }

  // The text that the lines to come are views into, valid until Detach.
  void Piece(std::string_view piece) {
    pieceBegin_ = piece.data();
    pieceEnd_ = piece.data() + piece.size();
  }
  // The piece is about to be overwritten: the held lines in it are copied, all into one
  // text (a record goes on over a piece's end only once per piece).
  void Detach() {
    const std::less<const char*> before;
    size_t bytes = 0;
    const auto inPiece = [&](std::string_view l) {
      return l.data() != kDroppedLine.data() && !before(l.data(), pieceBegin_) && before(l.data(), pieceEnd_);
    };
    for (std::string_view l : held_)
      if (inPiece(l)) bytes += l.size();
    if (bytes > 0) {
      std::string& copy = owned_.emplace_back();
      copy.reserve(bytes);
      for (std::string_view& l : held_) {
        if (!inPiece(l)) continue;
        const size_t at = copy.size();
        copy.append(l);
        l = std::string_view(copy.data() + at, l.size());
      }
    }
    pieceBegin_ = pieceEnd_ = nullptr;
  }

  void End(bool lastLineEnded) {
    // The last record of a cut file breaks off where the file does, which is named.
    cut_ = !lastLineEnded;
    if (inRecord_) ParseRecord(held_.size());
    TakeNeighbourMachines();
    if (cut_) sink_.Report(static_cast<int>(lines_), "last line has no line end: the file is cut short");
    if (result_->records.size() == recordsBefore_) {
      // A note: the lines that were not understood are named as damage on their own.
      sink_.Report(0,
                   lines_ == 0 ? "empty file, no results records"
                   : binary_   ? "binary file, no results records"
                               : "no results records found",
                   false);
    }
    sink_.Finish();
  }

 private:
  // A record of the suite has some hundred lines; a "record" of many more is a damaged
  // file whose rest is not kept.
  static const size_t kMostRecordLines = 100000;
  static const size_t kMostRecordBytes = 16 << 20;

  // A line of the piece being read is held as it is, until the piece is read on; any
  // other (one that went on from the piece before) is copied.
  void Keep(std::string_view line) {
    heldBytes_ += line.size();
    const std::less<const char*> before;
    if (line.data() == kDroppedLine.data() ||
        (!before(line.data(), pieceBegin_) && !before(pieceEnd_, line.data() + line.size()))) {
      held_.push_back(line);
      return;
    }
    held_.emplace_back(owned_.emplace_back(line));
  }
  std::string_view Kept(size_t i) const { return held_[i]; }

  // Lines before the first title: a marker line and blank lines right above a title go
  // with that title's record; any other line is reported.
  void BeforeFirstRecord(size_t number, std::string_view line) {
    if (Trim(line).empty()) {
      if (pendingMarker_) blanksAfterMarker_ = true;
      return;
    }
    FlushMarker();
    if (IsMarkerLine(line)) {
      pendingMarker_ = true;
      blanksAfterMarker_ = false;
      markerLine_ = number;
      marker_.assign(line);
      return;
    }
    ReportLine(number, line);
  }
  void FlushMarker() {
    if (pendingMarker_) ReportLine(markerLine_, marker_);
    pendingMarker_ = false;
  }
  void ReportLine(size_t number, std::string_view line) {
    if (line == kDroppedLine) return;
    std::vector<std::string_view> one{line};
    RecordInput in{&one, 0, 1, &sink_, static_cast<int>(number)};
    in.Unexpected(0);
  }

  void StartRecord(size_t title, Program program) {
    if (inRecord_) {
      // Above the title: its marker line, with an empty line between them in the
      // Whetstone record. Blank lines above the marker stay with the record before,
      // whose end they tell (the memory speed test marks a cancel with them).
      size_t first = held_.size();
      while (first > 1 && Trim(Kept(first - 1)).empty()) --first;
      if (first > 1 && IsMarkerLine(Kept(first - 1)))
        --first;
      else
        first = held_.size();
      ParseRecord(first);
    }
    pendingMarker_ = false;  // the marker of this record, not a stray line
    inRecord_ = true;
    overflow_ = false;
    held_.clear();
    owned_.clear();
    heldBytes_ = 0;
    titleLine_ = title;
    program_ = program;
  }

  // Parses the kept lines [0, end) as the record whose title is line 0.
  void ParseRecord(size_t end) {
    RecordInput in{&held_, 0, end, &sink_, static_cast<int>(titleLine_)};
    const int problemsBefore = sink_.count();
    Record record;
    record.program = program_;
    record.file = file_;
    record.line = static_cast<int>(titleLine_ + 1);
    record.figures.reserve(TypicalFigures(program_));
    switch (record.program) {
      case Program::Whetstone:
        ParseWhetstoneRecord(in, &record);
        break;
      case Program::Memory:
        ParseMemoryRecord(in, &record);
        break;
      case Program::Bus:
        ParseBusRecord(in, &record);
        break;
      case Program::Cpu:
        ParseCpuRecord(in, &record);
        break;
    }
    if (overflow_) record.complete = false;
    if (!record.complete && !EndedByItsProgram(record) && sink_.count() == problemsBefore && !cut_) BrokenOff(end);
    if (!record.complete && record.endNote.empty()) record.endNote = "ends early";
    record.timestamp = IsoTimestamp(record.date);
    // Records of one machine share one description: its key is made once.
    const MachineDescription* machine = &*record.machine;
    if (machine != lastMachine_) {
      lastMachine_ = machine;
      lastMachineId_ = MachineId(*machine);
    }
    record.machineId = lastMachineId_;
    std::vector<Record>& records = result_->records;
    if (records.size() == records.capacity()) records.reserve(std::max<size_t>(64, 2 * records.capacity()));
    records.push_back(std::move(record));
  }

  // A run its program ended early: with the note it writes, or, for the bus test whose
  // memory was refused, after its header (the program writes nothing more then). A bus
  // record that stops after part 1 has lost its end.
  static bool EndedByItsProgram(const Record& record) {
    return !record.endNote.empty() && record.endNote != "ends after part 1";
  }
  // An incomplete record whose lines gave no reason: it stops at its last line.
  void BrokenOff(size_t end) {
    size_t last = end;
    while (last > 1 && Trim(Kept(last - 1)).empty()) --last;
    sink_.Report(static_cast<int>(titleLine_ + last),
                 "record breaks off here without the end its program writes, record incomplete");
  }

  // A record without its description (a memory run cancelled with Escape writes none)
  // ran on the machine of the records around it: the nearest record of the same program
  // before it that has one, else the nearest after it. With neither it keeps no key.
  void TakeNeighbourMachines() {
    std::vector<Record>& records = result_->records;
    const size_t kPrograms = 4;
    // One pass each way, keeping per program the nearest record with a description.
    std::vector<const Record*> before(records.size() - recordsBefore_), nearest(kPrograms);
    for (size_t i = recordsBefore_; i < records.size(); ++i) {
      const size_t p = static_cast<size_t>(records[i].program);
      if (records[i].machine->present) nearest[p] = &records[i];
      before[i - recordsBefore_] = nearest[p];
    }
    std::fill(nearest.begin(), nearest.end(), nullptr);
    for (size_t i = records.size(); i-- > recordsBefore_;) {
      Record& r = records[i];
      const size_t p = static_cast<size_t>(r.program);
      if (r.machine->present) {
        nearest[p] = &r;
        continue;
      }
      const Record* from = before[i - recordsBefore_] ? before[i - recordsBefore_] : nearest[p];
      if (!from) continue;
      r.machineId = from->machineId;
      r.machineFromLine = from->line;
    }
  }

  ProblemSink sink_;
  ReadResult* result_;
  Text file_;  // the file's name, found in the table of texts once for all its records
  size_t recordsBefore_ = result_->records.size();
  size_t lines_ = 0;
  bool binary_ = false;
  bool cut_ = false;  // the file ends inside its last line
  // The record being read: its lines, from its title on.
  bool inRecord_ = false;
  bool overflow_ = false;
  size_t titleLine_ = 0;
  Program program_ = Program::Whetstone;
  std::vector<std::string_view> held_;  // views into the piece being read or into owned_
  std::deque<std::string> owned_;       // the held lines that outlived their piece
  size_t heldBytes_ = 0;
  const char* pieceBegin_ = nullptr;  // the piece of text being read
  const char* pieceEnd_ = nullptr;
  const MachineDescription* lastMachine_ = nullptr;  // the description of the record before
  Text lastMachineId_;                               // and its machine key
  // Before the first record: a marker line that may open it.
  bool pendingMarker_ = false;
  bool blanksAfterMarker_ = false;
  size_t markerLine_ = 0;
  std::string marker_;
};

}  // namespace

void ReadText(std::string_view text, const std::string& fileName, ReadResult* result) {
  result->bytes += text.size();
  FileReader reader(fileName, result);
  LineSplitter splitter;
  auto line = [&](std::string_view l, bool tooLong) { reader.Line(l, tooLong); };
  reader.Piece(text);
  splitter.Feed(text, line);
  reader.Detach();
  reader.End(!splitter.Finish(line));
}

namespace {

std::string ErrnoText() { return std::strerror(errno ? errno : EIO); }

// Room for the records a file can hold (no record is much shorter than a kilobyte), so
// that a large file's records are not moved again and again as they grow in number.
// Room not filled costs address space only.
void ReserveRecords(const std::filesystem::path& path, ReadResult* result) {
  std::error_code ec;
  const uintmax_t bytes = std::filesystem::file_size(path, ec);
  if (ec) return;
  std::vector<Record>& records = result->records;
  const size_t need = records.size() + static_cast<size_t>(bytes / 1000) + 1;
  if (need > records.capacity()) records.reserve(std::max(need, records.capacity() + records.capacity() / 2));
}

// Reads a file block by block into the reader. False, with the reason in *error, when
// it cannot be opened or read.
bool ReadFile(const std::filesystem::path& path, const std::string& name, ReadResult* result, std::string* error) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = ErrnoText();
    return false;
  }
  ReserveRecords(path, result);
  FileReader reader(name, result);
  LineSplitter splitter;
  auto line = [&](std::string_view l, bool tooLong) { reader.Line(l, tooLong); };
  // Large pieces: the lines of a record that goes on into the next piece are copied.
  std::vector<char> buffer(1 << 18);
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const size_t got = static_cast<size_t>(in.gcount());
    if (got == 0) break;
    result->bytes += got;
    const std::string_view piece(buffer.data(), got);
    reader.Piece(piece);
    splitter.Feed(piece, line);
    reader.Detach();
  }
  if (in.bad()) {
    *error = ErrnoText();
    reader.End(true);
    return false;
  }
  reader.End(!splitter.Finish(line));
  return true;
}

// The tool's own outputs (a page, an export) sit beside results files; a folder's
// reading leaves them out.
bool IsReportOutput(const std::filesystem::path& path) {
  std::string ext = path.extension().u8string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".html" || ext == ".htm" || ext == ".json" || ext == ".csv";
}

// Why a file held no record: bytes that are no text (a zero byte), or none of the titles.
std::string NoRecordReason(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 16);
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const size_t got = static_cast<size_t>(in.gcount());
  if (got == 0) return "empty, no results record";
  for (size_t i = 0; i < got; ++i)
    if (buffer[i] == 0) return "not text (a zero byte at offset " + std::to_string(i) + "), no results record";
  return "no results record in it";
}

// A temporary file the tool writes an output into before it takes the output's name,
// ".NAME.XXXXXX.tmp": one left behind by an interrupted write holds no results.
bool IsOutputTemporary(const std::filesystem::path& path) {
  const std::string name = path.filename().u8string();
  const std::string_view kEnd = ".tmp";
  const size_t kTag = 7;  // ".XXXXXX"
  if (name.size() < 1 + 1 + kTag + kEnd.size() || name[0] != '.') return false;
  if (name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0) return false;
  const size_t tag = name.size() - kEnd.size() - kTag;
  if (name[tag] != '.') return false;
  for (size_t i = tag + 1; i < tag + kTag; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool IsRunLog(const std::filesystem::path& path) { return path.filename().u8string() == kRunLogName; }

// The run log of a folder, if it has one, joined to the records read from it (from the
// index first on). False when the log is there but cannot be read.
bool JoinFolderLog(const std::filesystem::path& folder, ReadResult* result, size_t first) {
  std::error_code ec;
  const std::filesystem::path log = folder / kRunLogName;
  if (!std::filesystem::is_regular_file(log, ec)) return true;
  errno = 0;
  std::ifstream in(log, std::ios::binary);
  std::string text;
  if (in) {
    std::vector<char> buffer(1 << 16);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      text.append(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  if (!in.eof() || in.bad()) {
    result->problems.push_back(Problem{log.u8string(), 0, "cannot read the run log: " + ErrnoText()});
    return false;
  }
  const std::vector<RunLogEntry> entries = ParseRunLog(text, log.u8string(), &result->problems);
  JoinRunLog(entries, result->records.data() + first, result->records.size() - first);
  return true;
}

}  // namespace

namespace {

// Every regular file of a folder but the tool's own outputs and the run log, sorted.
// Entries that cannot be looked at (a link to nothing) are named and left out; *whole
// is false then.
std::vector<std::filesystem::path> FolderFiles(const std::filesystem::path& p, const std::string& path,
                                               ReadResult* result, bool* whole) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  fs::directory_iterator it(p, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code entry;
    const bool regular = it->is_regular_file(entry);
    if (entry) {
      std::error_code link;
      const bool dangling = it->is_symlink(link) && !link;
      result->problems.push_back(
          Problem{it->path().u8string(), 0, (dangling ? "link skipped: " : "skipped: ") + entry.message()});
      *whole = false;
      continue;
    }
    if (regular && !IsReportOutput(it->path()) && !IsRunLog(it->path())) files.push_back(it->path());
  }
  if (ec) {
    result->problems.push_back(Problem{path, 0, "cannot list folder: " + ec.message()});
    *whole = false;
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every entry is checked on its own: one that cannot be read is named and skipped, and
// the others are read.
bool ReadFolder(const std::filesystem::path& p, const std::string& path, ReadResult* result) {
  bool whole = true;
  const std::vector<std::filesystem::path> files = FolderFiles(p, path, result, &whole);
  const size_t first = result->records.size();
  for (const auto& f : files) {
    std::string name = f.u8string();
    if (IsOutputTemporary(f)) {
      result->problems.push_back(
          Problem{name, 0, "passed over: the temporary file of an output whose writing was interrupted", false});
      continue;
    }
    std::string error;
    // A file of the folder without any record is named once with the reason, not
    // with every line it holds.
    size_t records = result->records.size(), problems = result->problems.size();
    const bool read = ReadFile(f, name, result, &error);
    if (read && result->records.size() == records) {
      result->problems.resize(problems);
      result->problems.push_back(Problem{name, 0, "skipped: " + NoRecordReason(f)});
      whole = false;
    }
    if (!read) {
      result->problems.push_back(Problem{name, 0, "cannot read file: " + error});
      whole = false;
    }
  }
  return JoinFolderLog(p, result, first) && whole;
}

}  // namespace

bool ReadPath(const std::string& path, ReadResult* result) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::u8path(path);
  if (fs::is_directory(p, ec)) return ReadFolder(p, path, result);
  if (!fs::exists(p, ec)) {
    result->problems.push_back(Problem{path, 0, "no such file or folder"});
    return false;
  }
  if (IsRunLog(p)) {
    result->problems.push_back(
        Problem{path, 0, "the conditions of the runs in its folder, no results records: give the folder instead"});
    return false;
  }
  std::string error;
  const size_t first = result->records.size();
  if (!ReadFile(p, path, result, &error)) {
    result->problems.push_back(Problem{path, 0, "cannot read file: " + error});
    return false;
  }
  fs::path folder = p.parent_path();
  return JoinFolderLog(folder.empty() ? fs::path(".") : folder, result, first);
}

}  // namespace report
