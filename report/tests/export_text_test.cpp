// The exports' text pieces against the texts they must equal: numbers as printf writes
// them, a record's streamed JSON as the JSON library writes it, and CSV cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "report/tool/json_model.h"
#include "report/tool/text_escape.h"
#include "report/tool/text_sink.h"

namespace {

// Checks the export writers by comparing whole strings. For numbers and JSON the expected text is
// made during the run, by snprintf or by the JSON library from the same input, so a change of
// format has to reach both sides; the CSV cells are compared with literals. HostileRecord supplies
// the records for the JSON comparison, both alone and through one writer kept over several
// records.
TEST(ExportText, NumbersAsPrintfWritesThem) {
  const double values[] = {0,
                           -0.0,
                           1,
                           10274,
                           0.1,
                           1.0 / 3,
                           2445.123456789,
                           9999999999.5,  // rounds up to the next power of ten
                           99999.99999,
                           123456789012345.0,
                           1e-5,
                           0.0001,
                           1.5e20,
                           -7.25e-300,
                           5e-324,
                           1.7e308,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  // The precision decides which values round up: 9999999999.5 becomes 1e+10 at 10 digits but keeps
  // its half at 17.
  for (int digits : {10, 17})
    for (double v : values) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*g", digits, v);
      // Comparing texts and not values lets NaN be checked, which equals nothing, and tells -0
      // from 0, which compare equal as doubles.
      EXPECT_EQ(report::Number(v, digits), expected) << digits << " digits of " << expected;
    }
}

TEST(ExportText, NumbersAsPrintfWritesThemAcrossMagnitudes) {
  // Whole numbers, short decimals and full-precision values of every magnitude, and the
  // neighbours of the limits where printf turns to exponents or rounds up a digit: the
  // fast forms (integers, shortest digits) must give printf's text exactly.
  std::mt19937_64 random(31);
  std::vector<double> values;
  // The range passes both ends of a double: 1e-310 is subnormal, and from 1e309 the power is
  // infinite, where nextafter towards 0 gives the largest finite value.
  for (int e = -310; e <= 310; ++e) {
    const double ten = std::pow(10.0, e);
    // At ten digits 9.99999999949 rounds down to 9.999999999, while 9.9999999995 lies about
    // halfway to 10; the nextafter neighbours step just below and above each such point.
    for (double m : {1.0, 1.5, 9.999999999, 9.9999999995, 9.99999999949, 1.234567890123, 7.0})
      for (double v : {m * ten, std::nextafter(m * ten, 0.0), std::nextafter(m * ten, HUGE_VAL)})
        values.insert(values.end(), {v, -v});
  }
  for (int k = 0; k < 20000; ++k) {
    // The random shift of 0 to 63 bits spreads the whole numbers over all lengths; unshifted
    // 64-bit values would nearly all be huge. Only a shift of 0 can leave the sign bit set and
    // give a negative number.
    const int64_t whole = static_cast<int64_t>(random() >> (random() % 64));
    values.push_back(static_cast<double>(whole));
    values.push_back(static_cast<double>(whole) / 100);  // figures with two decimals
    values.push_back(static_cast<double>(whole % 100000) / 1000);
    // Random bits taken as a double reach every exponent, and also subnormals, infinities and NaNs
    // of either sign.
    uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
  }
  int wrong = 0;
  for (int digits : {1, 6, 10, 15, 16, 17})
    for (double v : values) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*g", digits, v);
      const std::string got = report::Number(v, digits);
      // ++wrong runs for each mismatch, so the total stays exact while only the first ten are
      // printed.
      if (got != expected && ++wrong <= 10) ADD_FAILURE() << digits << " digits: " << got << " for " << expected;
    }
  EXPECT_EQ(0, wrong);
}

