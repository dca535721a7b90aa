// Tests of the band dialog's logic: the kinds offered at the selection, a new band's
// defaults, and the refusals.
#include <gtest/gtest.h>

#include "reports/designer/band_form.h"
#include "reports/engine/report.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/gui_env.h"

namespace rpt::design {
namespace {

// A path is the page number followed by the band's index, with a further index for each level of
// nesting: {0, {2, 0}} would be the first child of kMaster.
const BandPath kHeader{0, {1}}, kMaster{0, {2}};

// The report is bound to the addresses of main_ and detail_. They are declared before report_ and
// so are destroyed after it; keep that order. The fields ID and PID are the pair from which the
// defaults of a detail band are worked out.
class BandFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rpt::test::EnsureGui();
    main_.addField("ID", ReportFieldKind::kInt32);
    detail_.addField("PID", ReportFieldKind::kInt32);
    report_.bindDataSet("Dataset", &main_);
    report_.bindDataSet("Detail", &detail_);
  }
  ReportDataSet main_, detail_;
  Report report_;
  const TemplateModel start_ = test::Shipped(test::kJbxx);
};

TEST_F(BandFormTest, OnlyKindsValidAtTheSelectionAreOffered) {
  using K = BandKind;
  // The kinds for the top level of a page. Detail data and footer are missing because they belong
  // inside a data band; they join the list in nested, once such a band is selected.
  const std::vector<K> top = {K::kOverlay,    K::kReportTitle, K::kPageHeader, K::kColumnHeader,
                              K::kMasterData, K::kPageFooter,  K::kReportSummary};
  const std::vector<K> nested = {K::kOverlay,    K::kReportTitle, K::kPageHeader, K::kColumnHeader, K::kMasterData,
                                 K::kDetailData, K::kFooter,      K::kPageFooter, K::kReportSummary};
  Document d(start_, "t.fr3", true, false);
  EXPECT_EQ(AddableKinds(d, 0, report_), top);
  d.select(Selection::OfBand(kMaster));
  EXPECT_EQ(AddableKinds(d, 0, report_), nested);
  d.select(Selection::OfBand(kHeader));
  EXPECT_EQ(AddableKinds(d, 0, report_), top);
  // Without a bound data set both data kinds disappear, even with a data band selected. The footer
  // stays, since it needs the data band around it but no data set of its own.
  Report unbound;
  d.select(Selection::OfBand(kMaster));
  EXPECT_EQ(AddableKinds(d, 0, unbound),
            (std::vector<K>{K::kOverlay, K::kReportTitle, K::kPageHeader, K::kColumnHeader, K::kFooter, K::kPageFooter,
                            K::kReportSummary}));
}

TEST_F(BandFormTest, DefaultsAndWhatIsAdded) {
  Document d(start_, "t.fr3", true, false);
  EXPECT_EQ(DefaultForm(d, BandKind::kOverlay, report_).height, "0");
  const BandForm title = DefaultForm(d, BandKind::kReportTitle, report_);
  EXPECT_EQ(title.height, "10");
  EXPECT_EQ(title.dataset, "");
  EXPECT_EQ(DefaultForm(d, BandKind::kMasterData, report_).dataset, "Dataset");

  d.select(Selection::OfBand(kMaster));  // over "Dataset", which has ID
  BandForm detail = DefaultForm(d, BandKind::kDetailData, report_);
  // The new form starts on "Dataset", which has only the field ID, so no key can be proposed yet.
  EXPECT_EQ(detail.dataset, "Dataset");
  EXPECT_EQ(detail.keyField, "") << "Dataset has no PID";
  detail.dataset = "Detail";
  // The data set was changed after the form was made, so the fields must be worked out again.
  // "Detail" has PID, which becomes the key, and the selected band's "Dataset" supplies ID as the
  // master field.
  DefaultFields(d, report_, detail);
  EXPECT_EQ(detail.keyField, "PID");
  EXPECT_EQ(detail.masterField, "ID");
  detail.name = "Lines";
  // The form holds the height as text. It is rounded to two decimals when the band is added: 6.125
  // becomes 6.13.
  detail.height = "6.125";
  EXPECT_EQ(AddFromForm(d, 0, report_, detail), "");
  // The master band had no children, so the new one is child 0 of band 2.
  const BandPath added{0, {2, 0}};
  const Band* b = FindBand(d.model(), added);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, BandKind::kDetailData);
  EXPECT_EQ(b->name, "Lines");
  EXPECT_EQ(b->height, 6.13);
  EXPECT_EQ(b->dataset, "Detail");
  EXPECT_EQ(b->keyField, "PID");
  EXPECT_EQ(b->masterField, "ID");
  EXPECT_TRUE(d.selection() == Selection::OfBand(added));
  EXPECT_EQ(d.undoStack().count(), 1);
}

TEST_F(BandFormTest, RefusalsAddNothing) {
  // Builds the form as the dialog would hold it, with the height still as text. This lets the
  // cases include input such as "x" that is no number.
  auto form = [](BandKind kind, const char* name, const char* height, const char* dataset = "",
                 const char* key = "", const char* master = "") {
    BandForm f;
    f.kind = kind;
    f.name = name;
    f.height = height;
    f.dataset = dataset;
    f.keyField = key;
    f.masterField = master;
    return f;
  };
  struct Case {
    BandForm form;
    // An empty text here does not mean success. The last three cases ask for what the dialog does
    // not offer, such as a data set that is not bound, and are turned down without a message.
    const char* says;
  } cases[] = {
      {form(BandKind::kPageHeader, "", "-1"), "高度必须在0到1000之间！"},
      {form(BandKind::kPageHeader, "", "1000.01"), "高度必须在0到1000之间！"},
      {form(BandKind::kPageHeader, "", "x"), "高度必须在0到1000之间！"},
      {form(BandKind::kPageHeader, "Picture1", "10"), "名称[Picture1]已被使用！"},
      {form(BandKind::kDetailData, "", "10", "Detail", "PID", ""), "明细字段和主字段必须同时指定！"},
      {form(BandKind::kDetailData, "", "10", "无此数据集"), ""},
      {form(BandKind::kMasterData, "", "10", ""), ""},
      {form(BandKind::kFooter, "", "10"), ""},  // not offered without a data band selected
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Document d(start_, "t.fr3", true, false);
    // A detail band is possible only inside a data band. Without this selection those cases would
    // fail for the wrong reason and never reach the field and data set checks.
    if (c.form.kind == BandKind::kDetailData) d.select(Selection::OfBand(kMaster));
    EXPECT_EQ(AddFromForm(d, 0, report_, c.form), c.says);
    // Since AddFromForm may return an empty text both when it adds and when it refuses, these two
    // checks are what prove that nothing was added.
    EXPECT_EQ(d.undoStack().count(), 0);
    EXPECT_TRUE(d.model() == start_);
  }
}

}  // namespace
}  // namespace rpt::design
