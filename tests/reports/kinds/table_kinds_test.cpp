// The table reports: JBXX, the materials, the summaries, the unit prices and the
// machine-shift and mix-ratio reports, on the contents of their data sets.
#include <gtest/gtest.h>

#include <cstring>

#include "reports/kinds/basic_info_reports.h"
#include "reports/kinds/machine_mix_reports.h"
#include "reports/kinds/materials_reports.h"
#include "reports/kinds/summary_reports.h"
#include "reports/kinds/unit_price_reports.h"
#include "tests/reports/kinds/kinds_test_support.h"

namespace morvex {
namespace {

using kindstest::At;
using kindstest::Column;
using kindstest::OnlySet;
using kindstest::Row;
using Strings = std::vector<std::string>;

// Fills report data sets from small in-memory projects and checks field names, record counts and
// single values. A test adds rows to the project tables through Row, calls the Fill function of
// one report kind, and reads the result back with At, Column and OnlySet. Most kinds are run on a
// project without rows as well, because the number of blank rows they then give differs from kind
// to kind: 21, 20, 18 or none. A data set is filled once and then only read; a second run gets a
// new one.
TEST(BasicInfo, FieldsRowsAndBlankLines) {
  kindstest::Project p;
  rpt::ReportDataSet empty;
  FillBasicInfoReport(*p, empty);
  EXPECT_EQ(kindstest::FieldNames(empty),
            (Strings{"UID", "FlagLock", "序号", "项目名称", "单位", "内容", "备注", "引用号", "必填项"}));
  // Index 5 is 内容, counted from UID at 0.
  EXPECT_EQ(empty.fields()[5].kind, rpt::ReportFieldKind::kMemo);
  ASSERT_EQ(empty.recordCount(), 21);
  for (int r = 0; r < 21; ++r) EXPECT_TRUE(OnlySet(empty, r, {}));

  auto& row = Row(p->JBXX());
  row.SetText("Name", "工程名称");
  row.SetText("Btx", "是");
  // The 255 counts two bytes for a CJK character, as GBK does: 127 * 2 + 1. The UTF-8 string built
  // here is 127 * 3 + 1 = 382 bytes long, so a limit applied to the UTF-8 length would cut it.
  std::string full;  // 127 CJK characters and "a": all 255 bytes
  for (int i = 0; i < 127; ++i) full += "水";
  full += "a";
  row.SetText("Content", full);
  rpt::ReportDataSet ds;
  FillBasicInfoReport(*p, ds);
  // One real row gives one record: the 21 blank ones stand in for an empty table and do not top up
  // a short one.
  ASSERT_EQ(ds.recordCount(), 1);
  EXPECT_EQ(At(ds, 0, "内容").text(), full);
  EXPECT_EQ(At(ds, 0, "必填项").text(), "是");
}

TEST(Materials, FillMatrix) {
  kindstest::Project p;
  // The prices all differ (12.5, 13, 11, 10), so a field filled from the wrong source shows up in
  // the values checked below. The tag tells which table a row came from: Z, L or X.
  auto fill = [](TRCJUnitDataItem& item, const std::string& tag) {
    TRCJUnitRecord& r = *item.Data();
    r.Code.Set(tag + "码");
    r.Name.Set(tag + "名");
    r.Quantity = 2;
    r.Price = 12.5;
    r.LimitedPrice = 13;
    r.MaterialsBC = 0.5;
    r.TC.Set("特");
    r.SupplyPrice = 11;
    r.YSPrice = 10;
    r.SupplyCondition.Set("到场");
    r.ResourceType.Set("材料");
    // A raw value other than 0 and 1 on purpose: IsZBCL is expected to be true for 3, while the 0
    // of the next line gives a false IsPSCLORSB.
    r.ZBCL.Raw = 3;
    r.PSCL.Raw = 0;
    r.ResourceMark.Raw = 1;
  };
  fill(Row(p->ZYCL()), "Z");
  fill(Row(p->JGCL()), "L");
  fill(Row(p->JGJX()), "X");
  struct Case {
    MaterialsReport kind;
    Strings set;  // the fields filled, besides the nine every class fills
  };
  const Strings common = {"UID", "FlagLock", "序号", "编码", "材料名称", "型号规格", "计量单位", "数量", "备注"};
  const Case cases[] = {
      {MaterialsReport::kMainMaterials, {"单价", "限价", "材料补差", "特材", "IsZBCL", "IsPSCLORSB"}},
      {MaterialsReport::kOwnerMaterials, {"特材", "供应单价", "预算价", "供应条件"}},
      {MaterialsReport::kOwnerMachinery, {"单价", "限价"}},
  };
  for (const Case& c : cases) {
    rpt::ReportDataSet ds;
    FillMaterialsReport(*p, c.kind, ds);
    ASSERT_EQ(ds.recordCount(), 1);
    // The list must match in both directions: a field that is filled but missing here fails as
    // much as one left null. 人材机类别 stays null in all three kinds although the rows have a resource
    // type.
    Strings set = common;
    set.insert(set.end(), c.set.begin(), c.set.end());
    EXPECT_TRUE(OnlySet(ds, 0, set)) << static_cast<int>(c.kind);
  }
  rpt::ReportDataSet zycl;
  FillMaterialsReport(*p, MaterialsReport::kMainMaterials, zycl);
  EXPECT_TRUE(At(zycl, 0, "IsZBCL").boolValue());
  EXPECT_FALSE(At(zycl, 0, "IsPSCLORSB").boolValue());
  EXPECT_EQ(kindstest::FieldNames(zycl),
            (Strings{"UID", "FlagLock", "序号", "编码", "材料名称", "型号规格", "计量单位", "数量", "单价", "限价",
                     "材料补差", "特材", "备注", "供应单价", "预算价", "供应条件", "人材机类别", "IsZBCL",
                     "IsPSCLORSB"}));

  rpt::ReportDataSet combined;
  FillMaterialsReport(*p, MaterialsReport::kOwnerSupplied, combined);
  // The combined report puts the materials before the machinery. The material keeps its own supply
  // and budget prices, 11 and 10; the machinery row shows its price 12.5 in both columns, not the
  // 11 and 10 it was also given.
  EXPECT_EQ(Column(combined, "编码"), (Strings{"L码", "X码"}));
  EXPECT_EQ(Column(combined, "供应单价"), (Strings{"11", "12.5"}));
  EXPECT_EQ(Column(combined, "预算价"), (Strings{"10", "12.5"}));
  // The limited price of 13 is set on both source rows and still has to come out null here, unlike
  // in the machinery report above.
  EXPECT_EQ(Column(combined, "限价", true), (Strings{"<null>", "<null>"}));
}

TEST(Materials, BlankRowsAndMarkedSummaryRows) {
  kindstest::Project p;
  for (auto kind : {MaterialsReport::kMainMaterials, MaterialsReport::kOwnerMaterials,
                    MaterialsReport::kOwnerMachinery, MaterialsReport::kOwnerSupplied}) {
    rpt::ReportDataSet ds;
    FillMaterialsReport(*p, kind, ds);
    ASSERT_EQ(ds.recordCount(), 21);
    EXPECT_TRUE(OnlySet(ds, 20, {}));
  }
  rpt::ReportDataSet cjhz;
  FillMaterialsReport(*p, MaterialsReport::kSummary, cjhz);
  // The blank rows of this kind are not quite blank: each has 电 in 特材 and nothing else.
  EXPECT_EQ(Column(cjhz, "特材"), Strings(21, "电"));
  EXPECT_TRUE(OnlySet(cjhz, 0, {"特材"}));

  for (int i = 0; i < 5; ++i) {
    auto& r = Row(p->CJHZ());
    r.Data()->Code.Set("C" + std::to_string(i));
    // Only rows with the mark set reach the report, in table order: of C0 to C4 these are C1 and
    // C3.
    r.Data()->ResourceMark.Raw = (i == 1 || i == 3) ? 1 : 0;
  }
  rpt::ReportDataSet marked;
  FillMaterialsReport(*p, MaterialsReport::kSummary, marked);
  EXPECT_EQ(Column(marked, "编码"), (Strings{"C1", "C3"}));

  for (int i = 0; i < 3; ++i) Row(p->JGJX()).Data()->Code.Set("X");
  rpt::ReportDataSet combined;
  FillMaterialsReport(*p, MaterialsReport::kOwnerSupplied, combined);
  // JGCL has no rows here, and the result is 3 machinery rows plus 21 blank ones. Index 2 is the
  // last real row and index 3 the first blank one. With a row in both tables, as in FillMatrix, no
  // blank row is added.
  ASSERT_EQ(combined.recordCount(), 24);
  EXPECT_EQ(Column(combined, "编码")[2], "X");
  EXPECT_TRUE(OnlySet(combined, 3, {}));
}

TEST(Summaries, FieldsAndBlankRows) {
  kindstest::Project p;
  for (auto kind : {SummaryReport::kProjectSummary, SummaryReport::kOtherItems}) {
    rpt::ReportDataSet ds;
    FillSummaryReport(*p, kind, ds);
    EXPECT_EQ(kindstest::FieldNames(ds), (Strings{"UID", "FlagLock", "序号", "项目名称", "单位", "备注", "合计",
                                                  "引用号", "数量", "单价", "型号规格", "Level"}));
    EXPECT_EQ(ds.recordCount(), 21);
  }
  rpt::ReportDataSet lxxm;
  FillSummaryReport(*p, SummaryReport::kSundryItems, lxxm);
  // This kind gives no blank rows for an empty table; its padding depends on the section rows, see
  // SundryPadding.
  EXPECT_EQ(lxxm.recordCount(), 0);

  auto& q = Row(p->QTXM());
  // 数量 is a text field in this report, so a quantity with its unit must come through unconverted.
  q.SetText("Quantity", "3 台班");
  q.SetNumber("Level", -1);
  rpt::ReportDataSet qtxm;
  FillSummaryReport(*p, SummaryReport::kOtherItems, qtxm);
  EXPECT_EQ(At(qtxm, 0, "数量").text(), "3 台班");
  EXPECT_EQ(At(qtxm, 0, "Level").intValue(), -1);
  EXPECT_TRUE(At(qtxm, 0, "型号规格").isNull());
  rpt::ReportDataSet gchz;
  Row(p->GCHZ());
  FillSummaryReport(*p, SummaryReport::kProjectSummary, gchz);
  // The row has no values set, so the nulls show which fields this kind leaves out. 型号规格 is filled
  // even from an empty source, whereas the other-items report above leaves it null.
  EXPECT_TRUE(At(gchz, 0, "数量").isNull());
  EXPECT_TRUE(At(gchz, 0, "单价").isNull());
  EXPECT_FALSE(At(gchz, 0, "型号规格").isNull());
}

TEST(Summaries, SundryPadding) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;  // 项目名称, 引用号
    Strings expected;                                       // 项目名称 per row, "" for a blank row
  };
  // A section heading with no item below it gets two blank rows, so three bare headings become
  // nine rows, and one item is enough to prevent the padding. 人工 is recognised by its exact name,
  // 材料 and 机械 by their reference: "人工 " with a trailing blank gets no padding, which leaves 3 + 4
  // = 7 rows. In the last case the only row is the labour heading and has the materials reference
  // too, and the two blanks come before it.
  const Case cases[] = {
      {"three empty sections",
       {{"人工", ""}, {"材料", "YSST_LXGZ_CL"}, {"机械", "YSST_LXGZ_JX"}},
       {"人工", "", "", "材料", "", "", "机械", "", ""}},
      {"one item each",
       {{"人工", ""}, {"工", ""}, {"材料", "YSST_LXGZ_CL"}, {"料", ""}, {"机械", "YSST_LXGZ_JX"}, {"机", ""}},
       {"人工", "工", "材料", "料", "机械", "机"}},
      {"trailing blank not found",
       {{"人工 ", ""}, {"材料", "YSST_LXGZ_CL"}, {"机械", "YSST_LXGZ_JX"}},
       {"人工 ", "材料", "", "", "机械", "", ""}},
      {"labour last is tested itself", {{"人工", "YSST_LXGZ_CL"}}, {"", "", "人工"}},
  };
  for (const Case& c : cases) {
    kindstest::Project p;
    for (const auto& [name, ref] : c.rows) {
      auto& r = Row(p->LXXM());
      r.SetText("Name", name);
      r.SetText("Variable", ref);
    }
    rpt::ReportDataSet ds;
    FillSummaryReport(*p, SummaryReport::kSundryItems, ds);
    EXPECT_EQ(Column(ds, "项目名称"), c.expected) << c.name;
  }
}

