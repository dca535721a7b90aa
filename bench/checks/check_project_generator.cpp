// Benchmark input for the check run: a priced bill tree with sections and coded summary
// rows, consistent except for faults planted at fixed intervals.
#include "bench/checks/check_project_generator.h"

#include <string>

#include "data/uMXData.h"
#include "platform/text/number_format.h"

namespace morvex::bench {
namespace {

std::string N(double v) { return FormatGeneral(v); }

// A bill-table row with every field a check reads set: texts, unit, zero cost components.
TFBFXDataItem& AddRow(TFBFXDataList& list, const char* type, const std::string& code,
                      const std::string& name, const char* unit) {
  TFBFXDataItem& row = *list.Items(list.Add());
  TFBFXRecord& r = *row.Data();
  r.FlagLock = 11;
  r.Type.Set(type);
  r.Code.Set(code);
  r.Name.Set(name);
  r.Unit.Set(unit);
  r.Attr.Set("1.土类级别：III类\n2.开挖深度：2m以内");
  for (double* f : {&r.Ratio, &r.Quantity, &r.Rate, &r.Total, &r.EquipmentRate, &r.EquipmentTotal,
                    &r.Labor, &r.Machine, &r.Material, &r.Other, &r.Measures, &r.Overhead, &r.Fees,
                    &r.Profit, &r.Materialreserve, &r.Taxes, &r.RatePrivilege, &r.LaborReserve,
                    &r.LimitedRate, &r.LimitedEquipmentRate})
    *f = 0;
  r.RateClass = 1;
  r.DEID = 0;
  return row;
}

// The quota charges of a quota row priced at `price`: measures 10 %, management 5 %,
// profit 7 % and tax 3 % of the price as base, then a discount and a further charge at
// 0 %; `charges` of them (at most these six), their amounts in the row's fee fields.
void AddCharges(TFBFXDataItem& quota, double price, int charges) {
  struct Charge {
    const char* name;
    double rate;
    double TFBFXRecord::*field;
  };
  static constexpr Charge kCharges[] = {
      {"措施费", 10, &TFBFXRecord::Measures}, {"管理费", 5, &TFBFXRecord::Overhead},
      {"利润", 7, &TFBFXRecord::Profit},      {"税金", 3, &TFBFXRecord::Taxes},
      {"综合单价优惠", 0, &TFBFXRecord::RatePrivilege}, {"其他费用", 0, nullptr}};
  const std::string base = N(price);
  for (int k = 0; k < charges && k < 6; ++k) {
    TDEQFRecord& c = *quota.DEQF().Items(quota.DEQF().Add())->Data();
    c.OrdCode.Set(N(k + 1));
    c.Name.Set(kCharges[k].name);
    c.Formula.Set(base);
    c.Rate = kCharges[k].rate;
    c.Total = price * kCharges[k].rate / 100;
    c.FeeID = 0;
    if (kCharges[k].field != nullptr) quota.Data()->*kCharges[k].field = c.Total;
  }
}

void AddContents(TFBFXDataItem& quota, int contents) {
  for (int k = 0; k < contents; ++k) {
    TDEHLRecord& c = *quota.DEHL().Items(quota.DEHL().Add())->Data();
    c.Code.Set("R" + N(k));
    c.Name.Set("人工");
    c.Unit.Set("工时");
    c.Quantity = 2.5 * k;
    c.Price = 8.9;
  }
}

// A quota row of one "100m3" (quantity 1, ratio 1) priced at `price`: labour 30 %,
// machinery 20 %, material 25 % and the charges' 25 %.
void AddQuota(TFBFXDataList& list, int n, double price, int charges, int contents) {
  TFBFXDataItem& quota = AddRow(list, "10", "D" + N(n), "一般土方开挖 定额" + N(n), "100m3");
  TFBFXRecord& r = *quota.Data();
  r.Ratio = 1;
  r.Quantity = 1;
  r.Rate = price;
  r.Total = price;
  r.Labor = price * 30 / 100;
  r.Machine = price * 20 / 100;
  r.Material = price * 25 / 100;
  AddCharges(quota, price, charges);
  // With fewer than four charges the price is what the components give.
  r.Rate = r.Labor + r.Machine + r.Material + r.Measures + r.Overhead + r.Profit + r.Taxes -
           r.RatePrivilege;
  r.Total = r.Rate;
  AddContents(quota, contents);
}

struct TablePlan {
  const char* codePrefix;  // four digits: the bill codes are this and eight more
  const char* sectionName;
};

// A bill table of `rows` rows: the root, then per section 1 section row and 49 rows in
// groups of a bill item ("8", in m3) and its two quota rows ("10"; the last bill has
// three). Planted faults: every hundredth quota row's price, every hundredth bill's total,
// every tenth section's total and the root's total (by 0.75) disagree with what they are
// made of; every hundredth bill code has 11 digits. Returns the sum of the section totals
// as they should be.
double FillBillTable(TFBFXDataList& list, const TablePlan& plan, int rows, int charges,
                     int contents) {
  TFBFXRecord& rootRecord = *AddRow(list, "1", "", std::string(plan.sectionName) + "合计", "").Data();
  double sections = 0;
  TFBFXRecord* section = nullptr;
  double sectionSum = 0;
  int sectionCount = 0;
  TFBFXRecord* bill = nullptr;
  double billPrice = 0;
  int quotas = 0, bills = 0;
  auto closeBill = [&] {
    if (bill == nullptr) return;
    bill->Rate = billPrice / 100;
    bill->Total = bill->Rate * bill->Quantity;
    if (++bills % 100 == 50) bill->Total += 3;
    sectionSum += bill->Rate * bill->Quantity;
    bill = nullptr;
  };
  auto closeSection = [&] {
    closeBill();
    if (section == nullptr) return;
    section->Total = sectionCount % 10 == 3 ? sectionSum + 7 : sectionSum;
    sections += sectionSum;
  };
  for (int i = 1; i < rows; ++i) {
    const int k = (i - 1) % 50;
    if (k == 0) {
      closeSection();
      section = AddRow(list, "2", "", std::string(plan.sectionName) + "第" + N(i) + "分部", "").Data();
      sectionSum = 0;
      ++sectionCount;
      continue;
    }
    if (k % 3 == 1 && k < 49) {  // row 49 is a third quota row of the bill before
      closeBill();
      std::string code = std::string(plan.codePrefix) + std::string(8 - N(i).size(), '0') + N(i);
      if ((bills + 1) % 100 == 70) code.pop_back();
      bill = AddRow(list, "8", code, "土方开挖 第" + N(i) + "项", "m3").Data();
      bill->Quantity = 100 + i % 37;
      bill->Fomulas.Set(N(bill->Quantity));
      billPrice = 0;
      continue;
    }
    const double price = k % 3 == 2 ? 10000 + 100 * (i % 50) : 5000 + 100 * (i % 20);
    AddQuota(list, i, price, charges, contents);
    TFBFXRecord& quota = *list.Items(list.Count() - 1)->Data();
    if (++quotas % 100 == 30) quota.Rate += 2;  // the total keeps the right price
    billPrice += quota.Total;
  }
  closeSection();
  rootRecord.Total = sections + 0.75;
  return sections;
}

void AddSummary(TOOUnitDataList& list, const char* ordCode, const char* code, const char* name,
                int level, double total, const char* unit = "", double price = 0,
                const char* base = "") {
  TOOUnitRecord& r = *list.Items(list.Add())->Data();
  r.FlagLock = 11;
  r.OrdCode.Set(ordCode);
  r.Variable.Set(code);
  r.Name.Set(name);
  r.Level = level;
  r.Total = total;
  r.Price = price;
  r.Unit.Set(unit);
  r.Quantity.Set(base);
}

}  // namespace

void FillCheckBenchProject(TMXDataBase& db, int billItems, int charges, int contents) {
  TFeeCalRecord& rate = *db.FLSZ().Items(db.FLSZ().Add())->Data();
  rate.FLID = 1;
  rate.XH.Set("1");
  rate.Name.Set("建筑工程");
  rate.CSFS = 12;
  rate.CSFX = 8;
  rate.GLF = 5;
  rate.GF = -1;
  rate.LR = 7;
  rate.SJ = 3;
  rate.DJYH = 0;

  const double jz = FillBillTable(db.JZGC(), {"5001", "建筑工程"}, billItems, charges, contents);
  const double jd = FillBillTable(db.JDGC(), {"5002", "机电工程"}, 200, charges, contents);
  const double js = FillBillTable(db.JSGC(), {"5003", "金属结构"}, 100, charges, contents);
  const double cs = FillBillTable(db.CSXM(), {"5004", "措施项目"}, 60, charges, contents);

  // Other items: the safety fee 1 % and the insurance 0.5 % of the building works.
  const double safety = jz / 100, insurance = jz * 0.5 / 100;
  TOOUnitDataList& qtxm = db.QTXM();
  AddSummary(qtxm, "1", "YSST_QTXM_AQSGF", "安全施工费", 1, safety, "%", 1, "JZBF.HJ");
  AddSummary(qtxm, "2", "YSST_QTXM_BXF", "保险费", 1, insurance, "%", 0.5, "JZBF.HJ");
  AddSummary(qtxm, "", "YSST_QTXM_HH", "合计", 1, safety + insurance);

  TOOUnitDataList& lx = db.LXXM();
  AddSummary(lx, "1", "YSST_LXGZ_RG", "人工", 1, 300);
  AddSummary(lx, "1.1", "", "普工", 2, 100, "工日", 100, "1");
  AddSummary(lx, "1.2", "", "技工", 2, 200, "工日", 200, "1");
  AddSummary(lx, "2", "YSST_LXGZ_CL", "材料", 1, 500);
  AddSummary(lx, "2.1", "", "水泥", 2, 500, "t", 500, "1");
  AddSummary(lx, "3", "YSST_LXGZ_JX", "机械", 1, 400);
  AddSummary(lx, "3.1", "", "挖掘机", 2, 400, "台时", 400, "1");
  AddSummary(lx, "", "YSST_LXGZ_HJ", "合计", 1, 1200);

  // The electromechanical works' summary row is 1 too high.
  TOOUnitDataList& gchz = db.GCHZ();
  AddSummary(gchz, "1", "YSST_JZBF_HJ", "建筑工程", 1, jz);
  AddSummary(gchz, "2", "YSST_JDBF_HJ", "机电设备及安装工程", 1, jd + 1);
  AddSummary(gchz, "3", "YSST_JSBF_HJ", "金属结构设备及安装工程", 1, js);
  AddSummary(gchz, "4", "YSST_LSBF_HJ", "措施项目", 1, cs);
  AddSummary(gchz, "5", "YSST_QTXM_HJ", "其他项目", 1, safety + insurance);
  AddSummary(gchz, "6", "YSST_JRG_HJ", "计日工项目", 1, 1200);
  AddSummary(gchz, "", "YSST_GCHZ_HJ", "工程总价", 1, jz + jd + 1 + js + cs + safety + insurance + 1200);
}

}  // namespace morvex::bench
