// Tests of the designer's commands: every kind of edit undoes to the model it started
// from (equal and byte-identical) with its selection, and redoes; refusals change
// nothing; key moves merge; the clean state follows the last save.
#include <gtest/gtest.h>

#include <functional>

#include "reports/designer/commands.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/designer/design_fixtures.h"

namespace rpt::design {
namespace {

using namespace test;

using Commands = OverJbxx;

// The caller gives name and place. An empty name is allowed and is not checked for being unique,
// as the tests that place unnamed texts show.
TextObject NewText(const std::string& name, RectMM rect) {
  TextObject t;
  t.name = name;
  t.rect = rect;
  t.font = {"宋体", 9};
  return t;
}

// The data set stays empty except for the data kinds. A height of 10 is within the allowed range
// of 0 to 1000, so a refusal in the tests below comes from something else.
Band NewBand(BandKind kind, const std::string& name, const std::string& dataset = "") {
  Band b;
  b.kind = kind;
  b.name = name;
  b.height = 10;
  b.dataset = dataset;
  return b;
}

// Each case runs one edit on a fresh document and is then checked the same way: one undo step, a
// different model, back to the start, and forward again. A new command needs only another row
// here.
TEST_F(Commands, EveryEditUndoesToTheModelAndSelectionItStartedFrom) {
  const ObjectPath code = WithContent(start_, "表2-01"), seq = WithContent(start_, "序号");
  struct Case {
    const char* what;
    // Left empty where the shipped template will do. The cases that remove or move a page add a
    // second one, since the last page cannot be removed and a single page has nowhere to go.
    std::function<void(TemplateModel&)> prepare;  // the state before the edit
    Selection selection;
    std::function<std::string(Document&)> edit;
  } cases[] = {
      {"add a page", {}, {}, [](Document& d) { return AddPage(d); }},
      {"remove a page", [](TemplateModel& m) { m.pages.emplace_back(); }, {},
       [](Document& d) { return RemovePage(d, 0); }},
      {"move a page", [](TemplateModel& m) { m.pages.emplace_back(); }, {},
       [](Document& d) { return MovePage(d, 1, 0); }},
      {"page settings", {}, {},
       [](Document& d) {
         PageSpec p;
         p.paper = "A3";
         p.orientation = Orientation::kLandscape;
         p.marginLeft = 20;
         return SetPageSettings(d, 0, p);
       }},
      {"report settings", {}, {},
       [](Document& d) {
         // Starting from the current settings keeps all that is not named here. The new font size
         // also reaches the texts that used the old default, so undo has to restore those objects
         // as well as the settings.
         ReportSettings s = SettingsOf(d.model());
         s.title = "新标题";
         s.printDialog = PrintDialogMode::kNo;
         s.fontSize = 10;
         s.variables.push_back({"新变量", "值"});
         return SetReportSettings(d, s);
       }},
      {"add a top-level band", {}, Selection::OfBand(kMaster),
       [](Document& d) { return AddBand(d, 0, NewBand(BandKind::kReportSummary, "Summary")); }},
      {"add a detail band", {}, Selection::OfBand(kMaster),
       [](Document& d) {
         // With the master band selected, this one is added as its child, so the case also covers
         // undo in a nested list.
         Band b = NewBand(BandKind::kDetailData, "Detail", "frxDatasetDeqf");
         b.keyField = "PID";
         b.masterField = "ID";
         return AddBand(d, 0, b);
       }},
      {"remove a band", {}, Selection::OfBand(kMaster), [](Document& d) { return RemoveSelection(d); }},
      {"move a band", {}, Selection::OfBand(kMaster), [](Document& d) { return MoveBand(d, kMaster, -1); }},
      {"band kind", {}, Selection::OfBand(kMaster),
       [](Document& d) { return SetBandKind(d, kMaster, BandKind::kReportTitle); }},
      {"band height", {}, Selection::OfBand(kHeader), [](Document& d) { return SetBandHeight(d, kHeader, 35); }},
      {"add an object", {}, Selection::OfBand(kFooter),
       [](Document& d) { return AddObject(d, kFooter, NewText("", {0, 0, 30, 6})); }},
      {"remove objects", {}, Selection::OfObjects({code, seq}), [](Document& d) { return RemoveSelection(d); }},
      {"move objects", {}, Selection::OfObjects({code, seq}),
       [](Document& d) { return MoveObjects(d, d.selection().objects(), 10, -2.5); }},
      {"resize an object", {}, Selection::OfObjects({code}),
       [code](Document& d) { return SetObjectRect(d, code, {1, 2, 3, 4}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateModel before = start_;
    // An empty std::function throws when it is called, hence the test before it.
    if (c.prepare) c.prepare(before);
    Document d(before, "t.fr3", true, false);
    d.select(c.selection);
    // Taken before the edit, so that undo is held to the exact text a save would have written and
    // not just to an equal model.
    const std::string bytesBefore = SerializeTemplate(d.model());
    ASSERT_EQ(c.edit(d), "");
    // Edits that touch several objects or settings must still be a single step, or one undo would
    // stop half way.
    ASSERT_EQ(d.undoStack().count(), 1);
    EXPECT_TRUE(d.isModified());
    // These must be copies and not references, because undo below changes the document's own model
    // and selection.
    const TemplateModel after = d.model();
    const Selection selAfter = d.selection();
    const std::string bytesAfter = SerializeTemplate(after);
    // Guards against an edit that reports success but does nothing. That can happen: SetBandKind
    // returns an empty text for a kind that is not offered.
    EXPECT_NE(bytesAfter, bytesBefore);
    EXPECT_TRUE(ParseTemplate(bytesAfter, "t.fr3") == after) << "a save reads back model-equal";
    d.undoStack().undo();
    EXPECT_TRUE(d.model() == before);
    EXPECT_EQ(SerializeTemplate(d.model()), bytesBefore);
    EXPECT_TRUE(d.selection() == c.selection);
    // The document was created without changes, so its starting point counts as clean and undo has
    // to reach it again.
    EXPECT_FALSE(d.isModified());
    d.undoStack().redo();
    EXPECT_TRUE(d.model() == after);
    EXPECT_EQ(SerializeTemplate(d.model()), bytesAfter);
    // Redo restores the selection the edit itself left, for example the band that was just added,
    // and not the one from before it.
    EXPECT_TRUE(d.selection() == selAfter);
  }
}

TEST_F(Commands, RefusalsKeepTheModelAndRecordNothing) {
  const ObjectPath code = WithContent(start_, "表2-01");
  struct Case {
    std::function<std::string(Document&)> edit;
    std::string says;
  } cases[] = {
      {[](Document& d) { return RemovePage(d, 0); }, "报表至少要有一页！"},
      {[](Document& d) {
         PageSpec p;
         // The margins add up to 220, more than the width of the page this PageSpec describes.
         // Each alone would fit, so it is their sum that is checked.
         p.marginLeft = 150;
         p.marginRight = 70;
         return SetPageSettings(d, 0, p);
       },
       "页边距超出了纸张！"},
      {[](Document& d) {
         ReportSettings s = SettingsOf(d.model());
         s.variables.push_back({"", "x"});
         return SetReportSettings(d, s);
       },
       "变量名不能为空！"},
      {[](Document& d) {
         ReportSettings s = SettingsOf(d.model());
         // The shipped template already has a variable of this name, so the added one is a
         // duplicate.
         s.variables.push_back({"jbxx_tb_tbr", "x"});
         return SetReportSettings(d, s);
       },
       "变量[jbxx_tb_tbr]已存在！"},
      {[](Document& d) {
         ReportSettings s = SettingsOf(d.model());
         s.fontSize = 0;
         return SetReportSettings(d, s);
       },
       "字号必须在1到500之间！"},
      {[](Document& d) { return AddObject(d, kFooter, NewText("Picture1", {0, 0, 1, 1})); }, "名称[Picture1]已被使用！"},
      {[](Document& d) { return AddBand(d, 0, NewBand(BandKind::kPageHeader, "Master")); }, "名称[Master]已被使用！"},
      {[code](Document& d) { return SetObjectRect(d, code, {0, 0, -1, 5}); }, "宽必须在0到1000之间！"},
      {[code](Document& d) { return SetObjectRect(d, code, {1001, 0, 1, 5}); }, "左必须在-1000到1000之间！"},
      {[](Document& d) { return SetBandHeight(d, kHeader, 1000.5); }, "高度必须在0到1000之间！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Document d(start_, "t.fr3", true, false);
    EXPECT_EQ(c.edit(d), c.says);
    EXPECT_EQ(d.undoStack().count(), 0);
    // Comparing the whole model, and not just the undo count, also catches a command that changes
    // something first and refuses afterwards.
    EXPECT_TRUE(d.model() == start_);
  }
}

TEST_F(Commands, BandsGoWhereTheirKindMayBe) {
  Document d(start_, "t.fr3", true, false);
  EXPECT_FALSE(CanAddBand(d, 0, BandKind::kDetailData)) << "no data band selected";
  EXPECT_TRUE(CanAddBand(d, 0, BandKind::kReportSummary));
  ASSERT_EQ(AddBand(d, 0, NewBand(BandKind::kReportSummary, "")), "");
  // The template has four top-level bands, 0 to 3, so the summary becomes number 4.
  EXPECT_EQ(*d.selection().band(), (BandPath{0, {4}})) << "at the end without a selection";
  d.select(Selection::OfObjects({WithContent(start_, "序号")}));
  EXPECT_FALSE(CanAddBand(d, 0, BandKind::kFooter)) << "the page header is no data band";
  ASSERT_EQ(AddBand(d, 0, NewBand(BandKind::kColumnHeader, "")), "");
  EXPECT_EQ(*d.selection().band(), (BandPath{0, {2}})) << "after the selected object's band";
  // The column header went in at index 2, after the page header at 1, and pushed the master band
  // from 2 to 3. Paths are positions, so the fixture's kMaster no longer points to it in this
  // document.
  const BandPath master{0, {3}};
  d.select(Selection::OfBand(master));
  ASSERT_EQ(AddBand(d, 0, NewBand(BandKind::kFooter, "")), "");
  // With a data band selected, a footer goes inside it and becomes its first child, instead of
  // following it on the page.
  EXPECT_EQ(*d.selection().band(), (BandPath{0, {3, 0}}));
  // Kinds at a place: a band with children stays a data band; children stay nested.
  const std::vector<BandKind> masterKinds = KindsAt(d, master);
  // The master band now holds a footer, which only a data band may contain. Any other kind would
  // leave the child without a valid parent.
  EXPECT_EQ(masterKinds, std::vector<BandKind>{BandKind::kMasterData});
  EXPECT_EQ(KindsAt(d, BandPath{0, {3, 0}}), (std::vector<BandKind>{BandKind::kDetailData, BandKind::kFooter}));
  // The page header has no children, so all seven top-level kinds are open to it, master data
  // included.
  EXPECT_EQ(KindsAt(d, kHeader).size(), 7u);
  // An empty return here means only that there is nothing to tell the user. Whether the kind
  // changed has to be read from the model, as the next line does.
  EXPECT_EQ(SetBandKind(d, master, BandKind::kPageHeader), "");
  EXPECT_EQ(FindBand(d.model(), master)->kind, BandKind::kMasterData) << "not offered, not done";
  // A data band without a data set is treated as a caller's error and thrown, not returned as a
  // message; the caller must pass the data set along with the kind.
  EXPECT_THROW(SetBandKind(d, kHeader, BandKind::kMasterData), std::invalid_argument);
  ASSERT_EQ(SetBandKind(d, kHeader, BandKind::kMasterData, "Dataset"), "");
  EXPECT_EQ(FindBand(d.model(), kHeader)->dataset, "Dataset");
  // Leaving a data kind clears its data set, filter and fields; undo brings them back.
  TemplateModel filtered = start_;
  // The shipped band is given a filter first, so that clearing it can be seen.
  FindBand(filtered, kMaster)->filter = "Dataset.\"ID\" > 0";
  Document f(filtered, "t.fr3", true, false);
  ASSERT_EQ(SetBandKind(f, kMaster, BandKind::kReportTitle), "");
  // Joining the two texts gives an empty result only if both are empty.
  EXPECT_EQ(FindBand(f.model(), kMaster)->dataset + FindBand(f.model(), kMaster)->filter, "");
  f.undoStack().undo();
  EXPECT_TRUE(f.model() == filtered);
}

TEST_F(Commands, SelectingTogglesAddsAndWalksThePageInBandOrder) {
  const ObjectPath a = WithContent(start_, "序号"), b = WithContent(start_, "表2-01");
  Selection s = Selection::OfBand(kHeader);
  // A selection holds either a band or objects, never both; adding an object drops the band.
  s.add(a);
  EXPECT_FALSE(s.band()) << "objects replace a selected band";
  s.add(a);
  s.toggle(b);
  // The object a was added twice and b came last, yet the result is b, a: duplicates are ignored
  // and the order follows the page, not the clicks.
  EXPECT_EQ(s.objects(), (std::vector<ObjectPath>{b, a})) << "kept in page order, once each";
  s.toggle(a);
  EXPECT_EQ(s.objects(), std::vector<ObjectPath>{b});
  EXPECT_TRUE(s.contains(b));
  EXPECT_FALSE(s.contains(a));
  // Tab walks the bands as they are stacked, each band's objects in list order.
  const std::vector<ObjectPath> order = PageObjects(start_, 0);
  // The objects of the four bands from top to bottom: 1, 8, 4 and 1, so 14 in all.
  ASSERT_EQ(order.size(), 1u + 8u + 4u + 1u);
  EXPECT_EQ(ObjectName(*FindObject(start_, order[0])), "Picture1");
  EXPECT_EQ(order[1], b);
  EXPECT_EQ(order.back().band, kFooter);
}

TEST_F(Commands, KeyMovesOfOneSelectionAreOneStep) {
  const ObjectPath code = WithContent(start_, "表2-01");
  Document d(start_, "t.fr3", true, false);
  d.select(Selection::OfObjects({code}));
  // Each step moves by 1 with the default grid, so three of them give a left of 3.
  for (int i = 0; i < 3; ++i) KeyMove(d, Arrow::kRight, false, Grid{});
  EXPECT_DOUBLE_EQ(ObjectRect(*FindObject(d.model(), code)).left, 3);
  // The flag selects the fine step of 0.1. It merges with the earlier moves although both
  // direction and distance differ; only the selection matters here.
  KeyMove(d, Arrow::kDown, true, Grid{});
  EXPECT_DOUBLE_EQ(ObjectRect(*FindObject(d.model(), code)).top, 0.1);
  EXPECT_EQ(d.undoStack().count(), 1);
  // A single undo takes back all four key moves.
  d.undoStack().undo();
  EXPECT_TRUE(d.model() == start_);
  // Another selection starts a new step.
  KeyMove(d, Arrow::kRight, false, Grid{});
  // Both moves go the same way by the same distance, so the changed selection is the one thing
  // that keeps them from merging.
  d.select(Selection::OfObjects({WithContent(start_, "序号")}));
  KeyMove(d, Arrow::kRight, false, Grid{});
  EXPECT_EQ(d.undoStack().count(), 2);
}

TEST_F(Commands, TheCleanStateIsTheLastSave) {
  Document d(start_, "t.fr3", true, true);
  d.select(Selection::OfObjects({WithContent(start_, "表2-01")}));
  KeyMove(d, Arrow::kRight, false, Grid{});
  EXPECT_TRUE(d.isModified());
  // Saving marks the current place in the undo stack as clean and takes over the new path. It adds
  // no step of its own.
  d.markSaved("/p/副本.fr3");
  EXPECT_FALSE(d.isModified());
  EXPECT_EQ(d.path(), "/p/副本.fr3");
  EXPECT_TRUE(d.fileExisted());
  EXPECT_FALSE(d.unreadable());
  d.undoStack().undo();
  // Clean is a place in the stack and not a flag that edits set: leaving it by undo makes the
  // document modified, and redo makes it clean again.
  EXPECT_TRUE(d.isModified());
  d.undoStack().redo();
  EXPECT_FALSE(d.isModified());
  // A key move after the save is a new step, not merged into the saved one.
  KeyMove(d, Arrow::kRight, false, Grid{});
  EXPECT_TRUE(d.isModified());
  // If the move had been merged into the saved step, the saved state would no longer exist in the
  // stack and this undo would go back beyond it.
  d.undoStack().undo();
  EXPECT_FALSE(d.isModified());
}

TEST_F(Commands, ANewDefaultFontChangesExactlyTheTextsAtTheOldOne) {
  Document d(start_, "t.fr3", true, false);
  // Sorts the texts by whether both family and size equal the old default; a text in 宋体 of another
  // size counts among the others. Pictures and other objects without a font are skipped.
  std::vector<ObjectPath> atDefault, others;
  for (const ObjectPath& p : PageObjects(start_, 0))
    if (const auto* t = std::get_if<TextObject>(FindObject(start_, p)))
      (t->font.family == "宋体" && t->font.size == 9 ? atDefault : others).push_back(p);
  // With either list empty, its loop below would check nothing and still pass.
  ASSERT_FALSE(atDefault.empty());
  ASSERT_FALSE(others.empty());
  ReportSettings s = SettingsOf(d.model());
  s.fontSize = 10;
  ASSERT_EQ(SetReportSettings(d, s), "");
  // Only the size changed in the settings, so these texts follow to 10. The others must keep their
  // whole font, including those that share just the family.
  for (const ObjectPath& p : atDefault) EXPECT_DOUBLE_EQ(std::get<TextObject>(*FindObject(d.model(), p)).font.size, 10);
  for (const ObjectPath& p : others)
    EXPECT_EQ(std::get<TextObject>(*FindObject(d.model(), p)).font, std::get<TextObject>(*FindObject(start_, p)).font);
  EXPECT_EQ(d.undoStack().count(), 1);
}

TEST_F(Commands, EachToolPlacesItsObjectAtTheSnappedClick) {
  struct Case {
    Tool tool;
    // Matters only for the field tool; the other cases leave it empty. Its kind decides the
    // alignment: the numeric fields here are set to the right, the text field is not.
    FieldChoice field;
    // The click lies at (10.3, 4.6) within the band and snaps to the nearest grid point, (10, 5),
    // in every case. Width and height are the tool's own defaults.
    RectMM rect;
    std::string content;
    bool rightAligned, literal;
    // The line tools place an object with no height or no width and a single side of the frame
    // set, and that side is the visible line: 50 by 0 for the horizontal one, 0 by 10 for the
    // vertical one.
    Frame frame;
  } cases[] = {
      {Tool::kText, {}, {10, 5, 30, 6}, "", false, false, {}},
      {Tool::kField, {"Dataset", "名称", ReportFieldKind::kText}, {10, 5, 30, 6}, "[Dataset.\"名称\"]", false, false, {}},
      {Tool::kField, {"frxDatasetDehl", "数量", ReportFieldKind::kFloat64}, {10, 5, 30, 6},
       "[frxDatasetDehl.\"数量\"]", true, false, {}},
      {Tool::kField, {"Dataset", "行号", ReportFieldKind::kInt32}, {10, 5, 30, 6}, "[Dataset.\"行号\"]", true, false, {}},
      {Tool::kHLine, {}, {10, 5, 50, 0}, "", false, true, {false, true, false, false}},
      {Tool::kVLine, {}, {10, 5, 0, 10}, "", false, false, {true, false, false, false}},
      {Tool::kPicture, {}, {10, 5, 30, 30}, "", false, false, {}},
      {Tool::kRichText, {}, {10, 5, 100, 20}, "", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    Document d(start_, "t.fr3", true, false);
    // The page header's area starts 8 mm down, its objects 15 mm from the paper's edge.
    ASSERT_TRUE(PlaceObject(d, c.tool, 0, QPointF(15 + 10.3, 8 + 4.6), Grid{}, false, c.field));
    // The placed object becomes the selection, and this is also how the test learns its path.
    ASSERT_EQ(d.selection().objects().size(), 1u);
    const ObjectPath placed = d.selection().objects()[0];
    EXPECT_EQ(placed.band, kHeader);
    const ReportObject& o = *FindObject(d.model(), placed);
    EXPECT_EQ(ObjectRect(o), c.rect);
    // Placed objects get no name, so placing one can never clash with a name in use.
    EXPECT_EQ(ObjectName(o), "");
    if (const auto* t = std::get_if<TextObject>(&o)) {
      EXPECT_EQ(t->content, c.content);
      EXPECT_EQ(t->align == HAlign::kRight, c.rightAligned);
      EXPECT_EQ(t->literal, c.literal);
      EXPECT_EQ(t->frame, c.frame);
      // The font is the report's default, so the new text also follows a later change of that
      // default.
      EXPECT_EQ(t->font, d.model().defaultFont);
    } else if (const auto* p = std::get_if<PictureObject>(&o)) {
      EXPECT_EQ(p->fit, PictureFit::kStretch);
    }
    // Comparing two truth values checks both directions: the picture tool gives a picture, and no
    // other tool does. The next line does the same for rich text.
    EXPECT_EQ(c.tool == Tool::kPicture, std::holds_alternative<PictureObject>(o));
    EXPECT_EQ(c.tool == Tool::kRichText, std::holds_alternative<RichTextObject>(o));
  }
  Document d(start_, "t.fr3", true, false);
  // The height of 5 lies above the 8 at which the page header's area begins, so the click meets no
  // band. Nothing is placed and no undo step is recorded.
  EXPECT_FALSE(PlaceObject(d, Tool::kText, 0, QPointF(20, 5), Grid{}, false)) << "a caption is no band area";
  EXPECT_EQ(d.undoStack().count(), 0);
}

}  // namespace
}  // namespace rpt::design