TEST(UnitPrices, FieldsOwnTablesAndBlankRows) {
  kindstest::Project p;
  auto& f = Row(p->FDJ());
  f.SetText("Code", "F1");
  f.SetText("Fomulas", "[1]+[2]*3");
  f.SetNumber("Total", 99);
  struct Case {
    UnitPriceReport kind;
    Strings fields;
    int rows;
  };
  const Strings fsd = {"UID", "FlagLock", "序号", "名称", "单位", "计算公式", "合计", "备注"};
  // Only FDJ has a row. The 21 blank rows of the other kinds therefore prove that they do not read
  // the wind table, although water and electricity share its field list.
  const Case cases[] = {
      {UnitPriceReport::kWind, fsd, 1},
      {UnitPriceReport::kWater, fsd, 21},
      {UnitPriceReport::kElectricity, fsd, 21},
      {UnitPriceReport::kSandGravel,
       {"UID", "FlagLock", "序号", "名称", "单位", "计算公式", "单价", "系数", "合计", "备注"}, 21},
      {UnitPriceReport::kSandGravelProcess, {"UID", "FlagLock", "序号", "名称", "单价组成", "单价"}, 21},
  };
  for (const Case& c : cases) {
    rpt::ReportDataSet ds;
    FillUnitPriceReport(*p, c.kind, ds);
    EXPECT_EQ(kindstest::FieldNames(ds), c.fields);
    EXPECT_EQ(ds.recordCount(), c.rows);
  }
  rpt::ReportDataSet wind;
  FillUnitPriceReport(*p, UnitPriceReport::kWind, wind);
  // The code of the row is shown in the 序号 column.
  EXPECT_EQ(At(wind, 0, "序号").text(), "F1");
  EXPECT_EQ(At(wind, 0, "计算公式").text(), "[1]+[2]*3");
  EXPECT_EQ(At(wind, 0, "合计").floatValue(), 99);
}

