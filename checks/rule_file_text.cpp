// Choosing and applying the encoding of a rule file.
#include "checks/rule_file_text.h"

#include <cstdint>

#include "checks/check_text.h"
#include "platform/text/gbk.h"
#include "platform/text/utf8.h"

namespace morvex {
namespace {

// Turns the raw bytes of a rule file into UTF-8 text, or into nothing when they break the rules of
// their encoding. DecodeRuleFileBytes looks for a byte-order mark first. Without one it asks
// DeclaredEncoding what the XML declaration says, and falls back to GBK when that names nothing.
// Each encoding has its own validity test, and the decoded text then passes through Checked.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// UTF-16 code units (after the mark) to UTF-8; nothing for an odd length or an
// unpaired surrogate.
std::optional<std::string> FromUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? (char32_t{a} << 8) | b : (char32_t{b} << 8) | a;
  };
  const std::size_t n = bytes.size() / 2;
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < n; ++i) {
    char32_t u = unit(i);
    // A high surrogate must be followed at once by a low one, and the pair becomes one code point:
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i skips the low
    // half, which would otherwise be rejected as unpaired.
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= n) return std::nullopt;
      const char32_t low = unit(i + 1);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return std::nullopt;
    }
    AppendUtf8(out, u);
  }
  return out;
}

// The value of the encoding pseudo-attribute of a leading XML declaration, or "" when
// the text has no declaration or the declaration names no encoding.
std::string DeclaredEncoding(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return "";
  const std::size_t end = bytes.find("?>");
  const std::string_view decl = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end);
  const std::size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return "";
  std::size_t pos = at + 8;
  while (pos < decl.size() && (decl[pos] == ' ' || decl[pos] == '\t' || decl[pos] == '\r' ||
                               decl[pos] == '\n'))
    ++pos;
  // "?" stands for an encoding that is mentioned but cannot be read. It matches no accepted name,
  // so the file is refused, whereas "" would let it be decoded as GBK.
  if (pos >= decl.size() || decl[pos] != '=') return "?";
  ++pos;
  while (pos < decl.size() && (decl[pos] == ' ' || decl[pos] == '\t' || decl[pos] == '\r' ||
                               decl[pos] == '\n'))
    ++pos;
  if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\'')) return "?";
  const char quote = decl[pos++];
  const std::size_t close = decl.find(quote, pos);
  if (close == std::string_view::npos) return "?";
  const std::string value(decl.substr(pos, close - pos));
  return value.empty() ? "?" : value;
}

std::optional<std::string> Checked(std::string text) {
  if (text.find('\0') != std::string::npos) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> DecodeRuleFileBytes(std::string_view bytes) {
  if (bytes.substr(0, 3) == kUtf8Bom) {
    const std::string_view body = bytes.substr(3);
    if (!IsValidUtf8(body)) return std::nullopt;
    return Checked(std::string(body));
  }
  // Both mark bytes are indexed below, so shorter input has to skip this test.
  if (bytes.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
      auto text = FromUtf16(bytes.substr(2), b0 == 0xFE);
      if (!text) return std::nullopt;
      return Checked(std::move(*text));
    }
  }
  // Upper-casing lets a declaration of "utf-8" or "gbk" match the names compared below.
  const std::string encoding = UpperCaseAscii(DeclaredEncoding(bytes));
  if (encoding == "UTF-8") {
    if (!IsValidUtf8(bytes)) return std::nullopt;
    return Checked(std::string(bytes));
  }
  if (!encoding.empty() && encoding != "GB2312" && encoding != "GBK" && encoding != "GB18030")
    return std::nullopt;
  std::string text = FromGbk(bytes);
  // U+FFFD in the converted text is taken as a sign of bytes that form no character, and a single
  // one rejects the whole file.
  if (text.find(kReplacementChar) != std::string::npos) return std::nullopt;
  return Checked(std::move(text));
}

}  // namespace morvex
