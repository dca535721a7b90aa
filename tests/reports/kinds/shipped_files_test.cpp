// The shipped template folders: side files, keys, sort numbers and the check template.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/support/files.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
// Reads the template folders of the program folder from disk and holds them against the keys that
// the report factory registers. A side file must consist of a fixed head, the key and a fixed
// tail, and its key must be registered. In the other direction, a registered key other than PARENT
// needs a template in the second folder. SortNumber supplies the number that has to be unique
// within one folder.
const std::string kProgram = MORVEX_PROGRAM_DIR;

// The sort number of a template name: bytes 5 and 6 of its GBK form read as an
// integer, -1 when they are not one.
int SortNumber(const std::string& name) {
  const std::string gbk = ToGbk(name);
  // The two bytes at offset 4 must exist. In GBK 表 takes two bytes, so in "表2-05" the four bytes
  // before them are 表, 2 and the hyphen.
  if (gbk.size() < 6) return -1;
  std::int32_t n = 0;
  return TryStrToInt(gbk.substr(4, 2), n) ? n : -1;
}

TEST(ShippedTemplates, SortNumbers) {
  EXPECT_EQ(SortNumber("表2-05 分类分项工程量清单计价表（建筑工程）"), 5);
  EXPECT_EQ(SortNumber("表2-26 参与评审的清单条目表"), 26);
  // The two bytes are "2" and a blank here, and "1-" for 表2-1-2; neither pair converts to an
  // integer.
  EXPECT_EQ(SortNumber("表2-2 填表说明"), -1);
  EXPECT_EQ(SortNumber("表2-3 总说明"), -1);
  EXPECT_EQ(SortNumber("表2-1-2 总说明"), -1);
}

TEST(ShippedTemplates, SideFilesKeysAndSortNumbers) {
  InitGlobals("/nonexistent-program-folder/");
  reports::initialise();
  std::set<std::string> registered;
  for (int i = 0; i < ReportFactory()->Count(); ++i) registered.insert(ReportFactory()->Items(i).Key);
  const std::set<std::string> fixed = {"表2-2 填表说明", "表2-3 总说明", "表2-1-2 总说明"};
  std::set<std::string> bidKeys;
  for (const char* folder : {"招标报表", "投标报表"}) {
    SCOPED_TRACE(folder);
    std::map<int, std::string> numbers;
    int templates = 0;
    for (const auto& e : fs::directory_iterator(kProgram + folder)) {
      if (e.path().extension() != ".fr3") continue;
      ++templates;
      const std::string name = e.path().stem().string();
      fs::path rpm = e.path();
      rpm.replace_extension(".rpm");
      ASSERT_TRUE(fs::exists(rpm)) << name;
      const std::string bytes = testsupport::ReadBytes(rpm.string());
      const std::string head = "[DataSet]\r\nToken=", tail = "\r\n[Other]\r\nIsVPrint=0\r\n";
      ASSERT_EQ(bytes.rfind(head, 0), 0u) << name;
      // Guards the size_t subtractions below against wrapping around when the file is shorter than
      // head and tail together. They take 17 and 23 bytes, so a side file with the key JBXXEX has
      // 46.
      ASSERT_GE(bytes.size(), head.size() + tail.size());
      ASSERT_EQ(bytes.substr(bytes.size() - tail.size()), tail) << name;
      const std::string key = bytes.substr(head.size(), bytes.size() - head.size() - tail.size());
      EXPECT_TRUE(registered.count(key)) << name << ": " << key;
      EXPECT_NE(key, "PARENT") << name;
      if (std::string(folder) == "投标报表") bidKeys.insert(key);
      const int n = SortNumber(name);
      if (fixed.count(name)) {
        EXPECT_EQ(n, -1) << name;
      } else {
        EXPECT_GT(n, 0) << name;
        // emplace leaves an existing entry alone, so on a clash numbers[n] in the message still
        // names the template that came first.
        EXPECT_TRUE(numbers.emplace(n, name).second) << name << " shares " << n << " with " << numbers[n];
      }
    }
    EXPECT_EQ(templates, std::string(folder) == "招标报表" ? 13 : 26);
  }
  for (const std::string& key : registered)
    if (key != "PARENT") EXPECT_TRUE(bidKeys.count(key)) << key << " has no bid template";
  EXPECT_TRUE(fs::exists(kProgram + "检查报表/符合性检查报表.fr3"));
  EXPECT_FALSE(fs::exists(kProgram + "检查报表/符合性检查报表.rpm"));
  reports::finalise();
}

}  // namespace
}  // namespace morvex
