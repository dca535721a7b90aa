// Windows code pages of RTF text: which code page a font's charset stands for, and
// the decoding of 8-bit text in one code page.
#pragma once

#include <map>
#include <string_view>

#include <QString>

namespace morvex::rtf {

// The code page of an RTF \fcharset value; `ansiCodePage` for the charsets that
// follow the document (1 default, and any value not known here).
int CodePageOfCharset(int charset, int ansiCodePage);

// True when `b` opens a two-byte character in `codePage` (936, 950, 932, 949).
bool IsLeadByte(int codePage, unsigned char b);

// Decodes 8-bit text of a code page. Code page 936 goes through the program's GBK
// codec; the others through glibc's iconv, kept open for the decoder's life. Bytes
// that do not decode give U+FFFD; an unknown code page decodes as Latin-1.
class CodePageDecoder {
 public:
  CodePageDecoder() = default;
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;

  // Appends the characters of `bytes` to `out`.
  void decode(int codePage, std::string_view bytes, QString& out);

 private:
  void* converter(int codePage);  // iconv_t, or null when iconv has no such code page
  std::map<int, void*> converters_;
};

}  // namespace morvex::rtf
