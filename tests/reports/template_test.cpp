// Tests of the template model and its file format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "reports/engine/errors.h"
#include "reports/engine/report.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/gui_env.h"
#include "tests/support/temp_dir.h"

namespace rpt {
namespace {

using morvex::testsupport::TempDir;

// "reports/" is joined on directly, so the macro has to be a string literal ending in a slash.
std::string Fixture(const std::string& name) { return std::string(MORVEX_FIXTURES_DIR) + "reports/" + name; }

TEST(Template, MissingFileIsAnEmptyA4PortraitReport) {
  test::EnsureGui();
  TempDir dir;
  Report r;
  // A missing file is no error: the report takes the empty template and still remembers the path
  // it was given.
  ASSERT_NO_THROW(r.loadFromFile(dir / "nothing.fr3"));
  EXPECT_EQ(r.fileName(), dir / "nothing.fr3");
  ASSERT_EQ(r.model().pages.size(), 1u);
  const PageSpec& p = r.model().pages[0];
  EXPECT_EQ(p.paper, "A4");
  EXPECT_EQ(p.orientation, Orientation::kPortrait);
  EXPECT_TRUE(p.bands.empty());
  EXPECT_EQ(r.model().defaultFont.family, "Arial");
  // The size is held in points. 13 pixels at 96 to the inch are 9.75 points, and the test turns
  // them back into pixels.
  EXPECT_DOUBLE_EQ(r.model().defaultFont.size * 96 / 72, 13.0);
  // 210 mm * 96 / 25.4 is 793.7 and 297 mm gives 1122.5, rounded to 794 and 1123.
  EXPECT_EQ(r.pageSizePx(), QSize(794, 1123));
  r.prepare();
  ASSERT_EQ(r.prepared().pages.size(), 1u) << "one blank page";
  EXPECT_TRUE(r.prepared().pages[0].items.empty());
}

TEST(Template, PageSizeInPixelsRoundsEachSide) {
  // The long side of A3, 420 mm, is 1587.4 pixels and becomes 1587, so sides go to the nearest
  // pixel and not always up. Landscape swaps the two sides.
  struct Case {
    const char* paper;
    const char* orientation;
    QSize px;
  } cases[] = {{"A4", "portrait", {794, 1123}}, {"A4", "landscape", {1123, 794}}, {"A3", "portrait", {1123, 1587}}};
  for (const Case& c : cases) {
    Report r;
    r.loadFromBytes(std::string("<Report><Page paper=\"") + c.paper + "\" orientation=\"" + c.orientation +
                        "\"/></Report>",
                    "t.fr3");
    EXPECT_EQ(r.pageSizePx(), c.px) << c.paper << " " << c.orientation;
  }
  Report custom;
  // 100.2 mm is 378.7 pixels and 50 mm is 188.98. Cutting off the fraction would give 378 and 188
  // instead.
  custom.loadFromBytes("<Report><Page paper=\"Custom\" width=\"100.2\" height=\"50\"/></Report>", "c.fr3");
  EXPECT_EQ(custom.pageSizePx(), QSize(379, 189));
}

TEST(Template, LoadSaveLoadGivesAnEqualModel) {
  TempDir dir;
  TemplateModel first = LoadTemplateFile(Fixture("full.fr3"));
  ASSERT_EQ(first.pages.size(), 2u);
  SaveTemplateFile(first, dir / "copy.fr3");
  TemplateModel second = LoadTemplateFile(dir / "copy.fr3");
  // Equality covers the whole model, so the values checked below on the first model hold for the
  // reloaded one as well.
  EXPECT_TRUE(first == second);
  // The content of a text survives its line break and its brackets.
  const Band& master = first.pages[0].bands[4];
  ASSERT_EQ(master.kind, BandKind::kMasterData);
  ASSERT_EQ(master.children.size(), 2u);
  const auto& footer = std::get<TextObject>(master.children[1].objects[0]);
  EXPECT_EQ(footer.content, "合计：[SUM(Dataset.\"金额\")]\n第二行");
  // The quotes and angle brackets have a meaning of their own in XML, so this filter comes through
  // a save only if it is escaped.
  EXPECT_EQ(master.filter, "Dataset.\"ID\" <> 99");
  const std::string bytes = SerializeTemplate(first);
  // Equal models must serialize to the same bytes, so saving an unchanged template again doesn't
  // alter the file.
  EXPECT_EQ(bytes, SerializeTemplate(second));
  // rfind with position 0 can match only at the start, which makes this a "starts with" check.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report ", 0), 0u) << bytes;
  EXPECT_EQ(bytes.find("<?xml", 1), std::string::npos) << "one declaration, at the start";
}

// Bands and objects are reached by their position in full.fr3, so inserting or moving one there
// shifts the indexes used here. std::get throws if the object at that place is of another type.
TEST(Template, AReadModelHoldsEveryAttribute) {
  TemplateModel m = LoadTemplateFile(Fixture("full.fr3"));
  EXPECT_EQ(m.title, "全功能模板");
  EXPECT_EQ(m.printDialog, PrintDialogMode::kNo);
  ASSERT_EQ(m.variables.size(), 1u);
  EXPECT_EQ(m.variables[0].value, "默认工程");
  const PageSpec& p = m.pages[0];
  EXPECT_EQ(p.orientation, Orientation::kLandscape);
  // paperWidth() gives the width after turning: a landscape A4 page is 297 wide, not 210.
  EXPECT_DOUBLE_EQ(p.paperWidth(), 297);
  EXPECT_DOUBLE_EQ(p.marginLeft, 15);
  const auto& head = std::get<TextObject>(p.bands[2].objects[1]);
  // Three sides are set and one is not, so a reader that treats the frame as all or nothing fails
  // here.
  EXPECT_TRUE(head.frame.left && head.frame.top && !head.frame.right && head.frame.bottom);
  EXPECT_TRUE(head.font.italic && head.font.underline);
  const auto& lit = std::get<TextObject>(p.bands[3].objects[0]);
  EXPECT_TRUE(lit.literal);
  EXPECT_EQ(lit.color, 0xFF0000u);
  EXPECT_FALSE(p.bands[3].repeat);
  const auto& money = std::get<TextObject>(p.bands[4].objects[0]);
  EXPECT_EQ(money.format, "#,##0.00");
  EXPECT_EQ(money.align, HAlign::kRight);
  EXPECT_DOUBLE_EQ(money.font.size, 10) << "the report's font is the default";
  // A detail band is a child of its master band; keyField names a field of its own rows and
  // masterField one of the master's.
  const Band& detail = p.bands[4].children[0];
  EXPECT_EQ(detail.keyField, "PID");
  EXPECT_EQ(detail.masterField, "ID");
  const auto& rich = std::get<RichTextObject>(p.bands[5].objects[0]);
  EXPECT_TRUE(rich.split);
  EXPECT_EQ(std::get<PictureObject>(m.pages[1].bands[0].objects[0]).fit, PictureFit::kKeepAspect);
}

TEST(Template, FindObjectByName) {
  Report r;
  r.loadFromFile(Fixture("full.fr3"));
  EXPECT_NE(r.findPicture("Picture1"), nullptr);
  EXPECT_NE(r.findPicture("Picture2"), nullptr);
  // The typed lookups return null both for an unknown name and for an object of another type, so
  // callers must check the result.
  EXPECT_EQ(r.findPicture("Title"), nullptr) << "a text is not a picture";
  EXPECT_NE(r.findText("Title"), nullptr);
  EXPECT_NE(r.findRichText("Rich1"), nullptr);
  EXPECT_EQ(r.findObject("Picture3"), nullptr);
  EXPECT_EQ(r.findObject(""), nullptr);
  // The pointer leads into the report's own model, so a change made through it shows in the next
  // lookup.
  r.findText("Title")->content = "新标题";
  EXPECT_EQ(r.findText("Title")->content, "新标题");
}

TEST(Template, BadFilesGiveAClearErrorWithFileAndLine) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* expected;  // a part of the message
  } cases[] = {
      {"not XML", "这不是XML", "第1行格式错误"},
      {"truncated", "<Report>\n<Page>\n<Band kind=\"masterData\" dataset=\"D\"", "第3行格式错误"},
      {"another root", "<?xml version=\"1.0\"?>\n<TfrxReport/>", "第2行格式错误：根元素不是Report"},
      {"newer version", "<Report version=\"2\"/>", "模板格式版本[2]高于本软件支持的版本"},
      {"unknown band", "<Report>\n<Page>\n\n<Band kind=\"groupHeader\"/></Page></Report>",
       "第4行格式错误：未知的带区类型[groupHeader]"},
      {"unknown object", "<Report><Page><Band kind=\"reportTitle\">\n<Shape/></Band></Page></Report>",
       "第2行格式错误：未知的对象类型[Shape]"},
      {"bad number", "<Report><Page><Band kind=\"reportTitle\" height=\"x\"/></Page></Report>",
       "属性[height]的值[x]无效"},
      {"footer outside a data band", "<Report><Page><Band kind=\"footer\"/></Page></Report>",
       "带区[footer]只能放在数据带区内"},
      {"data band without data set", "<Report><Page><Band kind=\"masterData\"/></Page></Report>",
       "数据带区没有指定数据集"},
      {"not UTF-8", std::string("<Report title=\"\xB2\xE2\"/>"), "文件不是UTF-8编码"},
      {"empty", "", "文件为空"},
  };
  for (const Case& c : cases) {
    try {
      // The bytes are parsed from memory; the path serves only to name the file in the message.
      ParseTemplate(c.bytes, "/p/bad.fr3");
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const TemplateError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("报表模板[/p/bad.fr3]"), std::string::npos) << c.what << ": " << m;
      EXPECT_NE(m.find(c.expected), std::string::npos) << c.what << ": " << m;
    }
  }
}

