// The fixture project of the template tests.
#include "tests/reports/kinds/fixture_project.h"

#include <map>

#include "data/ut_Pubfun.h"
#include "tests/reports/kinds/kinds_test_support.h"

namespace morvex::kindstest {
namespace {

// Fills one small project whose figures agree with each other, and states what each report has to
// show of it. Rows of the bill tables go through AddBillRow, which writes the typed record; the
// other tables go through AddRow, which sets fields by name. KnownFor repeats some of these texts
// and numbers by hand, so a value changed in FillFixtureProject must be changed there as well.
TFBFXDataItem& AddBillRow(TFBFXDataList& list, const char* kind, const char* code, const char* name,
                          const char* unit = "", double quantity = 0, double rate = 0, double total = 0,
                          double equipmentRate = 0, double equipmentTotal = 0) {
  TFBFXDataItem& item = Bill(list, kind, total, equipmentTotal);
  TFBFXRecord& r = *item.Data();
  r.OrdCode.Set(kind);
  r.Code.Set(code);
  r.Name.Set(name);
  r.Unit.Set(unit);
  r.Quantity = quantity;
  r.Rate = rate;
  r.EquipmentRate = equipmentRate;
  r.Mainflag.Raw = 1;
  r.TechnicalTerm.Set("T-01");
  return item;
}

// The list types differ in their item class, but their items can all be used as TDataItem, so one
// template serves all tables. Texts are set before numbers.
template <class List>
TDataItem& AddRow(List& list, std::initializer_list<std::pair<const char*, const char*>> texts,
                  std::initializer_list<std::pair<const char*, double>> numbers) {
  TDataItem& item = Row(list);
  for (const auto& [f, v] : texts) item.SetText(f, v);
  for (const auto& [f, v] : numbers) item.SetNumber(f, v);
  return item;
}

}  // namespace

void FillFixtureProject(TMXDataBase& db) {
  AddRow(db.JBXX(), {{"OrdCode", "1"}, {"Name", "工程名称"}, {"Content", kProjectName}, {"Variable", "JBXX_GCSX_GCMC"}}, {});
  AddRow(db.JBXX(), {{"OrdCode", "2"}, {"Name", "投标人名称"}, {"Content", kBidder}, {"Variable", "JBXX_TB_TBR"}}, {});
  AddRow(db.JBXX(), {{"OrdCode", "3"}, {"Name", "建设地点"}, {"Content", "湖北省武汉市"}, {"Remark", "备注甲"}}, {});
  AddRow(db.FLSZ(), {{"XH", "1"}, {"Name", "建筑工程费率"}}, {{"GLF", 7.5}});

  AddBillRow(db.JZGC(), "1", "5001", "建筑工程");
  // The total is the sum of the two bill rows under this heading: 18516.17 + 14592 = 33108.17. The
  // GCHZ row further down carries the same figure.
  AddBillRow(db.JZGC(), "2", "500101", "土方开挖工程", "", 0, 0, 33108.17);
  // 1500.5 * 12.34 = 18516.17.
  TFBFXDataItem& earth = AddBillRow(db.JZGC(), "8", "500101001001", "一般土方开挖", "m3", 1500.5, 12.34, 18516.17);
  earth.Data()->Attr.Set("运距1km");
  // The same work as the bill row above, measured in units of 100m3: 1500.5 / 100 = 15.005, and
  // 15.005 * 1234 gives 18516.17 again.
  TFBFXDataItem& quota = AddBillRow(db.JZGC(), "10", "10001", "人工挖土方", "100m3", 15.005, 1234, 18516.17);
  quota.Data()->DEID = 10001;
  // Details hang on the quota row itself, not on a table of the project. They are the source of
  // the text 综合工日 and the amount 462.9 that KnownFor expects for GCLQD.
  TDataItem& content = Row(quota.DEHL());
  content.SetText("Code", "RG01");
  content.SetText("Name", "综合工日");
  content.SetText("Unit", "工时");
  content.SetNumber("Quantity", 120.5);
  content.SetNumber("Price", 8.9);
  TDataItem& charge = Row(quota.DEQF());
  charge.SetText("Name", "其他直接费");
  charge.SetText("Unit", "%");
  charge.SetNumber("Rate", 2.5);
  // 2.5 % of 18516.17 is 462.904, entered as 462.9.
  charge.SetNumber("Total", 462.9);
  AddBillRow(db.JZGC(), "8", "500102001001", "石方开挖", "m3", 320, 45.6, 14592);
  // The equipment columns are filled here: 4 * 2500 = 10000 for the work and 4 * 150000 = 600000
  // for the equipment.
  AddBillRow(db.JDGC(), "8", "500201001001", "水泵机组安装", "台", 4, 2500, 10000, 150000, 600000);
  // 12.5 * 8600 = 107500 for the work and 12.5 * 1000 = 12500 for the equipment.
  AddBillRow(db.JSGC(), "8", "500301001001", "闸门制作安装", "t", 12.5, 8600, 107500, 1000, 12500);
  AddBillRow(db.CSXM(), "8", "500401001001", "施工导流", "项", 1, 50000, 50000);

  AddRow(db.GCHZ(), {{"OrdCode", "一"}, {"Name", "建筑工程合计"}}, {{"Total", 33108.17}});
  AddRow(db.QTXM(), {{"OrdCode", "1"}, {"Name", "暂列金额"}, {"Unit", "项"}, {"Quantity", "1"}}, {{"Total", 80000}, {"Price", 80000}});
  // LXXM holds three heading rows, 人工, 材料 and 机械, and one item under the first. The two later
  // headings have no items.
  AddRow(db.LXXM(), {{"Name", "人工"}}, {});
  // Quantity is set as text with its unit, "10 工时"; the total is 10 * 8.5 = 85.
  AddRow(db.LXXM(), {{"OrdCode", "1"}, {"Name", "普工"}, {"Unit", "工时"}, {"Quantity", "10 工时"}, {"Spe", "一级"}}, {{"Price", 8.5}, {"Total", 85}});
  AddRow(db.LXXM(), {{"Name", "材料"}, {"Variable", "YSST_LXGZ_CL"}}, {});
  AddRow(db.LXXM(), {{"Name", "机械"}, {"Variable", "YSST_LXGZ_JX"}}, {});

  TDataItem& cement = AddRow(db.ZYCL(), {{"OrdCode", "1"}, {"Code", "C001"}, {"Name", "普通硅酸盐水泥"}, {"Spe", "P.O42.5"}, {"Unit", "t"}},
                            {{"Quantity", 256.75}, {"Price", 450}, {"LimitedPrice", 480}, {"MaterialsBC", 12.5}});
  (void)cement;
  // The code S001 is used again in PHBCL and JXTBCL, whose rows have no name. KnownFor expects 中砂
  // for PHB, a name that stands only in this row, so the code must stay the same in all three
  // places.
  TDataItem& sand = AddRow(db.CJHZ(), {{"OrdCode", "1"}, {"Code", "S001"}, {"Name", "中砂"}, {"Unit", "m3"}, {"ResourceType", "材料"}, {"TC", "特"}},
                          {{"Quantity", 1200.5}, {"Price", 85}, {"LimitedPrice", 90}});
  sand.SetFlag("ResourceMark", true);
  AddRow(db.JGCL(), {{"OrdCode", "1"}, {"Code", "G001"}, {"Name", "螺纹钢筋"}, {"Unit", "t"}, {"SupplyCondition", "工地交货"}},
         {{"Quantity", 88.8}, {"SupplyPrice", 4200}, {"YSPrice", 4300}});
  AddRow(db.JGJX(), {{"OrdCode", "1"}, {"Code", "J001"}, {"Name", "塔式起重机"}, {"Unit", "台时"}, {"SupplyCondition", "现场"}},
         {{"Quantity", 3}, {"Price", 1250.5}, {"LimitedPrice", 1300}});
  AddRow(db.PHB(), {{"OrdCode", "1"}, {"Code", "C25"}, {"ConcreteStrength", "C25"}, {"CementStrength", "42.5"}, {"Grading", "二"}, {"WaterCementRatio", "0.5"}},
         {{"Cement", 320}, {"Sand", 0.52}, {"Pebble", 0.8}, {"Water", 0.17}, {"Price", 285.6}});
  AddRow(db.PHBCL(), {{"Code", "S001"}, {"Unit", "m3"}}, {{"LimitedPrice", 90}, {"MaterialsBC", 5}});
  AddRow(db.JXTB(), {{"OrdCode", "1"}, {"Code", "JX1001#2"}, {"Name", "单斗挖掘机"}, {"Spe", "1m3"}},
         {{"FirstKindCost", 150.25}, {"LabourTotal", 40.5}, {"DieselTotal", 120}, {"Total", 380.5}});
  AddRow(db.JXTBCL(), {{"Code", "S001"}, {"Unit", "kg"}}, {{"LimitedPrice", 7.5}});
  AddRow(db.FDJ(), {{"Code", "F1"}, {"Name", "施工用风"}, {"Unit", "m3"}, {"Fomulas", "(A+B)/C"}}, {{"Total", 0.15}});
  AddRow(db.SDJ(), {{"Code", "S1"}, {"Name", "施工用水"}, {"Unit", "m3"}, {"Fomulas", "A*B"}}, {{"Total", 0.85}});
  AddRow(db.DDJ(), {{"Code", "D1"}, {"Name", "施工用电"}, {"Unit", "kWh"}, {"Fomulas", "A/B"}}, {{"Total", 0.92}});
  // 65.4 * 1.05 = 68.67, the number expected for SSL.
  AddRow(db.SSL(), {{"Code", "L1"}, {"Name", "砂石料单价"}, {"Unit", "m3"}, {"Fomulas", "P*R"}}, {{"Price", 65.4}, {"Ratio", 1.05}, {"Total", 68.67}});
  AddRow(db.SSLGX(), {{"Code", "G1"}, {"Name", "筛分工序"}, {"Fomulas", "粗碎+筛分"}}, {{"Price", 12.3}});
}

// Returns the expected text and number for a report key. Numbers pass through RoundToStr2, with -2
// for amounts and -3 for quantities, so they are formatted by the program's own routine and not
// typed in as strings.
KnownValues KnownFor(const std::string& key) {
  auto money = [](double v) { return RoundToStr2(v, -2); };
  auto quantity = [](double v) { return RoundToStr2(v, -3); };
  // Built on the first call and kept for later ones. Several keys draw on the same row: RCJ_JGJX
  // and ZBCLHZ both expect 塔式起重机, the first with its quantity 3 and the second with its price
  // 1250.5.
  static const std::map<std::string, KnownValues> known = {
      {"JBXX", {"湖北省武汉市", ""}},
      {"JBXXEX", {"", ""}},
      {"JZGC", {"一般土方开挖", quantity(1500.5)}},
      {"JDGC", {"水泵机组安装", quantity(4)}},
      {"JSGC", {"闸门制作安装", quantity(12.5)}},
      {"CSXM", {"施工导流", quantity(1)}},
      {"QTXM", {"暂列金额", ""}},
      {"LXXM", {"普工", ""}},
      {"RCJ_ZYCL", {"普通硅酸盐水泥", quantity(256.75)}},
      {"RCJ_JGCL", {"螺纹钢筋", money(4200)}},
      {"RCJ_JGJX", {"塔式起重机", quantity(3)}},
      {"ZBCLHZ", {"塔式起重机", money(1250.5)}},
      {"GCHZ", {"建筑工程合计", money(33108.17)}},
      {"GCHZ_SPECIAL", {"土方开挖工程", money(33108.17)}},
      {"GCLQD", {"综合工日", money(462.9)}},
      {"GCLQDEX", {"人工挖土方", money(1234)}},
      {"FDJ", {"施工用风", money(0.15)}},
      {"SDJ", {"施工用水", money(0.85)}},
      {"DDJ", {"施工用电", money(0.92)}},
      {"SSL", {"砂石料单价", money(68.67)}},
      {"SSLGX", {"筛分工序", money(12.3)}},
      {"PHB", {"中砂", quantity(320)}},
      {"JXTB", {"单斗挖掘机", money(380.5)}},
      {"RCJ_CJHZ", {"中砂", quantity(1200.5)}},
      {"ZYCLHZ", {"普通硅酸盐水泥", quantity(256.75)}},
      {"JOINPSQD", {"一般土方开挖", money(18516.17)}},
  };
  auto it = known.find(key);
  // An unknown key gives two empty strings, so a caller cannot tell it from a key without known
  // values.
  return it == known.end() ? KnownValues{} : it->second;
}

}  // namespace morvex::kindstest
