// Tests of the files a new project starts from that are no grid templates: the sample
// "费率设置.ini" and the notes template "招标说明.rtf" of the program folder.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cstdio>
#include <string>
#include <vector>

#include "app/grid/grid_template.h"
#include "platform/ini/ini_file.h"
#include "platform/rtf/rtf.h"
#include "platform/text/gbk.h"
#include "tests/support/files.h"

namespace morvex {
namespace {

const std::string kProgram = MORVEX_PROGRAM_DIR;

// The items of a "FlszItems" list: each item is followed by a comma.
std::vector<std::string> Items(std::string list) {
  std::vector<std::string> items;
  // Each step takes the text before the first comma and then erases it with the comma. Text after
  // the last comma is dropped: "a,b," gives a and b, but "a,b" gives only a.
  for (std::size_t comma; (comma = list.find(',')) != std::string::npos; list.erase(0, comma + 1))
    items.push_back(list.substr(0, comma));
  return items;
}

TEST(ShippedSettingsTest, FeeRatesCoverEveryFeeRowOfTheTemplate) {
  const std::string bytes = testsupport::ReadBytes(kProgram + "费率设置.ini");
  // rfind with position 0 can match only at the very start, so the file must open with this
  // notice, in GBK.
  EXPECT_EQ(bytes.rfind(ToGbk("; 示例数据：本文件的费率仅为示例，不是任何地区发布的费率标准。\n"
                               "; 正式使用前，请换成当地水利工程造价管理部门发布的费率。\n"),
                        0),
            0u);
  const IniFile ini(kProgram + "费率设置.ini");
  const std::vector<std::string> natures = Items(ini.ReadString("FlszItems", "工程性质", ""));
  const std::vector<std::string> categories = Items(ini.ReadString("FlszItems", "工程类别", ""));
  const std::vector<std::string> regions = Items(ini.ReadString("FlszItems", "计税施工地区", ""));
  EXPECT_EQ(natures, (std::vector<std::string>{"枢纽工程", "引水工程", "河道工程"}));
  EXPECT_EQ(categories, (std::vector<std::string>{"一类工程", "二类工程", "三类工程"}));
  EXPECT_EQ(regions, (std::vector<std::string>{"市区", "县城镇", "其他地区"}));

  // Every section that must hold a rate: three fixed ones, two for each nature and one for each
  // region, 3 + 2 * 3 + 3 = 12.
  std::vector<std::string> sections = {"管理费", "规费", "利润"};
  for (const std::string& n : natures) {
    sections.push_back(n + "(上)");
    sections.push_back(n + "(下)");
  }
  sections.insert(sections.end(), regions.begin(), regions.end());

  auto fees = MakeGridModel("DataViewflsz");
  // The rows of the fee template supply the keys, so a row added there needs a rate in each of the
  // twelve sections.
  ASSERT_EQ(ImportGridTemplate(kProgram + "模板数据/费率设置.FL", *fees), GridTemplateImport::kLoaded);
  ASSERT_GT(fees->RowCount(), 0);
  const int id = fees->FindColumnByCaption("费率ID");
  for (int r = 0; r < fees->RowCount(); ++r) {
    const std::string key = fees->CellText(r, id);
    for (const std::string& s : sections) {
      // The empty default makes a missing key fail just as an empty value does.
      const std::string value = ini.ReadString(s, key, "");
      double number = 0;
      EXPECT_TRUE(!value.empty() && std::sscanf(value.c_str(), "%lf", &number) == 1)
          << "[" << s << "] " << key << "=" << value;
    }
  }
  // One exact value from each group of sections (fixed, nature, region), as the loop asks only for
  // some number.
  EXPECT_EQ(ini.ReadString("管理费", "2", ""), "12.5");
  EXPECT_EQ(ini.ReadString("引水工程(下)", "8", ""), "1.5");
  EXPECT_EQ(ini.ReadString("县城镇", "1", ""), "3.41");
}

class NotesTemplateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QGuiApplication keeps references to argc and argv, so they are static and outlive this
    // function. The application is created once and never deleted, as it has to serve until the
    // process ends.
    static int argc = 1;
    static char name[] = "app_core_shipped_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }
};

TEST_F(NotesTemplateTest, ReadsToItsParagraphsAndIsTheWritersOwnOutput) {
  const std::string bytes = testsupport::ReadBytes(kProgram + "模板数据/招标说明.rtf");
  QTextDocument doc;
  ASSERT_EQ(readRtf(bytes, doc), RtfReadResult::kRtf);
  struct Paragraph {
    const char* text;
    double points;
    bool bold;
    Qt::Alignment alignment;
  } expected[] = {
      {"招标说明", 14, true, Qt::AlignHCenter},
      {"一、工程概况：", 10.5, false, Qt::AlignLeft},
      {"二、招标范围：", 10.5, false, Qt::AlignLeft},
      {"三、投标报价要求：", 10.5, false, Qt::AlignLeft},
      {"四、其他说明：", 10.5, false, Qt::AlignLeft},
  };
  std::vector<QTextBlock> blocks;
  // Empty paragraphs are passed over, so that blocks[i] lines up with expected[i].
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (!b.text().isEmpty()) blocks.push_back(b);
  // Must stop the test on a mismatch, because the loop indexes `expected` by the number of blocks.
  ASSERT_EQ(blocks.size(), std::size(expected));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const QTextBlock& b = blocks[i];
    EXPECT_EQ(b.text().toStdString(), expected[i].text);
    // The mask removes vertical alignment flags, which would otherwise upset the comparison.
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, expected[i].alignment) << i;
    // Checks every run of the paragraph, so a single stretch in another size, weight or font
    // fails.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      EXPECT_DOUBLE_EQ(f.fontPointSize(), expected[i].points) << i;
      EXPECT_EQ(f.fontWeight() >= QFont::Bold, expected[i].bold) << i;
      // value(0) gives an empty string when no family is set, so that case fails the comparison
      // instead of reading past the list.
      EXPECT_EQ(f.fontFamilies().toStringList().value(0).toStdString(), "宋体") << i;
    }
  }
  // Byte for byte: a template edited by hand fails even if it reads the same, and a change in what
  // writeRtf puts out means writing the template anew.
  EXPECT_EQ(writeRtf(doc), bytes);
}

}  // namespace
}  // namespace morvex
