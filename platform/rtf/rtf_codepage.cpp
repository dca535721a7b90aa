// Code pages of RTF text: charset numbers and decoding through GBK and iconv.
#include "platform/rtf/rtf_codepage.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/text/gbk.h"

namespace morvex::rtf {

int CodePageOfCharset(int charset, int ansiCodePage) {
  switch (charset) {
    case 0: return 1252;    // ANSI
    case 2: return 1252;    // symbol fonts: their bytes are taken as they are
    case 77: return 10000;  // Mac Roman
    case 128: return 932;   // Shift-JIS
    case 129: return 949;   // Hangul
    case 134: return 936;   // GB2312 / GBK
    case 136: return 950;   // Big5
    case 161: return 1253;  // Greek
    case 162: return 1254;  // Turkish
    case 177: return 1255;  // Hebrew
    case 178: return 1256;  // Arabic
    case 186: return 1257;  // Baltic
    case 204: return 1251;  // Cyrillic
    case 222: return 874;   // Thai
    case 238: return 1250;  // Eastern European
    default: return ansiCodePage;
  }
}

bool IsLeadByte(int codePage, unsigned char b) {
  switch (codePage) {
    case 936:
    case 950:
    case 949: return b >= 0x81 && b <= 0xFE;
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    default: return false;
  }
}

CodePageDecoder::~CodePageDecoder() {
  for (auto& [cp, cd] : converters_)
    if (cd) iconv_close(static_cast<iconv_t>(cd));
}

void* CodePageDecoder::converter(int codePage) {
  auto it = converters_.find(codePage);
  if (it != converters_.end()) return it->second;
  const std::string name = codePage == 10000 ? "MACINTOSH" : "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-16LE", name.c_str());
  void* handle = cd == reinterpret_cast<iconv_t>(-1) ? nullptr : static_cast<void*>(cd);
  converters_.emplace(codePage, handle);
  return handle;
}

void CodePageDecoder::decode(int codePage, std::string_view bytes, QString& out) {
  if (bytes.empty()) return;
  if (codePage == 936) {
    out += QString::fromStdString(FromGbk(bytes));
    return;
  }
  void* handle = converter(codePage);
  if (!handle) {
    for (unsigned char b : bytes) out += QChar(b);
    return;
  }
  auto cd = static_cast<iconv_t>(handle);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(bytes.data());
  std::size_t srcLeft = bytes.size();
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const int err = errno;
    out += QString(reinterpret_cast<const QChar*>(buffer),
                   static_cast<qsizetype>((sizeof buffer - dstLeft) / 2));
    if (rc != static_cast<std::size_t>(-1)) break;
    if (err == E2BIG) continue;
    out += QChar(QChar::ReplacementCharacter);
    if (err == EINVAL) break;  // an incomplete character at the end
    ++src;                     // EILSEQ: drop the byte and go on
    --srcLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace morvex::rtf
