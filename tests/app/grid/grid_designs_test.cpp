// The designed columns of the 28 grids and the captions code looks columns up by.
#include "app/grid/grid_designs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/grid/field_keys.h"

namespace morvex {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // the bytes of Chinese captions would be where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Compares the exact name, case included. Null also covers an unknown grid, whose span of columns
// is empty.
const DesignedColumn* FindByName(std::string_view grid, std::string_view name) {
  for (const DesignedColumn& c : DesignedColumns(grid))
    if (c.name == name) return &c;
  return nullptr;
}

TEST(GridDesigns, EachGridHasOneColumnPerKeyWithUniqueNamesAndOneUidAndFlagLock) {
  std::size_t total = 0;
  for (const DataView& v : DataViews()) {
    SCOPED_TRACE(std::string(v.grid));
    const std::span<const DesignedColumn> columns = DesignedColumns(v.grid);
    const std::span<const FieldKey> keys = KeyList(v.keys);
    // Must end the test on a mismatch, since the loop below uses one index for both spans.
    ASSERT_EQ(columns.size(), keys.size());
    EXPECT_LE(columns.size(), 100u);
    total += columns.size();
    std::set<std::string> names;
    int uid = 0, flagLock = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const DesignedColumn& c = columns[i];
      // Columns stand in the order of the key list, so this compares position by position, not
      // just as sets.
      EXPECT_EQ(c.key, keys[i].key);
      EXPECT_EQ(c.width, 100);
      // insert reports false for a name already in the set, which is how a repeated name is
      // noticed.
      EXPECT_TRUE(names.insert(c.name).second) << c.name;
      EXPECT_EQ(c.name.rfind("CxTLC", 0), 0u) << c.name;
      // The binding finds these two columns by the lower-cased caption.
      if (Lower(c.caption) == "uid") {
        // Any column with such a caption is counted and must also carry the right key and the
        // exact spelling. A "Uid" on another column would fail on its key, on its spelling and on
        // the count after the loop.
        ++uid;
        EXPECT_TRUE(c.key == "GUID" || c.key == "UID");
        EXPECT_EQ(c.caption, "UID");
      }
      if (Lower(c.caption) == "flaglock") {
        ++flagLock;
        EXPECT_EQ(c.key, "FlagLock");
        EXPECT_EQ(c.caption, "FlagLock");
      }
    }
    EXPECT_EQ(uid, 1);
    EXPECT_EQ(flagLock, 1);
  }
  // Fixed totals: adding or removing a grid or a key means changing these numbers along with the
  // design.
  EXPECT_EQ(DataViews().size(), 28u);
  EXPECT_EQ(total, 432u);
  // An unknown grid gives an empty span rather than an error. Grid names are case-sensitive, so
  // "dataviewjzgc" doesn't find DataViewJZGC.
  EXPECT_TRUE(DesignedColumns("DataViewXYZ").empty());
  EXPECT_TRUE(DesignedColumns("dataviewjzgc").empty());
}