TEST(MachineShifts, CodeCutAndPrices) {
  kindstest::Project p;
  rpt::ReportDataSet main, price;
  FillMachineShiftReport(*p, main, price);
  EXPECT_EQ(main.fields().size(), 27u);
  // An empty project gives 20 blank main rows but no price rows.
  EXPECT_EQ(main.recordCount(), 20);
  EXPECT_EQ(kindstest::FieldNames(price), (Strings{"UID", "FlagLock", "编码", "名称", "单位", "限价"}));
  EXPECT_EQ(price.recordCount(), 0);

  // The code is cut at the #: "JX1001#2" becomes "JX1001" and "#2" becomes empty, yet that row is
  // kept.
  for (const char* code : {"JX1001#2", "#2", "JX1001"}) Row(p->JXTB()).SetText("Code", code);
  for (const char* code : {"M1", "M2"}) Row(p->JXTBCL()).SetText("Code", code);
  // Names are looked up by code in CJHZ. M1 is there twice and the first entry, 柴油, wins; M2 is
  // not there and gets an empty name.
  for (auto [code, name] : {std::pair{"M1", "柴油"}, std::pair{"M1", "汽油"}}) {
    auto& r = Row(p->CJHZ());
    r.SetText("Code", code);
    r.SetText("Name", name);
  }
  rpt::ReportDataSet m, pr;
  FillMachineShiftReport(*p, m, pr);
  EXPECT_EQ(Column(m, "编码"), (Strings{"JX1001", "", "JX1001"}));
  EXPECT_EQ(Column(pr, "名称"), (Strings{"柴油", ""}));
}

