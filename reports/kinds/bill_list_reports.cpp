// GCLQD with its unit-price compositions, and GCLQDEX.
#include "reports/kinds/bill_list_reports.h"

#include <set>

#include "data/mx_database.h"
#include "data/ut_Global.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace kinds {

std::string LeadingDigits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return std::string(text.substr(0, n));
}

std::string CompositionNumber(double v) { return FormatGeneral(v); }

}  // namespace kinds

namespace {

// The four works tables in joined order.
constexpr TFBFXDataList& (TMXDataBase::*kJoined[])() = {&TMXDataBase::JZGC, &TMXDataBase::JDGC,
                                                       &TMXDataBase::JSGC, &TMXDataBase::CSXM};

std::string KindOf(const TFBFXDataItem& item) { return kinds::DecodeWhole(item.Data()->Type.Gbk()); }

// The two blank passes of an empty JZGC: a bill row ("清", then "定") with 11 quota
// contents and 1 quota charge, none with an "ID" or "PID".
void AppendBlankPasses(BillDataSets sets) {
  for (const char* category : {"清", "定"}) {
    kinds::AppendBlankRows(sets.bill, 1, {{"类别", rpt::Value(category)}});
    kinds::AppendBlankRows(sets.dehl, 11);
    kinds::AppendBlankRows(sets.deqf, 1);
  }
}

void CreateAndLink(BillDataSets sets) {
  kinds::CreateBillDataSet(sets.bill);
  kinds::CreateDeqfDataSet(sets.deqf);
  kinds::CreateDehlDataSet(sets.dehl);
}

// The composition state of one GCLQD fill.
class Composition {
 public:
  Composition(rpt::ReportDataSet& bill, bool dealDJZC) : bill_(bill), dealDJZC_(dealDJZC) {}

  bool pending() const { return pending_ >= 0; }

  // `row` is where the bill row with "ID" `id` will stand in the bill data set.
  void start(int id, int row) {
    collecting_ = true;
    pending_ = id;
    pendingRow_ = row;
    installation_.clear();
    equipment_.clear();
    installationSum_ = equipmentSum_ = 0;
  }
  void stop() { collecting_ = false; }
  bool collecting() const { return collecting_; }

  // AddQuotaToComposition: one quota row.
  void addQuota(const TFBFXRecord& r) {
    if (r.DEID > 0) {
      std::string t = "(" + FormatGeneral(static_cast<double>(r.DEID)) + ")";
      if (r.Ratio != 1) t += "*" + kinds::CompositionNumber(r.Ratio);
      if (r.Total > 0) join(installation_, t);
      if (r.EquipmentTotal > 0) join(equipment_, t);
      return;
    }
    const std::string digits = kinds::LeadingDigits(kinds::DecodeWhole(r.Unit.Gbk()));
    double d = 1;
    if (!digits.empty()) {
      std::int32_t n = 0;
      // A divisor of 0, or one beyond 32 bits, is no divisor: the row adds nothing.
      if (!TryStrToInt(digits, n) || n == 0) return;
      d = n;
    }
    if (r.Total > 0) installationSum_ += r.Ratio * r.Total / d;
    if (r.EquipmentTotal > 0) equipmentSum_ += r.Ratio * r.EquipmentTotal / d;
  }

  // WritePendingComposition.
  void write() {
    const int id = pending_;
    pending_ = -1;
    if (dealDJZC_) return;
    // The row is found by its "ID"; rows are only appended, so it is normally where it
    // was appended, and a search is the fallback.
    const int idField = bill_.fieldIndex("ID");
    const rpt::Value key(id);
    if (pendingRow_ >= 0 && pendingRow_ < bill_.recordCount() && rpt::KeysEqual(bill_.at(pendingRow_, idField), key)) {
      bill_.moveTo(pendingRow_);
    } else if (!bill_.locate("ID", key)) {
      return;
    }
    std::string inst = installation_, equ = equipment_;
    if (installationSum_ > 0) join(inst, kinds::CompositionNumber(installationSum_));
    if (equipmentSum_ > 0) join(equ, kinds::CompositionNumber(equipmentSum_));
    bill_.edit();
    bill_.setValue("单价组合", rpt::Value("安装费:" + inst + "\r\n" + "设备费:" + equ));
    bill_.post();
  }

 private:
  static void join(std::string& text, const std::string& part) {
    if (!text.empty()) text += "+";
    text += part;
  }

  rpt::ReportDataSet& bill_;
  const bool dealDJZC_;
  bool collecting_ = false;
  int pending_ = -1;
  int pendingRow_ = -1;
  std::string installation_, equipment_;
  double installationSum_ = 0, equipmentSum_ = 0;
};

}  // namespace

void FillBillListReport(TMXDataBase& project, BillDataSets sets, bool dealDJZC) {
  Composition composition(sets.bill, dealDJZC);
  CreateAndLink(sets);
  kinds::BillRowWriter bills(sets.bill);
  kinds::DetailRowWriter details(sets.deqf, sets.dehl);
  int p = 0;
  for (auto list : kJoined) {
    TFBFXDataList& items = (project.*list)();
    for (int i = 0; i < items.Count(); ++i, ++p) {
      const TFBFXDataItem& item = *items.Items(i);
      const TFBFXRecord& r = *item.Data();
      const std::string kind = KindOf(item);
      const bool quota = kind == "10" || kind == "11";
      if (!quota && composition.pending()) composition.write();
      if (kind == "7" || kind == "8" || kind == "9") {
        if (r.Total != 0 && r.EquipmentTotal != 0) {
          composition.start(p, sets.bill.recordCount());
        } else {
          composition.stop();
        }
      }
      if (quota && composition.collecting()) composition.addQuota(r);
      const auto n = kinds::KindNumber(kind);
      const std::string category = n && *n >= 8 && *n <= 10 ? NodeKindShortName(kind) : kind;
      bills.Append(item, rpt::Value(category), rpt::Value(p));
      details.Append(item, p);
    }
  }
  if (composition.pending()) composition.write();
  if (project.JZGC().Count() == 0) AppendBlankPasses(sets);
}

void FillQuotaListReport(TMXDataBase& project, BillDataSets sets) {
  std::set<std::string> listed;
  CreateAndLink(sets);
  kinds::BillRowWriter bills(sets.bill);
  kinds::DetailRowWriter details(sets.deqf, sets.dehl);
  int p = 0;
  for (auto list : kJoined) {
    TFBFXDataList& items = (project.*list)();
    for (int i = 0; i < items.Count(); ++i, ++p) {
      const TFBFXDataItem& item = *items.Items(i);
      if (KindOf(item) != "10") continue;
      if (!listed.insert(FormatGeneral(static_cast<double>(item.Data()->DEID))).second) continue;
      bills.Append(item, rpt::Value("定"), rpt::Value(p));
      details.Append(item, p);
    }
  }
  if (project.JZGC().Count() == 0) AppendBlankPasses(sets);
}

void TGCLQDReport::FillData() {
  FillBillListReport(*FData, Sets(), g_IsDealDJZC);
  LinkBillDataSets();
}

void TGCLQDEXReport::FillData() {
  FillQuotaListReport(*FData, Sets());
  LinkBillDataSets();
}

}  // namespace morvex