// A record whose every text and number takes another path through the writer.
report::Record HostileRecord(bool knownConditions) {
  report::Record r;
  r.program = report::Program::Whetstone;
  r.build = "64";
  // The texts cover different escapes: control bytes, quotes and backslashes here, markup in the
  // date, valid multi-byte UTF-8 in the file name, the line separators U+2028 and U+2029 in the
  // end note, and stray or cut sequences in the numeric check.
  r.versionText = "ctl \x01\x1f\x7f tab\t nl\n quote\" back\\ end";
  r.date = "<script>&amp;</script>";
  r.timestamp = "2026-12-23T17:01:52";
  r.machineId = "b7ccbc18e856";
  r.file = "Z\xc3\xbcrich-\xe6\xa9\x9f/Whets.txt";
  r.line = 42;
  r.complete = false;
  r.endNote = "cut \xe2\x80\xa8 line \xe2\x80\xa9 sep";
  r.numericCheck = "bad \xff\xfe bytes \xe2\x80 cut \xc3";
  r.banners = {report::Text(""), report::Text("\xed\xa0\x80 surrogate"), report::Text("\xc2\x9b C1")};
  report::MachineDescription& machine = r.machine.edit();
  machine.present = true;
  machine.brand = "AMD \x1b[2J EPYC";
  machine.featuresCode = 0x178bfbff;
  machine.mhz = 2445;
  machine.virtualMB = 137438953471LL;
  machine.lines[3] = "line & more";
  r.machineFromLine = knownConditions ? 7 : 0;
  // Without known conditions the record keeps its default ones and a machineFromLine of 0, so the
  // two calls cover both forms.
  if (knownConditions) {
    report::RunConditions& conditions = r.conditions.edit();
    conditions.known = true;
    conditions.status = "interrupted";
    conditions.wine = true;
    conditions.quietChecked = true;
    conditions.othersCpuPercent = 12.345678;
    conditions.runnableThreads = 3;
    conditions.otherSuitePrograms = {"quindle64", "k\"estrum"};
    conditions.logLine = 9;
  }
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: it is stored as 9007199254740992.
  // NaN and infinity have no JSON number form, so both writers must agree on what stands in for
  // them.
  const double values[] = {10274, 0.1, -0.0, 1e-7, 1.5e20, 9007199254740993.0, 1.7e308, NAN, INFINITY, 5e-324};
  int k = 0;
  for (double v : values) {
    report::Figure f;
    f.test = k % 2 ? "MFLOPS 1" : "N\xc3\xa9\x01";
    f.unit = "MB/s";
    f.value = v;
    // The remainders by 2, 3, 4 and 5 vary the fields independently. The size is 0 at every third
    // figure and otherwise the value itself, so NaN (k = 7) and infinity (k = 8) also pass through
    // sizeKB.
    f.sizeKB = k % 3 ? v : 0;
    f.pass = k % 4;
    f.detail = k % 5 == 0;
    f.thread = k;
    r.figures.push_back(f);
    ++k;
  }
  return r;
}

TEST(ExportText, StreamedRecordJsonIsTheLibrarysText) {
  for (bool known : {false, true}) {
    const report::Record r = HostileRecord(known);
    std::string expected, streamed;
    report::AppendJson(&expected, report::RecordJson(r));
    report::AppendRecordJson(&streamed, r);
    EXPECT_EQ(streamed, expected);
    report::Record plain;
    expected.clear();
    streamed.clear();
    report::AppendJson(&expected, report::RecordJson(plain));
    report::AppendRecordJson(&streamed, plain);
    EXPECT_EQ(streamed, expected);
  }
  // One writer over many records makes the texts they share once (a kind of figure, a
  // machine description): each record must still read as the library writes it alone.
  std::vector<report::Record> records;
  for (int k = 0; k < 4; ++k) {
    records.push_back(HostileRecord(k % 2 == 1));
    if (k > 0) records.back().machine = records[0].machine;
  }
  // Records 1 to 3 took over record 0's machine description; the new brand here means that a text
  // kept for the shared one no longer fits this record.
  records[2].machine.edit().brand = "Other CPU";
  // Figure 1 now repeats figure 0, and figure 2 below keeps its test, unit, pass and thread but
  // gets another value and size: text reused for a kind of figure must not bring old numbers
  // along.
  records[3].figures.set(1, records[3].figures[0]);
  report::Figure f = records[3].figures[2];
  f.value = 2.5;
  f.sizeKB = 6;
  records[3].figures.set(2, f);
  // The writer lives outside the loop so that what it keeps from one record is in place for the
  // next; a new one per record would not test the reuse.
  report::RecordJsonWriter writer;
  for (const report::Record& r : records) {
    std::string expected, streamed;
    report::AppendJson(&expected, report::RecordJson(r));
    writer.Append(&streamed, r);
    EXPECT_EQ(streamed, expected);
  }
  report::Problem p{"a\x1b.txt", 3, "line <not> understood \xff", true};
  std::string expected, streamed;
  report::AppendJson(&expected, report::ProblemJson(p));
  report::AppendProblemJson(&streamed, p);
  EXPECT_EQ(streamed, expected);
}

TEST(ExportText, CsvCells) {
  // A comma or a quote puts the cell in quotes, with inner quotes doubled. A leading "=", "-" or
  // tab gets an apostrophe, as spreadsheets may take such a start for a formula. Control codes
  // become visible \x text, so a cell stays on one line, and bytes that are not UTF-8 become
  // U+FFFD.
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=1+2", "'=1+2"},
      {"-3", "'-3"},
      {"esc \x1b[2J", "esc \\x1b[2J"},
      {"two\nlines\r", "two\\x0alines\\x0d"},
      {"\tx", "'\\x09x"},
      {"del \x7f c1 \xc2\x9b", "del \\x7f c1 \\xc2\\x9b"},
      {"stray \xff, cut \xc3", "\"stray \xef\xbf\xbd, cut \xef\xbf\xbd\""},
      {"Z\xc3\xbcrich \xe2\x80\xa8", "Z\xc3\xbcrich \xe2\x80\xa8"},
  };
  for (const auto& c : cases) EXPECT_EQ(report::CsvField(c.text), c.cell) << c.text;
}

}  // namespace
