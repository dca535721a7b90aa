// The library's settings and log, and the in-memory data set that crosses the boundary.
#include <gtest/gtest.h>

#include <regex>

#include "exchange/exchange_env.h"
#include "platform/text/gbk.h"
#include "shared/mem_data_set.h"
#include "tests/exchange/exchange_test_support.h"

namespace morvex::testing {
namespace {

namespace ex = morvex::exchange;

// Each case gets its own folder, so a value can only come from the ini written for it. The table
// fixes the rule that a whole number other than 0 is true: 0x10 and -1 count, while the word true,
// 0x1G and 0x100000000, which needs 33 bits, give false. Section and key match in either case, and
// blanks around the 2 do no harm.
TEST(ExchangeSettings, HasBRateValues) {
  struct Case {
    const char* ini;  // nullptr: no file
    bool expected;
  } cases[] = {
      {"[Set]\r\nHasBRate=1\r\n", true},   {"[Set]\nHasBRate=true\n", false},
      {"[Set]\nHasBRate=0x10\n", true},    {"[Set]\nHasBRate=0X0\n", false},
      {"[Set]\nHasBRate=0\n", false},      {"[Set]\nHasBRate=-1\n", true},
      {"[Set]\nHasBRate=\n", false},       {"[Set]\nOther=1\n", false},
      {"[set]\nhasbrate= 2 \n", true},     {"[Set]\nHasBRate=0x1G\n", false},
      {"[Set]\nHasBRate=0x100000000\n", false}, {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "(no file)");
    testsupport::TempDir folder;
    ex::testing::SetProgramFolder(folder.path());
    if (c.ini) testsupport::WriteBytes(folder.path() + "MORVEXDLL.ini", c.ini);
    ex::ReadExchangeSettings();
    EXPECT_EQ(ex::HasBRate(), c.expected);
  }
  // The program folder outlives the test, so it must not stay on this test's temporary folder.
  ex::testing::SetProgramFolder("");
}

TEST(ExchangeLog, LinesAreAppendedInGbk) {
  testsupport::TempDir folder;
  ex::testing::SetProgramFolder(folder.path());
  // The line already in the file must survive, which is why three lines are expected after two
  // writes.
  testsupport::WriteBytes(folder.path() + "MORVEXLog.txt", "old line\n");
  ex::WriteExchangeLog("第一条");
  ex::WriteExchangeLog("second");
  auto lines = testsupport::ReadLines(folder.path() + "MORVEXLog.txt");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "old line");
  std::regex stamp(": \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$");
  // Three characters of two GBK bytes each make the 6 bytes compared; in UTF-8 they would take 9.
  EXPECT_EQ(lines[1].substr(0, 6), ToGbk("第一条"));  // GBK on disk
  EXPECT_TRUE(std::regex_search(lines[1], stamp));
  EXPECT_EQ(lines[2].substr(0, 8), "second: ");
  EXPECT_TRUE(std::regex_search(lines[2], stamp));
  EXPECT_EQ(testsupport::ReadBytes(folder.path() + "MORVEXLog.txt").back(), '\n');

  // A log that cannot be written raises.
  ex::testing::SetProgramFolder(folder.path() + "missing/");
  // The folder "missing/" was never created, so there is nowhere to open the log file.
  EXPECT_THROW(ex::WriteExchangeLog("x"), std::exception);
  ex::testing::SetProgramFolder("");
}

TEST(ExchangeEnv, ProgramFolderIsTheExecutablesFolder) {
  std::string folder = ex::ProgramFolder();
  EXPECT_EQ(folder.back(), '/');
  // This holds only while the test binary is built below a tests/exchange directory.
  EXPECT_NE(folder.find("tests/exchange"), std::string::npos) << folder;
}

// One field for each of five types, opened but without a row. The tests address fields by
// position, Int 0 to Flag 4, so a new field belongs at the end.
class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds_.AddField("Int", FieldType::kInteger);
    ds_.AddField("Float", FieldType::kFloat);
    ds_.AddField("Text", FieldType::kText, 5);
    ds_.AddField("Memo", FieldType::kMemo);
    ds_.AddField("Flag", FieldType::kBoolean);
    ds_.Open();
  }
  MemDataSet ds_;
};

