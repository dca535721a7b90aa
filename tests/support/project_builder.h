// Test helper: small projects for checks and reports: bill trees with quota charges
// and contents, and coded summary rows.
#pragma once

#include <string>
#include <string_view>

#include "data/uMXData.h"

namespace morvex::testsupport {

// Appends a bill row of kind `type` ("1" root, "2" section, "8" bill, "10" quota ...)
// with its code, name and totals; every other number field is 0.
inline TFBFXDataItem& AddBill(TFBFXDataList& list, std::string_view type, double total,
                              double equipmentTotal = 0, std::string_view code = "",
                              std::string_view name = "") {
  TFBFXDataItem& item = *list.Items(list.Add());
  TFBFXRecord& r = *item.Data();
  r.FlagLock = 11;
  for (double* f : {&r.Ratio, &r.Quantity, &r.Rate, &r.EquipmentRate, &r.Labor, &r.Machine,
                    &r.Material, &r.Other, &r.Measures, &r.Overhead, &r.Fees, &r.Profit,
                    &r.Materialreserve, &r.Taxes, &r.RatePrivilege, &r.LaborReserve,
                    &r.LimitedRate, &r.LimitedEquipmentRate})
    *f = 0;
  r.DEID = 0;
  r.RateClass = 0;
  r.Type.Set(type);
  r.Total = total;
  r.EquipmentTotal = equipmentTotal;
  r.Code.Set(code);
  r.Name.Set(name);
  return item;
}

// Appends a quota charge to a bill item.
inline TDEQFDataItem& AddCharge(TFBFXDataItem& bill, std::string_view ordCode,
                                std::string_view name, double total = 0) {
  TDEQFDataItem& item = *bill.DEQF().Items(bill.DEQF().Add());
  TDEQFRecord& r = *item.Data();
  r.FlagLock = 11;
  r.OrdCode.Set(ordCode);
  r.Name.Set(name);
  r.Rate = 0;
  r.Total = total;
  r.FeeID = 0;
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

// Appends a summary row (GCHZ, QTXM or LXXM) coded `variable`.
inline TOOUnitDataItem& AddSummary(TOOUnitDataList& list, std::string_view variable, double total,
                                   std::string_view name = "", double price = 0,
                                   std::string_view unit = "", std::string_view quantity = "") {
  TOOUnitDataItem& item = *list.Items(list.Add());
  TOOUnitRecord& r = *item.Data();
  r.FlagLock = 11;
  r.Variable.Set(variable);
  r.Total = total;
  r.Name.Set(name);
  r.Price = price;
  r.Unit.Set(unit);
  r.Quantity.Set(quantity);
  r.Level = 0;
  return item;
}

}  // namespace morvex::testsupport
