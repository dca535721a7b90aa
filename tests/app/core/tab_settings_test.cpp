// Tests of the tab and button settings over the page table: the rows, the one rewrite of
// "Config.ini", the repeated-caption warning and the confirmation.
#include "app/core/tab_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The row of the page `name`, -1 for none.
int RowOf(const SettingsRows& rows, const std::string& name) {
  // A plain scan that gives the first match, with the page's name as the key because captions may
  // be edited or repeated.
  for (int row = 0; row < rows.RowCount(); ++row)
    if (rows.Text(row, TabSettingsEditor::kName) == name) return row;
  return -1;
}

// "name|parent name" of every row in depth-first order, what the page table gives.
std::vector<std::string> ExpectedTree() {
  // The root has no parent, which is written as an empty text after the bar. The tests that need
  // only names cut each entry at that bar.
  std::vector<std::string> tree = {"TcxPageControl|"};
  for (const PageDesign& page : MainPages()) {
    tree.push_back(std::string(page.name) + "|TcxPageControl");
    // Inner pages follow their own page before the next main page comes, which is what makes the
    // list depth-first.
    for (const PageDesign& inner : page.inner)
      tree.push_back(std::string(inner.name) + "|" + std::string(page.name));
  }
  return tree;
}

TEST(TabSettingsTest, RowsFollowThePageTableWithDefaultsWhenNoFileExists) {
  TempDir dir;
  const IniFile config(dir / "Config.ini");
  // With an empty layout there are no live captions, so titles come from the page table.
  const TabSettingsEditor editor(MainPages(), WindowLayout{}, config);
  const SettingsRows& rows = editor.Rows();

  std::vector<std::string> tree;
  for (const int row : rows.DepthFirst()) {
    const int parent = rows.Parent(row);
    // The parent is looked up through the row and not taken from the order, so a row hung under
    // the wrong page fails even when the sequence is right.
    tree.push_back(rows.Text(row, TabSettingsEditor::kName) + "|" +
                   (parent == -1 ? "" : rows.Text(parent, TabSettingsEditor::kName)));
  }
  EXPECT_EQ(tree, ExpectedTree());
  // The contents of detail areas are not pages of their own and must not appear as rows.
  for (const DetailAreaDesign& detail : DetailAreas())
    EXPECT_EQ(RowOf(rows, std::string(detail.contents)), -1) << detail.contents;

  const int top = rows.Children(-1).front();
  EXPECT_EQ(rows.Text(top, TabSettingsEditor::kTitle), "工程项目");
  // The root row starts with no flag ticked, while every page starts with all of them ticked.
  for (int row = 0; row < rows.RowCount(); ++row)
    for (int flag = TabSettingsEditor::kFirstFlag; flag < rows.ColumnCount(); ++flag)
      EXPECT_EQ(rows.TickOf(row, flag), row == top ? Tick::kEmpty : Tick::kChecked);
  const PageDesign& first = MainPages().front();
  EXPECT_EQ(rows.Text(RowOf(rows, std::string(first.name)), TabSettingsEditor::kTitle),
            first.caption);
}

TEST(TabSettingsTest, TheWindowsLiveCaptionIsShown) {
  TempDir dir;
  const PageDesign& page = MainPages()[1];
  WindowLayout shown;
  // The layout names only this one page. Its caption wins over the one in the page table.
  shown.pages.push_back({std::string(kMainPageControl), std::string(page.name), "新标题", true});
  const TabSettingsEditor editor(MainPages(), shown, IniFile(dir / "Config.ini"));
  EXPECT_EQ(editor.Rows().Text(RowOf(editor.Rows(), std::string(page.name)), TabSettingsEditor::kTitle),
            "新标题");
}

