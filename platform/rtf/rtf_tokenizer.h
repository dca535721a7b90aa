// Splits RTF bytes into groups, control words, control symbols, \'hh bytes and text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvex::rtf {

enum class TokenKind {
  kEnd,        // no more input
  kGroupOpen,  // {
  kGroupClose, // }
  kWord,       // \word or \wordN; `text` is the word, `param` the number
  kSymbol,     // \x for a non-letter x (\\, \{, \}, \~, \*, \-, \_ ...); `text` is x
  kHexByte,    // \'hh; `byte` is its value
  kText,       // a run of literal bytes (no \, {, }, CR or LF)
  kBinary,     // the data of \binN (skipped by the reader)
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string_view text;
  bool hasParam = false;
  std::int32_t param = 0;
  unsigned char byte = 0;
};

// Reads tokens one by one. Bad escapes never stop it: "\'" without two hex digits
// is dropped, a parameter is clamped to 32 bits, a control word is cut at 32 letters,
// and \binN takes at most the bytes that are left.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view input) : in_(input) {}
  Token next();
  std::size_t position() const { return pos_; }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace morvex::rtf
