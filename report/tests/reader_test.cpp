// The reader on damaged and unusual input, and the tool's output formats on synthetic
// runs (exact text).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "report/reader/machine_id.h"
#include "report/reader/reader.h"
#include "report/reader/run_log.h"
#include "report/reader/text_lines.h"
#include "report/reader/timestamp.h"
#include "report/tool/comparison.h"
#include "report/tool/json_model.h"
#include "report/tool/outputs.h"
#include "report/tool/text_escape.h"

namespace {

using report::Program;
using report::ReadResult;

// Binary mode keeps the line ends of the fixtures as they are on disk, on Windows as well. A file
// that cannot be opened gives an empty string, so the check for emptiness names the fixture that
// is missing.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(REPORT_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << name;
  return s.str();
}

// The name given here is the one the reader puts into its problems; DamagedInputs expects
// "input.txt" back in them.
ReadResult ReadString(const std::string& text) {
  ReadResult r;
  report::ReadText(text, "input.txt", &r);
  return r;
}

// Puts a "\r" before each "\n" without looking at what stands there, so the text should have plain
// "\n" line ends: one that has "\r\n" already would get "\r\r\n".
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Swaps one character for another, so the text keeps its length and its number of lines. The
// argument is taken by value, and the caller's text is unchanged.
std::string Cr(std::string text) {
  for (char& c : text)
    if (c == '\n') c = '\r';
  return text;
}

// Replaces the first occurrence and leaves later ones alone. When the text is not found, the test
// fails by name; without that, a changed fixture would turn a case into undamaged input without
// notice.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// What the reader makes of a damaged or foreign input.
struct Damage {
  const char* name;
  std::string text;
  // The records the reader should return, and below it how many of them are complete. A damaged
  // record is still returned, so the two numbers differ in most of the damage cases.
  size_t records;
  size_t complete;
  const char* endNote;  // of the first record
  int problemLine;      // line of the first problem, -1 for none
  const char* problem;  // start of its message
  // The default holds for the cases of damaged text; the empty file turns it off, since a file
  // with nothing in it has lost no line.
  bool damage = true;   // the problems are damage of the text, not notes
};

// The inputs are cut and changed copies of whole fixtures, found by the text around the spot and
// not by fixed positions. Each case gives the records found, how many are complete, why the first
// one ended, and the first problem. Damage inside a record should cost that record its
// completeness, but not the records after it in the same text.
TEST(ReaderTest, DamagedInputs) {
  const std::string memory = Fixture("linux64/Vimbrel.txt");
  const std::string bus = Fixture("linux64/Quindle.txt");
  const std::string cpu = Fixture("linux64/CPUInfo.txt");
  const std::string whets = Fixture("linux64/Whets.txt");
  std::string binary;
  // 7919 is odd, so the sequence runs through all 256 byte values before it repeats, zero bytes
  // and both line end characters included. The product stays below 2^31 for the largest i, so the
  // int does not overflow.
  for (int i = 0; i < 200000; ++i) binary += static_cast<char>((i * 7919) % 256);
  // Three megabytes without a line end, well over the 1 MB at which the reader gives up on a line.
  // The case puts it between two whole records, which must both survive.
  std::string longLine(3 << 20, 'x');
  // Goes from a figure inside the row back to the line end before it, then one further. That gives
  // the row's first character, so a cut here leaves the lines above whole.
  const size_t part2Row = bus.rfind('\n', bus.find("    75371")) + 1;  // the first row of part 2
  const std::string memoryFailure = memory.substr(0, memory.find(" Serial RD2")) + "\n\n Cannot start a thread\n\n";
  const std::string huge(308, '9');  // about 1e308: twice that is no double
  // The bus record's part-1 rows again as a diagnostic table after its note line.
  const size_t part1Rows = bus.find("        6 "), part1End = bus.find("\n\n", part1Rows) + 1;
  const std::string busNote = "  For 64 bit MIPS divide MB/Second by 8. SSE2 divide by 16 for 128 bit MIPS\n";
  // A heading line followed by a copy of the part 1 rows. In this place the repeated sizes are no
  // doubled rows of part 1: the case with the whole table expects two complete records and no
  // problem, and the next one doubles a row inside the table to show that it is checked too.
  const std::string passes = " part 1 passes\n" + bus.substr(part1Rows, part1End - part1Rows);
  // Takes the row together with its line end, so removing it leaves no blank line behind and
  // adding it gives a whole line. The length is the position after the line end less the start of
  // the row.
  const std::string row24 =
      bus.substr(bus.find("       24 "), bus.find('\n', bus.find("       24 ")) + 1 - bus.find("       24 "));
  // In a memory row the label takes 11 characters and each figure 8. A cut 27 characters into the
  // row therefore keeps exactly two figures (11 + 2 * 8), and one at 30 adds three characters of
  // the third column, which is why "2 of its 8 figures" is expected. The three line ends after a
  // cut tell a cancelled run from one that was killed, which simply stops.
  const Damage cases[] = {
      {"memory run killed in the middle of a table", memory.substr(0, memory.find(" Serial RW1") + 30), 1, 0,
       "ends early", 24, "row has 2 of its 8 figures, record incomplete"},
      {"memory run cancelled", memory.substr(0, memory.find(" Random RD1") + 27) + "\n\n\n" + memory, 2, 1, "cancelled",
       -1, ""},
      {"bus run killed in part 2", bus.substr(0, bus.find("128bSSE2", bus.find("Part 2 - Two Threads")) + 10), 1, 0,
       "ends after part 1", 32, "record breaks off here without the end its program writes"},
      {"CPU report cut in its rows", cpu.substr(0, cpu.find("Two Threads")), 1, 0, "ends early", 24,
       "last line has no line end: the file is cut short"},
      {"foreign line inside a record", Replace(whets, "  Thread 1 ", "hello there\n  Thread 1 "), 1, 1, "", 13,
       "line not understood, skipped: \"hello there\""},
      {"number that is not one", Replace(memory, "   23266", "   23x66"), 1, 0, "ends early", 15,
       "line not understood"},
      {"first memory row cut inside a figure",
       Replace(memory, "   27692   28067   25257   27320   20063   12047\n", "   276\n"), 1, 0, "ends early", 15,
       "figure 3 (\"276\") is cut short: the row keeps 2 of its 8 figures, record incomplete"},
      {"first memory row cut after a figure", Replace(memory, "   28067   25257   27320   20063   12047\n", "\n"), 1, 0,
       "ends early", 15, "row has 3 of its 8 figures, record incomplete"},
      {"nan in a memory row", Replace(memory, "   29858", "     nan"), 1, 0, "ends early", 15,
       "figure 2 (\"nan\") is not a finite number: the row keeps 1 of its 8 figures"},
      {"inf in a bus row", Replace(bus, "   58410", "      inf"), 2, 1, "ends early", 21,
       "figure 2 (\"inf\") is not a finite number: row skipped, record incomplete"},
      {"nan in a Whetstone row", Replace(whets, "  14347", "    nan"), 1, 0, "ends early", 12,
       "figure 2 (\"nan\") is not a finite number: row skipped"},
      {"two threads' figures whose sum overflows",
       Replace(Replace(memory, " Serial RD1   23226", " Serial RD1 " + huge), " Serial RD2   27072",
               " Serial RD2 " + huge),
       1, 0, "ends early", 22, "the two threads' figures at 6 KB add up to no finite number"},
      {"number cut at the end of the file", bus.substr(0, part2Row + 32), 1, 0, "ends after part 1", 34,
       "figure 4 (\"9\") is cut short: row skipped, record incomplete"},
      {"last line without its line end", whets.substr(0, whets.size() - 2), 1, 1, "", 26,
       "last line has no line end: the file is cut short"},
      {"memory run that could not start its threads", memoryFailure, 1, 0, "Cannot start a thread", -1, ""},
      {"Whetstone run without its second thread",
       Replace(whets, whets.substr(whets.find(" MFLOPS    Vax"), whets.find("  CPUID") - whets.find(" MFLOPS    Vax")),
               " Cannot start the second thread\n\n"),
       1, 0, "Cannot start the second thread", -1, ""},
      {"bus run that could not start its threads",
       bus.substr(0, part2Row) + "\n Cannot start a thread\n\n" + bus.substr(bus.find("\n\n #####", part2Row)), 2, 1,
       "Cannot start a thread", -1, ""},
      {"line longer than any results file", whets + longLine + "\n" + whets, 2, 2, "", 28,
       "line of more than 1 MB, no results line: skipped"},
      {"clock too large for its field", Replace(whets, "Measured 2445 MHz", "Measured 4294967297 MHz"), 1, 1, "", 20,
       "measured MHz 4294967297 is out of range: left out"},
      {"CPU count too large for its field", Replace(whets, " 15 CPUs", " 99999999999 CPUs"), 1, 1, "", 23,
       "CPU count 99999999999 is out of range: left out"},
      {"description cut short", whets.substr(0, whets.find("  Memory ")), 1, 0, "ends early", 18,
       "description cut short"},
      {"memory row lost in the middle of a table",
       Replace(memory, " Serial RW    25525   27416   24541   23205   22266   23257   19619   10931\n", ""), 1, 0,
       "ends early", 16, "row \"Serial RW\" missing before this line, record incomplete"},
      {"memory row lost at the end of a table",
       Replace(memory, " Random RW    18843   16949   11064   11576   10883    9870    1580     831\n", ""), 1, 0,
       "ends early", 19, "row \"Random RW\" missing before this line"},
      {"memory row doubled with another value",
       Replace(memory, " Serial RD2   27072",
               " Serial RD2   27072   23815   21308   18780   20881   19176   13529   11087\n"
               " Serial RD2   27999"),
       1, 0, "ends early", 23, "a second \"Serial RD2\" row, doubled: row skipped, record incomplete"},
      {"bus row lost in the middle of part 1", Replace(bus, row24, ""), 2, 1, "ends early", 22,
       "row \"24 KB\" missing before this line"},
      {"bus row doubled in part 2",
       Replace(bus, "       24    82659",
               "       24    82659    65608    47995    84643    45725    37821    49779\n       24    82000"),
       2, 1, "ends early", 36, "a second \"24 KB\" row, doubled"},
      {"bus row lost at the end of part 2",
       Replace(bus,
               bus.substr(bus.find("   131070      808"),
                          bus.find('\n', bus.find("   131070      808")) + 1 - bus.find("   131070      808")),
               ""),
       2, 1, "ends early", 42, "row \"131070 KB\" missing before this line"},
      {"bus row of a size the test does not measure", Replace(bus, "       96    11483", "       97    11483"), 2, 1,
       "ends early", 23, "row of 97 KB, a size the test does not measure: row skipped, record incomplete"},
      {"bus diagnostic table whole", Replace(bus, busNote, busNote + "\n" + passes), 2, 2, "", -1, ""},
      {"bus diagnostic row doubled", Replace(bus, busNote, busNote + "\n" + passes + row24), 2, 1, "ends early", 54,
       "a second \"24 KB\" row, doubled"},
      {"CPU row lost in the middle of a table",
       Replace(cpu, "  32 bit Integer MIPS         13391    12953    12969\n", ""), 1, 0, "ends early", 27,
       "row \"32 bit Integer MIPS\" missing before this line"},
      {"CPU row doubled",
       Replace(cpu, "  32 bit Integer MIPS         13427",
               "  32 bit Integer MIPS         13427    13390    13391\n  32 bit Integer MIPS         13000"),
       1, 0, "ends early", 23, "a second \"32 bit Integer MIPS\" row, doubled"},
      {"Whetstone thread row doubled",
       Replace(whets, "  Thread 2 ",
               "  Thread 1              1023    839    957    212    114   3119   1810    588\n  Thread 2 "),
       1, 0, "ends early", 14, "a second \"Thread 1\" row, doubled"},
      {"Whetstone thread row lost",
       Replace(whets, "  Thread 2               972    827    955    216    112   3013   1498    577\n", ""), 1, 0,
       "ends early", 15, "row \"Thread 2\" missing before this line"},
      {"Whetstone record without its description", whets.substr(0, whets.find("  CPUID")), 1, 0, "ends early", 16,
       "record breaks off here without the end its program writes"},
      {"empty file", "", 0, 0, "", 0, "empty file, no results records", false},
      {"binary file", binary, 0, 0, "", 1, "binary data skipped"},
      {"text that is no results file", "hello\nworld\n", 0, 0, "", 1, "line not understood"},
      {"CRLF and LF records in one file", Crlf(bus) + cpu + Crlf(memory) + whets, 5, 5, "", -1, ""},
      {"CR alone ends the lines", Cr(bus + cpu + memory + whets), 5, 5, "", -1, ""},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = ReadString(c.text);
    // Fatal, because the checks below read records[0] wherever the case expects a record.
    ASSERT_EQ(c.records, r.records.size());
    // Counts the complete records by adding their flags as 0 or 1.
    size_t complete = 0;
    for (const auto& record : r.records) complete += record.complete;
    EXPECT_EQ(c.complete, complete);
    // The expected end note means something only when there is a first record; for cases without
    // records the table's empty string is not compared.
    if (c.records) {
      EXPECT_EQ(c.endNote, r.records[0].endNote);
    }
    // For a case that expects no problems, each one reported becomes a failure of its own with its
    // line and text, which says more than a wrong count would.
    if (c.problemLine < 0) {
      for (const auto& p : r.problems) ADD_FAILURE() << p.line << ": " << p.message;
    } else {
      ASSERT_FALSE(r.problems.empty());
      EXPECT_EQ("input.txt", r.problems[0].file);
      EXPECT_EQ(c.problemLine, r.problems[0].line);
      // Position 0 means that the message starts with the expected text. The table can so leave
      // out the end of a long message, and the full message is printed on failure.
      EXPECT_EQ(0u, r.problems[0].message.find(c.problem)) << r.problems[0].message;
      EXPECT_LE(r.problems.size(), 21u);  // a long damaged file gives a short report
    }
    // Every line named is damage; a file without records gets a note besides.
    if (!r.problems.empty()) {
      EXPECT_EQ(c.damage, r.problems[0].damage);
    }
    // Goes over the later problems too, of which the table says nothing. One that has a line, or
    // that says more lines were not read, must count as damage; a note on the file as a whole need
    // not.
    for (const auto& p : r.problems) {
      if (p.line > 0 || p.message.find("more lines not read") != std::string::npos) {
        EXPECT_TRUE(p.damage) << p.line << ": " << p.message;
      }
    }
  }
}