TEST(TabSettingsTest, SavingANewFileWritesEverySectionInOrderAndEveryKeyDepthFirst) {
  TempDir dir;
  const std::string path = dir / "Config.ini";
  // The file does not exist yet: the editor starts from defaults, and Save creates it.
  const TabSettingsEditor editor(MainPages(), WindowLayout{}, IniFile(path));
  editor.Save(path);

  const IniFile written(path);
  std::vector<std::string> sections = {"TabCaption"};
  for (std::string_view section : TabSettingsEditor::FlagSections()) sections.emplace_back(section);
  EXPECT_EQ(written.ReadSections(), sections);
  // "TabCaption" is at index 0, so index 6 is the sixth flag section. That is the column
  // kFirstFlag + 5 used further down.
  EXPECT_EQ(sections[6], "ZbDelALL");

  std::vector<std::string> keys;
  for (const std::string& entry : ExpectedTree()) keys.push_back(entry.substr(0, entry.find('|')));
  // Every section holds a key for every row, the root included, in the same depth-first order.
  for (const std::string& section : sections) EXPECT_EQ(written.ReadSection(section), keys) << section;
  EXPECT_EQ(written.ReadString("TabCaption", "TcxPageControl", ""), "工程项目");
  for (const PageDesign& page : MainPages())
    EXPECT_EQ(written.ReadString("TabCaption", page.name, ""), page.caption);
  for (std::string_view section : TabSettingsEditor::FlagSections()) {
    // The root's unticked flags are written out as "0" and not left away; the empty default would
    // reveal a missing key.
    EXPECT_EQ(written.ReadString(section, "TcxPageControl", ""), "0") << section;
    EXPECT_EQ(written.ReadString(section, MainPages().back().name, ""), "1") << section;
  }
}

TEST(TabSettingsTest, AnExistingFileKeepsItsOtherLinesAndItsSpellingOfSections) {
  TempDir dir;
  const std::string path = dir / "Config.ini";
  // The text mixes line ends, has blanks around one "=" and spells the section "ZbDelAll" where
  // the editor says "ZbDelALL". A save must match that section regardless of case and keep the
  // file's own spelling.
  const std::string before = ToGbk(
      "; 配置\r\n[Other]\r\nIsOutPDF=1\r\n[ZbDelAll]\r\nCxTSjbxx=0\r\n\r\n[Keep]\nA = 2\n");
  WriteBytes(path, before);
  const TabSettingsEditor editor(MainPages(), WindowLayout{}, IniFile(path));
  const int jbxx = RowOf(editor.Rows(), "CxTSjbxx");
  ASSERT_NE(jbxx, -1);
  // The "0" under "ZbDelAll" reached the column of "ZbDelALL", so reading ignores the case of
  // section names too.
  EXPECT_FALSE(editor.Rows().Checked(jbxx, TabSettingsEditor::kFirstFlag + 5));
  editor.Save(path);

  const std::string after = FromGbk(ReadBytes(path));
  // rfind with position 0 tests whether the text starts with this. The old key's line is unchanged
  // because its value is still "0".
  EXPECT_EQ(after.rfind("; 配置\r\n[Other]\r\nIsOutPDF=1\r\n[ZbDelAll]\r\nCxTSjbxx=0\r\n", 0), 0u) << after;
  // "[Keep]" retains its bare "\n" and its blanks, so the lines after the changed section are not
  // reformatted.
  EXPECT_NE(after.find("\r\n[Keep]\nA = 2\n"), std::string::npos);
  // A second section in the editor's spelling would leave two competing sets of flags.
  EXPECT_EQ(after.find("[ZbDelALL]"), std::string::npos);
  const IniFile written(path);
  // The pages that had no key were added to the section that was already there.
  EXPECT_EQ(written.ReadString("ZbDelAll", "CxTSfbfx", ""), "1");
  EXPECT_EQ(written.ReadString("Other", "IsOutPDF", ""), "1");
}

