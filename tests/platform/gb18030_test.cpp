// Tests of the GB18030 conversion that password digests use for texts beyond GBK.
#include "platform/text/gb18030.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/gbk.h"

namespace morvex {
namespace {

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
  return out;
}

TEST(Gb18030Test, GivesEveryCharacterItsOwnForm) {
  struct Row {
    const char* utf8;
    const char* hex;
  } rows[] = {
      {"", ""},
      {"abc123", "616263313233"},
      {"水利2024", "cbaec0fb32303234"},  // the GBK bytes
      {"a😀", "619439fc36"},             // beyond the BMP: four bytes
      {"a🙂", "6195308532"},
      {"𠀀", "95328236"},
      {"\xFF", "8431a437"},  // an invalid byte is U+FFFD
  };
  for (const Row& r : rows) EXPECT_EQ(Hex(ToGb18030(r.utf8)), r.hex) << r.utf8;
}

TEST(Gb18030Test, KeepsApartWhatGbkFoldsIntoOne) {
  EXPECT_EQ(ToGbk("a😀"), ToGbk("a🙂"));
  EXPECT_NE(ToGb18030("a😀"), ToGb18030("a🙂"));
}

}  // namespace
}  // namespace morvex