TEST_F(DataSetTest, DefinitionAndState) {
  EXPECT_THROW(ds_.AddField("More", FieldType::kInteger), std::runtime_error);
  EXPECT_EQ(ds_.FindField("int"), 0);
  EXPECT_EQ(ds_.FindField("FLAG"), 4);
  EXPECT_EQ(ds_.FindField("none"), -1);
  EXPECT_THROW(FieldIndexOrThrow(ds_, "none"), std::runtime_error);
  EXPECT_THROW(ds_.SetInteger(0, 1), std::runtime_error);  // no row being edited
  ds_.Close();
  EXPECT_FALSE(ds_.Active());
  EXPECT_THROW(ds_.Append(), std::runtime_error);
  MemDataSet twice;
  twice.AddField("A", FieldType::kText, 3);
  // Field names that differ only in case are duplicates, as the lookup ignores case too.
  EXPECT_THROW(twice.AddField("a", FieldType::kText, 3), std::runtime_error);
}

TEST_F(DataSetTest, TextWidthCountsGbkBytes) {
  ds_.Append();
  ds_.SetText(2, "a测试b");  // 1 + 2 + 2 + 1 GBK bytes: cut at a whole character
  ds_.SetText(3, std::string(5000, 'm').c_str());
  ds_.Post();
  EXPECT_EQ(ds_.Text(0, 2), "a测试");
  EXPECT_EQ(ds_.Text(0, 3).size(), 5000u);
}

// Setting each kind of value into each kind of field.
TEST_F(DataSetTest, Conversions) {
  // The setter and the expected text together show the conversion: 2.5 is refused as text for the
  // integer field but accepted as a float and stored as 2, and 1234567 is cut to 12345 in the text
  // field of width 5 rather than refused.
  struct Case {
    int field;
    std::function<void(MemDataSet&)> set;
    const char* text;  // nullptr: refused; "NULL": empty
  } cases[] = {
      {0, [](MemDataSet& d) { d.SetText(0, " 3 "); }, "3"},
      {0, [](MemDataSet& d) { d.SetText(0, ""); }, "NULL"},
      {0, [](MemDataSet& d) { d.SetText(0, "abc"); }, nullptr},
      {0, [](MemDataSet& d) { d.SetText(0, "2.5"); }, nullptr},
      {0, [](MemDataSet& d) { d.SetFloat(0, 2.5); }, "2"},
      {0, [](MemDataSet& d) { d.SetInteger(0, -2147483647 - 1); }, "-2147483648"},
      {1, [](MemDataSet& d) { d.SetFloat(1, -2147483648.0); }, "-2147483648"},
      {1, [](MemDataSet& d) { d.SetText(1, "12.50"); }, "12.5"},
      {1, [](MemDataSet& d) { d.SetText(1, "x"); }, nullptr},
      {2, [](MemDataSet& d) { d.SetBoolean(2, true); }, "True"},
      {2, [](MemDataSet& d) { d.SetFloat(2, 0.000001); }, "1E-6"},
      {2, [](MemDataSet& d) { d.SetInteger(2, 1234567); }, "12345"},
      {4, [](MemDataSet& d) { d.SetText(4, "TRUE"); }, "True"},
      {4, [](MemDataSet& d) { d.SetText(4, "yes"); }, nullptr},
      {4, [](MemDataSet& d) { d.SetInteger(4, 2); }, "True"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row);
    ds_.Append();
    if (!c.text) {
      EXPECT_THROW(c.set(ds_), std::runtime_error);
      // A refused value leaves the field null and the row can still be posted, so row keeps
      // matching the record's position.
      EXPECT_TRUE(ds_.IsNull(row, c.field));
    } else {
      c.set(ds_);
      if (std::string(c.text) == "NULL") EXPECT_TRUE(ds_.IsNull(row, c.field));
      else EXPECT_EQ(ds_.Text(row, c.field), c.text);
    }
    ds_.Post();
    ++row;
  }
  EXPECT_EQ(ds_.RecordCount(), row);
}

}  // namespace
}  // namespace morvex::testing