// A record's figures are held packed: every field reads back as it was given, whatever
// the names' storage and the sizes met before.
TEST(ReaderTest, FiguresReadBackAsGiven) {
  const std::string passing = "Serial RW clock";  // a name seen first through a passing text
  const report::Figure figures[] = {
      {"MWIPS", 2, 0, 0, 0, 10274.5, "MWIPS", false},     {report::Intern(passing), 2, 2, 0, 98304, 1e308, "ms", true},
      {"Integer MIPS", 4, 3, 3, 0, -0.25, "MIPS", false}, {"ReadAll", 1, 0, 0, 131070, 14274, "MB/s", true},
      {"ReadAll", 15, 7, 7, 0.5, 0, "", false},
  };
  report::FigureList list;
  for (const auto& f : figures) list.push_back(f);
  // Compares all eight fields with ==, with no tolerance for the numbers: packing may not round a
  // value.
  auto same = [](const report::Figure& a, const report::Figure& b) {
    return a.test == b.test && a.threads == b.threads && a.thread == b.thread && a.pass == b.pass &&
           a.sizeKB == b.sizeKB && a.value == b.value && a.unit == b.unit && a.detail == b.detail;
  };
  ASSERT_EQ(std::size(figures), list.size());
  size_t i = 0;
  for (const report::Figure& f : list) EXPECT_TRUE(same(figures[i++], f)) << i;
  // Changing and removing entries must not disturb their neighbours. Entry 1 is overwritten with
  // figure 0, then entry 2 is removed, so the list holds figures 0, 0, 3 and 4. Entry 2 is now
  // figure 3 and the last one is figure 4.
  list.set(1, figures[0]);
  list.erase(list.begin() + 2);
  ASSERT_EQ(std::size(figures) - 1, list.size());
  EXPECT_TRUE(same(figures[0], list[1]));
  EXPECT_TRUE(same(figures[3], list[2]));
  EXPECT_TRUE(same(figures[4], list.back()));
}

// Lists of figures share their lists of kinds where they agree: lists that branch off
// one another at any place, grown a figure at a time in turn, each read back as given.
TEST(ReaderTest, FigureListsOfManyShapesReadBackAsGiven) {
  // Each string is one list and each letter one kind of figure. "abc", "abd", "abce" and "abcdf"
  // start alike and part at different places, "ab" ends where others go on, "b" starts
  // differently, "aaaa" repeats one kind, and the empty string is a list without figures.
  const char* const shapes[] = {"abc", "abd", "abcde", "ab", "b", "abce", "aaaa", "abcdf", ""};
  // Each letter sets a different mix of the kind fields: 'a' is 6 KB, 'b' is 24 KB, 'c' has
  // another unit, 'd' two threads, 'e' another test and 'f' pass 3. The value is the place plus
  // the letter's code over 256, so 'b' at place 1 gives 1 + 98/256 = 1.3828125. Such fractions are
  // exact in a double, which makes == a fair check, and a value read from the wrong place or list
  // shows.
  auto figure = [](char kind, size_t i) {
    const double kb = kind == 'a' ? 6 : kind == 'b' ? 24 : 0;
    return report::Figure{kind == 'e' ? "MWIPS" : "ReadAll",     kind == 'd' ? 2 : 1,        0, kind == 'f' ? 3 : 0, kb,
                          static_cast<double>(i) + kind / 256.0, kind == 'c' ? "ms" : "MB/s"};
  };
  std::vector<report::FigureList> lists(std::size(shapes));
  // The outer loop goes over places and the inner one over lists, so that the lists grow side by
  // side. At each step several lists that were alike up to then may take different kinds. The
  // limit of 5 is the length of the longest shape and has to grow with it.
  for (size_t i = 0; i < 5; ++i)
    for (size_t l = 0; l < lists.size(); ++l)
      if (i < std::strlen(shapes[l])) lists[l].push_back(figure(shapes[l][i], i));
  for (size_t l = 0; l < lists.size(); ++l) {
    ASSERT_EQ(std::strlen(shapes[l]), lists[l].size()) << shapes[l];
    for (size_t i = 0; i < lists[l].size(); ++i) {
      const report::Figure want = figure(shapes[l][i], i), got = lists[l][i];
      EXPECT_TRUE(want.test == got.test && want.threads == got.threads && want.pass == got.pass &&
                  want.sizeKB == got.sizeKB && want.value == got.value && want.unit == got.unit)
          << shapes[l] << " " << i;
      // The value can also be read without putting the whole figure together; both ways must
      // agree.
      EXPECT_EQ(want.value, lists[l].value(i));
    }
  }
}

TEST(ReaderTest, CancelledMemoryRecordKeepsItsFigures) {
  const std::string memory = Fixture("linux64/Vimbrel.txt");
  // The cut keeps the 11 characters of the row's label and two figures of 8 characters. The line
  // ends added after it are part of the case: they are what a cancelled run leaves, where a killed
  // one ends at the cut.
  ReadResult r = ReadString(memory.substr(0, memory.find(" Random RD1") + 27) + "\n\n\n");
  ASSERT_EQ(1u, r.records.size());
  int random = 0;
  // The row's label ends in the number of its thread, but the figures carry the test name without
  // it and a thread count of 2, so both fields are needed to pick them out from the one-thread
  // row.
  for (const auto& f : r.records[0].figures) random += f.test == "Random RD" && f.threads == 2;
  EXPECT_EQ(2, random);  // " Random RD1" and its first two sizes
}

// The reader converts the numbers of the usual written shape itself: every text gives
// the value and the verdict from_chars gives, to the bit.
TEST(ReaderTest, NumbersReadAsFromCharsReadsThem) {
  const char* const texts[] = {
      "0",
      "-0",
      "508",
      "-12.5",
      "0.1",
      "1234.567",
      "00012.50",
      "3.14159265358979",
      "9007199254740991",
      "9007199254740992",
      "9007199254740993",
      "1234567890123456789",
      "12345678901234567890",
      "0.1234567890123456789",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "123456789.0123456789",
      "1.",
      ".5",
      "-.5",
      "-",
      "",
      "+1",
      "1e5",
      "1E-3",
      "nan",
      "inf",
      "1e400",
      "1e-400",
      "0x10",
      "1.2.3",
      "12a",
      "--1",
      "1 2",
  };
  for (const char* text : texts) {
    const std::string_view s(text);
    double expected = 0, got = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), expected);
    // A text is a valid figure when from_chars takes the whole of it, reports no error and gives a
    // finite number. "12a" fails on the rest left over, "1e400" on its range, and "nan" and "inf"
    // on the last condition, although from_chars reads them.
    const bool valid = !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(expected);
    EXPECT_EQ(valid, report::ToDouble(s, &got)) << text;
    if (!valid) continue;
    // Comparing the bits is stricter than ==, which would call -0 and 0 equal. Copying them with
    // memcpy is the defined way to look at a double as an integer.
    uint64_t a, b;
    std::memcpy(&a, &expected, sizeof a);
    std::memcpy(&b, &got, sizeof b);
    EXPECT_EQ(a, b) << text;
  }
  const report::Fields row = report::FixedFields("   12.5  -0.25 1e5  508", 7);
  ASSERT_EQ(2u, row.values.size());
  EXPECT_EQ(-0.25, row.values[1]);
  EXPECT_EQ("figure 3 (\"1e5\") is cut short", row.FaultText());
}

