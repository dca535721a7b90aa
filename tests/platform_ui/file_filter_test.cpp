// The Windows filter form of the file dialogs, and the default suffix.
#include "platform/ui/file_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvex {
namespace {

TEST(FileFilterTest, PairsOfDescriptionAndWildcards) {
  using Entries = std::vector<FileFilterEntry>;
  const struct {
    const char* filter;
    Entries entries;
  } cases[] = {
      {"", {}},
      {"*.SL|*.SL", {{"*.SL", {"*.SL"}}}},
      {"水利文件（*.SL）|*.SL", {{"水利文件（*.SL）", {"*.SL"}}}},
      {"Excel(*.xlsx;*.xls)|*.xlsx;*.xls", {{"Excel(*.xlsx;*.xls)", {"*.xlsx", "*.xls"}}}},
      {"Excel(*.xls)|*.xls|Excel(*.xlsx)|*.xlsx",
       {{"Excel(*.xls)", {"*.xls"}}, {"Excel(*.xlsx)", {"*.xlsx"}}}},
      {"SL文件（*.SL）|*.Sl", {{"SL文件（*.SL）", {"*.Sl"}}}},  // the wildcard as written
      {"文本| *.txt ; ;*.log ", {{"文本", {"*.txt", "*.log"}}}},
      {"*.rtf", {{"*.rtf", {"*.rtf"}}}},  // a description alone is its own wildcard
      {"A|*.a|*.b", {{"A", {"*.a"}}, {"*.b", {"*.b"}}}},
      {"空|", {{"空", {}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFileFilter(c.filter), c.entries) << c.filter;
}

TEST(FileFilterTest, DefaultSuffixLosesItsLeadingWildcardAndDot) {
  for (const char* suffix : {"SL", ".SL", "*.SL"}) EXPECT_EQ(BareSuffix(suffix), "SL") << suffix;
  EXPECT_EQ(BareSuffix(""), "");
  EXPECT_EQ(BareSuffix(".招标文件"), "招标文件");
  EXPECT_EQ(BareSuffix("tar.gz"), "tar.gz");
}

}  // namespace
}  // namespace morvex