TEST(GridDesigns, NamesAndCaptions) {
  struct Case {
    const char* grid;
    const char* name;
    const char* caption;
    const char* key;
  };
  // The first nine entries must stay first and in this order, because the check of the
  // DataViewjbxx names below reads them by index.
  const Case cases[] = {
      // The basic-information grid's names, in order.
      {"DataViewjbxx", "CxTLCXh", "序号", "序号"},
      {"DataViewjbxx", "CxTLCName", "名称", "项目名称"},
      {"DataViewjbxx", "CxTLCUnit", "单位", "单位"},
      {"DataViewjbxx", "CxTLCContent", "内容", "内容"},
      {"DataViewjbxx", "CxTLCRemark", "备注", "备注"},
      {"DataViewjbxx", "CxTLCYyh", "引用号", "引用号"},
      {"DataViewjbxx", "CxTLCBtx", "必填项", "必填项"},
      {"DataViewjbxx", "CxTLCUID", "UID", "GUID"},
      {"DataViewjbxx", "CxTLCFlagLock", "FlagLock", "FlagLock"},
      // The others: prefix and the bound field's name.
      {"DataViewflsz", "CxTLCFLSZ_CSFS", "措施费（上限）", "措施费上限"},
      {"DataViewflsz", "CxTLCFLSZ_CSFX", "措施费（下限）", "措施费下限"},
      {"DataViewflsz", "CxTLCFLSZ_FLID", "费率ID", "费率ID"},
      {"DataViewflsz", "CxTLCFLSZ_Name", "费率名称", "费率名称"},
      {"DataViewgchz", "CxTLCGchz_Level", "Level", "Level"},
      {"DataViewlxxm", "CxTLCLxxm_UID", "UID", "UID"},
      {"DataViewJZGC", "CxTLCJzgc_UID", "UID", "GUID"},
      {"DataViewJZGC", "CxTLCJzgc_Mainflag", "主要清单", "主要清单"},
      {"DataViewJZGC", "CxTLCJzgc_Machine", "材料费", "材料费"},
      {"DataViewJDGC", "CxTLCJdgc_FlagLock", "FlagLock", "FlagLock"},
      {"DataViewJSGC", "CxTLCJsgc_Type", "类别", "类别"},
      {"DataViewCSXM", "CxTLCCsxm_Mainflag", "主要清单", "主要清单"},
      {"DataViewJZ_DEHL", "CxTLCJzDehl_Quantity", "数量", "数量"},
      {"DataViewCS_DEQF", "CxTLCCsDeqf_FeeID", "费ID", "费ID"},
      {"DataViewRcjzycl", "CxTLCZycl_PS", "评审项", "评审项"},
      {"DataViewRcjhz", "CxTLCCjhz_ResourceMark", "ResourceMark", "ResourceMark"},
      {"DataViewRcjjgcl", "CxTLCJgcl_SupplyPrice", "供应单价", "供应单价"},
      {"DataViewRcjjgjx", "CxTLCJgjx_Name", "机械名称", "机械名称"},
      {"DataViewRcjphb", "CxTLCPhb_AdditiveTotal", "外加剂费用", "外加剂费用"},
      {"DataViewRcjjxtb", "CxTLCJxtb_FirstKindCost", "一类费用", "一类费用"},
      {"DataViewFDJ", "CxTLCFdj_Code", "序号", "序号"},
      {"DataViewSDJ", "CxTLCSdj_Fomulas", "计算公式", "计算公式"},
      {"DataViewDDJ", "CxTLCDdj_UID", "UID", "GUID"},
      {"DataViewSSL", "CxTLCSsl_Ratio", "系数", "系数"},
      {"DataViewSSLGX", "CxTLCSslgx_Fomulas", "单价组成", "单价组成"},
  };
  for (const Case& c : cases) {
    const DesignedColumn* column = FindByName(c.grid, c.name);
    ASSERT_NE(column, nullptr) << c.grid << " " << c.name;
    EXPECT_EQ(column->caption, c.caption) << c.name;
    EXPECT_EQ(column->key, c.key) << c.name;
  }
  // The basic-information grid has exactly these nine, in this order.
  const std::span<const DesignedColumn> jbxx = DesignedColumns("DataViewjbxx");
  // Ends the test on another size, as the loop reads indexes 0 to 8.
  ASSERT_EQ(jbxx.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(jbxx[i].name, cases[i].name);

  // Every caption but the four above is its key.
  int differing = 0;
  // Columns keyed "GUID" and captioned "UID" are left out of the count. The three that remain are
  // "名称" for the key 项目名称, and "措施费（上限）" and "措施费（下限）", whose keys lack the brackets.
  for (const DataView& v : DataViews())
    for (const DesignedColumn& c : DesignedColumns(v.grid))
      if (c.caption != c.key && !(c.key == "GUID" && c.caption == "UID")) ++differing;
  EXPECT_EQ(differing, 3);
}

TEST(GridDesigns, LookedUpCaptionsAreOnTheirKeyedColumnOnly) {
  const std::span<const LookedUpCaption> captions = LookedUpCaptions();
  // The checks at the end name 4 x 3 captions of the bill grids, 7 of DataViewflsz and 2 of
  // DataViewRcjzycl. That makes 21, so with no pair repeated they fix the whole list, and a new
  // entry needs both this number and a check there.
  EXPECT_EQ(captions.size(), 21u);
  std::set<std::pair<std::string, std::string>> seen;
  for (const LookedUpCaption& l : captions) {
    SCOPED_TRACE(std::string(l.grid) + " " + std::string(l.caption));
    ASSERT_NE(FindDataView(l.grid), nullptr);
    // The pair has to be unique, not the caption: "UID" is looked up in several grids.
    EXPECT_TRUE(seen.emplace(l.grid, l.caption).second);
    int onKeyed = 0, elsewhere = 0;
    for (const DesignedColumn& c : DesignedColumns(l.grid)) {
      // Compares the designed captions, while the test of the same name for the shipped file
      // compares those read from "GridColumns.ini".
      if (c.caption != l.caption) continue;
      if (c.key == l.key)
        ++onKeyed;
      else
        ++elsewhere;
    }
    EXPECT_EQ(onKeyed, 1);
    EXPECT_EQ(elsewhere, 0);
  }
  for (const char* bill : {"DataViewJZGC", "DataViewJDGC", "DataViewJSGC", "DataViewCSXM"})
    for (const char* caption : {"UID", "主要清单", "类别"})
      EXPECT_EQ(seen.count({bill, caption}), 1u) << bill << " " << caption;
  for (const char* caption :
       {"费率ID", "措施费（上限）", "措施费（下限）", "管理费", "规费", "利润", "税金"})
    EXPECT_EQ(seen.count({"DataViewflsz", caption}), 1u) << caption;
  EXPECT_EQ(seen.count({"DataViewRcjzycl", "UID"}), 1u);
  EXPECT_EQ(seen.count({"DataViewRcjzycl", "评审项"}), 1u);
}

}  // namespace
}  // namespace morvex
