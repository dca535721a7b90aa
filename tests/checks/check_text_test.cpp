// Tests of trimming, letter case and replacing.
#include <gtest/gtest.h>

#include "checks/check_text.h"

namespace morvex {
namespace {

// Pins the text helpers with literal inputs: trimming at both ends, upper case with and without
// non-ASCII letters, comparison ignoring case, and replacement in one pass.
TEST(CheckTextTest, TrimRemovesControlCharactersAndBlanks) {
  EXPECT_EQ(TrimControl(" \t\r\n\x01 a b \x1F "), "a b");
  EXPECT_EQ(TrimControl("\x7F"), "\x7F");  // DEL is above 32
  EXPECT_EQ(TrimControl("   "), "");
  EXPECT_EQ(TrimControl("　全角　"), "　全角　");  // the ideographic space is no control
}

TEST(CheckTextTest, UpperCase) {
  EXPECT_EQ(UpperCaseUtf8("jzbf.jahj~"), "JZBF.JAHJ~");
  EXPECT_EQ(UpperCaseUtf8("été σ ｄ"), "ÉTÉ Σ Ｄ");
  EXPECT_EQ(UpperCaseUtf8("建筑工程"), "建筑工程");
  // The literal is split because a hex escape takes in every hex digit that follows, and B is one.
  EXPECT_EQ(UpperCaseUtf8("a\xFF" "b"), "A\xFF" "B");  // invalid bytes stay
  EXPECT_EQ(UpperCaseAscii("été abc"), "éTé ABC");
  EXPECT_TRUE(SameTextIgnoringCase("Fbfx", "FBFX"));
  EXPECT_TRUE(SameTextIgnoringCase("été", "ÉTÉ"));
  EXPECT_FALSE(SameTextIgnoringCase("FBFX ", "FBFX"));
}

TEST(CheckTextTest, ReplaceAllNeverRescansInsertedText) {
  EXPECT_EQ(ReplaceAll("JZBF.HJ*JZBF.HJ", "JZBF.HJ", "(JZBF.JAHJ + JZBF.SBHJ)"),
            "(JZBF.JAHJ + JZBF.SBHJ)*(JZBF.JAHJ + JZBF.SBHJ)");
  // Each of the three original letters becomes two, giving six; searching the inserted text again
  // would find matches without end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

}  // namespace
}  // namespace morvex
