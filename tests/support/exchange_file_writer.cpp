// Writing exchange files for tests.
#include "tests/support/exchange_file_writer.h"

#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"

namespace morvex::testsupport {
namespace {

// Works byte by byte: in UTF-8 no byte of a multi-byte character equals one of these ASCII marks,
// so Chinese text passes through unchanged. Line breaks become character references because an XML
// parser would turn raw ones in an attribute into spaces.
std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

// Recurses depth-first, indenting one space per level. Only attribute values are escaped, so
// element and attribute names must already be valid XML names.
void Append(std::string& out, const ExchangeElement& element, int depth) {
  out.append(static_cast<std::size_t>(depth), ' ');
  out += "<" + element.name;
  for (const auto& [name, value] : element.attributes) out += " " + name + "=\"" + Escaped(value) + "\"";
  if (element.children.empty()) {
    out += "/>\n";
    return;
  }
  out += ">\n";
  for (const ExchangeElement& child : element.children) Append(out, child, depth + 1);
  out.append(static_cast<std::size_t>(depth), ' ');
  out += "</" + element.name + ">\n";
}

}  // namespace

std::string ExchangeFileText(const ExchangeElement& root) {
  std::string out = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";
  Append(out, root, 0);
  return out;
}

void WriteExchangeFile(const std::string& path, const ExchangeElement& root) {
  // The text is converted as a whole before writing; GBK extends GB2312, so characters within
  // GB2312 match the declared encoding.
  WriteFileAtomic(path, ToGbk(ExchangeFileText(root)));
}

}  // namespace morvex::testsupport
