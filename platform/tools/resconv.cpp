// morvex_resconv: writes one program-folder file from its UTF-8 source in resources/.
//
//   morvex_resconv gbk  <in> <out>   UTF-8 text to GBK
//   morvex_resconv xml  <in> <out>   the same, with the XML declaration saying encoding="GB2312"
//   morvex_resconv copy <in> <out>   bytes unchanged
//
// A character without a GBK form stops the conversion with
// "<file>:<line>: character U+XXXX has no GBK form" and a non-zero exit.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace {

using morvex::FormatGeneral;

void Complain(const std::string& text) { std::fputs((text + "\n").c_str(), stderr); }

std::string Hex(unsigned long v, int minDigits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s;
  while (v != 0 || static_cast<int>(s.size()) < minDigits) {
    s.insert(s.begin(), kHex[v & 0xF]);
    v >>= 4;
  }
  return s;
}

// Describes the character at `offset` that has no GBK form.
std::string DescribeBad(std::string_view text, std::size_t offset) {
  const auto b0 = static_cast<unsigned char>(text[offset]);
  int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
  unsigned long cp = len == 4 ? b0 & 0x07 : len == 3 ? b0 & 0x0F : b0 & 0x1F;
  bool valid = len > 1 && offset + len <= text.size();
  for (int k = 1; valid && k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[offset + k]);
    valid = (b & 0xC0) == 0x80;
    cp = cp << 6 | (b & 0x3F);
  }
  if (!valid) return "invalid UTF-8 byte 0x" + Hex(b0, 2);
  return "character U+" + Hex(cp, 4) + " has no GBK form";
}

// Converts UTF-8 `text` to GBK, or reports the first character without a GBK form.
bool ConvertText(const std::string& file, std::string_view text, std::string& gbk) {
  std::size_t bad = 0;
  if (!morvex::HasGbkForm(text, &bad)) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < bad; ++i) line += text[i] == '\n';
    Complain(file + ":" + FormatGeneral(static_cast<double>(line)) + ": " + DescribeBad(text, bad));
    return false;
  }
  gbk = morvex::ToGbk(text);
  return true;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Makes the XML declaration of `text` say encoding="GB2312", adding one if missing.
std::string DeclareGb2312(std::string text) {
  const bool hasDecl = text.compare(0, 5, "<?xml") == 0 && text.size() > 5 && IsXmlSpace(text[5]);
  if (!hasDecl) {
    const std::size_t lf = text.find('\n');
    const std::string eol = lf != std::string::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + eol + text;
  }
  const std::size_t end = text.find("?>");
  if (end == std::string::npos) return text;  // malformed; leave it to the XML reader
  // Finds pseudo-attribute `name` in the declaration: [start of value, end of value).
  auto find = [&](std::string_view name, std::size_t& vBegin, std::size_t& vEnd) {
    for (std::size_t p = text.find(name, 5); p != std::string::npos && p < end; p = text.find(name, p + 1)) {
      if (!IsXmlSpace(text[p - 1])) continue;
      std::size_t q = p + name.size();
      while (q < end && IsXmlSpace(text[q])) ++q;
      if (q >= end || text[q] != '=') continue;
      ++q;
      while (q < end && IsXmlSpace(text[q])) ++q;
      if (q >= end || (text[q] != '"' && text[q] != '\'')) continue;
      const std::size_t close = text.find(text[q], q + 1);
      if (close == std::string::npos || close > end) continue;
      vBegin = q + 1;
      vEnd = close;
      return true;
    }
    return false;
  };
  std::size_t b = 0, e = 0;
  if (find("encoding", b, e)) return text.replace(b, e - b, "GB2312");
  const std::size_t at = find("version", b, e) ? e + 1 : 5;
  return text.insert(at, " encoding=\"GB2312\"");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    Complain("usage: morvex_resconv gbk|xml|copy <in> <out>");
    return 2;
  }
  const std::string mode = argv[1], in = argv[2], out = argv[3];
  if (mode != "gbk" && mode != "xml" && mode != "copy") {
    Complain("morvex_resconv: unknown mode '" + mode + "'");
    return 2;
  }
  const auto source = morvex::ReadFileBytes(in);
  if (!source) {
    Complain(in + ": cannot be read");
    return 1;
  }
  std::string bytes;
  if (mode == "copy") {
    bytes = *source;
  } else {
    std::string_view text = *source;
    const bool bom = text.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom) text.remove_prefix(3);
    if (!ConvertText(in, text, bytes)) return 1;
    if (mode == "xml") bytes = DeclareGb2312(std::move(bytes));
  }
  try {
    const std::filesystem::path folder = std::filesystem::path(out).parent_path();
    if (!folder.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      if (ec) {
        Complain(out + ": cannot create folder: " + ec.message());
        return 1;
      }
    }
    morvex::WriteFileAtomic(out, bytes);
  } catch (const morvex::Error& e) {
    Complain(e.what());
    return 1;
  }
  return 0;
}
