// The RTF tokenizer.
#include "platform/rtf/rtf_tokenizer.h"

#include <limits>

namespace morvex::rtf {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for a non-hex character, so that the digit 0 stays distinct from a failure.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::size_t kMaxWordLetters = 32;

}  // namespace

// Each pass of the loop returns a token or moves `pos_` past skipped bytes. At the end of input
// `pos_` stays put, so further calls keep returning kEnd. Apart from the literal "par", `text` is
// a view into the input, which must outlive the token.
Token Tokenizer::next() {
  Token t;
  while (pos_ < in_.size()) {
    const char c = in_[pos_];
    if (c == '{') {
      ++pos_;
      t.kind = TokenKind::kGroupOpen;
      return t;
    }
    if (c == '}') {
      ++pos_;
      t.kind = TokenKind::kGroupClose;
      return t;
    }
    if (c == '\r' || c == '\n' || c == '\0') {
      ++pos_;
      continue;
    }
    if (c != '\\') {
      const std::size_t start = pos_;
      // The first byte is already known to be ordinary, so the run is never empty. A line end
      // splits it: "ab\r\ncd" gives "ab", then "cd".
      while (pos_ < in_.size()) {
        const char d = in_[pos_];
        if (d == '\\' || d == '{' || d == '}' || d == '\r' || d == '\n' || d == '\0') break;
        ++pos_;
      }
      t.kind = TokenKind::kText;
      t.text = in_.substr(start, pos_ - start);
      return t;
    }
    // A backslash.
    ++pos_;
    if (pos_ >= in_.size()) break;  // a lone backslash at the end
    const char d = in_[pos_];
    if (IsLetter(d)) {
      const std::size_t start = pos_;
      while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
      std::size_t letters = pos_ - start;
      t.kind = TokenKind::kWord;
      // `pos_` is already past all the letters, so those beyond the limit are dropped and don't
      // turn into text.
      t.text = in_.substr(start, letters < kMaxWordLetters ? letters : kMaxWordLetters);
      bool negative = false;
      // A hyphen counts as a sign only before a digit; in "\b-x" it stays in the input and starts
      // the text "-x".
      if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
      }
      if (pos_ < in_.size() && IsDigit(in_[pos_])) {
        std::int64_t value = 0;
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
          // Once past the 32-bit maximum, further digits are consumed but not added, so the 64-bit
          // value can't overflow: 99999999999 stops at 9999999999 and is clamped to 2147483647.
          if (value <= std::numeric_limits<std::int32_t>::max())
            value = value * 10 + (in_[pos_] - '0');
          ++pos_;
        }
        if (negative) value = -value;
        if (value > std::numeric_limits<std::int32_t>::max())
          value = std::numeric_limits<std::int32_t>::max();
        if (value < std::numeric_limits<std::int32_t>::min())
          value = std::numeric_limits<std::int32_t>::min();
        t.hasParam = true;
        t.param = static_cast<std::int32_t>(value);
      }
      // Only one blank goes; a second is text. For \binN this must come before the data is
      // measured.
      if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting blank
      if (t.text == "bin" && t.hasParam) {
        const std::size_t left = in_.size() - pos_;
        // A zero or negative count gives an empty kBinary token.
        const std::size_t n = t.param <= 0 ? 0 : static_cast<std::size_t>(t.param);
        const std::size_t take = n < left ? n : left;
        t.kind = TokenKind::kBinary;
        t.text = in_.substr(pos_, take);
        pos_ += take;
      }
      return t;
    }
    if (d == '\'') {
      ++pos_;
      if (pos_ + 2 <= in_.size()) {
        const int hi = HexValue(in_[pos_]);
        const int lo = HexValue(in_[pos_ + 1]);
        if (hi >= 0 && lo >= 0) {
          pos_ += 2;
          t.kind = TokenKind::kHexByte;
          t.byte = static_cast<unsigned char>(hi * 16 + lo);
          return t;
        }
      }
      // `pos_` is just past the quote, so "\'4g" leaves "4g" to be read as text.
      continue;  // a bad escape is dropped
    }
    // With CR LF only the CR is taken here; the next call skips the LF, so one paragraph results.
    if (d == '\r' || d == '\n') {  // a backslash before a line end is a paragraph
      ++pos_;
      t.kind = TokenKind::kWord;
      t.text = "par";
      return t;
    }
    ++pos_;
    t.kind = TokenKind::kSymbol;
    t.text = in_.substr(pos_ - 1, 1);
    return t;
  }
  t.kind = TokenKind::kEnd;
  return t;
}

}  // namespace morvex::rtf
