// The checks of the main-materials table ZYCL: zero or negative quantities, prices and
// limit prices, and prices below their limit. They report no progress and let errors
// pass.
#include <string>

#include "checks/builtin/ut_check_internal.h"
#include "checks/number_text.h"

namespace morvex {

// Each check walks ZYCL in list order and records a finding under "ZYCL", with an empty
// CalValue, on every row `r` that meets its condition.
#define MORVEX_MATERIAL_CHECK(type, condition, valueText)                          \
  void T##type::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) { \
    TCheckBase::DoCheck(data, progress);                                            \
    TRCJUnitDataList& list = data.ZYCL();                                           \
    for (int i = 0; i < list.Count(); ++i) {                                        \
      TRCJUnitDataItem* item = list.Items(i);                                       \
      const TRCJUnitRecord& r = *item->Data();                                      \
      if (condition) Found("ZYCL", item, i, valueText);                             \
    }                                                                               \
  }

MORVEX_MATERIAL_CHECK(RCJZYCLSLFZ, r.Quantity < 0, NumberText(r.Quantity))
MORVEX_MATERIAL_CHECK(RCJZYCLSLKZ, r.Quantity == 0, NumberText(r.Quantity))
MORVEX_MATERIAL_CHECK(RCJZYCLDJKZ, r.Price == 0, NumberText(r.Price))
MORVEX_MATERIAL_CHECK(RCJZYCLDJFZ, r.Price < 0, NumberText(r.Price))
MORVEX_MATERIAL_CHECK(RCJZYCLCLDJXYXJ, r.LimitedPrice > r.Price,
                      NumberText(r.Price) + " < " + NumberText(r.LimitedPrice))
MORVEX_MATERIAL_CHECK(RCJZYCLCLXJFZ, r.LimitedPrice < 0, NumberText(r.LimitedPrice))
#undef MORVEX_MATERIAL_CHECK

}  // namespace morvex
