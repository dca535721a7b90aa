// Tests of the property sheet: the rows of each kind, shared values of several objects,
// entries as one undo step, and the refusals that keep the old value.
#include <gtest/gtest.h>

#include "reports/designer/commands.h"
#include "reports/designer/property_sheet.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/designer/design_fixtures.h"

namespace rpt::design {
namespace {

using namespace test;

// Tests the property sheet without widgets: SheetRows turns a document's selection into labelled
// rows, and SetProperty reads an entry for one label and changes the model through the undo stack.
// An entry gives an empty string or a refusal message, but an empty string can also mean that the
// entry was ignored, so the tests look at the step count and the model as well. The tests build
// their own documents from start_, which stays as the reference to compare with after an undo or a
// refusal.
std::vector<std::string> Labels(const std::vector<PropertyRow>& rows) {
  std::vector<std::string> out;
  for (const PropertyRow& r : rows) out.push_back(r.label);
  return out;
}

// Gives null when no row has the label. The pointer leads into rows, so with a temporary, as in
// Row(SheetRows(d), label)->value, it can be used just within that expression; to keep it longer,
// store the rows first.
const PropertyRow* Row(const std::vector<PropertyRow>& rows, const std::string& label) {
  for (const PropertyRow& r : rows)
    if (r.label == label) return &r;
  return nullptr;
}

class PropertySheet : public OverJbxx {
 protected:
  void SetUp() override {
    OverJbxx::SetUp();
    // A detail band under the master, with a rich text in the footer.
    Band detail;
    // The key and master fields stay empty here, which the refusal test needs: setting one of them
    // alone must fail.
    detail.kind = BandKind::kDetailData;
    detail.height = 6;
    detail.dataset = "Dataset";
    // Makes the path {0, {2, 0}} that the detail cases use.
    start_.pages[0].bands[2].children.push_back(detail);
    RichTextObject rich;
    rich.name = "Rich1";
    rich.rect = {0, 0, 100, 20};
    // Added at the end, so the indexes of the footer's other objects do not move.
    start_.pages[0].bands[3].objects.push_back(rich);
  }
};

TEST_F(PropertySheet, EachKindShowsItsRowsAndSeveralObjectsTheRowsTheyShare) {
  const ObjectPath code = WithContent(start_, "表2-01"), picture = Named(start_, "Picture1");
  const ObjectPath rich = Named(start_, "Rich1");
  // The comparison includes the order of the labels, so moving a row in the sheet also means
  // changing this list.
  const std::vector<std::string> text = {"名称", "左", "上", "宽", "高", "字体", "字号", "粗体", "斜体", "下划线",
                                         "颜色", "背景色", "水平对齐", "垂直对齐", "自动换行", "按原文显示",
                                         "显示格式", "边框", "边框线宽", "内容"};
  struct Case {
    const char* what;
    Selection selection;
    std::vector<std::string> labels;
  } cases[] = {
      {"a text", Selection::OfObjects({code}), text},
      {"a picture", Selection::OfObjects({picture}), {"名称", "左", "上", "宽", "高", "边框", "边框线宽", "缩放"}},
      {"a rich text", Selection::OfObjects({rich}), {"名称", "左", "上", "宽", "高", "边框", "边框线宽", "跨页"}},
      {"a text and a picture", Selection::OfObjects({code, picture}), {"名称", "左", "上", "宽", "高", "边框", "边框线宽"}},
      {"a data band", Selection::OfBand(kMaster), {"类型", "名称", "高度", "数据集", "过滤条件", "自动伸展"}},
      {"a detail band", Selection::OfBand({0, {2, 0}}),
       {"类型", "名称", "高度", "数据集", "过滤条件", "自动伸展", "明细字段", "主字段"}},
      {"a page header", Selection::OfBand(kHeader), {"类型", "名称", "高度", "自动伸展", "每页重复"}},
      {"a page footer", Selection::OfBand(kFooter), {"类型", "名称", "高度", "自动伸展"}},
      {"nothing", Selection(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document d(start_, "t.fr3", true, false);
    d.select(c.selection);
    // For a text and a picture together the rows are those both have, in the same order; the
    // picture's own 缩放 drops out.
    EXPECT_EQ(Labels(SheetRows(d, {"Dataset"})), c.labels);
  }

  Document d(start_, "t.fr3", true, false);
  d.select(Selection::OfObjects({code}));
  // No data sets are passed, as a text has no row that lists them.
  const std::vector<PropertyRow> rows = SheetRows(d);
  struct Shown {
    const char* label;
    const char* value;
  } shown[] = {{"名称", ""},     {"左", "0"},       {"宽", "40"},       {"字体", "宋体"},   {"字号", "9"},
               {"粗体", "0"},    {"颜色", "#000000"}, {"背景色", "无"},  {"水平对齐", "左"}, {"垂直对齐", "上"},
               {"边框", "无"},   {"边框线宽", "0.2"}, {"内容", "表2-01"}};
  for (const Shown& s : shown) {
    ASSERT_NE(Row(rows, s.label), nullptr) << s.label;
    // Values are text in the form the entries use: a switch is 0 or 1, a missing fill or frame is
    // 无.
    EXPECT_EQ(Row(rows, s.label)->value, s.value) << s.label;
  }
  EXPECT_EQ(Row(rows, "显示格式")->choices, (std::vector<std::string>{"0.00", "#,##0.00", "0.##"}));

  // The master band offers the kinds valid at the top for a band with children: the data kinds.
  d.select(Selection::OfBand(kMaster));
  EXPECT_EQ(Row(SheetRows(d, {"Dataset"}), "类型")->choices, (std::vector<std::string>{"主数据"}));
  EXPECT_EQ(Row(SheetRows(d, {"Dataset", "frxDatasetDehl"}), "数据集")->choices,
            (std::vector<std::string>{"Dataset", "frxDatasetDehl"}));
}

TEST_F(PropertySheet, EntriesSetEverySelectedObjectInOneStep) {
  const ObjectPath seq = WithContent(start_, "序号"), name = WithContent(start_, "项目名称");
  TemplateModel sizes = start_;
  // Makes the two sizes differ, so that the size row starts out mixed.
  std::get<TextObject>(*FindObject(sizes, name)).font.size = 10;
  Document d(sizes, "t.fr3", true, false);
  d.select(Selection::OfObjects({seq, name}));
  const std::vector<PropertyRow> rows = SheetRows(d);
  // The empty value alone would not be enough, since a shared value can be empty too; the flag
  // tells the two apart.
  EXPECT_TRUE(Row(rows, "字号")->mixed);
  EXPECT_EQ(Row(rows, "字号")->value, "");
  EXPECT_EQ(Row(rows, "宽")->value, "") << "21.3 and 56.8 differ";
  EXPECT_FALSE(Row(rows, "高")->mixed);
  EXPECT_EQ(Row(rows, "高")->value, "8") << "both 8";

  EXPECT_EQ(SetProperty(d, "字号", "12"), "");
  EXPECT_EQ(d.undoStack().count(), 1);
  for (const ObjectPath& p : {seq, name}) EXPECT_EQ(std::get<TextObject>(*FindObject(d.model(), p)).font.size, 12);
  EXPECT_EQ(Row(SheetRows(d), "字号")->value, "12");
  d.undoStack().undo();
  EXPECT_TRUE(d.model() == sizes);
  // Undo brings back the selection along with the values, so both texts are still selected.
  EXPECT_TRUE(d.selection() == Selection::OfObjects({seq, name}));

  // The same value again records nothing.
  d.undoStack().redo();
  // After the redo both texts have size 12 already. A step for an unchanged value would raise the
  // count to 2.
  EXPECT_EQ(SetProperty(d, "字号", "12"), "");
  EXPECT_EQ(d.undoStack().count(), 1);
}

TEST_F(PropertySheet, ValuesAreReadAsTheirRowsWriteThem) {
  const ObjectPath code = WithContent(start_, "表2-01"), picture = Named(start_, "Picture1");
  const ObjectPath rich = Named(start_, "Rich1");
  // Each case gives the entry as typed, the text the row shows afterwards and a test on the stored
  // object. The two texts can differ: 12.345 is rounded to 12.35, the spaces around -3 are
  // dropped, and #ff8000 comes back in capitals.
  struct Case {
    ObjectPath object;
    const char* label;
    const char* entry;
    const char* shown;  // what the row then shows
    std::function<bool(const ReportObject&)> holds;
  } cases[] = {
      {code, "左", "12.345", "12.35", [](const ReportObject& o) { return ObjectRect(o).left == 12.35; }},
      {code, "上", " -3 ", "-3", [](const ReportObject& o) { return ObjectRect(o).top == -3; }},
      {code, "颜色", "#ff8000", "#FF8000", [](const ReportObject& o) { return std::get<TextObject>(o).color == 0xFF8000; }},
      {code, "背景色", "#00FF00", "#00FF00",
       [](const ReportObject& o) { return std::get<TextObject>(o).hasFill && std::get<TextObject>(o).fill == 0x00FF00; }},
      {code, "边框", "左下", "左下",
       [](const ReportObject& o) {
         // 左下 names left and bottom, so the other two sides have to be off.
         const Frame& f = std::get<TextObject>(o).frame;
         return f.left && !f.top && !f.right && f.bottom;
       }},
      {code, "水平对齐", "右", "右", [](const ReportObject& o) { return std::get<TextObject>(o).align == HAlign::kRight; }},
      {code, "粗体", "1", "1", [](const ReportObject& o) { return std::get<TextObject>(o).font.bold; }},
      {code, "字体", "黑体", "黑体", [](const ReportObject& o) { return std::get<TextObject>(o).font.family == "黑体"; }},
      {code, "显示格式", "#,##0.00", "#,##0.00", [](const ReportObject& o) { return std::get<TextObject>(o).format == "#,##0.00"; }},
      {code, "内容", "[Page]", "[Page]", [](const ReportObject& o) { return std::get<TextObject>(o).content == "[Page]"; }},
      {code, "名称", "Code", "Code", [](const ReportObject& o) { return ObjectName(o) == "Code"; }},
      {picture, "缩放", "保持比例", "保持比例",
       [](const ReportObject& o) { return std::get<PictureObject>(o).fit == PictureFit::kKeepAspect; }},
      {rich, "跨页", "1", "1", [](const ReportObject& o) { return std::get<RichTextObject>(o).split; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.entry);
    // A new document for each case, so a count of 1 means exactly this entry.
    Document d(start_, "t.fr3", true, false);
    d.select(Selection::OfObjects({c.object}));
    EXPECT_EQ(SetProperty(d, c.label, c.entry), "");
    EXPECT_EQ(d.undoStack().count(), 1);
    EXPECT_TRUE(c.holds(*FindObject(d.model(), c.object)));
    EXPECT_EQ(Row(SheetRows(d), c.label)->value, c.shown);
    // Only that value changed: the other rows read as before (nothing else rounded).
    d.undoStack().undo();
    EXPECT_TRUE(d.model() == start_);
    // The saved text is compared as well, so undo has to bring back the same output and not just
    // an equal model.
    EXPECT_EQ(SerializeTemplate(d.model()), SerializeTemplate(start_));
  }

  // The background goes back to none.
  Document d(start_, "t.fr3", true, false);
  d.select(Selection::OfObjects({code}));
  SetProperty(d, "背景色", "#00FF00");
  // The colour and the switch for it are separate fields; 无 turns hasFill off.
  SetProperty(d, "背景色", "无");
  EXPECT_FALSE(std::get<TextObject>(*FindObject(d.model(), code)).hasFill);
}

TEST_F(PropertySheet, RefusalsKeepTheOldValue) {
  const ObjectPath code = WithContent(start_, "表2-01"), seq = WithContent(start_, "序号");
  // An empty text in says means that the entry is ignored in silence. The numbers test the limits
  // from just outside: 1000.01 is beyond 1000, and 0 is below the smallest font size of 1.
  struct Case {
    Selection selection;
    const char* label;
    const char* entry;
    const char* says;
  } cases[] = {
      {Selection::OfObjects({code}), "宽", "-1", "宽必须在0到1000之间！"},
      {Selection::OfObjects({code}), "宽", "abc", "宽必须在0到1000之间！"},
      {Selection::OfObjects({code}), "左", "1000.01", "左必须在-1000到1000之间！"},
      {Selection::OfObjects({code}), "边框线宽", "11", "边框线宽必须在0到10之间！"},
      {Selection::OfObjects({code}), "字号", "0", "字号必须在1到500之间！"},
      {Selection::OfObjects({code}), "名称", "Picture1", "名称[Picture1]已被使用！"},
      {Selection::OfObjects({code}), "名称", "Master", "名称[Master]已被使用！"},
      {Selection::OfObjects({code, seq}), "名称", "Twice", "名称[Twice]已被使用！"},
      {Selection::OfBand(kHeader), "名称", "Picture1", "名称[Picture1]已被使用！"},
      {Selection::OfBand(kHeader), "高度", "-0.5", "高度必须在0到1000之间！"},
      {Selection::OfBand({0, {2, 0}}), "明细字段", "PID", "明细字段和主字段必须同时指定！"},
      // Values not of the row's form change nothing, without a message.
      {Selection::OfObjects({code}), "颜色", "#GG0000", ""},
      {Selection::OfObjects({code}), "颜色", "red", ""},
      {Selection::OfObjects({code}), "水平对齐", "中", ""},
      {Selection::OfObjects({code}), "边框", "上左", ""},
      {Selection::OfObjects({code}), "字体", "", ""},
      {Selection::OfBand(kMaster), "数据集", "", ""},
      {Selection::OfBand(kMaster), "类型", "页眉", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.entry);
    Document d(start_, "t.fr3", true, false);
    d.select(c.selection);
    // The two selected texts cannot both be called Twice, so the name counts as used although
    // nothing had it before. The sides 上左 are ignored because left has to come before top, and 中
    // because the row's word is 居中.
    EXPECT_EQ(SetProperty(d, c.label, c.entry, {"Dataset"}), c.says);
    // Refused and ignored entries alike must leave no undo step, not even one that changes
    // nothing.
    EXPECT_EQ(d.undoStack().count(), 0);
    EXPECT_TRUE(d.model() == start_);
  }
}

TEST_F(PropertySheet, BandRowsGoThroughTheBandCommands) {
  Document d(start_, "t.fr3", true, false);
  const BandPath detail{0, {2, 0}};
  d.select(Selection::OfBand(detail));
  // Both detail fields, one after the other, once the other is there.
  TemplateModel withKey = start_;
  // Both fields are set directly in the model, because SetProperty refuses to fill one while the
  // other is empty.
  FindBand(withKey, detail)->keyField = "PID";
  FindBand(withKey, detail)->masterField = "ID";
  Document k(withKey, "t.fr3", true, false);
  k.select(Selection::OfBand(detail));
  // Changing one field is fine while the other has a value; emptying it would leave half a pair
  // and is refused below.
  EXPECT_EQ(SetProperty(k, "主字段", "MID"), "");
  EXPECT_EQ(FindBand(k.model(), detail)->masterField, "MID");
  EXPECT_EQ(SetProperty(k, "主字段", ""), "明细字段和主字段必须同时指定！");

  // A page footer that becomes a data band takes the first bound set; leaving the data
  // kinds clears the set and filter (one step each).
  d.select(Selection::OfBand(kFooter));
  EXPECT_EQ(Labels(SheetRows(d)), (std::vector<std::string>{"类型", "名称", "高度", "自动伸展"}));
  // No data sets are passed here, so a kind that needs one cannot be offered.
  const std::vector<std::string> kinds = Row(SheetRows(d), "类型")->choices;
  EXPECT_EQ(kinds, (std::vector<std::string>{"背景", "报表标题", "页眉", "列头", "页脚", "报表汇总"}))
      << "no data kind without a bound set";
  // The first set in the list passed in is taken, so frxDatasetDehl wins over Dataset by its place
  // and not by its name.
  EXPECT_EQ(SetProperty(d, "类型", "主数据", {"frxDatasetDehl", "Dataset"}), "");
  EXPECT_EQ(FindBand(d.model(), kFooter)->kind, BandKind::kMasterData);
  EXPECT_EQ(FindBand(d.model(), kFooter)->dataset, "frxDatasetDehl");
  // Gives the band a filter, so that the change back to a page footer has something to clear
  // besides the set.
  EXPECT_EQ(SetProperty(d, "过滤条件", "Page > 1"), "");
  EXPECT_EQ(SetProperty(d, "类型", "页脚", {"Dataset"}), "");
  EXPECT_EQ(FindBand(d.model(), kFooter)->dataset, "");
  EXPECT_EQ(FindBand(d.model(), kFooter)->filter, "");
  EXPECT_EQ(SetProperty(d, "高度", "12.345"), "");
  // Band heights are rounded to two decimals like the objects' measures: 12.345 becomes 12.35.
  EXPECT_EQ(FindBand(d.model(), kFooter)->height, 12.35);
  EXPECT_EQ(SetProperty(d, "名称", "Foot"), "");
  EXPECT_EQ(SetProperty(d, "自动伸展", "1"), "");
  // Six entries, six steps: kind, filter, kind again, height, name and stretch. Clearing the set
  // and the filter belongs to the step of the kind.
  EXPECT_EQ(d.undoStack().count(), 6);
  while (d.undoStack().canUndo()) d.undoStack().undo();
  // Undoing them all has to restore the set and filter handling too, down to a model equal to the
  // start.
  EXPECT_TRUE(d.model() == start_);
}

TEST(PropertyColors, TextsAreHashAndSixHexDigits) {
  std::uint32_t c = 0;
  // The leading zero has to stay: 0x0A0B0C gives six digits, not five.
  EXPECT_EQ(ColorText(0x0A0B0C), "#0A0B0C");
  // Small and capital digits may be mixed when read, though ColorText writes capitals.
  EXPECT_TRUE(ParseColor("#0a0B0c", c));
  EXPECT_EQ(c, 0x0A0B0Cu);
  // The bad texts cover a missing hash, five and seven digits, and a letter beyond F.
  for (const char* bad : {"", "#", "0A0B0C", "#0A0B0", "#0A0B0C0", "#0A0B0G"}) EXPECT_FALSE(ParseColor(bad, c)) << bad;
}

}  // namespace
}  // namespace rpt::design
