// The fee checks of the quota rows: five fee amounts recomputed from the quota charge of
// the same name, and the charge rates compared with the project's fee-rate settings.
#include <cmath>
#include <string>

#include "checks/builtin/ut_check_internal.h"
#include "checks/number_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

using TBillTable = TBuiltinCheck::TBillTable;

bool IsQuotaRow(const TFBFXRecord& record) {
  const TRowKind kind = RowKind(record);
  return kind == TRowKind::Quota || kind == TRowKind::QuotaFee;
}

// A fee amount of every quota and quota-fee row against number(base) × rate of its
// charge `chargeName` (0 without one).
void CheckFeeAmount(TBuiltinCheck& check, TMXDataBase& data, double TFBFXRecord::*field,
                    std::string_view chargeName) {
  const std::string gbkName = ToGbk(chargeName);
  check.WalkBillTables(data, [&](TBillTable& table) {
    check.WalkRows(table, [&](int i) {
      PrefetchCharges(table.list, i);
      TFBFXDataItem* item = table.list.Items(i);
      TFBFXRecord& record = *item->Data();
      if (!IsQuotaRow(record)) return;
      std::string baseText;
      double rate = 0;
      FindFeeRowGbk(&item->DEQF(), gbkName, baseText, rate);
      double base = 0;
      if (!TryStrToFloat(baseText, base)) base = 0;
      const long double v = static_cast<long double>(base) * rate;
      check.Recompute(table.key, item, i, record.*field, v);
    });
  });
}

// A fee-rate setting; −1 and the empty number −2147483648 mean "not given".
bool IsGiven(double setting) { return setting != -1 && setting != -2147483648.0; }

// The six settings of one fee class.
struct TRateSettings {
  double tax, profit, management, fees, upper, lower;
};
constexpr TRateSettings kNotGiven{-1, -1, -1, -1, -1, -1};

TRateSettings SettingsOf(TMXDataBase& data, std::int32_t rateClass) {
  const TFeeCalDataItem* row = FindFeeRateRow(data, rateClass);
  if (row == nullptr) return kNotGiven;
  const TFeeCalRecord& f = *row->Data();
  return {f.SJ, f.LR, f.GLF, f.GF, f.CSFS, f.CSFX};
}

bool RateDiffers(double rate, double setting) {
  return IsGiven(setting) && std::fabs(rate - setting) > 0.01;
}

}  // namespace

#define MORVEX_FEE_CHECK(type, field, chargeName)                                  \
  void T##type::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) { \
    TCheckBase::DoCheck(data, progress);                                            \
    CheckFeeAmount(*this, data, &TFBFXRecord::field, chargeName);                   \
  }
MORVEX_FEE_CHECK(DEDJYH, RatePrivilege, "综合单价优惠")
MORVEX_FEE_CHECK(DESJ, Taxes, "税金")
MORVEX_FEE_CHECK(DELR, Profit, "利润")
MORVEX_FEE_CHECK(DEGLF, Overhead, "管理费")
MORVEX_FEE_CHECK(DECSF, Measures, "措施费")
#undef MORVEX_FEE_CHECK

// Charge rates against the fee-rate settings of the row's fee class. The project's
// region switches the tax test on, its category the profit, management, fees and
// measures tests, its nature the measures test; without a project window all are off.
void TDEQFXYFJC::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  // The charge names, compared with the stored GBK bytes.
  const std::string tax = ToGbk("税金"), measures = ToGbk("措施费");
  const struct {
    std::string_view name;
    std::string gbk;
    double TRateSettings::*setting;
  } fees[] = {{"利润", ToGbk("利润"), &TRateSettings::profit},
              {"管理费", ToGbk("管理费"), &TRateSettings::management},
              {"规费", ToGbk("规费"), &TRateSettings::fees}};
  WalkBillTables(data, [&](TBillTable& table) {
    IChildD* child = Child();
    const bool region = child != nullptr && !IsBlankText(child->GetProjectRegion());
    const bool category = child != nullptr && !IsBlankText(child->GetProjectCategory());
    const bool nature = child != nullptr && !IsBlankText(child->GetProjectNature());
    WalkRows(table, [&](int i) {
      PrefetchCharges(table.list, i);
      TFBFXDataItem* item = table.list.Items(i);
      const TFBFXRecord& record = *item->Data();
      const TDEQFDataList& charges = item->DEQF();
      if (!IsQuotaRow(record) || charges.Count() == 0) return;
      const TRateSettings s = SettingsOf(data, record.RateClass);
      const bool measuresRow = TrimBytes(record.Name.Gbk()) == measures;
      for (int k = 0; k < charges.Count(); ++k) {
        const TDEQFRecord& charge = *charges.Items(k)->Data();
        const std::string_view name = StoredBytes(charge.Name);
        const double rate = charge.Rate;
        if (region && name == tax && RateDiffers(rate, s.tax))
          Found(table.key, item, i, "税金" + NumberText(rate), NumberText(s.tax));
        if (!category) continue;
        for (const auto& fee : fees) {
          if (name != fee.gbk) continue;
          if (RateDiffers(rate, s.*fee.setting))
            Found(table.key, item, i, std::string(fee.name) + NumberText(rate),
                  NumberText(s.*fee.setting));
          break;
        }
        if (measuresRow && nature && IsGiven(s.lower) && IsGiven(s.upper) &&
            (rate > s.upper + 0.01 || rate < s.lower - 0.01))
          Found(table.key, item, i, "措施费" + NumberText(rate),
                NumberText(s.upper) + "-" + NumberText(s.lower));
      }
    });
  });
}

}  // namespace morvex