// The loaded template stays as the file gave it while the run sets content into the
// model; a missing or unreadable file leaves the empty template in both.
TEST(Template, TheLoadedTemplateKeepsWhatTheFileSaid) {
  test::EnsureGui();
  TempDir dir;
  Report r;
  r.loadFromFile(Fixture("full.fr3"));
  // A separate read of the same file serves as the reference, since it shares nothing with the
  // report changed below.
  const TemplateModel read = LoadTemplateFile(Fixture("full.fr3"));
  EXPECT_TRUE(r.loadedTemplate() == read);
  // Three kinds of change follow: a text's content, a picture's image and the removal of a band.
  // None of them may reach the loaded template.
  r.findText("Title")->content = "运行时的标题";
  r.findPicture("Picture1")->image = QImage(4, 4, QImage::Format_RGB32);
  r.model().pages[0].bands.pop_back();
  EXPECT_TRUE(r.loadedTemplate() == read);
  EXPECT_FALSE(r.model() == read);
  EXPECT_EQ(SerializeTemplate(r.loadedTemplate()), SerializeTemplate(read));

  const std::string bad = dir / "bad.fr3";
  {
    // The unnamed stream closes at the end of this statement, so the content is on disk before the
    // file is loaded.
    std::ofstream(bad) << "<Report version=\"2\"/>";
  }
  struct Case {
    const char* what;
    std::string path;
    bool throws;
  } cases[] = {{"missing", dir / "none.fr3", false}, {"unreadable", bad, true}};
  for (const Case& c : cases) {
    Report loaded;
    // The report is filled first, so the checks below show that a failed or missing load clears
    // the earlier template instead of leaving it.
    loaded.loadFromFile(Fixture("full.fr3"));
    if (c.throws) EXPECT_THROW(loaded.loadFromFile(c.path), TemplateError) << c.what;
    else loaded.loadFromFile(c.path);
    EXPECT_TRUE(loaded.model() == TemplateModel::Empty()) << c.what;
    EXPECT_TRUE(loaded.loadedTemplate() == TemplateModel::Empty()) << c.what;
    // The new path is kept even when the load throws.
    EXPECT_EQ(loaded.fileName(), c.path) << c.what;
  }
  Report bytes;
  EXPECT_THROW(bytes.loadFromBytes("<TfrxReport/>", "x.fr3"), TemplateError);
  EXPECT_TRUE(bytes.loadedTemplate() == TemplateModel::Empty());
}

TEST(Template, AnUnreadableFileIsAnErrorNotAnEmptyReport) {
  TempDir dir;
  // A folder exists but can't be read as a file, which sets it apart from the missing path that
  // gives an empty report.
  std::filesystem::create_directory(dir / "folder.fr3");
  EXPECT_THROW(LoadTemplateFile(dir / "folder.fr3"), TemplateError);
}

}  // namespace
}  // namespace rpt