// A description is read once for all records that repeat it, but one with a line that
// is not understood is reported in every record that has it.
TEST(ReaderTest, RepeatedDescriptionsReportTheirFaultsEachTime) {
  const std::string whets = Fixture("linux64/Whets.txt");
  const size_t memoryLine = whets.find("  Memory ");
  ASSERT_NE(std::string::npos, memoryLine);
  // Taking out the comma spoils the memory line and leaves the number of lines as it was, so the
  // positions worked out below hold for the damaged copies as well.
  const std::string damaged = Replace(whets, " MB, Free ", " MB Free ");
  // Whole and damaged copies take turns, so that each description comes up again after the other
  // one was read. A reader that remembered the text but forgot its fault would report the second
  // copy and not the fourth.
  ReadResult r = ReadString(whets + damaged + whets + damaged);
  ASSERT_EQ(4u, r.records.size());
  std::vector<int> lines;
  for (const report::Problem& p : r.problems) {
    EXPECT_EQ("memory line not understood", p.message);
    lines.push_back(p.line);
  }
  const int perRecord = static_cast<int>(std::count(whets.begin(), whets.end(), '\n'));
  // Counts the line ends before the memory line and adds one. With 27 lines in a record, the
  // second copy's fault lies at 27 + line and the fourth's at 3 * 27 + line.
  const int line = static_cast<int>(std::count(whets.begin(), whets.begin() + memoryLine, '\n')) + 1;
  EXPECT_EQ((std::vector<int>{perRecord + line, 3 * perRecord + line}), lines);
  // Compares addresses, not contents: the two whole records must point to the same description
  // although a damaged one stands between them.
  EXPECT_EQ(&*r.records[0].machine, &*r.records[2].machine);
  EXPECT_EQ(r.records[0].machineId, r.records[2].machineId);
  // The field of the line that was not understood stays 0, the rest of the description is kept. As
  // the machine's key comes from the description, the damaged records get a key different from
  // that of the whole ones.
  EXPECT_EQ(0, r.records[1].machine->memoryMB);
  EXPECT_NE(r.records[0].machineId, r.records[1].machineId);
}

TEST(ReaderTest, HundredMegabytesOfRepeatedRecords) {
  const std::string one = Fixture("linux64/Quindle.txt") + Fixture("linux64/Vimbrel.txt");
  std::string big;
  // The division rounds down and the 1 makes up for it, so the text comes out a little over 100
  // million bytes. Reserving the final size first avoids copying it again and again as it grows.
  size_t copies = 100000000 / one.size() + 1;
  big.reserve(copies * one.size());
  for (size_t i = 0; i < copies; ++i) big += one;
  ReadResult r = ReadString(big);
  EXPECT_EQ(copies * 3, r.records.size());  // two bus records and one memory record per copy
  EXPECT_TRUE(r.problems.empty());
  size_t complete = 0;
  for (const auto& record : r.records) complete += record.complete;
  EXPECT_EQ(r.records.size(), complete);
}

// The five records are one each of memory, CPU and Whetstone and two of the bus test, whose file
// holds a 64 and a 64i run. A path that does not exist returns false and leaves one problem in the
// result, so the caller has both the verdict and the text for it.
TEST(ReaderTest, FoldersAndMissingPaths) {
  ReadResult r;
  EXPECT_TRUE(report::ReadPath(std::string(REPORT_FIXTURES) + "/linux64", &r));
  EXPECT_EQ(5u, r.records.size());
  EXPECT_TRUE(r.problems.empty());
  ReadResult windows;  // records of the 64-bit Windows build under Wine, CRLF
  EXPECT_TRUE(report::ReadPath(std::string(REPORT_FIXTURES) + "/win64", &windows));
  ASSERT_EQ(4u, windows.records.size());
  EXPECT_TRUE(windows.problems.empty());
  for (const auto& record : windows.records) {
    EXPECT_TRUE(record.complete);
    EXPECT_EQ("Windows NT", record.machine->osName);
    EXPECT_EQ("Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus", record.machine->api);
  }
  ReadResult missing;
  EXPECT_FALSE(report::ReadPath("no/such/folder", &missing));
  ASSERT_EQ(1u, missing.problems.size());
  EXPECT_EQ("no such file or folder", missing.problems[0].message);
}

