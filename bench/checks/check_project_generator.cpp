// Benchmark input for the check run: a bill tree with sections and coded summary rows.
#include "bench/checks/check_project_generator.h"

#include <string>

#include "data/uMXData.h"
#include "platform/text/number_format.h"

namespace morvex::bench {
namespace {

std::string N(int v) { return FormatGeneral(static_cast<double>(v)); }

TFBFXDataItem& AddRow(TFBFXDataList& list, const char* type, int n, double total, int charges,
                      int contents) {
  TFBFXDataItem& bill = *list.Items(list.Add());
  TFBFXRecord& r = *bill.Data();
  r.FlagLock = 11;
  r.OrdCode.Set(N(n));
  r.Code.Set("50010100" + N(n % 1000));
  r.Type.Set(type);
  r.Name.Set("土方开挖 第" + N(n) + "项");
  r.Attr.Set("1.土类级别：III类\n2.开挖深度：2m以内");
  r.Unit.Set("m3");
  r.Quantity = 100.0 + n % 37;
  r.Rate = 12.5;
  r.Total = total;
  r.EquipmentTotal = total / 10;
  for (double* f : {&r.Ratio, &r.EquipmentRate, &r.Labor, &r.Machine, &r.Material, &r.Other,
                    &r.Measures, &r.Overhead, &r.Fees, &r.Profit, &r.Materialreserve, &r.Taxes,
                    &r.RatePrivilege, &r.LaborReserve, &r.LimitedRate, &r.LimitedEquipmentRate})
    *f = 0;
  for (int k = 0; k < charges; ++k) {
    TDEQFRecord& c = *bill.DEQF().Items(bill.DEQF().Add())->Data();
    c.OrdCode.Set(N(k + 1));
    c.Name.Set("直接费");
    c.Formula.Set("A*" + N(k));
    c.Rate = 0.05 * k;
    c.Total = 100.0 * k;
  }
  for (int k = 0; k < contents; ++k) {
    TDEHLRecord& c = *bill.DEHL().Items(bill.DEHL().Add())->Data();
    c.Code.Set("R" + N(k));
    c.Name.Set("人工");
    c.Unit.Set("工时");
    c.Quantity = 2.5 * k;
    c.Price = 8.9;
  }
  return bill;
}

// A bill table of `rows` rows: the root, then per section 1 section row and 49 rows of
// bill items (kind "8") and quota rows (kind "10"). Returns the sum of the sections.
double FillBillTable(TFBFXDataList& list, int rows, int charges, int contents) {
  TFBFXDataItem& root = AddRow(list, "1", 0, 0, charges, contents);
  double sections = 0;
  TFBFXDataItem* section = nullptr;
  double sectionSum = 0;
  int sectionCount = 0;
  auto closeSection = [&] {
    if (section == nullptr) return;
    // Every tenth section disagrees with its rows.
    const double stored = sectionCount % 10 == 3 ? sectionSum + 7 : sectionSum;
    section->Data()->Total = stored;
    section->Data()->EquipmentTotal = stored / 10;
    sections += stored;
  };
  for (int i = 1; i < rows; ++i) {
    if ((i - 1) % 50 == 0) {
      closeSection();
      section = &AddRow(list, "2", i, 0, charges, contents);
      sectionSum = 0;
      ++sectionCount;
      continue;
    }
    const double total = 1250.0 + (i % 97);
    AddRow(list, i % 3 == 0 ? "10" : "8", i, total, charges, contents);
    if (i % 3 != 0) sectionSum += total;
  }
  closeSection();
  // The root disagrees with the sections by a little more than the tolerance.
  root.Data()->Total = sections + 0.75;
  root.Data()->EquipmentTotal = sections / 10;
  return sections;
}

void AddSummary(TOOUnitDataList& list, const char* code, double total, double price = 0,
                const char* unit = "", const char* base = "") {
  TOOUnitRecord& r = *list.Items(list.Add())->Data();
  r.FlagLock = 11;
  r.Variable.Set(code);
  r.Name.Set(code);
  r.Total = total;
  r.Price = price;
  r.Unit.Set(unit);
  r.Quantity.Set(base);
  r.Level = 0;
}

}  // namespace

void FillCheckBenchProject(TMXDataBase& db, int billItems, int charges, int contents) {
  const double jz = FillBillTable(db.JZGC(), billItems, charges, contents);
  const double jd = FillBillTable(db.JDGC(), 200, charges, contents);
  const double js = FillBillTable(db.JSGC(), 100, charges, contents);
  const double cs = FillBillTable(db.CSXM(), 60, charges, contents);

  AddSummary(db.QTXM(), "YSST_QTXM_HH", 5000);
  AddSummary(db.QTXM(), "YSST_QTXM_AQSGF", 1.5 * jz / 100 * 1.1 + 3, 1.5, "%", "JZBF.HJ");
  AddSummary(db.QTXM(), "YSST_QTXM_BXF", 800, 0.3, "%", "[JZBF.AZHJ]+[JDBF.AZHJ]");
  AddSummary(db.QTXM(), "YSST_QTXM_BXF1", 120);
  AddSummary(db.QTXM(), "YSST_QTXM_BXF2", 80);
  AddSummary(db.QTXM(), "", 2000);

  AddSummary(db.LXXM(), "YSST_LXGZ_HJ", 1100);
  AddSummary(db.LXXM(), "YSST_LXGZ_RG", 600);
  for (int i = 0; i < 6; ++i) AddSummary(db.LXXM(), "", 100);
  AddSummary(db.LXXM(), "YSST_LXGZ_CL", 300);
  for (int i = 0; i < 3; ++i) AddSummary(db.LXXM(), "", 100);
  AddSummary(db.LXXM(), "YSST_LXGZ_JX", 210);
  for (int i = 0; i < 2; ++i) AddSummary(db.LXXM(), "", 100);

  AddSummary(db.GCHZ(), "YSST_JZBF_HJ", jz * 1.1);
  AddSummary(db.GCHZ(), "YSST_JDBF_HJ", jd * 1.1 + 1);
  AddSummary(db.GCHZ(), "YSST_JSBF_HJ", js * 1.1);
  AddSummary(db.GCHZ(), "YSST_LSBF_HJ", cs * 1.1);
  AddSummary(db.GCHZ(), "YSST_QTXM_HJ", 5000);
  AddSummary(db.GCHZ(), "YSST_JRG_HJ", 1100);
  AddSummary(db.GCHZ(), "YSST_GCHZ_HJ", (jz + jd + js + cs) * 1.1 + 6100);
}

}  // namespace morvex::bench
