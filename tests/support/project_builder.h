// Test helper: row builders for the project tables of the check and report tests. Every
// field that a check reads is set explicitly, since a field left at its new-record value
// (the empty number) would make the recalculations fire. The short forms (AddBill,
// AddCharge, AddContent, AddSummary) also mark the row locked (FlagLock 11).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "data/uMXData.h"
#include "platform/text/number_format.h"

namespace morvex::testsupport {

// One bill-item row: the fields the checks read. Cost components and fee amounts are 0.
struct SampleRow {
  std::string_view type;
  std::string_view code;
  std::string_view name;
  std::string_view unit = "";
  std::string_view fomulas = "";
  double ratio = 0;
  double quantity = 0;
  double rate = 0;
  double total = 0;
  double equipmentRate = 0;
  double equipmentTotal = 0;
  int rateClass = 0;
};

// One quota charge: name, rate in percent and base text.
struct SampleCharge {
  std::string_view name;
  double rate;
  std::string_view formula;
};

// Appends a bill-item row with the fields of `row`; the cost components and fee amounts
// are 0, the quota id too.
inline TFBFXDataItem& AddSampleRow(TFBFXDataList& list, const SampleRow& row) {
  TFBFXDataItem& item = *list.Items(list.Add());
  TFBFXRecord& r = *item.Data();
  r.Type.Set(row.type);
  r.Code.Set(row.code);
  r.Name.Set(row.name);
  r.Unit.Set(row.unit);
  r.Fomulas.Set(row.fomulas);
  r.Ratio = row.ratio;
  r.Quantity = row.quantity;
  r.Rate = row.rate;
  r.Total = row.total;
  r.EquipmentRate = row.equipmentRate;
  r.EquipmentTotal = row.equipmentTotal;
  for (double* f : {&r.Labor, &r.Machine, &r.Material, &r.Other, &r.Measures, &r.Overhead, &r.Fees,
                    &r.Profit, &r.LaborReserve, &r.Materialreserve, &r.Taxes, &r.RatePrivilege,
                    &r.LimitedRate, &r.LimitedEquipmentRate})
    *f = 0;
  r.RateClass = row.rateClass;
  r.DEID = 0;
  return item;
}

// Appends one quota charge to a bill item; its total and fee row are 0.
inline TDEQFDataItem& AddSampleCharge(TFBFXDataItem& item, const SampleCharge& c) {
  TDEQFDataItem& charge = *item.DEQF().Items(item.DEQF().Add());
  TDEQFRecord& r = *charge.Data();
  r.Name.Set(c.name);
  r.Rate = c.rate;
  r.Formula.Set(c.formula);
  r.Total = 0;
  r.FeeID = 0;
  return charge;
}

inline void AddSampleCharges(TFBFXDataItem& item, std::initializer_list<SampleCharge> charges) {
  for (const SampleCharge& c : charges) AddSampleCharge(item, c);
}

// A quota row priced at `price` per quota unit: labour 30 %, material 20 %, machinery
// 25 %, and the charges 措施费 10 %, 管理费 5 %, 利润 7 %, 税金 3 % of the price (as
// base), their amounts stored in the fee fields. Quantity 1, ratio 1, total = price.
inline TFBFXDataItem& AddSampleQuota(TFBFXDataList& list, std::string_view code,
                                     std::string_view name, std::string_view unit, double price,
                                     int rateClass, double equipmentPrice = 0) {
  TFBFXDataItem& item = AddSampleRow(list, {"10", code, name, unit, "", 1, 1, price, price,
                                            equipmentPrice, equipmentPrice, rateClass});
  TFBFXRecord& r = *item.Data();
  r.Labor = price * 30 / 100;
  r.Machine = price * 20 / 100;
  r.Material = price * 25 / 100;
  r.Measures = price * 10 / 100;
  r.Overhead = price * 5 / 100;
  r.Profit = price * 7 / 100;
  r.Taxes = price * 3 / 100;
  const std::string base = FormatGeneral(price);
  AddSampleCharges(
      item, {{"措施费", 10, base}, {"管理费", 5, base}, {"利润", 7, base}, {"税金", 3, base}});
  return item;
}

// Appends a summary row (GCHZ, QTXM, LXXM) with its order code, code, name, level and total;
// a percentage row names its base in `quantity`.
inline TOOUnitDataItem& AddSampleSummary(TOOUnitDataList& list, std::string_view ordCode,
                                         std::string_view variable, std::string_view name,
                                         int level, double total, std::string_view unit = "",
                                         double price = 0, std::string_view quantity = "") {
  TOOUnitDataItem& item = *list.Items(list.Add());
  TOOUnitRecord& r = *item.Data();
  r.OrdCode.Set(ordCode);
  r.Variable.Set(variable);
  r.Name.Set(name);
  r.Level = level;
  r.Total = total;
  r.Unit.Set(unit);
  r.Price = price;
  r.Quantity.Set(quantity);
  return item;
}

// Appends a main-material row.
inline TRCJUnitDataItem& AddSampleMaterial(TRCJUnitDataList& list, std::string_view code,
                                           std::string_view name, std::string_view unit,
                                           double quantity, double price, double limitedPrice) {
  TRCJUnitDataItem& item = *list.Items(list.Add());
  TRCJUnitRecord& r = *item.Data();
  r.Code.Set(code);
  r.Name.Set(name);
  r.Unit.Set(unit);
  r.Quantity = quantity;
  r.Price = price;
  r.LimitedPrice = limitedPrice;
  return item;
}

// Appends a fee-rate row `id`: measures 12 % to 8 %, management 5 %, profit 7 %, tax 3 %.
inline void AddSampleFeeRate(TFeeCalDataList& list, int id, std::string_view name) {
  TFeeCalRecord& r = *list.Items(list.Add())->Data();
  r.FLID = id;
  r.XH.Set(FormatGeneral(static_cast<double>(id)));
  r.Name.Set(name);
  r.CSFS = 12;  // measures fee, upper limit
  r.CSFX = 8;   // measures fee, lower limit
  r.GLF = 5;
  r.GF = -1;  // statutory fees: not given
  r.LR = 7;
  r.SJ = 3;
  r.DJYH = 0;
}

// Appends a bill row of kind `type` ("1" root, "2" section, "8" bill, "10" quota ...)
// with its code, name and totals; every other number field is 0.
inline TFBFXDataItem& AddBill(TFBFXDataList& list, std::string_view type, double total,
                              double equipmentTotal = 0, std::string_view code = "",
                              std::string_view name = "") {
  TFBFXDataItem& item = AddSampleRow(
      list,
      {.type = type, .code = code, .name = name, .total = total, .equipmentTotal = equipmentTotal});
  item.Data()->FlagLock = 11;
  return item;
}

// Appends a quota charge to a bill item.
inline TDEQFDataItem& AddCharge(TFBFXDataItem& bill, std::string_view ordCode,
                                std::string_view name, double total = 0) {
  TDEQFDataItem& item = AddSampleCharge(bill, {name, 0, ""});
  TDEQFRecord& r = *item.Data();
  r.FlagLock = 11;
  r.OrdCode.Set(ordCode);
  r.Total = total;
  return item;
}

// Appends a quota content to a bill item.
inline TDEHLDataItem& AddContent(TFBFXDataItem& bill, std::string_view code,
                                 std::string_view name, double quantity = 0) {
  TDEHLDataItem& item = *bill.DEHL().Items(bill.DEHL().Add());
  TDEHLRecord& r = *item.Data();
  r.FlagLock = 11;
  r.Code.Set(code);
  r.Name.Set(name);
  r.Quantity = quantity;
  r.Price = 0;
  r.LimitedPrice = 0;
  return item;
}

// Appends a summary row (GCHZ, QTXM or LXXM) coded `variable`, at level 0.
inline TOOUnitDataItem& AddSummary(TOOUnitDataList& list, std::string_view variable, double total,
                                   std::string_view name = "", double price = 0,
                                   std::string_view unit = "", std::string_view quantity = "") {
  TOOUnitDataItem& item =
      AddSampleSummary(list, "", variable, name, 0, total, unit, price, quantity);
  item.Data()->FlagLock = 11;
  return item;
}

}  // namespace morvex::testsupport
