// The bill-quantity list reports over the four works tables joined: GCLQD (every row
// with its details, and the unit-price composition of bill rows) and GCLQDEX (the
// first quota row of each quota identifier).
#pragma once

#include <string>
#include <string_view>

#include "reports/kinds/bill_item_reports.h"

namespace morvex {

// FillData of TGCLQDReport. `dealDJZC` is the setting g_IsDealDJZC: when true no
// composition is written.
void FillBillListReport(TMXDataBase& project, BillDataSets sets, bool dealDJZC);

// FillData of TGCLQDEXReport.
void FillQuotaListReport(TMXDataBase& project, BillDataSets sets);

namespace kinds {

// The leading ASCII digits of a text ("100m3" gives "100", "m3" gives "").
std::string LeadingDigits(std::string_view text);

// The composition's number text: 15 significant digits, the shared general form.
std::string CompositionNumber(double v);

}  // namespace kinds
// GCLQD: the joined list with compositions.
class TGCLQDReport : public TFBFXBaseReport {
 public:
  void FillData() override;
};
// GCLQDEX: one row per quota identifier.
class TGCLQDEXReport : public TGCLQDReport {
 public:
  void FillData() override;
};

}  // namespace morvex
