// The nine-line machine description, field by field.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

namespace {

// A count or clock that must fit an int field: a larger figure is reported, never
// wrapped into a plausible one (4294967297 MHz is not 1 MHz).
bool TakeIntField(const RecordInput& in, size_t line, std::string_view what, int64_t v, int* out) {
  // A refused value leaves *out as it was, which is 0 in a fresh MachineDescription; zero passes,
  // anything negative does not.
  if (v >= 0 && v <= std::numeric_limits<int>::max()) {
    *out = static_cast<int>(v);
    return true;
  }
  in.Report(line, std::string(what) + " " + std::to_string(v) + " is out of range: left out");
  return false;
}

// "<a> MB, Free <b> MB" after the given prefix.
bool MemoryFigures(std::string_view line, std::string_view prefix, int64_t* total, int64_t* free) {
  line = Trim(line);
  if (!StartsWith(line, prefix)) return false;
  // "2048 MB, Free 512 MB" gives five words, the comma staying on "MB,". The total can already be
  // stored when the free figure fails, so use the outputs only after true.
  auto t = Tokens(line.substr(prefix.size()));
  // <total> MB, Free <free> MB
  return t.size() == 5 && t[1] == "MB," && t[2] == "Free" && t[4] == "MB" && ToInt(t[0], total) && ToInt(t[3], free);
}

void ParseCpuLine(std::string_view line, MachineDescription* m) {
  line = Trim(line);
  if (StartsWith(line, "CPU Type ")) {
    m->cpuType = std::string(Trim(line.substr(9)));
    return;
  }
  // CPU <vendor>, Features Code XXXXXXXX, Model Code XXXXXXXX
  size_t f = line.find(", Features Code ");
  size_t mo = line.find(", Model Code ");
  // Both marks must be there and in this order, or the fields stay empty. Since each mark starts
  // with its only comma, f is at least 4 and mo at least f + 16, so the lengths below cannot wrap
  // below zero.
  if (!StartsWith(line, "CPU ") || f == std::string_view::npos || mo == std::string_view::npos || mo < f) return;
  m->vendor = std::string(line.substr(4, f - 4));
  ToHex32(Trim(line.substr(f + 16, mo - f - 16)), &m->featuresCode);
  ToHex32(Trim(line.substr(mo + 13)), &m->modelCode);
}

void ParseClockLine(const RecordInput& in, size_t i, MachineDescription* m) {
  std::string_view line = in.Line(i);
  // Searched from the end, so a brand text that itself holds the word stays whole. The brand is
  // kept even when the clock after it cannot be read.
  size_t at = line.rfind(" Measured");
  if (at == std::string_view::npos) return;
  m->brand = std::string(Trim(line.substr(0, at)));
  auto t = Tokens(line.substr(at + 9));
  int64_t mhz = 0;
  if (t.size() == 2 && t[1] == "MHz" && ToInt(t[0], &mhz)) TakeIntField(in, i, "measured MHz", mhz, &m->mhz);
}

void ParseArchitectureLine(const RecordInput& in, size_t i, MachineDescription* m) {
  std::string_view line = Trim(in.Line(i));
  size_t at = line.find(" processor architecture,");
  // The architecture is optional: without this phrase the whole line is tried as a CPU count such
  // as "2 CPUs".
  if (at != std::string_view::npos) {
    m->architecture = std::string(line.substr(0, at));
    line = Trim(line.substr(at + 24));
  }
  auto t = Tokens(line);
  int64_t n = 0;
  if (t.size() == 2 && (t[1] == "CPU" || t[1] == "CPUs") && ToInt(t[0], &n))
    TakeIntField(in, i, "CPU count", n, &m->cpuCount);
}

// " <name>  Version <major>.<minor>, build <n>, <detail>"
void ParseOsLine(std::string_view line, MachineDescription* m) {
  size_t at = line.find(" Version ");
  if (at == std::string_view::npos) return;
  m->osName = std::string(Trim(line.substr(0, at)));
  std::string_view rest = line.substr(at + 9);
  size_t comma = rest.find(',');
  // With " Version 5.1, build 2600, Service Pack 2" the version is "5.1", the build "2600" and the
  // rest the detail. Without a comma, substr takes everything as the version.
  m->osVersion = std::string(Trim(rest.substr(0, comma)));
  if (comma == std::string_view::npos) return;
  rest = TrimLeft(rest.substr(comma + 1));
  if (StartsWith(rest, "build ")) {
    size_t c = rest.find(',');
    m->osBuild = std::string(Trim(rest.substr(6, c == std::string_view::npos ? rest.npos : c - 6)));
    // No comma after the build number means no detail; a text that does not begin with "build "
    // goes to the detail whole.
    rest = c == std::string_view::npos ? std::string_view() : rest.substr(c + 1);
  }
  m->osDetail = std::string(Trim(rest));
}

// The descriptions read so far, found by their nine lines.
struct SameLines {
  size_t operator()(const std::shared_ptr<const MachineDescription>& m) const {
    size_t h = 0;
    for (const std::string& line : m->lines) h = h * 1000003u ^ std::hash<std::string>()(line);
    return h;
  }
  bool operator()(const std::shared_ptr<const MachineDescription>& a,
                  const std::shared_ptr<const MachineDescription>& b) const {
    for (int k = 0; k < 9; ++k)
      if (a->lines[k] != b->lines[k]) return false;
    return true;
  }
};

}  // namespace

