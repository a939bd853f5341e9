// Text for an output gathered in memory and handed to its stream in large pieces, with
// numbers formatted without the C library's locale-aware printf. Every export writes
// through one, so that a row costs a few appends rather than a stream call per field.
#pragma once

#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace report {

// v as printf's "%.*g" writes it with that many significant digits ("1024", "0.1",
// "1.5e+20", "inf", "nan"), appended to *out.
void AppendNumber(std::string* out, double v, int significantDigits);
// The same written at `at`, which has room for kNumberRoom characters (up to 40
// significant digits); returns the end of the text.
const size_t kNumberRoom = 48;
char* NumberChars(char* at, double v, int significantDigits);
std::string Number(double v, int significantDigits);

class TextSink {
 public:
  explicit TextSink(std::ostream& out) : out_(out) { text_.reserve(kChunk + (1 << 16)); }
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;
  ~TextSink() { Flush(); }

  TextSink& operator<<(std::string_view s) {
    text_.append(s);
    return *this;
  }
  TextSink& operator<<(const char* s) { return *this << std::string_view(s); }
  TextSink& operator<<(const std::string& s) { return *this << std::string_view(s); }
  TextSink& operator<<(char c) {
    text_ += c;
    return *this;
  }
  template <typename T,
            typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>>>
  TextSink& operator<<(T v) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    text_.append(digits, static_cast<size_t>(end - digits));
    return *this;
  }
  // The text gathered so far, for writers that append to a string.
  std::string* text() { return &text_; }
  // n characters straight to the stream, after what has gathered: for writers that make
  // large pieces of their own.
  void Write(const char* data, size_t n) {
    Flush();
    out_.write(data, static_cast<std::streamsize>(n));
  }
  // Hands the text to the stream once enough has gathered.
  void Maybe() {
    if (text_.size() >= kChunk) Flush();
  }
  void Flush() {
    if (text_.empty()) return;
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  static const size_t kChunk = 1 << 18;
  std::ostream& out_;
  std::string text_;
};

}  // namespace report
