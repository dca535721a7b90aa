// The prepare steps of the import.
#include "import/import_prepare.h"

#include <string_view>

#include "import/import_merge.h"
#include "import/import_mode.h"

namespace morvex {
namespace {

// Tender mode empties the list; bid mode keeps its rows and lets `reset` clear, row
// by row, the values the file brings again.
template <class List, class Reset>
void ClearOrReset(List& list, bool tenderMode, Reset reset) {
  if (tenderMode) {
    list.Clear();
    return;
  }
  for (int i = 0; i < list.Count(); ++i) reset(*list.Items(i)->Data());
}

// Quantity and prices of a main material or owner-supplied machine.
void ResetMaterialPrices(TRCJUnitRecord& r) {
  r.Quantity = 0;
  r.Price = 0;
  r.LimitedPrice = 0;
}

}  // namespace

void TJBXXPerpare::Prepare(TJBXXDataList& list, bool tenderMode) {
  if (!tenderMode) return;
  for (int i = 0; i < list.Count(); ++i) list.Items(i)->Data()->Content.Set("");
}

void TFBFXPerpare::Prepare(TFBFXDataList& list, bool tenderMode) {
  if (tenderMode) {
    list.Clear();
    return;
  }
  // The rows that stay move up over the deleted ones, in their order; the list is then
  // cut from the end, so that no deletion shifts the rows behind it (linear time).
  const int count = list.Count();
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    // The whole stored text counts, length included: " 10" and "010" stay.
    const std::string_view type = list.Items(i)->Data()->Type.Gbk();
    if (type == "10" || type == "11" || type.empty()) continue;
    if (kept != i) MoveListRow(*list.Items(i), *list.Items(kept));
    ++kept;
  }
  for (int i = count - 1; i >= kept; --i) list.Delete(i);
}

void TQTXMPerpare::Prepare(TOOUnitDataList& list, bool tenderMode) {
  ClearOrReset(list, tenderMode, [](TOOUnitRecord& r) {
    if (!IsImportTarget(r.FlagLock)) return;
    r.Price = 0;
    r.Quantity.Set("");
    r.Total = 0;
  });
}

void TGCHZPerpare::Prepare(TOOUnitDataList& list, bool tenderMode) {
  ClearOrReset(list, tenderMode, [](TOOUnitRecord& r) { r.Total = 0; });
}

void TLXXMPerpare::Prepare(TOOUnitDataList& list, bool /*tenderMode*/) { list.Clear(); }

void TZYCLPerpare::Prepare(TRCJUnitDataList& list, bool tenderMode) {
  ClearOrReset(list, tenderMode, ResetMaterialPrices);
}

void TJGCLPerpare::Prepare(TRCJUnitDataList& list, bool tenderMode) {
  ClearOrReset(list, tenderMode, [](TRCJUnitRecord& r) {
    r.Quantity = 0;
    r.YSPrice = 0;
  });
}

void TJGJXPerpare::Prepare(TRCJUnitDataList& list, bool tenderMode) {
  ClearOrReset(list, tenderMode, ResetMaterialPrices);
}

}  // namespace morvex
