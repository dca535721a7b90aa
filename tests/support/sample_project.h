// Test helper: a small priced project on which every shipped rule file is silent (the
// clean variant), seeded variants with planted faults whose findings are known, and a
// project of rows that hold the new-record values.
//
// Every field that a check reads is set explicitly: a field left at its new-record
// value (the empty number) would make the recalculations fire.
#pragma once

#include <string_view>

#include "data/uMXData.h"
#include "tests/support/project_builder.h"

namespace morvex::testsupport {

enum class SampleVariant {
  Clean,               // priced consistently: no rule of any shipped file fires
  SeededCalculation,   // faults for every rule of the calculation files "Rule/"
  SeededConformity,    // faults for every rule of the conformity files "RuleSpecial/"
};

// The clean project. Rows (1-based, as findings count them):
//   JZGC: 1 root 250000 · 2 土方工程 145000 · 3 土方开挖 105000 · 4 bill 500101001001 m3
//         1000 × 105 · 5 quota 10001 100m3 10000 · 6 quota-fee F0001 100m3 500 · 7 石方开挖
//         40000 · 8 bill 500102001001 m3 200 × 200 · 9 quota 10002 100m3 20000 · 10 混凝土工程
//         105000 · 11 bill 500111001001 t 20 × 5000 · 12 quota 10003 t 5000 · 13 bill-fee 5000
//   JDGC: 1 root 5000 / 100000 · 2 水泵设备安装 · 3 bill 500201001001 台 5 × 1000, equipment
//         5 × 20000 · 4 quota 20001 台 1000, equipment 20000
//   CSXM: 1 root 20000 · 2 临时工程 · 3 bill 500301001001 项 12000 · 4 bill 500302001001 8000
//   GCHZ: total 379950 = 250000 + 105000 + 0 + 20000 + 3750 + 1200
//   QTXM: 安全施工费 1 % of JZBF.HJ = 2500 · 保险费 0.5 % = 1250 · total 3750
//   LXXM: 人工 300 (100 + 200) · 材料 500 · 机械 400 · total 1200
inline void BuildCleanSample(TMXDataBase& db) {
  AddSampleFeeRate(db.FLSZ(), 1, "建筑工程");
  AddSampleFeeRate(db.FLSZ(), 2, "机电设备及安装工程");

  TFBFXDataList& jz = db.JZGC();
  AddSampleRow(jz, {"1", "", "建筑工程", "", "", 0, 0, 0, 250000});
  AddSampleRow(jz, {"2", "", "土方工程", "", "", 0, 0, 0, 145000});
  AddSampleRow(jz, {"3", "", "土方开挖", "", "", 0, 0, 0, 105000});
  AddSampleRow(jz, {"8", "500101001001", "一般土方开挖", "m3", "1000", 0, 1000, 105, 105000});
  AddSampleQuota(jz, "10001", "一般土方开挖", "100m3", 10000, 1);
  AddSampleRow(jz, {"11", "F0001", "土方附加费", "100m3", "", 1, 1, 500, 500, 0, 0, 1});
  AddSampleRow(jz, {"3", "", "石方开挖", "", "", 0, 0, 0, 40000});
  AddSampleRow(jz, {"8", "500102001001", "一般石方开挖", "m3", "200", 0, 200, 200, 40000});
  AddSampleQuota(jz, "10002", "一般石方开挖", "100m3", 20000, 1);
  AddSampleRow(jz, {"2", "", "混凝土工程", "", "", 0, 0, 0, 105000});
  AddSampleRow(jz, {"8", "500111001001", "钢筋制作与安装", "t", "20", 0, 20, 5000, 100000});
  AddSampleQuota(jz, "10003", "钢筋制作与安装", "t", 5000, 1);
  AddSampleRow(jz, {"9", "", "混凝土其他费用", "项", "1", 0, 1, 5000, 5000});

  TFBFXDataList& jd = db.JDGC();
  AddSampleRow(jd, {"1", "", "机电设备及安装工程", "", "", 0, 0, 0, 5000, 0, 100000});
  AddSampleRow(jd, {"2", "", "水泵设备安装", "", "", 0, 0, 0, 5000, 0, 100000});
  AddSampleRow(jd, {"8", "500201001001", "水泵安装", "台", "5", 0, 5, 1000, 5000, 20000, 100000});
  AddSampleQuota(jd, "20001", "水泵安装", "台", 1000, 2, 20000);

  TFBFXDataList& cs = db.CSXM();
  AddSampleRow(cs, {"1", "", "措施项目", "", "", 0, 0, 0, 20000});
  AddSampleRow(cs, {"2", "", "临时工程", "", "", 0, 0, 0, 20000});
  AddSampleRow(cs, {"8", "500301001001", "施工导流工程", "项", "1", 0, 1, 12000, 12000});
  AddSampleRow(cs, {"8", "500302001001", "施工交通工程", "项", "1", 0, 1, 8000, 8000});

  TOOUnitDataList& gchz = db.GCHZ();
  AddSampleSummary(gchz, "1", "YSST_JZBF_HJ", "建筑工程", 1, 250000);
  AddSampleSummary(gchz, "2", "YSST_JDBF_HJ", "机电设备及安装工程", 1, 105000);
  AddSampleSummary(gchz, "3", "YSST_JSBF_HJ", "金属结构设备及安装工程", 1, 0);
  AddSampleSummary(gchz, "4", "YSST_LSBF_HJ", "措施项目", 1, 20000);
  AddSampleSummary(gchz, "5", "YSST_QTXM_HJ", "其他项目", 1, 3750);
  AddSampleSummary(gchz, "6", "YSST_JRG_HJ", "计日工项目", 1, 1200);
  AddSampleSummary(gchz, "", "YSST_GCHZ_HJ", "工程总价", 1, 379950);

  TOOUnitDataList& qtxm = db.QTXM();
  AddSampleSummary(qtxm, "1", "YSST_QTXM_AQSGF", "安全施工费", 1, 2500, "%", 1, "JZBF.HJ");
  AddSampleSummary(qtxm, "2", "YSST_QTXM_BXF", "保险费", 1, 1250, "%", 0.5, "JZBF.HJ");
  AddSampleSummary(qtxm, "", "YSST_QTXM_HH", "合计", 1, 3750);

  TOOUnitDataList& lx = db.LXXM();
  AddSampleSummary(lx, "1", "YSST_LXGZ_RG", "人工", 1, 300);
  AddSampleSummary(lx, "1.1", "", "普工", 2, 100, "工日", 100, "1");
  AddSampleSummary(lx, "1.2", "", "技工", 2, 200, "工日", 200, "1");
  AddSampleSummary(lx, "2", "YSST_LXGZ_CL", "材料", 1, 500);
  AddSampleSummary(lx, "2.1", "", "水泥", 2, 500, "t", 500, "1");
  AddSampleSummary(lx, "3", "YSST_LXGZ_JX", "机械", 1, 400);
  AddSampleSummary(lx, "3.1", "", "挖掘机", 2, 400, "台时", 400, "1");
  AddSampleSummary(lx, "", "YSST_LXGZ_HJ", "合计", 1, 1200);

  TRCJUnitDataList& zycl = db.ZYCL();
  AddSampleMaterial(zycl, "C001", "水泥", "t", 100, 450, 400);
  AddSampleMaterial(zycl, "C002", "钢筋", "t", 20, 4000, 0);
  AddSampleMaterial(zycl, "C003", "柴油", "kg", 500, 8, 8);
}

// The faults of the calculation files, each named by the rule that finds it. Rows count
// from 1; see BuildCleanSample.
inline void PlantCalculationFaults(TMXDataBase& db) {
  auto jz = [&](int row) -> TFBFXRecord& { return *db.JZGC().Items(row - 1)->Data(); };
  auto jd = [&](int row) -> TFBFXRecord& { return *db.JDGC().Items(row - 1)->Data(); };
  auto cs = [&](int row) -> TFBFXRecord& { return *db.CSXM().Items(row - 1)->Data(); };
  auto summary = [](TOOUnitDataList& list, std::string_view code) -> TOOUnitRecord& {
    for (int i = 0; i < list.Count(); ++i)
      if (list.Items(i)->Data()->Variable.Get() == code) return *list.Items(i)->Data();
    return *list.Items(0)->Data();
  };
  // DECSF, DEDJYH, DESBFHJ: the electromechanical quota row's measures fee, a discount
  // without its charge and its equipment total.
  jd(4).Measures = 130;
  jd(4).RatePrivilege = 50;
  jd(4).EquipmentTotal = 20600;
  // DEGLF, DELR: management fee and profit of two quota rows; their prices stay right.
  jz(12).Overhead = 300;
  jz(5).Profit = 800;
  // DESJ, then DEJAF, DEJAFHJ, QDJAF, QDJAFHJ, FBJAFHJ, FBFBJAFHJ: a tax amount of 900
  // in place of 600 priced through the rock excavation up to its parent section.
  jz(9).Taxes = 900;
  jz(9).Rate = 20300;
  jz(9).Total = 20300;
  jz(8).Rate = 203;
  jz(8).Total = 40600;
  jz(7).Total = 40600;
  jz(2).Total = 145600;
  // QDSBF, then QDSBFHJ: the pump's equipment price.
  jd(3).EquipmentRate = 21000;
  jd(3).EquipmentTotal = 105000;
  // FBSBFHJ, FBFBSBFHJ: equipment totals of sections without equipment.
  jz(10).EquipmentTotal = 300;
  jz(2).EquipmentTotal = 700;
  // Expression1 to Expression8: the root rows (small enough that the fee bases of the
  // other items, which read the building-works root, stay within 0.5).
  jz(1).Total = 250020;
  jz(1).EquipmentTotal = 20;
  jd(1).Total = 5100;
  jd(1).EquipmentTotal = 101000;
  cs(1).Total = 20100;
  cs(1).EquipmentTotal = 50;
  // Expression5, Expression6: a metal-structure table whose root disagrees.
  TFBFXDataList& js = db.JSGC();
  AddSampleRow(js, {"1", "", "金属结构设备及安装工程", "", "", 0, 0, 0, 2600, 0, 10500});
  AddSampleRow(js, {"2", "", "闸门安装", "", "", 0, 0, 0, 2500, 0, 10000});
  AddSampleRow(js, {"8", "500401001001", "平板闸门安装", "t", "1", 0, 1, 2500, 2500, 10000, 10000});
  // Expression9: the safety fee (1 % of 250040 is 2500.4).
  summary(db.QTXM(), "YSST_QTXM_AQSGF").Total = 2600;
  // Expression10: the insurance fee carried by two sub-rows that sum to 1300, not 1250.
  TOOUnitRecord& bxf = summary(db.QTXM(), "YSST_QTXM_BXF");
  bxf.Price = 0;
  bxf.Unit.Set("元");
  bxf.Quantity.Set("");
  TOOUnitDataList& qtxm = db.QTXM();
  qtxm.Insert(2);
  qtxm.Insert(3);
  for (int i : {2, 3}) {
    TOOUnitRecord& r = *qtxm.Items(i)->Data();
    r.OrdCode.Set(i == 2 ? "2.1" : "2.2");
    r.Variable.Set(i == 2 ? "YSST_QTXM_BXF1" : "YSST_QTXM_BXF2");
    r.Name.Set(i == 2 ? "工程保险" : "人身意外伤害保险");
    r.Level = 2;
    r.Total = i == 2 ? 700 : 600;
    r.Unit.Set("元");
    r.Price = 0;
    r.Quantity.Set("");
  }
  // QTXMHJ: the other-items total (level-1 rows 2600 + 1250).
  summary(db.QTXM(), "YSST_QTXM_HH").Total = 3860;
  // Expression11 to Expression13: the three sundry sections.
  summary(db.LXXM(), "YSST_LXGZ_RG").Total = 310;
  summary(db.LXXM(), "YSST_LXGZ_CL").Total = 520;
  summary(db.LXXM(), "YSST_LXGZ_JX").Total = 390;
  // LXXMHJ, JRGHJ: the sundry total (level-1 rows 310 + 520 + 390) and a day-work total
  // row, both left out of the level-1 sums; the day-work row stands before the first
  // section so that no section sum takes it.
  TOOUnitRecord& lxgzTotal = summary(db.LXXM(), "YSST_LXGZ_HJ");
  lxgzTotal.Total = 1210;
  lxgzTotal.Level = 0;
  db.LXXM().Insert(0);
  TOOUnitRecord& jrg = *db.LXXM().Items(0)->Data();
  jrg.OrdCode.Set("");
  jrg.Variable.Set("YSST_JRG_HJ");
  jrg.Name.Set("计日工合计");
  jrg.Level = 0;
  jrg.Total = 1190;
  jrg.Unit.Set("");
  jrg.Price = 0;
  jrg.Quantity.Set("");
  // Expression14 to Expression19 and GCHZHJ: the project summary.
  summary(db.GCHZ(), "YSST_JZBF_HJ").Total = 250500;
  summary(db.GCHZ(), "YSST_JDBF_HJ").Total = 106000;
  summary(db.GCHZ(), "YSST_JSBF_HJ").Total = 12000;
  summary(db.GCHZ(), "YSST_LSBF_HJ").Total = 21000;
  summary(db.GCHZ(), "YSST_QTXM_HJ").Total = 3900;
  summary(db.GCHZ(), "YSST_JRG_HJ").Total = 1250;
  summary(db.GCHZ(), "YSST_GCHZ_HJ").Total = 394000;
}

// The faults of the conformity files, each named by the rule that finds it.
inline void PlantConformityFaults(TMXDataBase& db) {
  auto jz = [&](int row) -> TFBFXRecord& { return *db.JZGC().Items(row - 1)->Data(); };
  auto jd = [&](int row) -> TFBFXRecord& { return *db.JDGC().Items(row - 1)->Data(); };
  auto cs = [&](int row) -> TFBFXRecord& { return *db.CSXM().Items(row - 1)->Data(); };
  // FBFXFBMCCF: a measures section named like a building-works section.
  cs(2).Name.Set("土方开挖 ");
  // FBFXFBMCKZ: a section name of blanks.
  jz(7).Name.Set("  ");
  // FBFXQDBMCD: an 11-digit bill code; FBFXQDBMKZ (and FBFXQDBMCD): an empty one.
  jz(8).Code.Set("50010200100");
  jd(3).Code.Set("");
  // FBFXQDBMCF: two measure items with one code.
  cs(4).Code.Set("500301001001");
  // FBFXQDMCKZ: a bill-fee row without a name.
  jz(13).Name.Set("");
  // FBFXQDGCLISNULL: a quantity typed as a formula.
  jz(11).Fomulas.Set("20*1");
  // FBFXQDGCLFZ: a negative quantity.
  cs(3).Quantity = -1;
  // FBFXQDJLDWISNULL: a bill without a unit.
  jz(4).Unit.Set("");
  // FBFXDEBMKZ, FBFXDEDWKZ: a quota row without code, one without unit; the quota-fee
  // row without either counts only on the tender side.
  jz(9).Code.Set("");
  jd(4).Unit.Set("");
  jz(6).Code.Set("");
  jz(6).Unit.Set("");
  // FBFXDEMCKZ, FBFXDEXSKZ: a quota row without a name and with factor 0.
  jz(12).Name.Set("");
  jz(12).Ratio = 0;
  // FBFXDEJADJFZ, FBFXDEGCLKZ: a negative price and a zero quantity.
  jz(5).Rate = -10000;
  jz(5).Quantity = 0;
  // FBFXDESBFFZ: a negative equipment price.
  jd(4).EquipmentRate = -20000;
  // FBFXDEXSFZ: a negative factor.
  jz(9).Ratio = -1;
  // FBFXDEGCLFZ: a quantity never filled (the empty number).
  jz(6).Quantity = -2147483648.0;
  // FBFXQDJADJFZ: a bill with neither unit price.
  jz(8).Rate = 0;
  // FBFXQDSBFFZ: a negative equipment price on a bill.
  jz(11).EquipmentRate = -5;
  // RCJZYCLSLFZ, RCJZYCLSLKZ, RCJZYCLDJKZ, RCJZYCLDJFZ (and RCJZYCLCLDJXYXJ),
  // RCJZYCLCLDJXYXJ, RCJZYCLCLXJFZ: the main materials.
  TRCJUnitDataList& zycl = db.ZYCL();
  zycl.Items(0)->Data()->LimitedPrice = 480;
  zycl.Items(1)->Data()->LimitedPrice = -1;
  AddSampleMaterial(zycl, "C004", "砂", "m3", -100, 60, 0);
  AddSampleMaterial(zycl, "C005", "碎石", "m3", 0, 70, 0);
  AddSampleMaterial(zycl, "C006", "粉煤灰", "t", 10, 0, 0);
  AddSampleMaterial(zycl, "C007", "外加剂", "kg", 10, -8, 0);
  // DEQFXYFJC: a tax rate of 3.3 against the setting 3, a profit setting of 6 against
  // the rate 7, and a measures quota whose rate 15 lies above the limits 12-8.
  db.JZGC().Items(11)->DEQF().Items(3)->Data()->Rate = 3.3;
  db.FLSZ().Items(1)->Data()->LR = 6;
  TFBFXDataItem& measures = AddSampleRow(
      db.CSXM(), {"10", "30001", "措施费", "项", "", 1, 1, 1500, 1500, 0, 0, 1});
  AddSampleCharges(measures, {{"措施费", 15, "10000"}});
  measures.Data()->Measures = 1500;
  // Expression22: measures of 30000 against one tenth of 250000.
  for (int i = 0; i < db.GCHZ().Count(); ++i)
    if (db.GCHZ().Items(i)->Data()->Variable.Get() == "YSST_LSBF_HJ")
      db.GCHZ().Items(i)->Data()->Total = 30000;
}

// Fills the empty lists of `db` with the sample project of `variant`.
inline void BuildSampleProject(TMXDataBase& db, SampleVariant variant) {
  BuildCleanSample(db);
  if (variant == SampleVariant::SeededCalculation) PlantCalculationFaults(db);
  if (variant == SampleVariant::SeededConformity) PlantConformityFaults(db);
}

// Fills the empty lists of `db` with rows that still hold the new-record values (the
// empty number -2147483648 in every number, empty texts), the project of the checks'
// bad-input tests and of a fuzz seed. JZGC rows 1 to 9 have only `Type` set, to "1",
// "2", "7", "8", "9", "10", "11", "" and "清"; the quota rows ("10", "11") carry one
// charge of new-record values. ZYCL and FLSZ hold one row each; GCHZ rows carry only
// the codes "YSST_GCHZ_HJ", "YSST_JZBF_HJ", "YSST_LSBF_HJ", QTXM "YSST_QTXM_HH" and
// LXXM "YSST_LXGZ_HJ", "YSST_JRG_HJ".
inline void BuildNewRecordProject(TMXDataBase& db) {
  for (std::string_view kind : {"1", "2", "7", "8", "9", "10", "11", "", "清"}) {
    TFBFXDataItem& item = *db.JZGC().Items(db.JZGC().Add());
    item.Data()->Type.Set(kind);
    if (kind == "10" || kind == "11") item.DEQF().Add();
  }
  db.ZYCL().Add();
  db.FLSZ().Add();
  for (std::string_view code : {"YSST_GCHZ_HJ", "YSST_JZBF_HJ", "YSST_LSBF_HJ"})
    db.GCHZ().Items(db.GCHZ().Add())->Data()->Variable.Set(code);
  db.QTXM().Items(db.QTXM().Add())->Data()->Variable.Set("YSST_QTXM_HH");
  for (std::string_view code : {"YSST_LXGZ_HJ", "YSST_JRG_HJ"})
    db.LXXM().Items(db.LXXM().Add())->Data()->Variable.Set(code);
}

}  // namespace morvex::testsupport
