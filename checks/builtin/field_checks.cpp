// The single-field checks of the bill-item rows: empty, malformed or repeated names,
// codes and units, and zero or negative quantities, factors and unit prices.
#include <string>

#include "checks/builtin/ut_check_internal.h"
#include "checks/number_text.h"
#include "platform/text/number_format.h"

namespace morvex {

namespace {

// Which rows a field check looks at, when it finds one, and the Value it reports.
struct TFieldRule {
  unsigned bidKinds;     // row kinds looked at on the bid side (bits of TRowKind)
  unsigned tenderKinds;  // row kinds looked at on the tender side
  bool (*found)(const TFBFXRecord& record);
  std::string (*value)(const TFBFXRecord& record);
};

constexpr unsigned Bit(TRowKind kind) { return 1u << static_cast<unsigned>(kind); }
constexpr unsigned kSection = Bit(TRowKind::Section);
constexpr unsigned kBill = Bit(TRowKind::Bill);
constexpr unsigned kBills = Bit(TRowKind::Bill) | Bit(TRowKind::BillFee);
constexpr unsigned kQuota = Bit(TRowKind::Quota);
constexpr unsigned kQuotas = Bit(TRowKind::Quota) | Bit(TRowKind::QuotaFee);

std::string NoValue(const TFBFXRecord&) { return {}; }
std::string CodeValue(const TFBFXRecord& r) { return r.Code.Get(); }
std::string QuantityValue(const TFBFXRecord& r) { return NumberText(r.Quantity); }
std::string RateValue(const TFBFXRecord& r) { return NumberText(r.Rate); }
std::string EquipmentRateValue(const TFBFXRecord& r) { return NumberText(r.EquipmentRate); }
std::string RatioValue(const TFBFXRecord& r) { return NumberText(r.Ratio); }

bool NameEmpty(const TFBFXRecord& r) { return IsBlankText(r.Name.Gbk()); }
bool CodeEmpty(const TFBFXRecord& r) { return IsBlankText(StoredBytes(r.Code)); }
bool UnitEmpty(const TFBFXRecord& r) { return IsBlankText(StoredBytes(r.Unit)); }

// A bill code is exactly twelve ASCII digits.
bool CodeMalformed(const TFBFXRecord& r) {
  const std::string_view code = StoredBytes(r.Code);
  if (code.size() != 12) return true;
  for (char c : code)
    if (c < '0' || c > '9') return true;
  return false;
}

// A bill quantity is usable when it is not 0 and its formula text is a number other than 0.
bool QuantityUnusable(const TFBFXRecord& r) {
  if (r.Quantity == 0) return true;
  double formula = 0;
  return !TryStrToFloat(StoredBytes(r.Fomulas), formula) || formula == 0;
}

bool QuantityNegative(const TFBFXRecord& r) { return r.Quantity < 0; }
bool QuantityZero(const TFBFXRecord& r) { return r.Quantity == 0; }
bool RateNegative(const TFBFXRecord& r) { return r.Rate < 0; }
bool EquipmentRateNegative(const TFBFXRecord& r) { return r.EquipmentRate < 0; }
bool RatioZero(const TFBFXRecord& r) { return r.Ratio == 0; }
bool RatioNegative(const TFBFXRecord& r) { return r.Ratio < 0; }
bool NoPositivePrice(const TFBFXRecord& r) { return r.Rate <= 0 && r.EquipmentRate <= 0; }

// The single-field checks, by check type.
constexpr TFieldRule kFBFXFBMCKZ{kSection, kSection, NameEmpty, NoValue};
constexpr TFieldRule kFBFXQDBMCD{kBill, kBill, CodeMalformed, CodeValue};
constexpr TFieldRule kFBFXQDBMKZ{kBill, kBill, CodeEmpty, NoValue};
constexpr TFieldRule kFBFXQDMCKZ{kBills, kBills, NameEmpty, NoValue};
constexpr TFieldRule kFBFXQDGCLISNULL{kBill, kBill, QuantityUnusable, NoValue};
constexpr TFieldRule kFBFXQDGCLFZ{kBill, kBill, QuantityNegative, QuantityValue};
constexpr TFieldRule kFBFXQDJLDWISNULL{kBill, kBill, UnitEmpty, NoValue};
constexpr TFieldRule kFBFXDEBMKZ{kQuota, kQuotas, CodeEmpty, NoValue};
constexpr TFieldRule kFBFXDEMCKZ{kQuotas, kQuotas, NameEmpty, NoValue};
constexpr TFieldRule kFBFXDEDWKZ{kQuota, kQuotas, UnitEmpty, NoValue};
constexpr TFieldRule kFBFXDEJADJFZ{kQuotas, kQuotas, RateNegative, RateValue};
constexpr TFieldRule kFBFXDESBFFZ{kQuotas, kQuotas, EquipmentRateNegative, EquipmentRateValue};
constexpr TFieldRule kFBFXDEXSKZ{kQuotas, kQuotas, RatioZero, RatioValue};
constexpr TFieldRule kFBFXDEXSFZ{kQuotas, kQuotas, RatioNegative, RatioValue};
constexpr TFieldRule kFBFXDEGCLKZ{kQuotas, kQuotas, QuantityZero, QuantityValue};
constexpr TFieldRule kFBFXDEGCLFZ{kQuotas, kQuotas, QuantityNegative, QuantityValue};
constexpr TFieldRule kFBFXQDJADJFZ{kBills, kBills, NoPositivePrice, RateValue};
constexpr TFieldRule kFBFXQDSBFFZ{kBills, kBills, EquipmentRateNegative, EquipmentRateValue};

// Runs one single-field check over the four tables; CalValue stays empty.
void RunFieldRule(TBuiltinCheck& check, TMXDataBase& data, const TFieldRule& rule) {
  const unsigned kinds = IsTenderSide() ? rule.tenderKinds : rule.bidKinds;
  check.WalkBillTables(data, [&](TBuiltinCheck::TBillTable& table) {
    check.WalkRows(table, [&](int i) {
      TFBFXDataItem* item = table.list.Items(i);
      const TFBFXRecord& record = *item->Data();
      if ((kinds & Bit(RowKind(record))) == 0 || !rule.found(record)) return;
      check.Found(table.key, item, i, rule.value(record));
    });
  });
}

}  // namespace

#define MORVEX_FIELD_CHECK(type)                                                    \
  void T##type::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) { \
    TCheckBase::DoCheck(data, progress);                                            \
    RunFieldRule(*this, data, k##type);                                             \
  }
MORVEX_FIELD_CHECK(FBFXFBMCKZ)
MORVEX_FIELD_CHECK(FBFXQDBMCD)
MORVEX_FIELD_CHECK(FBFXQDBMKZ)
MORVEX_FIELD_CHECK(FBFXQDMCKZ)
MORVEX_FIELD_CHECK(FBFXQDGCLISNULL)
MORVEX_FIELD_CHECK(FBFXQDGCLFZ)
MORVEX_FIELD_CHECK(FBFXQDJLDWISNULL)
MORVEX_FIELD_CHECK(FBFXDEBMKZ)
MORVEX_FIELD_CHECK(FBFXDEMCKZ)
MORVEX_FIELD_CHECK(FBFXDEDWKZ)
MORVEX_FIELD_CHECK(FBFXDEJADJFZ)
MORVEX_FIELD_CHECK(FBFXDESBFFZ)
MORVEX_FIELD_CHECK(FBFXDEXSKZ)
MORVEX_FIELD_CHECK(FBFXDEXSFZ)
MORVEX_FIELD_CHECK(FBFXDEGCLKZ)
MORVEX_FIELD_CHECK(FBFXDEGCLFZ)
MORVEX_FIELD_CHECK(FBFXQDJADJFZ)
MORVEX_FIELD_CHECK(FBFXQDSBFFZ)
#undef MORVEX_FIELD_CHECK

// Repeated section names: the first row with a name and every later one are found.
void TFBFXFBMCCF::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  TSeenList seen;
  WalkBillTables(data, [&](TBillTable& table) {
    WalkRows(table, [&](int i) {
      TFBFXDataItem* item = table.list.Items(i);
      if (RowKind(*item->Data()) != TRowKind::Section) return;
      std::string name;
      if (IsDuplicateName(seen, table.key, item->Data()->Name.Gbk(), item, i, name))
        Found(table.key, item, i, name);
    });
  });
}

// Repeated bill codes: the same over bill rows; empty codes are never repeats.
void TFBFXQDBMCF::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  TSeenList seen;
  WalkBillTables(data, [&](TBillTable& table) {
    WalkRows(table, [&](int i) {
      TFBFXDataItem* item = table.list.Items(i);
      if (RowKind(*item->Data()) != TRowKind::Bill) return;
      std::string code;
      if (IsDuplicateCode(seen, table.key, StoredBytes(item->Data()->Code), item, i, code))
        Found(table.key, item, i, code);
    });
  });
}

}  // namespace morvex
