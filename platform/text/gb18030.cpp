// GB18030 conversion through glibc's iconv, one conversion a call (passwords are short).
#include "platform/text/gb18030.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/text/utf8.h"

namespace morvex {
namespace {

// The text with every invalid UTF-8 byte replaced by U+FFFD, so that iconv never stops.
std::string WellFormed(std::string_view utf8) {
  if (IsValidUtf8(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size() + 8);
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp;
    const std::size_t len = DecodeUtf8(utf8, pos, cp);
    if (len == 0) {
      AppendUtf8(out, 0xFFFD);
      ++pos;
    } else {
      out.append(utf8.substr(pos, len));
      pos += len;
    }
  }
  return out;
}

}  // namespace

std::string ToGb18030(std::string_view utf8) {
  const std::string in = WellFormed(utf8);
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw Error(std::string("无法使用GB18030编码：") + std::strerror(errno));
  // GB18030 takes at most four bytes for a character that UTF-8 writes in one to four.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
                  iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  const int err = errno;
  iconv_close(cd);
  if (!ok) throw Error(std::string("无法使用GB18030编码：") + std::strerror(err));
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace morvex
