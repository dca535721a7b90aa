// Tests of copy, cut and paste of report objects through the clipboard fragment.
#include <gtest/gtest.h>

#include <QMimeData>

#include "reports/designer/clipboard_fragment.h"
#include "reports/designer/commands.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/designer/design_fixtures.h"

namespace rpt::design {
namespace {

using namespace test;

class Clipboard : public OverJbxx {
 protected:
  // Both are found by their content in start_, which the base class holds and which is therefore
  // ready when these members are initialised. The two objects lie in the page header.
  const ObjectPath code_ = WithContent(start_, "表2-01"), seq_ = WithContent(start_, "序号");
};

TEST_F(Clipboard, ACopyIsAWholeTemplateAndTheTextsAsPlainText) {
  const std::unique_ptr<QMimeData> data = CopyObjects(start_, {code_, seq_});
  EXPECT_TRUE(CanPaste(data.get()));
  EXPECT_EQ(data->text(), "表2-01\n序号");
  const QByteArray bytes = data->data(kFragmentMimeType);
  // The view only points into bytes, so the byte array needs a name and has to live until the
  // parse is done.
  const TemplateModel fragment = ParseTemplate(std::string_view(bytes.constData(), bytes.size()), "f");
  ASSERT_EQ(fragment.pages.size(), 1u);
  EXPECT_EQ(fragment.pages[0].paper, "A4");
  ASSERT_EQ(fragment.pages[0].bands.size(), 1u);
  // The objects come from the page header, yet the fragment puts them in a report title band. That
  // band is just a carrier; its kind says nothing about where the objects were or where they may
  // go.
  EXPECT_EQ(fragment.pages[0].bands[0].kind, BandKind::kReportTitle);
  const std::vector<ReportObject>& objects = fragment.pages[0].bands[0].objects;
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_TRUE(objects[0] == *FindObject(start_, code_)) << "at its band-relative place, as it was";
  EXPECT_TRUE(objects[1] == *FindObject(start_, seq_));
}

// The copied objects lie at (0, 0) and (0, 21). Pasted into their own band they would hide the
// originals, so they move by 1 both ways, to (1, 1) and (1, 22). In the footer they keep their
// places.
TEST_F(Clipboard, PastingOffsetsOnlyOverTheOriginals) {
  const std::unique_ptr<QMimeData> data = CopyObjects(start_, {code_, seq_});
  struct Case {
    const char* what;
    Selection selection;
    BandPath band;
    double dx;
  } cases[] = {
      {"into its own band", Selection::OfObjects({code_}), kHeader, 1},
      {"into another band", Selection::OfBand(kFooter), kFooter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document d(start_, "t.fr3", true, false);
    d.select(c.selection);
    // Pasted objects are appended in the order they were copied, so the old count is the index of
    // the first new one.
    const std::size_t before = FindBand(d.model(), c.band)->objects.size();
    ASSERT_EQ(Paste(d, data.get(), Grid{}), "");
    const Band& band = *FindBand(d.model(), c.band);
    ASSERT_EQ(band.objects.size(), before + 2);
    const RectMM& a = ObjectRect(band.objects[before]);
    const RectMM& b = ObjectRect(band.objects[before + 1]);
    EXPECT_DOUBLE_EQ(a.left, 0 + c.dx);
    EXPECT_DOUBLE_EQ(a.top, 0 + c.dx);
    EXPECT_DOUBLE_EQ(b.left, 0 + c.dx);
    EXPECT_DOUBLE_EQ(b.top, 21 + c.dx);
    // The selection moves to the pasted objects, so that a following key move or drag acts on them
    // and not on the originals.
    EXPECT_EQ(d.selection().objects(), (std::vector<ObjectPath>{{c.band, static_cast<int>(before)},
                                                                 {c.band, static_cast<int>(before + 1)}}));
    EXPECT_EQ(d.undoStack().count(), 1);
    d.undoStack().undo();
    EXPECT_TRUE(d.model() == start_);
  }
  // With the originals moved away, a paste into their band keeps the positions.
  Document moved(start_, "t.fr3", true, false);
  // The key move shifts both originals from left 0 to 1, which frees the places the fragment
  // remembers.
  moved.select(Selection::OfObjects({code_, seq_}));
  KeyMove(moved, Arrow::kRight, false, Grid{});
  ASSERT_EQ(Paste(moved, data.get(), Grid{2.5, true}), "");
  // The last object in the band is the pasted 序号. Its remembered left is 0, so any offset would
  // show here.
  EXPECT_DOUBLE_EQ(ObjectRect(FindBand(moved.model(), kHeader)->objects.back()).left, 0);
}

TEST_F(Clipboard, AUsedNameIsEmptied) {
  const ObjectPath picture = Named(start_, "Picture1");
  Document d(start_, "t.fr3", true, false);
  d.select(Selection::OfBand(kFooter));
  // The temporary clipboard data lives until the end of this whole statement, long enough for
  // Paste to read it through the bare pointer.
  ASSERT_EQ(Paste(d, CopyObjects(start_, {picture}).get(), Grid{}), "");
  EXPECT_EQ(ObjectName(FindBand(d.model(), kFooter)->objects.back()), "");
  // A name nobody uses stays.
  TemplateModel other = start_;
  // Only the copy called other is renamed. The document still has its own Picture1, but no
  // Picture9.
  std::get<PictureObject>(*FindObject(other, picture)).name = "Picture9";
  ASSERT_EQ(Paste(d, CopyObjects(other, {picture}).get(), Grid{}), "");
  EXPECT_EQ(ObjectName(FindBand(d.model(), kFooter)->objects.back()), "Picture9");
}

TEST_F(Clipboard, WhatCannotBePastedSaysSo) {
  Document d(start_, "t.fr3", true, false);
  QMimeData plain;
  plain.setText("[Dataset.\"名称\"]");
  EXPECT_FALSE(CanPaste(&plain)) << "plain text disables 粘贴";
  EXPECT_FALSE(CanPaste(nullptr));
  // The clipboard content is good here; what is missing is a selected band to receive it, so the
  // message differs from the ones below.
  EXPECT_EQ(Paste(d, CopyObjects(start_, {code_}).get(), Grid{}), "请先选择一个带区！");
  d.select(Selection::OfBand(kFooter));
  // In turn: no XML, a page without a band, a format version that is not supported, and a page
  // with two bands. All give the same message, without the detail of the parse error.
  const char* bad[] = {"不是模板", "<Report><Page/></Report>", "<Report version=\"2\"/>",
                       "<Report><Page><Band kind=\"reportTitle\"/><Band kind=\"pageFooter\"/></Page></Report>"};
  for (const char* fragment : bad) EXPECT_EQ(PasteFragment(d, fragment, Grid{}), "剪贴板中没有可以粘贴的报表对象！") << fragment;
  EXPECT_EQ(Paste(d, &plain, Grid{}), "剪贴板中没有可以粘贴的报表对象！");
  EXPECT_EQ(d.undoStack().count(), 0);
}

TEST_F(Clipboard, CutIsOneStep) {
  Document d(start_, "t.fr3", true, false);
  d.select(Selection::OfObjects({code_, seq_}));
  const std::unique_ptr<QMimeData> data = CopyObjects(d.model(), d.selection().objects());
  ASSERT_EQ(CutSelection(d), "");
  // The header has eight objects in the template; the two selected ones are gone.
  EXPECT_EQ(FindBand(d.model(), kHeader)->objects.size(), 6u);
  EXPECT_EQ(d.undoStack().count(), 1);
  d.undoStack().undo();
  EXPECT_TRUE(d.model() == start_);
  // Undo brings back the selection along with the objects, so the user can go on where the cut was
  // made.
  EXPECT_TRUE(d.selection() == Selection::OfObjects({code_, seq_}));
}

}  // namespace
}  // namespace rpt::design
