// The report names of a report folder: which entries count, their order and their numbers.
#include "app/core/report_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TempDir;
using Names = std::vector<std::string>;

Names NamesOf(const std::vector<std::string>& files) {
  TempDir dir;
  for (const std::string& file : files) testsupport::WriteBytes(dir / file, "x");
  return ReportMenuNames(dir.path());
}

TEST(ReportMenuNames, OrderedByNumberThenByteOrder) {
  const struct {
    std::vector<std::string> files;
    Names names;
  } cases[] = {
      // Unnumbered names (-1) first in byte order, then 1 and 10; other extensions left out.
      {{"B_xx10.fr3", "e.txt", "d.FR3", "C_zz.fr3", "A_xx01.fr3"},
       {"C_zz", "d", "A_xx01", "B_xx10"}},
      // Bytes 5 and 6 of the GBK form: "表" takes two bytes.
      {{"表2-10 其他项目.fr3", "表2-01 工程信息.fr3", "表2-1-2 总说明.fr3"},
       {"表2-1-2 总说明", "表2-01 工程信息", "表2-10 其他项目"}},
      // Equal numbers keep byte order; "a.fr3.bak", "fr3" and "x.fr" are no templates.
      {{"zz_z03.fr3", "aa_a03.Fr3", "a.fr3.bak", "fr3", "x.fr", "mm_m02.fR3"},
       {"mm_m02", "aa_a03", "zz_z03"}},
      // Byte order of the entries, not of the names: "a-b.fr3" before "a.fr3".
      {{"a.fr3", "a-b.fr3"}, {"a-b", "a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesOf(c.files), c.names);
  EXPECT_EQ(ReportMenuNames("/nonexistent-folder/"), Names{});
}

TEST(ReportMenuNames, ReportNumbers) {
  const struct {
    std::string_view name;
    int number;
  } cases[] = {{"A_xx01", 1},    {"B_xx10", 10},    {"C_zz", -1},     {"abcd5", 5},
               {"表2-10 x", 10}, {"表2-1-2 x", -1}, {"abcd 7", 7},    {"abcd-3", -3},
               {"abcdx1", -1},   {"", -1},          {"abcd12345", 12}};
  for (const auto& c : cases) EXPECT_EQ(ReportNumber(c.name), c.number) << c.name;
}

}  // namespace
}  // namespace morvex
