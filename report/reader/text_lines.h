// Small text helpers of the reader: lines of a file (LF, CRLF or CR), trimming, tokens,
// numbers and the fixed-width fields of table rows, all on views into the text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// Cuts a text given in pieces (a file read block by block) into lines, in one pass over
// its bytes. A line ends with "\n", "\r\n" or a lone "\r" (also when the "\r" ends one
// piece and the "\n" begins the next); the line end is not part of the line.
class LineSplitter {
 public:
  // No results-file line comes near this length: a longer one is passed on cut to it,
  // flagged, so that a file without line ends cannot take the memory of its size.
  static const size_t kLongestLine = 1 << 20;

  // Takes the next piece; calls line(text, tooLong) for every line it completes. The
  // text is valid during the call only.
  template <typename OnLine>
  void Feed(std::string_view piece, OnLine&& line);
  // The end of the text: passes on a last line that has no line end. Returns true when
  // there was one (the text stops inside a line).
  template <typename OnLine>
  bool Finish(OnLine&& line);

 private:
  template <typename OnLine>
  void Complete(const char* b, const char* e, OnLine& line);
  void Keep(const char* b, const char* e);

  std::string partial_;     // the start of a line that goes on in the next piece
  size_t partialSize_ = 0;  // its whole length (partial_ keeps kLongestLine at most)
  bool afterCr_ = false;    // the last piece ended with "\r": a "\n" next belongs to it
};

std::string_view Trim(std::string_view s);
std::string_view TrimLeft(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);
// Words separated by blanks and tabs.
std::vector<std::string_view> Tokens(std::string_view s);
// Whole-token conversions; false when the token is not a number of that kind. ToDouble
// takes finite numbers only ("nan", "inf" and 1e999 are not figures).
bool ToInt(std::string_view s, int64_t* value);
bool ToDouble(std::string_view s, double* value);
bool ToHex32(std::string_view s, uint32_t* value);
// The figures of a table row that the programs write with fixed-width, right-aligned
// fields ("%8.0f", " %8d", "%7.1f"): each field is blanks and then a number, at least as
// wide as its format. A field narrower than that was cut; a number wider than its field
// (an overflow) is taken whole. Blanks at the end of the row are no field.
enum class FieldFault {
  None,
  NotNumber,  // a field is no number at all: the row is no table row
  NotFinite,  // "nan", "inf", or a number out of the range of a double
  Cut,        // a field narrower than its width
};
struct Fields {
  std::vector<double> values;  // the fields before the first fault
  FieldFault fault = FieldFault::None;
  std::string_view faultText;  // the faulty field as written
  // "figure 3 (\"508\") is cut short", "figure 2 (\"nan\") is not a finite number"
  std::string FaultText() const;
};
// firstWidth is the width of the first field (the blanks of a label may go with it).
Fields FixedFields(std::string_view text, size_t width, size_t firstWidth);
inline Fields FixedFields(std::string_view text, size_t width) { return FixedFields(text, width, width); }
// The same into *into, whose room is used again (a parser reads row after row).
void FixedFields(std::string_view text, size_t width, size_t firstWidth, Fields* into);

// True when the line holds bytes no results file has (NUL and other control codes).
bool HasBinaryBytes(std::string_view s);

template <typename OnLine>
void LineSplitter::Complete(const char* b, const char* e, OnLine& line) {
  if (partialSize_ == 0) {
    const size_t n = static_cast<size_t>(e - b);
    line(std::string_view(b, n < kLongestLine ? n : kLongestLine), n > kLongestLine);
    return;
  }
  Keep(b, e);
  line(std::string_view(partial_), partialSize_ > kLongestLine);
  partial_.clear();
  partialSize_ = 0;
}

template <typename OnLine>
void LineSplitter::Feed(std::string_view piece, OnLine&& line) {
  const char* p = piece.data();
  const char* end = p + piece.size();
  if (afterCr_ && p < end && *p == '\n') ++p;
  afterCr_ = false;
  // Each byte is looked at once by each of the two searches: the next "\n" and the next
  // "\r" found stay known until the lines before them are passed on (a file with "\n"
  // line ends has no "\r", which is then looked for once per piece).
  const char* nl = nullptr;
  const char* cr = nullptr;
  bool nlKnown = false, crKnown = false;
  while (p < end) {
    if (!nlKnown || (nl && nl < p)) {
      nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      nlKnown = true;
    }
    if (!crKnown || (cr && cr < p)) {
      cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      crKnown = true;
    }
    const char* stop = nl ? nl : end;
    if (cr && cr < stop) {
      Complete(p, cr, line);
      p = cr + 1;
      if (p == nl) {
        ++p;
      } else if (p == end) {
        afterCr_ = true;
      }
      continue;
    }
    if (!nl) break;
    Complete(p, nl, line);
    p = nl + 1;
  }
  if (p < end) Keep(p, end);
}

template <typename OnLine>
bool LineSplitter::Finish(OnLine&& line) {
  afterCr_ = false;
  if (partialSize_ == 0) return false;
  line(std::string_view(partial_), partialSize_ > kLongestLine);
  partial_.clear();
  partialSize_ = 0;
  return true;
}

}  // namespace report