SharedMachine ShareMachine(MachineDescription&& m) {
  static std::unordered_set<std::shared_ptr<const MachineDescription>, SameLines, SameLines> seen;
  auto made = std::make_shared<const MachineDescription>(std::move(m));
  return SharedMachine(*seen.insert(std::move(made)).first);
}

bool IsDescriptionStart(std::string_view line) { return Trim(line) == "CPUID and RDTSC Assembly Code"; }

namespace {

// The descriptions read so far that gave no problem, by the hash of their nine lines: a
// large input repeats the description of few machines in every record, and a block
// seen before is shared at once, without its fields read again. A block that gave a
// problem is read every time, so that each of its records reports it.
class KnownDescriptions {
 public:
  static size_t Hash(const RecordInput& in, size_t i) {
    size_t h = 0;
    for (size_t k = 0; k < 9; ++k) h = h * 1000003u ^ std::hash<std::string_view>()(in.Line(i + k));
    return h;
  }
  static bool Same(const MachineDescription& m, const RecordInput& in, size_t i) {
    for (size_t k = 0; k < 9; ++k)
      if (m.lines[k] != in.Line(i + k)) return false;
    return true;
  }
  const SharedMachine* Find(size_t hash, const RecordInput& in, size_t i) const {
    auto it = known_.find(hash);
    if (it == known_.end() || !Same(*it->second, in, i)) return nullptr;
    return &it->second;
  }
  void Add(size_t hash, const SharedMachine& machine) { known_.emplace(hash, machine); }
  // The description found last, which the next record most often repeats.
  SharedMachine last;

 private:
  std::unordered_map<size_t, SharedMachine> known_;
};

}  // namespace

DescriptionStep TakeDescription(const RecordInput& in, size_t* i, Record* record) {
  if (record->machine->present || !IsDescriptionStart(in.Line(*i))) return DescriptionStep::None;
  static KnownDescriptions known;
  const bool whole = *i + 9 <= in.end;
  if (whole && known.last->present && KnownDescriptions::Same(*known.last, in, *i)) {
    record->machine = known.last;
    *i += 8;
    return DescriptionStep::Taken;
  }
  const size_t hash = whole ? KnownDescriptions::Hash(in, *i) : 0;
  if (const SharedMachine* seen = whole ? known.Find(hash, in, *i) : nullptr) {
    record->machine = known.last = *seen;
    *i += 8;
    return DescriptionStep::Taken;
  }
  MachineDescription machine;
  const int problemsBefore = in.problems->count();
  const size_t next = ParseDescription(in, *i, &machine);
  if (next == *i) {
    in.Report(*i, "description cut short");
    return DescriptionStep::Cut;
  }
  record->machine = ShareMachine(std::move(machine));
  if (in.problems->count() == problemsBefore) {
    known.Add(hash, record->machine);
    known.last = record->machine;
  }
  *i = next - 1;
  return DescriptionStep::Taken;
}

size_t ParseDescription(const RecordInput& in, size_t i, MachineDescription* m) {
  // Checked before anything is stored, so a cut description leaves *m untouched; in.end is one
  // past the record's last line.
  if (i + 9 > in.end) return i;
  for (int k = 0; k < 9; ++k) m->lines[k] = std::string(in.Line(i + k));
  ParseCpuLine(in.Line(i + 1), m);
  ParseClockLine(in, i + 2, m);
  m->features = std::string(Trim(in.Line(i + 3)));
  m->api = std::string(Trim(in.Line(i + 4)));
  ParseArchitectureLine(in, i + 5, m);
  ParseOsLine(in.Line(i + 6), m);
  int64_t a = 0, b = 0;
  if (MemoryFigures(in.Line(i + 7), "Memory ", &a, &b)) {
    TakeIntField(in, i + 7, "memory MB", a, &m->memoryMB);
    TakeIntField(in, i + 7, "free memory MB", b, &m->freeMemoryMB);
  } else {
    in.Report(i + 7, "memory line not understood");
  }
  if (MemoryFigures(in.Line(i + 8), "User Virtual Space ", &a, &b)) {
    // These fields are 64 bits wide, so they need no TakeIntField.
    m->virtualMB = a;
    m->freeVirtualMB = b;
  } else {
    in.Report(i + 8, "virtual memory line not understood");
  }
  // Set even if single fields could not be read: it vouches for nine lines, not for their
  // contents.
  m->present = true;
  return i + 9;
}

}  // namespace report