TEST(MixRatios, CodeWholeAndNamesFromSummary) {
  kindstest::Project p;
  rpt::ReportDataSet main, price;
  FillMixRatioReport(*p, main, price);
  EXPECT_EQ(main.fields().size(), 23u);
  EXPECT_EQ(main.recordCount(), 18);
  EXPECT_EQ(kindstest::FieldNames(price), (Strings{"UID", "FlagLock", "编码", "名称", "单位", "限价", "补差"}));
  EXPECT_EQ(price.recordCount(), 0);

  auto& mix = Row(p->PHB());
  // In contrast to the machine shifts, the part from the # on must stay.
  mix.SetText("Code", "C20#1");
  // The null marker is not turned into a null field here; it arrives as the plain number
  // -2147483648.
  mix.SetNumber("Admixture", NullInteger);
  // The price rows keep this order, B before A, whatever the order in CJHZ. A takes the first of
  // its two names, and "c" finds nothing because the lookup tells it from "C".
  for (const char* code : {"B", "A", "c"}) Row(p->PHBCL()).SetText("Code", code);
  for (auto [code, name] : {std::pair{"A", "水泥"}, std::pair{"B", "砂"}, std::pair{"A", "石"}, std::pair{"C", "水"}}) {
    auto& r = Row(p->CJHZ());
    r.SetText("Code", code);
    r.SetText("Name", name);
  }
  rpt::ReportDataSet m, pr;
  FillMixRatioReport(*p, m, pr);
  EXPECT_EQ(Column(m, "编码"), (Strings{"C20#1"}));
  EXPECT_EQ(At(m, 0, "粉煤灰").floatValue(), -2147483648.0);
  EXPECT_EQ(Column(pr, "名称"), (Strings{"砂", "水泥", ""}));
}

}  // namespace
}  // namespace morvex