TEST(TabSettingsTest, EditsChangeOnlyTheirOwnKeys) {
  TempDir dir;
  const std::string path = dir / "Config.ini";
  {
    const TabSettingsEditor editor(MainPages(), WindowLayout{}, IniFile(path));
    // The first save writes every key. Later saves then have nothing to add, and a difference can
    // only come from the edit.
    editor.Save(path);
  }
  // One flag is turned off so that ticking it in the first case changes something. The base is
  // read after this line and includes the "0".
  IniFile(path).WriteBool("TbAdd", "CxTSrcjzycl", false);
  const std::string base = ReadBytes(path);

  struct Case {
    const char* what;
    const char* page;
    int column;
    Tick tick;
    const char* title;  // nullptr: unchanged
    const char* section;
    const char* value;
  };
  // The ninth flag column, which is saved in section "TbAdd".
  const int tbAdd = TabSettingsEditor::kFirstFlag + 8;
  // A column of -1 means that no tick is touched. The grayed case turns a stored "1" into "0", as
  // only a full tick is saved as "1".
  const Case cases[] = {
      {"ticking the bid band's add", "CxTSrcjzycl", tbAdd, Tick::kChecked, nullptr, "TbAdd", "1"},
      {"a grayed flag", "CxTSjbxx", TabSettingsEditor::kFirstFlag, Tick::kGrayed, nullptr, "ZbVisibel", "0"},
      {"a new title", "CxTSjbxx", -1, Tick::kEmpty, "基本", "TabCaption", "基本"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same bytes, so edits do not add up.
    WriteBytes(path, base);
    TabSettingsEditor editor(MainPages(), WindowLayout{}, IniFile(path));
    const int row = RowOf(editor.Rows(), c.page);
    if (c.column >= 0) editor.Rows().SetTick(row, c.column, c.tick);
    if (c.title != nullptr) editor.Rows().SetText(row, TabSettingsEditor::kTitle, c.title);
    editor.Save(path);
    IniDocument expected = IniDocument::Parse(base);
    expected.Set(c.section, c.page, c.value);
    // The whole file is compared byte for byte with the base after that one key is set, which also
    // catches a moved or rewritten line.
    EXPECT_EQ(ReadBytes(path), expected.Bytes());
  }
}

TEST(TabSettingsTest, TwoMainPagesOfOneCaptionAreAskedAbout) {
  TempDir dir;
  TabSettingsEditor editor(MainPages(), WindowLayout{}, IniFile(dir / "Config.ini"));
  // The captions of the page table do not repeat, and an empty text means there is nothing to ask.
  EXPECT_EQ(editor.Warning(), "");
  // The main pages are the children of the root, which is itself the first row without a parent.
  const auto main = editor.Rows().Children(editor.Rows().Children(-1).front());
  const std::string first = editor.Rows().Text(main[0], TabSettingsEditor::kName);
  const std::string third = editor.Rows().Text(main[2], TabSettingsEditor::kName);
  // The summary page is captioned "工程汇总" already.
  const int summary = RowOf(editor.Rows(), "CxTSgchz");
  editor.Rows().SetText(main[0], TabSettingsEditor::kTitle, "工程汇总");
  editor.Rows().SetText(main[2], TabSettingsEditor::kTitle, "重复");
  // The third page was renamed before the second, yet the expected text names the second one
  // first: the order of the edits does not matter.
  editor.Rows().SetText(main[1], TabSettingsEditor::kTitle, "重复");
  const std::string question = editor.Warning();
  EXPECT_EQ(question, "以下插页标题重复，项目导航栏将无法区分：\n工程汇总：" + first + "、CxTSgchz" +
                          "\n重复：" + editor.Rows().Text(main[1], TabSettingsEditor::kName) + "、" +
                          third + "\n是否仍然保存？");
  ASSERT_NE(summary, -1);

  // Cancel writes nothing; OK writes.
  const std::string path = dir / "Config.ini";
  testsupport::ScriptedUi ui;
  // The answer has to be queued before the call that shows the dialog.
  ui.Answer(kIdCancel);
  EXPECT_FALSE(ConfirmSettings(ui, question, [&] { editor.Save(path); }));
  EXPECT_FALSE(testsupport::Exists(path));
  ui.Answer(kIdOk);
  EXPECT_TRUE(ConfirmSettings(ui, question, [&] { editor.Save(path); }));
  EXPECT_EQ(IniFile(path).ReadString("TabCaption", first, ""), "工程汇总");
  // One dialog for each confirmation; the successful save shows no message of its own.
  ASSERT_EQ(ui.Calls().size(), 2u);
  EXPECT_EQ(ui.Calls()[0].msgKind, MsgKind::kOkCancel);
  EXPECT_EQ(ui.Calls()[0].caption, "提示");
}

TEST(TabSettingsTest, AFileThatCannotBeReplacedShowsTheMessageAndStaysAsItWas) {
  TempDir dir;
  // The folder "missing" is never made, so the save has nowhere to put the file.
  const std::string path = dir / "missing/Config.ini";
  const TabSettingsEditor editor(MainPages(), WindowLayout{}, IniFile(path));
  testsupport::ScriptedUi ui;
  // An empty question skips the confirmation and goes straight to the save. The result is false
  // because that save fails.
  EXPECT_FALSE(ConfirmSettings(ui, "", [&] { editor.Save(path); }));
  // The single call is the failure message, which shows that no question came before it.
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].kind, testsupport::ScriptedUi::Call::kMessage);
  EXPECT_EQ(ui.Calls()[0].caption, "提示");
  // The wording is left open; it only has to say something.
  EXPECT_FALSE(ui.Calls()[0].text.empty());
  EXPECT_FALSE(testsupport::Exists(path));
}

}  // namespace
}  // namespace morvex