// A folder of its own under the test's temporary folder, emptied first.
std::filesystem::path TestFolder(const std::string& name) {
  std::filesystem::path dir = std::filesystem::u8path(testing::TempDir()) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Binary mode writes the line ends exactly as the test made them. The stream is closed when the
// function returns, so the bytes are in the file before the reader opens it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Files are read in blocks: a "\r\n" cut between two blocks is one line end, and a lone
// "\r" ends a line wherever it falls. The foreign last line shows the line count.
TEST(ReaderTest, LineEndsAcrossReadBlocks) {
  const std::string one = Fixture("linux64/Quindle.txt") + Fixture("linux64/Vimbrel.txt") +
                          Fixture("linux64/CPUInfo.txt") + Fixture("linux64/Whets.txt");
  std::string text;
  while (text.size() < (3u << 20)) text += one;
  text += "hello\n";
  // Counts the line of "hello" as well, which is the last one, so the count is also the line the
  // problem must name. If a cut "\r\n" were taken for two line ends, the reader's number would be
  // higher.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // The division drops the few bytes of "hello" and gives the number of copies. Each copy holds
  // five records, two of them from the bus file.
  const size_t records = 5 * (text.size() / one.size());
  const std::filesystem::path dir = TestFolder("line_ends");
  const struct {
    const char* name;
    std::string text;
  } files[] = {{"crlf.txt", Crlf(text)}, {"cr.txt", Cr(text)}, {"lf.txt", text}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    WriteFile(dir / f.name, f.text);
    ReadResult r;
    ASSERT_TRUE(report::ReadPath((dir / f.name).u8string(), &r));
    EXPECT_EQ(records, r.records.size());
    ASSERT_EQ(1u, r.problems.size());
    EXPECT_EQ(lines, r.problems[0].line);
    EXPECT_EQ("line not understood, skipped: \"hello\"", r.problems[0].message);
    // The byte count is that of the file on disk, so the CRLF form counts one more byte per line
    // than the other two.
    EXPECT_EQ(f.text.size(), r.bytes);
  }
}

// A file read in pieces gives what its whole text gives: records that go on from one
// piece into the next keep their lines, and the problems quote the lines as written.
TEST(ReaderTest, FileInPiecesReadsAsItsWholeText) {
  const std::string sources[] = {Fixture("linux64/Quindle.txt"), Fixture("win64/Vimbrel.txt"),
                                 Fixture("linux64/CPUInfo.txt"), Fixture("win64/Whets.txt")};
  // The records that go on over a multiple of 64 KB (where a piece of any size in whole
  // 64 KB ends) have a line of their own that is not understood, right after the title.
  std::string text;
  // The four fixtures take turns until the text passes 1 MB, so records of different length and
  // program fall on the piece ends.
  for (int k = 0; text.size() < (1u << 20); ++k) {
    std::string record = sources[k % 4];
    const size_t start = text.size();
    // The two quotients differ when the record reaches over a multiple of 65536: one that starts
    // at 65000 with 2000 bytes gives 0 and 1. The stray line goes in after the title's line end.
    // The start is read anew from the text each time, so the added lines are allowed for in the
    // records that follow.
    if (start / 65536 != (start + record.size()) / 65536)
      record.insert(record.find('\n', record.find("Test") + 1) + 1, " stray line " + std::to_string(k) + "\n");
    text += record;
  }
  const std::filesystem::path dir = TestFolder("pieces");
  for (const std::string& file : {text, Crlf(text)}) {
    WriteFile(dir / "Mixed.txt", file);
    // Both readers get the same bytes under the same path. The whole text is the measure: the test
    // has no expected values of its own, and only the way the text is divided differs.
    ReadResult pieces, whole;
    report::ReadPath((dir / "Mixed.txt").u8string(), &pieces);
    report::ReadText(file, (dir / "Mixed.txt").u8string(), &whole);
    // Fatal, because the loop reads both lists by the same index.
    ASSERT_EQ(whole.records.size(), pieces.records.size());
    for (size_t i = 0; i < whole.records.size(); ++i) {
      const report::Record &a = whole.records[i], &b = pieces.records[i];
      ASSERT_EQ(a.figures.size(), b.figures.size()) << i;
      for (size_t f = 0; f < a.figures.size(); ++f) ASSERT_EQ(a.figures[f].value, b.figures[f].value) << i;
      EXPECT_EQ(a.line, b.line);
      EXPECT_EQ(a.date, b.date);
      EXPECT_EQ(a.machineId, b.machineId);
      EXPECT_EQ(a.complete, b.complete);
    }
    ASSERT_EQ(whole.problems.size(), pieces.problems.size());
    // Comparing two empty lists would prove nothing. A text of 1 MB has 16 multiples of 64 KB, so
    // at least 15 stray lines show that records did go on over the places where a piece can end.
    ASSERT_GE(whole.problems.size(), 15u);
    for (size_t i = 0; i < whole.problems.size(); ++i) {
      EXPECT_EQ(whole.problems[i].line, pieces.problems[i].line);
      EXPECT_EQ(whole.problems[i].message, pieces.problems[i].message);
    }
  }
}

// A folder entry that cannot be looked at is named and skipped; the rest is read, and
// the folder counts as not wholly read (the tool exits 1).
// An output's temporary file left by an interrupted write is passed over with a note;
// a file that only looks like one is read like any other.
TEST(ReaderTest, LeftoverOutputTemporaryInAFolder) {
  // The names differ from an ordinary one in the dot in front, the six characters near the end and
  // ".tmp". The third case lacks just the dot, and is therefore read.
  const struct {
    const char* name;
    bool passedOver;
  } cases[] = {{".page.html.a1B2c3.tmp", true}, {".runs.csv.000fff.tmp", true}, {"page.html.a1B2c3.tmp", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path dir = TestFolder("leftover_temporary");
    WriteFile(dir / "Whets.txt", Fixture("linux64/Whets.txt"));
    // Broken off JSON, which holds no record. If a temporary file were read after all, the message
    // would be the one of the third case.
    WriteFile(dir / c.name, "{\"records\": [");
    ReadResult r;
    // Passing over a leftover does not count against the folder, so the result is true. A file
    // that was read and gave no record makes it false, though the record of Whets.txt is there in
    // both cases.
    EXPECT_EQ(c.passedOver, report::ReadPath(dir.u8string(), &r));
    EXPECT_EQ(1u, r.records.size());
    ASSERT_EQ(1u, r.problems.size());
    EXPECT_EQ((dir / c.name).u8string(), r.problems[0].file);
    EXPECT_EQ(c.passedOver ? "passed over: the temporary file of an output whose writing was interrupted"
                           : "skipped: no results record in it",
              r.problems[0].message);
    EXPECT_FALSE(r.problems[0].damage);
  }
}

TEST(ReaderTest, BrokenLinkInAFolder) {
  const std::filesystem::path dir = TestFolder("broken_link");
  for (const char* name : {"CPUInfo.txt", "Quindle.txt", "Vimbrel.txt", "Whets.txt"})
    WriteFile(dir / name, Fixture(std::string("linux64/") + name));
  std::error_code ec;
  std::filesystem::create_symlink(dir / "nowhere", dir / "zzz_link.txt", ec);
  // Not all systems let a user make symbolic links. The error code form of the call reports that
  // without an exception, and the test is skipped instead of failed.
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  ReadResult r;
  EXPECT_FALSE(report::ReadPath(dir.u8string(), &r));
  // The result is false, yet the records of the four good files are all there: a caller should not
  // take false to mean that nothing was read.
  EXPECT_EQ(5u, r.records.size());
  ASSERT_EQ(1u, r.problems.size());
  EXPECT_EQ((dir / "zzz_link.txt").u8string(), r.problems[0].file);
  // The text after the colon comes from the system library and can differ between platforms, so
  // the test asks the library for it instead of writing it out.
  EXPECT_EQ("link skipped: " + std::make_error_code(std::errc::no_such_file_or_directory).message(),
            r.problems[0].message);
}

// A run log line as the programs write it, with the fields that tell one run apart.
std::string LogLine(const std::string& file, const std::string& program, const std::string& build,
                    const std::string& started, const std::string& status = "complete", bool wine = false,
                    const std::string& quiet =
                        "{\"othersCpuPercent\":0.5,\"runnableThreads\":1,\"governor\":"
                        "\"performance\",\"otherSuitePrograms\":[],\"busy\":false}") {
  // The values go in without escaping, so the arguments may hold no quotes or backslashes. The
  // quiet part is passed as finished JSON, which lets a caller give an object or the word null.
  return "{\"file\":\"" + file + "\",\"program\":\"" + program + "\",\"build\":\"" + build + "\",\"started\":\"" +
         started + "\",\"ended\":\"2026-12-23T18:00:00\",\"status\":\"" + status +
         "\",\"wine\":" + (wine ? "true" : "false") + ",\"quiet\":" + quiet +
         ",\"host\":\"bench1\",\"suite\":\"1.3.0\"}\n";
}

// The log beside the records: each record gets the line of its file, program, build and
// start time; lines that are no run's are problems with their line, and nothing else is
// lost; a record without a line, or a folder without the log, reads as before.
TEST(RunLogTest, EachRecordGetsItsLine) {
  const std::filesystem::path dir = TestFolder("run_log");
  const std::string whets = Fixture("linux64/Whets.txt");  // started 2026-12-23T17:01:52
  // A second run, a minute later, that the log says was interrupted.
  WriteFile(dir / "Whets.txt", whets + Replace(whets, "17:01:52", "17:02:52"));
  WriteFile(dir / "Quindle.txt", Fixture("linux64/Quindle.txt"));  // 64 at 17:00:02, 64i at 17:00:04
  const std::string busy =
      "{\"othersCpuPercent\":63.5,\"runnableThreads\":9,\"governor\":\"\",\"otherSuitePrograms\":[\"kestrum64\"],"
      "\"busy\":true}";
  std::string log = LogLine("Whets.txt", "sorvet64", "64", "2026-12-23T17:01:52", "complete", true, busy);
  log += "{\"file\":\"Whets.txt\",\"program\":\n";  // 2: cut short
  // A well-formed object without one of its fields. As this would have been the line of the 64 bus
  // run, that record must end up without conditions.
  log += Replace(LogLine("Quindle.txt", "quindle64", "64", "2026-12-23T17:00:02"), "\"wine\":false,", "");  // 3
  log += "\n";                                                                                              // 4: blank
  log += LogLine("Whets.txt", "sorvet64", "64", "2026-12-23T17:02:52", "interrupted");                      // 5
  log += Replace(LogLine("Quindle.txt", "quindle64i", "64i", "2026-12-23T17:00:04"), "\n", "\r\n");         // 6
  log += LogLine("Quindle.txt", "quindle64", "64", "2026-12-23T17:00:02", "ended");  // 7: no status
  // Lines that differ from a record in one of the four fields join no record.
  log += LogLine("Vimbrel.txt", "quindle64", "64", "2026-12-23T17:00:02");
  // Together with the line above, these differ from the 64 bus run in the file, the program, the
  // build, the start time and again the program. Joining on fewer than the four fields would give
  // that record conditions that are not its own.
  log += LogLine("Quindle.txt", "kestrum64", "64", "2026-12-23T17:00:02");
  log += LogLine("Quindle.txt", "quindle64", "32", "2026-12-23T17:00:02");
  log += LogLine("Quindle.txt", "quindle64", "64", "2026-12-23T17:00:03");
  log += LogLine("Quindle.txt", "other", "64", "2026-12-23T17:00:02");
  WriteFile(dir / "suite-runs.jsonl", log);
  const std::string logPath = (dir / "suite-runs.jsonl").u8string();

  ReadResult r;
  EXPECT_TRUE(report::ReadPath(dir.u8string(), &r));
  // Three of the lines are faulty. The blank line and the well-formed lines that fit no record are
  // passed over without a problem.
  ASSERT_EQ(3u, r.problems.size());
  const struct {
    int line;
    const char* message;
  } problems[] = {{2, "run log line skipped: not a JSON object"},
                  {3, "run log line skipped: \"wine\" missing or not true/false"},
                  {7, "run log line skipped: \"status\" is \"ended\", not complete, interrupted, cancelled or failed"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(logPath, r.problems[i].file);
    EXPECT_EQ(problems[i].line, r.problems[i].line);
    EXPECT_EQ(problems[i].message, r.problems[i].message);
  }
  ASSERT_EQ(4u, r.records.size());
  // Finds the records by start time and build, so the test does not depend on the order in which
  // the files of the folder are read. The map holds pointers into r.records, which must therefore
  // not grow or be replaced while they are used.
  std::map<std::string, const report::Record*> by;
  for (const auto& record : r.records) by[record.timestamp + "/" + record.build] = &record;
  const report::Record& bus64 = *by.at("2026-12-23T17:00:02/64");
  const report::Record& bus64i = *by.at("2026-12-23T17:00:04/64i");
  const report::Record& first = *by.at("2026-12-23T17:01:52/64");
  const report::Record& second = *by.at("2026-12-23T17:02:52/64");
  EXPECT_FALSE(bus64.conditions->known);  // its only well-formed lines differ in a field
  EXPECT_TRUE(bus64.complete);
  ASSERT_TRUE(bus64i.conditions->known);  // a CRLF line
  // The blank line counts too, so the number agrees with what an editor shows.
  EXPECT_EQ(6, bus64i.conditions->logLine);
  EXPECT_EQ("performance", bus64i.conditions->governor);
  const report::RunConditions& c = first.conditions;
  ASSERT_TRUE(c.known);
  // Wine and a busy machine are conditions of a run, not faults in it: the record stays complete.
  // Only the status can change that, as the second run below shows.
  EXPECT_TRUE(first.complete);
  EXPECT_EQ("complete", c.status);
  EXPECT_EQ("sorvet64", c.program);
  EXPECT_TRUE(c.wine);
  EXPECT_TRUE(c.quietChecked);
  EXPECT_TRUE(c.busy);
  EXPECT_EQ(63.5, c.othersCpuPercent);
  EXPECT_EQ(9, c.runnableThreads);
  EXPECT_EQ(std::vector<std::string>{"kestrum64"}, c.otherSuitePrograms);
  EXPECT_EQ("bench1", c.host);
  EXPECT_EQ("1.3.0", c.suite);
  EXPECT_EQ("2026-12-23T18:00:00", c.ended);
  EXPECT_EQ(logPath, c.log);
  EXPECT_EQ(1, c.logLine);
  // The program knows how its run ended: a record it logged as interrupted is incomplete.
  EXPECT_EQ("interrupted", second.conditions->status);
  // The record's text is whole, and without the log it would count as complete. The status
  // overrides that, and the end note names the log as the reason.
  EXPECT_FALSE(second.complete);
  EXPECT_EQ("logged as interrupted", second.endNote);

  // One results file of the folder: its records joined, the log's problems as before.
  ReadResult one;
  EXPECT_TRUE(report::ReadPath((dir / "Whets.txt").u8string(), &one));
  ASSERT_EQ(2u, one.records.size());
  EXPECT_TRUE(one.records[0].conditions->wine);
  // The three problems are those of the whole log, though two of them concern lines of a file that
  // was not asked for.
  EXPECT_EQ(3u, one.problems.size());
  // The log given as an input is no results file: said so, and no line of it is read.
  ReadResult logOnly;
  EXPECT_FALSE(report::ReadPath(logPath, &logOnly));
  ASSERT_EQ(1u, logOnly.problems.size());
  EXPECT_EQ("the conditions of the runs in its folder, no results records: give the folder instead",
            logOnly.problems[0].message);
  // Without the log, nothing is known and nothing is reported.
  std::filesystem::remove(dir / "suite-runs.jsonl");
  ReadResult none;
  EXPECT_TRUE(report::ReadPath(dir.u8string(), &none));
  EXPECT_TRUE(none.problems.empty());
  for (const auto& record : none.records) EXPECT_FALSE(record.conditions->known);
}

// A quiet check that was off logs null; the same run copied twice into a file has the
// same start time, and each copy takes the next line of the log.
TEST(RunLogTest, QuietCheckOffAndRepeatedStartTimes) {
  const std::string whets = Fixture("linux64/Whets.txt");
  std::vector<report::Problem> problems;
  // The two lines agree in the four fields that join them to a record and differ in what follows:
  // the first has no quiet check and no Wine, the second has both. That shows which record took
  // which line.
  const auto entries =
      report::ParseRunLog(LogLine("Whets.txt", "sorvet64", "64", "2026-12-23T17:01:52", "complete", false, "null") +
                              LogLine("Whets.txt", "sorvet64", "64", "2026-12-23T17:01:52", "complete", true),
                          "suite-runs.jsonl", &problems);
  EXPECT_TRUE(problems.empty());
  ReadResult r;
  report::ReadText(whets + whets + whets, "lab/Whets.txt", &r);
  ASSERT_EQ(3u, r.records.size());
  // The records were read as "lab/Whets.txt" while the log says "Whets.txt", so the folder plays
  // no part in the match. Three records stand against two lines: the first takes the first line,
  // the second takes the next, and the third finds none left and stays unknown.
  report::JoinRunLog(entries, r.records.data(), r.records.size());
  EXPECT_TRUE(r.records[0].conditions->known);
  EXPECT_FALSE(r.records[0].conditions->quietChecked);
  EXPECT_FALSE(r.records[0].conditions->wine);
  EXPECT_TRUE(r.records[1].conditions->wine);
  EXPECT_FALSE(r.records[2].conditions->known);
}

// A record without its description (a memory run cancelled with Escape) takes the
// machine of the nearest record of its program before it in its file, else after it.
TEST(ReaderTest, RecordWithoutDescriptionTakesTheMachineAroundIt) {
  const std::string memory = Fixture("linux64/Vimbrel.txt");
  const std::string windows = Fixture("win64/Vimbrel.txt");
  // Cut in the row of " Random RD1" after two figures, which is before the description is written.
  // The changed time gives the record a start of its own, so it is no copy of the whole memory
  // record used beside it.
  const std::string cancelled =
      Replace(memory.substr(0, memory.find(" Random RD1") + 27), "17:00:19", "17:04:41") + "\n\n\n";
  ReadResult l = ReadString(memory), w = ReadString(windows);
  const std::string linuxId = l.records[0].machineId, windowsId = w.records[0].machineId;
  const int cancelledLines = static_cast<int>(std::count(cancelled.begin(), cancelled.end(), '\n'));
  const struct {
    const char* name;
    std::string text;
    size_t cancelledAt;  // the cancelled record's place
    std::string id;      // the key it takes
    int fromLine;        // the first line of the record it takes it from
  } cases[] = {
      {"after a record", memory + cancelled, 1, linuxId, 3},
      {"before a record", cancelled + memory, 0, linuxId, cancelledLines + 3},
      {"between two machines: the one before", memory + cancelled + windows, 1, linuxId, 3},
      {"after the other machine", windows + cancelled + memory, 1, windowsId, 3},
      {"alone", cancelled, 0, "", 0},
      {"only other programs around it", Fixture("linux64/Whets.txt") + cancelled, 1, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = ReadString(c.text);
    ASSERT_LT(c.cancelledAt, r.records.size());
    const report::Record& rec = r.records[c.cancelledAt];
    EXPECT_EQ("cancelled", rec.endNote);
    // The record takes the key and not the description: it is still marked as having none, and
    // machineFromLine tells where the key came from.
    EXPECT_FALSE(rec.machine->present);
    EXPECT_EQ(c.id, rec.machineId);
    EXPECT_EQ(c.fromLine, rec.machineFromLine);
  }
}

// ---- Output formats on synthetic runs ----

// Records with the same nine description lines hold one copy of the description; a
// record's edit changes its own copy only.
TEST(ReaderTest, RecordsOfOneDescriptionShareIt) {
  const std::string file = std::string(REPORT_FIXTURES) + "/linux64/Whets.txt";
  ReadResult r;
  ASSERT_TRUE(report::ReadPath(file, &r));
  // The second call adds to the same result instead of replacing it, which gives two records of
  // one description that were read at different times.
  ASSERT_TRUE(report::ReadPath(file, &r));
  ReadResult windows;
  ASSERT_TRUE(report::ReadPath(std::string(REPORT_FIXTURES) + "/win64/Whets.txt", &windows));
  ASSERT_EQ(2u, r.records.size());
  ASSERT_FALSE(windows.records.empty());
  const report::MachineDescription& first = *r.records[0].machine;
  ASSERT_TRUE(first.present);
  EXPECT_EQ(&first, &*r.records[1].machine);
  EXPECT_NE(&first, &*windows.records[0].machine);

  report::Record copy = r.records[1];
  // The two records share a description until this call. edit() gives the copy one of its own, so
  // the new brand must not appear in the record it was copied from, which still points to the
  // shared one.
  copy.machine.edit().brand = "Other CPU";
  EXPECT_EQ("Other CPU", copy.machine->brand);
  EXPECT_NE("Other CPU", r.records[0].machine->brand);
  EXPECT_EQ(&first, &*r.records[1].machine);
  EXPECT_EQ(report::MachineId(first), report::MachineId(r.records[1].machine));

  report::Record none;  // no description: an empty one, not present
  EXPECT_FALSE(none.machine->present);
  EXPECT_EQ("", none.machine->brand);
}

// One bus record with four figures, for the output tests. The scale applies to the three speeds
// and not to the detail figure, which stays at 12 ms. The order of the figures is relied on
// elsewhere: TwoRuns removes the one at index 2, the 24 KB figure.
report::Record BusRecord(const std::string& build, double scale) {
  report::Record r;
  r.program = Program::Bus;
  r.build = build;
  r.date = "Tue Dec 22 10:22:37 2026";
  r.complete = true;
  r.file = "a/Quindle.txt";
  r.line = 4;
  report::MachineDescription& machine = r.machine.edit();
  machine.present = true;
  machine.brand = "Test CPU";
  machine.mhz = 2000;
  machine.cpuCount = 2;
  machine.osName = "Linux";
  machine.osVersion = "6.1";
  // Timestamp and key are worked out from the date and the description, so both must already be
  // filled in. A caller that changes either afterwards keeps the old timestamp or key unless it
  // sets them again.
  r.timestamp = report::IsoTimestamp(r.date);
  r.machineId = report::MachineId(r.machine);
  r.figures = {{"ReadAll", 1, 0, 0, 6, 1000 * scale, "MB/s"},
               {"ReadAll", 2, 0, 0, 6, 4000 * scale, "MB/s"},
               {"ReadAll", 1, 0, 0, 24, 9.5 * scale, "MB/s"}};
  report::Figure detail{"ReadAll", 1, 0, 0, 6, 12, "ms"};
  detail.detail = true;
  r.figures.push_back(detail);
  return r;
}

// Input a: four 64-bit records; run b: four 64-bit records at about twice the figures (the
// third without its 24 KB figure, so 3 runs against 4 there) and one 32-bit record, which
// has no partner.
std::vector<report::Input> TwoRuns() {
  std::vector<report::Input> runs(2);
  runs[0].label = "a";
  runs[0].path = "a/";
  // At 6 KB these give 1000, 1080, 1000 and 1000: a median of 1000 and a spread of 1080/1000 - 1 =
  // 8%. Input b has 2000, 2020, 1980 and 2000: a median of 2000 and a spread of 2020/1980 - 1,
  // about 2%.
  runs[0].data.records = {BusRecord("64", 1), BusRecord("64", 1.08), BusRecord("64", 1), BusRecord("64", 1)};
  runs[1].label = "b";
  runs[1].path = "b/";
  runs[1].data.records = {BusRecord("64", 2), BusRecord("64", 2.02), BusRecord("64", 1.98), BusRecord("64", 2),
                          BusRecord("32", 1)};
  // Takes the 24 KB figure out of the third record, which leaves 19, 19.19 and 19 for it. Three
  // runs against four is the smallest change that turns a verdict into "too few runs".
  runs[1].data.records[2].figures.erase(runs[1].data.records[2].figures.begin() + 2);
  return runs;
}

// Builds the groups and blocks as soon as it has its inputs, so an output test can start from one
// line. A test that changes the options afterwards has to call BuildSeries and Compare itself, in
// that order.
struct Model {
  std::vector<report::Input> runs;
  std::vector<report::SeriesGroup> groups;
  std::vector<report::ComparisonBlock> blocks;
  explicit Model(std::vector<report::Input> r, const std::string& baseline = "") : runs(std::move(r)) {
    // Works on the member and not on the parameter, which has been moved from. The check below is
    // an EXPECT because gtest's fatal assertions return from the function and cannot be used in a
    // constructor.
    groups = report::BuildSeries(runs);
    std::string error;
    EXPECT_TRUE(report::Compare(runs, groups, baseline, report::Pick::Median, &blocks, &error)) << error;
  }
};

TEST(OutputTest, SummaryHeadlinesFirstWithSpreadsAndVerdicts) {
  Model m(TwoRuns());
  std::ostringstream out;
  report::WriteSummary(out, m.blocks);
  // The interval's ends come from the single ratios of runs: 1980/1080 = 1.83 and 2020/1000 =
  // 2.02. When four runs all lie above four others, the two-sided p is 2/70, about 0.029, hence
  // "faster". With three against four it cannot go below 2/35, about 0.057, hence "?". The first
  // table leaves out the two-thread row, but the geometric mean counts all three figures. The
  // 32-bit column has no ratio, since no other column has its build.
  EXPECT_EQ(
      "Summary: the median of each figure's runs, with its spread (max/min - 1) where there\n"
      "are several; ratios only between columns of the same build, with their 95% interval\n"
      "from the runs (Hodges-Lehmann). faster/slower: a Mann-Whitney test of the runs gives\n"
      "p < 0.05; ~ within the noise; ? too few runs for p to fall below 0.05 (3 against 3\n"
      "cannot, 4 against 4 can); * a spread over 10% (noisy).\n"
      "\n"
      "Bus speed\n"
      "  a: build 64, 4 records, latest Tue Dec 22 10:22:37 2026, Test CPU, 2000 MHz, 2 CPUs, Linux 6.1 (baseline)\n"
      "  b/64: build 64, 4 records, latest Tue Dec 22 10:22:37 2026, Test CPU, 2000 MHz, 2 CPUs, Linux 6.1\n"
      "  b/32: build 32, 1 record, Tue Dec 22 10:22:37 2026, Test CPU, 2000 MHz, 2 CPUs, Linux 6.1\n"
      "                                          a       b/64                                b/32\n"
      "  ReadAll, 1 thread, 6 KB   MB/s   1000 ±8%   2000 ±2% x2.00 (1.83–2.02) faster       1000\n"
      "  ReadAll, 1 thread, 24 KB  MB/s   9.50 ±8%   19.0 ±1% x2.00 ?                        9.50\n"
      "  Geometric mean of ratios, b/64: x2.00: 2 faster, 1 too few runs, of 3\n"
      "  b/64 against a: 3 runs against 4 cannot give p below 0.05; a verdict needs 4 against 4, or 3 against 5\n"
      "\n"
      "Bus speed, every figure\n"
      "                                          a       b/64                                b/32\n"
      "  ReadAll, 1 thread, 6 KB   MB/s   1000 ±8%   2000 ±2% x2.00 (1.83–2.02) faster       1000\n"
      "  ReadAll, 2 threads, 6 KB  MB/s   4000 ±8%   8000 ±2% x2.00 (1.83–2.02) faster       4000\n"
      "  ReadAll, 1 thread, 24 KB  MB/s   9.50 ±8%   19.0 ±1% x2.00 ?                        9.50\n"
      "\n",
      out.str());
  // Any label shown names the baseline; one that none has is an error.
  Model byHeading(TwoRuns(), "b/64");
  // The baseline is moved to the second column, and the first one now refers to it by its index,
  // 1. The order of the columns does not change with the baseline.
  EXPECT_TRUE(byHeading.blocks[0].columns[1].baseline);
  EXPECT_EQ(1u, byHeading.blocks[0].columns[0].reference);
  std::string error;
  EXPECT_FALSE(report::Compare(m.runs, m.groups, "c", report::Pick::Median, &m.blocks, &error));
}

// b's 64-bit runs were measured under Wine, the second of them on a busy machine; a's
// folder holds a cancelled run that belongs to no machine.
std::vector<report::Input> RunsWithConditions() {
  auto runs = TwoRuns();
  // Covers the four 64-bit records and leaves out the fifth, the 32-bit one. Its conditions stay
  // unknown, so the b/32 column must show no Wine mark.
  for (size_t i = 0; i < 4; ++i) {
    report::RunConditions& c = runs[1].data.records[i].conditions.edit();
    c.known = true;
    c.status = "complete";
    c.program = "quindle64";
    c.wine = true;
    c.busy = i == 1;
    c.quietChecked = true;
    c.othersCpuPercent = i == 1 ? 55.5 : 1;
    c.runnableThreads = i == 1 ? 7 : 1;
    c.host = "pc-b";
    c.suite = "1.3.0";
    c.ended = "2026-12-22T10:23:01";
    c.log = "b/suite-runs.jsonl";
    c.logLine = static_cast<int>(i + 1);
  }
  report::Record lost = BusRecord("64", 1);
  // BusRecord has filled in both the description and the key, so both have to be cleared: a key
  // left behind would put the record into the column of that machine.
  lost.machine = report::MachineDescription{};
  lost.machineId.clear();
  lost.complete = false;
  lost.endNote = "cancelled";
  lost.date = "Tue Dec 22 11:00:00 2026";
  lost.timestamp = report::IsoTimestamp(lost.date);
  // Added at the end, so the indexes of input a's four good records do not move.
  runs[0].data.records.push_back(lost);
  return runs;
}

TEST(OutputTest, SummaryMarksWineBusyRunsAndRecordsOfNoMachine) {
  Model m(RunsWithConditions());
  std::ostringstream out;
  report::WriteSummary(out, m.blocks);
  // The figures are those of the test without conditions: the cancelled record enters no column,
  // and a still has 4 records. What changes is the note on Wine at the top, the remarks on the
  // b/64 column, the line for the record of no machine, and "(Wine)" after each ratio and the
  // mean.
  EXPECT_EQ(
      "Summary: the median of each figure's runs, with its spread (max/min - 1) where there\n"
      "are several; ratios only between columns of the same build, with their 95% interval\n"
      "from the runs (Hodges-Lehmann). faster/slower: a Mann-Whitney test of the runs gives\n"
      "p < 0.05; ~ within the noise; ? too few runs for p to fall below 0.05 (3 against 3\n"
      "cannot, 4 against 4 can); * a spread over 10% (noisy).\n"
      "(Wine): one side or both measured under Wine: not comparable with a Windows PC.\n"
      "\n"
      "Bus speed\n"
      "  a: build 64, 4 records, latest Tue Dec 22 10:22:37 2026, Test CPU, 2000 MHz, 2 CPUs, Linux 6.1 (baseline)\n"
      "  b/64: build 64, 4 records, latest Tue Dec 22 10:22:37 2026, Test CPU, 2000 MHz, 2 CPUs, Linux 6.1, measured "
      "under Wine: not comparable with a Windows PC, 1 of 4 runs on a busy machine\n"
      "  b/32: build 32, 1 record, Tue Dec 22 10:22:37 2026, Test CPU, 2000 MHz, 2 CPUs, Linux 6.1\n"
      "  a: incomplete record without its machine description, in no column: Tue Dec 22 11:00:00 2026 cancelled\n"
      "                                          a       b/64                                       b/32\n"
      "  ReadAll, 1 thread, 6 KB   MB/s   1000 ±8%   2000 ±2% x2.00 (1.83–2.02) faster (Wine)       1000\n"
      "  ReadAll, 1 thread, 24 KB  MB/s   9.50 ±8%   19.0 ±1% x2.00 ? (Wine)                        9.50\n"
      "  Geometric mean of ratios, b/64: x2.00: 2 faster, 1 too few runs, of 3 (Wine)\n"
      "  b/64 against a: 3 runs against 4 cannot give p below 0.05; a verdict needs 4 against 4, or 3 against 5\n"
      "\n"
      "Bus speed, every figure\n"
      "                                          a       b/64                                       b/32\n"
      "  ReadAll, 1 thread, 6 KB   MB/s   1000 ±8%   2000 ±2% x2.00 (1.83–2.02) faster (Wine)       1000\n"
      "  ReadAll, 2 threads, 6 KB  MB/s   4000 ±8%   8000 ±2% x2.00 (1.83–2.02) faster (Wine)       4000\n"
      "  ReadAll, 1 thread, 24 KB  MB/s   9.50 ±8%   19.0 ±1% x2.00 ? (Wine)                        9.50\n"
      "\n",
      out.str());
  // The busy run left out: b/64 has three runs, and says why.
  report::SeriesOptions skip;
  skip.skipBusy = true;
  // The option acts when the series are built, so Compare has to run again on the new groups.
  // Without the busy run, b/64 has 2000, 1980 and 2000 at 6 KB: the median stays 2000, the spread
  // falls from 2% to 1%, and three runs against four are too few for a verdict.
  m.groups = report::BuildSeries(m.runs, skip);
  std::string error;
  ASSERT_TRUE(report::Compare(m.runs, m.groups, "", report::Pick::Median, &m.blocks, &error));
  std::ostringstream skipped;
  report::WriteSummary(skipped, m.blocks);
  // Both pieces start and end with a line end, so they match whole lines: further text at the end
  // of one, such as a remark too many, would make the search fail.
  for (const char* line : {"\n  b/64: build 64, 3 records, latest Tue Dec 22 10:22:37 2026, Test CPU, 2000 MHz, 2 "
                           "CPUs, Linux 6.1, measured "
                           "under Wine: not comparable with a Windows PC, 1 run on a busy machine left out\n",
                           "\n  ReadAll, 1 thread, 6 KB   MB/s   1000 ±8%   2000 ±1% x2.00 ? (Wine)       1000\n"})
    EXPECT_NE(std::string::npos, skipped.str().find(line)) << line << skipped.str();
}

TEST(OutputTest, JsonCarriesEachRecordsConditions) {
  Model m(RunsWithConditions());
  std::ostringstream out;
  report::WriteJson(out, m.runs, m.groups, m.blocks);
  auto j = nlohmann::json::parse(out.str());
  // A record that no log line tells about has null here, which a reader of the JSON can tell apart
  // from a run whose conditions are known and quiet.
  EXPECT_EQ(nullptr, j["runs"][0]["records"][0]["conditions"]);
  // Compares parsed values, so the order of the keys and the spaces do not matter, but a missing
  // or additional key does. This is the second record of b, the one marked as busy.
  EXPECT_EQ(nlohmann::json::parse(R"({"status":"complete","program":"quindle64","wine":true,
      "note":"measured under Wine: not comparable with a Windows PC","busy":true,
      "quiet":{"othersCpuPercent":55.5,"runnableThreads":7,"governor":"","otherSuitePrograms":[],"busy":true},
      "host":"pc-b","suite":"1.3.0","ended":"2026-12-22T10:23:01","log":"b/suite-runs.jsonl","logLine":2})"),
            j["runs"][1]["records"][1]["conditions"]);
  // The count holds for b's three 64-bit series. The record without a 24 KB figure is the third,
  // not the busy second one, so that series counts one busy run too.
  for (const auto& s : j["series"])
    if (s["label"] == "b" && s["build"] == "64") {
      EXPECT_EQ(1, s["busyRuns"]) << s;
    }
  ASSERT_EQ(3u, j["comparisons"].size());
  for (const auto& c : j["comparisons"]) {
    EXPECT_EQ(true, c["wine"]);
    EXPECT_EQ("one side or both measured under Wine: not comparable with a Windows PC", c["wineNote"]);
  }
  EXPECT_EQ(true, j["programMeans"][0]["wine"]);
  // What the page shows of them.
  const report::Json block = report::BlockJson(m.blocks[0]);
  // Written out as text and parsed again, so that both sides of the comparison are plain
  // nlohmann::json values.
  EXPECT_EQ(nlohmann::json::parse(R"([{"label":"a","date":"Tue Dec 22 11:00:00 2026","endNote":"cancelled"}])"),
            nlohmann::json::parse(block["unplaced"].dump()));
  const auto& b64 = block["columns"][1];
  EXPECT_EQ("b/64", b64["label"]);
  EXPECT_EQ("measured under Wine: not comparable with a Windows PC", b64["wineText"]);
  EXPECT_EQ("1 of 4 runs on a busy machine", b64["busyText"]);
  EXPECT_EQ(true, b64["wineInvolved"]);
  EXPECT_EQ(false, block["columns"][0]["wineInvolved"]);  // the baseline has no ratio of its own
  EXPECT_EQ(1, block["rows"][0]["cells"][1]["busyRuns"]);
}

TEST(OutputTest, CsvOneRowPerFigure) {
  auto runs = TwoRuns();
  runs.resize(1);
  runs[0].label = "lab,el";
  // Cuts the data down to one record with four figures, so the whole output can be compared as
  // text. The label has a comma in it to bring out the quoting.
  runs[0].data.records.resize(1);
  std::ostringstream out;
  report::WriteCsv(out, runs);
  const std::string id = runs[0].data.records[0].machineId;
  // The cells that the rows of a record have in common, up to "file:line" as the record's name. In
  // the rest, a thread of 0 is written as 0 while a pass of 0 is an empty cell, and the detail
  // figure has a row like the others, marked by a 1.
  const std::string row = "\"lab,el\",\"Test CPU, 2 CPUs, Linux 6.1\"," + id +
                          ",bus,64,Tue Dec 22 10:22:37 2026,2026-12-22T10:22:37,a/Quindle.txt:4,";
  EXPECT_EQ(
      "label,machine,machine_id,program,build,date,timestamp,record,test,threads,size_kb,value,unit,thread,pass,"
      "detail,complete,file,line\n" +
          row + "ReadAll,1,6,1000,MB/s,0,,0,1,a/Quindle.txt,4\n" + row +
          "ReadAll,2,6,4000,MB/s,0,,0,1,a/Quindle.txt,4\n" + row + "ReadAll,1,24,9.5,MB/s,0,,0,1,a/Quindle.txt,4\n" +
          row + "ReadAll,1,6,12,ms,0,,1,1,a/Quindle.txt,4\n",
      out.str());
}

TEST(OutputTest, CsvRowsFollowEachRecordWhereCellsAreShared) {
  // The cells that records share (machine and build, file, kind of figure) are made
  // once: each row must still carry its own record's build, file, line and value.
  auto runs = TwoRuns();
  runs.resize(1);
  auto& records = runs[0].data.records;
  // Gives the four records one description between them, so that the cells made from it can be
  // shared. The changes below then alter what goes beside it: file and line, build and
  // completeness, and a file name that starts like a formula.
  for (report::Record& r : records) r.machine = records[0].machine;
  records[1].file = "b,c/Quindle.txt";
  records[1].line = 9;
  records[2].build = "32";
  records[2].line = 20;
  records[2].complete = false;
  records[3].file = "=d/Quindle.txt";
  std::ostringstream out;
  report::WriteCsv(out, runs);
  const std::string machine = "a,\"Test CPU, 2 CPUs, Linux 6.1\"," + records[0].machineId + ",bus,";
  const std::string date = ",Tue Dec 22 10:22:37 2026,2026-12-22T10:22:37,";
  // Builds the four rows of a record from the part in front of the test's name (head) and the part
  // from the complete flag on (tail). The 12 ms of the detail row is fixed, because the records'
  // scale does not apply to it. The second record has a scale of 1.08, so its values are 1080,
  // 4320 and 9.5 * 1.08 = 10.26.
  auto rows = [&](const std::string& head, const std::string& tail, const char* v1, const char* v2, const char* v3) {
    return head + "ReadAll,1,6," + v1 + ",MB/s,0,,0," + tail + head + "ReadAll,2,6," + v2 + ",MB/s,0,,0," + tail +
           head + "ReadAll,1,24," + v3 + ",MB/s,0,,0," + tail + head + "ReadAll,1,6,12,ms,0,,1," + tail;
  };
  EXPECT_EQ(
      "label,machine,machine_id,program,build,date,timestamp,record,test,threads,size_kb,value,unit,thread,pass,"
      "detail,complete,file,line\n" +
          rows(machine + "64" + date + "a/Quindle.txt:4,", "1,a/Quindle.txt,4\n", "1000", "4000", "9.5") +
          rows(machine + "64" + date + "\"b,c/Quindle.txt:9\",", "1,\"b,c/Quindle.txt\",9\n", "1080", "4320", "10.26") +
          rows(machine + "32" + date + "a/Quindle.txt:20,", "0,a/Quindle.txt,20\n", "1000", "4000", "9.5") +
          rows(machine + "64" + date + "'=d/Quindle.txt:4,", "1,'=d/Quindle.txt,4\n", "1000", "4000", "9.5"),
      out.str());
}

TEST(OutputTest, CsvCompareOneRowPerRatio) {
  Model m(TwoRuns());
  std::ostringstream out;
  report::WriteCsvCompare(out, m.blocks);
  const std::string id = m.runs[0].data.records[0].machineId;
  // There is a row per ratio, so the 32-bit column, which has none, does not appear. Where the
  // runs are too few, the interval's two cells are empty and the p-value is still given, here
  // 2/35. In the last cell the column's own runs come before the baseline's: "3:5" is 3 runs
  // against 5 of the baseline.
  EXPECT_EQ(
      "label,baseline,machine_id,baseline_machine_id,program,build,test,threads,size_kb,unit,pick,value,n,runs,"
      "spread,noisy,baseline_value,baseline_n,baseline_runs,baseline_spread,baseline_noisy,ratio,verdict,ci_low,ci_"
      "high,"
      "p_value,runs_needed\n"
      "b/64,a," +
          id + "," + id +
          ",bus,64,ReadAll,1,6,MB/s,median,2000,4,4,0.0202020202,0,1000,4,4,0.08,0,2,faster,1.833333333,2.02,"
          "0.02857142857,\n"
          "b/64,a," +
          id + "," + id +
          ",bus,64,ReadAll,2,6,MB/s,median,8000,4,4,0.0202020202,0,4000,4,4,0.08,0,2,faster,1.833333333,2.02,"
          "0.02857142857,\n"
          "b/64,a," +
          id + "," + id +
          ",bus,64,ReadAll,1,24,MB/s,median,19,3,3,0.01,0,9.5,4,4,0.08,0,2,few-runs,,,0.05714285714,4:4;3:5\n",
      out.str());
}

TEST(OutputTest, JsonHoldsTheWholeModel) {
  Model m(TwoRuns());
  // Added after the series were built, which is enough: the problems are written from the inputs,
  // not from the groups or blocks.
  m.runs[0].data.problems.push_back({"a/x.txt", 3, "line not understood"});
  std::ostringstream out;
  report::WriteJson(out, m.runs, m.groups, m.blocks);
  auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(report::kSchemaVersion, j["schemaVersion"]);
  ASSERT_EQ(2u, j["runs"].size());
  const auto& record = j["runs"][0]["records"][0];
  EXPECT_EQ("bus", record["program"]);
  EXPECT_EQ("64", record["build"]);
  EXPECT_EQ("2026-12-22T10:22:37", record["timestamp"]);
  EXPECT_EQ(m.runs[0].data.records[0].machineId, record["machineId"]);
  EXPECT_EQ(2000, record["machine"]["mhz"]);
  ASSERT_EQ(4u, record["figures"].size());
  EXPECT_EQ(9.5, record["figures"][2]["value"]);
  EXPECT_EQ(24, record["figures"][2]["sizeKB"]);
  EXPECT_EQ(true, record["figures"][3]["detail"]);
  EXPECT_EQ(3, j["runs"][0]["problems"][0]["line"]);
  EXPECT_EQ(5u, j["runs"][1]["records"].size());
  // Series: a's three, b's 64-bit three (one with three runs) and b's 32-bit three.
  ASSERT_EQ(9u, j["series"].size());
  const auto& s = j["series"][0];
  EXPECT_EQ("a", s["label"]);
  EXPECT_EQ("ReadAll", s["test"]);
  EXPECT_EQ(6, s["sizeKb"]);
  EXPECT_EQ(4, s["n"]);
  EXPECT_EQ(1000, s["median"]);
  EXPECT_EQ(1080, s["max"]);
  // The spread comes from a division and a subtraction, so it need not be the double nearest to
  // 0.08. The median and the largest value are taken from the runs as they are and are compared
  // exactly.
  EXPECT_NEAR(0.08, s["spread"].get<double>(), 1e-12);
  ASSERT_EQ(3u, j["comparisons"].size());  // no ratio for the 32-bit build
  const auto& c = j["comparisons"][0];
  EXPECT_EQ("b/64", c["label"]);
  EXPECT_EQ("a", c["baseline"]);
  EXPECT_EQ(2, c["ratio"]);
  EXPECT_EQ("faster", c["verdict"]);
  // The same limits as in the summary, before rounding: the lowest ratio is b's slowest run over
  // a's fastest, and p is 2 of the 70 ways to choose four runs out of eight.
  EXPECT_DOUBLE_EQ(1980.0 / 1080, c["ciLow"].get<double>());
  EXPECT_DOUBLE_EQ(2.02, c["ciHigh"].get<double>());
  EXPECT_DOUBLE_EQ(2.0 / 70, c["pValue"].get<double>());
  EXPECT_EQ(nlohmann::json::array(), c["runsNeeded"]);
  const auto& few = j["comparisons"][2];
  EXPECT_EQ("few-runs", few["verdict"]);
  // Without enough runs there is no interval, and its ends are null, not 0. The runs needed are
  // pairs of both sides: 4 and 4, or 5 of the baseline with 3 here.
  EXPECT_EQ(nullptr, few["ciLow"]);
  EXPECT_EQ(nullptr, few["ciHigh"]);
  EXPECT_EQ(R"([{"baselineRuns":4,"runs":4},{"baselineRuns":5,"runs":3}])", few["runsNeeded"].dump());
  // The mean of a column's ratios counts its figures' verdicts and has none of its own.
  const auto& mean = j["programMeans"][0];
  EXPECT_EQ(3, mean["figures"]);
  EXPECT_EQ(2, mean["faster"]);
  EXPECT_EQ(1, mean["fewRuns"]);
  // Adds the two other counts, so that the verdicts account for all three figures: 2 faster and 1
  // with too few runs leave nothing.
  EXPECT_EQ(0, mean["slower"].get<int>() + mean["withinNoise"].get<int>());
  EXPECT_FALSE(mean.contains("verdict"));
}

TEST(OutputTest, PageCarriesTheLibraryAndSafeData) {
  auto runs = TwoRuns();
  // Holds what could end the script element or open a comment in it, an ampersand, and the line
  // separator U+2028 as its three UTF-8 bytes.
  runs[0].label = "</script><!--<script>&\xE2\x80\xA8";
  // The key was worked out when the record was made and does not follow this change. The record so
  // stays in a's column with the other three, and the ratio below is still that of four runs
  // against four.
  runs[0].data.records[2].machine.edit().brand = "<img src=x onerror=alert(1)>";
  Model m(runs);
  std::ostringstream out;
  report::WriteHtml(out, m.runs, m.blocks);
  std::string page = out.str();
  EXPECT_EQ(std::string::npos, page.find("@@"));
  EXPECT_NE(std::string::npos, page.find("Chart.js v3"));  // the library's own banner, embedded
  // Together with the two checks that follow, this shows that the page carries its script inside
  // itself and does not load one from elsewhere.
  EXPECT_EQ(std::string::npos, page.find("http://"));
  EXPECT_EQ(std::string::npos, page.find("<script src"));
  // The data block holds no character that opens or ends markup, and reads back whole.
  const std::string open = "<script type=\"application/json\" id=\"report-data\">";
  size_t begin = page.find(open), end = page.find("</script>", begin);
  // Checked before the cut: without a start position the arithmetic of the next line would have no
  // meaning.
  ASSERT_NE(std::string::npos, begin);
  std::string data = page.substr(begin + open.size(), end - begin - open.size());
  EXPECT_EQ(std::string::npos, data.find_first_of("<>&"));
  EXPECT_EQ(std::string::npos, data.find("\xE2\x80\xA8"));
  auto j = nlohmann::json::parse(data);
  EXPECT_EQ(runs[0].label, j["runs"][0]["label"]);
  EXPECT_EQ(runs[0].label, j["blocks"][0]["columns"][0]["label"]);
  EXPECT_EQ("x2.00 (1.83–2.02) faster", j["blocks"][0]["rows"][0]["cells"][1]["ratioText"]);
  EXPECT_EQ("<img src=x onerror=alert(1)>", j["runs"][0]["records"][2]["machine"]["brand"]);
}

// A CPU test record: each row's three passes at base times passScale[p] times scale.
report::Record CpuRecord(const std::string& build, double scale, const double (&passScale)[3]) {
  report::Record r = BusRecord(build, 1);
  r.program = Program::Cpu;
  r.file = "a/CPUInfo.txt";
  r.figures.clear();
  // With two or four threads, the odd ones do floating point and the even ones integer work, each
  // with a base of its own so that sums can be told apart. Thread 0 stands for the run of one
  // thread, and passes are numbered from 1.
  const struct {
    int threads, thread;
    bool isFloat;
    double base;
  } rows[] = {{1, 0, true, 1000}, {1, 0, false, 2000}, {2, 1, true, 3000}, {2, 2, false, 4000},
              {4, 1, true, 5000}, {4, 2, false, 6000}, {4, 3, true, 7000}, {4, 4, false, 8000}};
  for (const auto& row : rows)
    for (int p = 0; p < 3; ++p)
      r.figures.push_back({row.isFloat ? "SSE MFLOPS" : "Integer MIPS", row.threads, row.thread, p + 1, 0,
                           row.base * scale * passScale[p], row.isFloat ? "MFLOPS" : "MIPS"});
  return r;
}

TEST(OutputTest, CpuFiguresSayWhatRanBesideThemAndOneRunHasNoSpread) {
  // "one": a single record whose passes differ by 10% either way; "two": two records
  // 20% apart (another build, so no ratios).
  std::vector<report::Input> runs(2);
  runs[0].label = "one";
  // Three passes of one record are not three runs: 900, 1000 and 1100 give the figure 1000 with no
  // spread behind it.
  runs[0].data.records = {CpuRecord("64", 1, {0.9, 1, 1.1})};
  runs[1].label = "two";
  // Two records at 1000 and 1200 have a median of 1100 and a spread of 20%, over the 10% that
  // earns a star.
  runs[1].data.records = {CpuRecord("32", 1, {1, 1, 1}), CpuRecord("32", 1.2, {1, 1, 1})};
  Model m(runs);
  std::ostringstream out;
  report::WriteSummary(out, m.blocks);
  const std::string text = out.str();
  const size_t table = text.find("CPU speed, every figure\n");
  ASSERT_NE(std::string::npos, table) << text;
  // The figures of threads that do the same work are added up: the two floating point threads of
  // four give 5000 + 7000 = 12000, and the integer ones 6000 + 8000 = 14000. In "two" the sums are
  // 12000 and 14400, with a median of 13200. The name says what the other half of the threads did
  // in the meantime.
  EXPECT_EQ(
      "CPU speed, every figure\n"
      "                                                        one          two\n"
      "  SSE MFLOPS, 1 thread alone              MFLOPS       1000   1100 ±20%*\n"
      "  Integer MIPS, 1 thread alone            MIPS         2000   2200 ±20%*\n"
      "  SSE MFLOPS, 1 thread beside 1 integer   MFLOPS       3000   3300 ±20%*\n"
      "  Integer MIPS, 1 thread beside 1 float   MIPS         4000   4400 ±20%*\n"
      "  SSE MFLOPS, 2 threads beside 2 integer  MFLOPS      12000  13200 ±20%*\n"
      "  Integer MIPS, 2 threads beside 2 float  MIPS        14000  15400 ±20%*\n"
      "\n",
      text.substr(table));
  // Nor do the JSON and the page call one record's passes noisy.
  const nlohmann::json block = report::BlockJson(m.blocks[0]);
  EXPECT_EQ(false, block["rows"][0]["cells"][0]["noisy"]);
  EXPECT_EQ("1000", block["rows"][0]["cells"][0]["text"]);
  EXPECT_EQ(true, block["rows"][0]["cells"][1]["noisy"]);
  // One thread's own figure, as the fleet view names it, says the same.
  const struct {
    Program program;
    report::Figure figure;
    const char* name;
  } names[] = {
      {Program::Cpu,
       {"Integer MIPS", 4, 2, 1, 0, 1, "MIPS"},
       "Integer MIPS, 2 threads beside 2 float, thread 2, pass 1"},
      {Program::Cpu,
       {"Float MFLOPS", 2, 1, 3, 0, 1, "MFLOPS"},
       "Float MFLOPS, 1 thread beside 1 integer, thread 1, pass 3"},
      {Program::Cpu, {"SSE MFLOPS", 1, 0, 2, 0, 1, "MFLOPS"}, "SSE MFLOPS, 1 thread alone, pass 2"},
      {Program::Memory, {"Random RW", 2, 2, 0, 6, 1, "MB/s"}, "Random RW, 2 threads #2, 6 KB"},
  };
  for (const auto& n : names) EXPECT_EQ(n.name, report::FigureName(n.program, n.figure));
}

TEST(OutputTest, JsonStringsKeepUtf8AndEscapeTheRest) {
  struct Case {
    const char* text;
    const char* json;
  } cases[] = {
      {"Z\xC3\xBCrich-\xE6\xA9\x9F", "\"Z\xC3\xBCrich-\xE6\xA9\x9F\""},  // UTF-8 stays as it is
      {"\x1b[2J", "\"\\u001b[2J\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"</script>&", "\"\\u003c/script\\u003e\\u0026\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
      {"\x9b\xC3", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // a stray byte, a cut sequence: U+FFFD each
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate is no UTF-8
  };
  for (const Case& c : cases) {
    std::string out;
    report::AppendJsonString(&out, c.text);
    EXPECT_EQ(c.json, out) << c.text;
    // Matching the expected text is not enough by itself: the result must also be JSON that a
    // parser accepts.
    EXPECT_NO_THROW(nlohmann::json::parse(out)) << out;
  }
  // Numbers: whole figures as integers, others in their shortest form, NaN as null.
  const struct {
    double v;
    const char* json;
  } numbers[] = {{10274, "10274"},
                 {9.5, "9.5"},
                 {-0.0, "-0.0"},
                 {std::numeric_limits<double>::quiet_NaN(), "null"},
                 {std::numeric_limits<double>::infinity(), "null"},
                 {1e300, "1e+300"}};
  for (const auto& n : numbers) {
    std::string out;
    report::AppendJson(&out, report::JsonNumber(n.v));
    EXPECT_EQ(n.json, out) << n.v;
  }
}

TEST(OutputTest, TerminalTextEscapesControlCodes) {
  // A brand name or file may hold codes that a terminal would act on. They come out as visible \x
  // text, so nothing is dropped and the reader can see what was there.
  EXPECT_EQ("AMD \\x1b[31mEPYC\\x07", report::TerminalText("AMD \x1b[31mEPYC\x07"));
  // The same control code as a two-byte UTF-8 character and as a stray byte. Each byte is shown by
  // its own number, so the two can be told apart.
  EXPECT_EQ("C1 \\xc2\\x9b, stray \\x9b", report::TerminalText("C1 \xC2\x9B, stray \x9B"));
  EXPECT_EQ("Z\xC3\xBCrich \xE6\xA9\x9F", report::TerminalText("Z\xC3\xBCrich \xE6\xA9\x9F"));
  // The width counts characters, not bytes: six for the name, one for the space and two for the
  // last two characters, each of which counts as one column.
  EXPECT_EQ(9u, report::DisplayWidth("Z\xC3\xBCrich \xE6\xA9\x9F\xE6\xA9\x9F"));
}

TEST(OutputTest, CsvQuotesFormulaLikeCells) {
  auto runs = TwoRuns();
  runs.resize(1);
  runs[0].label = "=1+1";
  runs[0].data.records.resize(1);
  runs[0].data.records[0].figures.resize(1);
  // The list gives out figures as copies of what it holds packed, so a change is made on a copy
  // and put back with set.
  report::Figure figure = runs[0].data.records[0].figures[0];
  figure.value = -5;  // a number, not a formula
  figure.test = "@SUM(A1)";
  runs[0].data.records[0].figures.set(0, figure);
  // This starts like a formula and has a comma as well, so the cell needs both the leading
  // apostrophe and the quotes. The timestamp is a field of its own and keeps its old value.
  runs[0].data.records[0].date = "-x,y";
  std::ostringstream out;
  report::WriteCsv(out, runs);
  // Label, date and test name get an apostrophe in front, because "=", "-" and "@" can start a
  // formula in a spreadsheet. The value -5 also starts with "-", but it is a number and must stay
  // one.
  EXPECT_NE(std::string::npos,
            out.str().find("\n'=1+1,\"Test CPU, 2 CPUs, Linux 6.1\"," + runs[0].data.records[0].machineId +
                           ",bus,64,\"'-x,y\",2026-12-22T10:22:37,a/Quindle.txt:4,'@SUM(A1),1,6,-5,MB/s,"))
      << out.str();
}

}  // namespace
