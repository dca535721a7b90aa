// Tests of the UTF-8 / GBK conversion, lengths and cuts.
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kA15 = "A" + Repeat("测", 15);

TEST(GbkTest, Length) {
  struct Row {
    std::string utf8;
    std::size_t length;
  } rows[] = {
      {"", 0},
      {"abc", 3},
      {kA15, 31},
      {"€", 1},
      {"😀", 1},          // written as "?"
      {"a😀b", 3},
      {"\xFF", 1},         // an invalid UTF-8 byte becomes "?"
      {"\xE6\xB5", 2},     // a truncated character: two invalid bytes
      {"\xC0\x80", 2},     // an overlong form is invalid
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GbkLength(r.utf8), r.length) << r.utf8;
    EXPECT_EQ(ToGbk(r.utf8).size(), r.length) << r.utf8;
  }
}

TEST(GbkTest, ToGbk) {
  struct Row {
    std::string utf8, gbk;
  } rows[] = {
      {"", ""},
      {"plain ASCII\r\n", "plain ASCII\r\n"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"测试", "\xB2\xE2\xCA\xD4"},
      {"€", "\x80"},
      {"—·", "\xA1\xAA\xA1\xA4"},
      {"a😀b", "a?b"},
      {"测\xFF试", "\xB2\xE2?\xCA\xD4"},  // one bad byte loses nothing else
      {"¥", "?"},                          // no form in GBK
      {"\xED\xA0\x80", "???"},            // an encoded surrogate is invalid
  };
  for (const Row& r : rows) EXPECT_EQ(ToGbk(r.utf8), r.gbk) << r.utf8;
}

TEST(GbkTest, FromGbk) {
  struct Row {
    std::string gbk, utf8;
  } rows[] = {
      {"", ""},
      {"\xB2\xE2\xFF", "测\uFFFD"},
      {"ab\xB2", "ab\uFFFD"},             // a lone first byte at the end
      {"\x80", "€"},
      {"\xFF", "\uFFFD"},
      {"\xB2\x3D" "1", "\uFFFD=1"},      // a lead byte before "=" does not swallow it
      {"\xB2\n", "\uFFFD\n"},
      {"\xAA\xA1x", "\uFFFDx"},          // an unmapped pair is one bad character
      {"\xA1\x40z", "\uFFFD@z"},         // ... unless its second byte is ASCII
      {"\x81\x5D", "乚"},                 // "]" as second byte
      {"\xC9\xE8\xD6\xC3", "设置"},
  };
  for (const Row& r : rows) EXPECT_EQ(FromGbk(r.gbk), r.utf8) << r.gbk;
}

TEST(GbkTest, Cut) {
  struct Row {
    std::string utf8;
    std::size_t max;
    std::string prefix;
  } rows[] = {
      {kA15, 30, "A" + Repeat("测", 14)},
      {kA15, 31, kA15},
      {kA15, 100, kA15},
      {"测试", 3, "测"},
      {"测试", 4, "测试"},
      {"测试", 1, ""},
      {"测试", 0, ""},
      {"a😀b", 2, "a😀"},
      {"€x", 1, "€"},
  };
  for (const Row& r : rows) {
    const std::string cut = GbkCut(r.utf8, r.max);
    EXPECT_EQ(cut, r.prefix) << r.utf8 << " at " << r.max;
    EXPECT_LE(GbkLength(cut), r.max);
  }
  EXPECT_EQ(GbkLength(GbkCut(kA15, 30)), 29u);
}

TEST(GbkTest, HasGbkForm) {
  std::size_t bad = 99;
  EXPECT_TRUE(HasGbkForm("测试 abc €", &bad));
  EXPECT_EQ(bad, 99u);
  EXPECT_FALSE(HasGbkForm("ab😀c", &bad));
  EXPECT_EQ(bad, 2u);
  EXPECT_FALSE(HasGbkForm("测\xFF", &bad));
  EXPECT_EQ(bad, 3u);
  EXPECT_FALSE(HasGbkForm("¥"));
}

// Every double-byte code that decodes encodes back to the same two bytes, and every
// character it decodes to has a form; so records and ini files survive a round trip.
TEST(GbkTest, EveryDoubleByteCodeRoundTrips) {
  int decoded = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string text = FromGbk(code);
      if (text.find("\uFFFD") != std::string::npos) continue;
      ++decoded;
      EXPECT_EQ(ToGbk(text), code) << std::hex << lead << trail;
    }
  }
  EXPECT_GT(decoded, 21000);  // GBK holds 21,886 characters
}

}  // namespace
}  // namespace morvex
