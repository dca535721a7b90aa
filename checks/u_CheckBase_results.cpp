// TCheckBase::AddCheckResult: one finding per table row, code and name by row class.
#include "checks/u_CheckBase.h"

#include "data/uMXData.h"

namespace morvex {

// Turns a table row into a finding for the check manager. The general AddCheckResult finds out the
// row's class and forwards to the variant for it, which a check that knows its row type can also
// call directly. The variant picks the code and name fields and works out the row number. Record
// then adds the rule's check type and repair flag and passes the finding on.
void TCheckBase::Record(std::string_view key, const Guid& uid, int rowNumber, std::string code,
                        std::string name, const std::string& value, const std::string& calValue) {
  auto finding = std::make_unique<TCheckResult>(GuidToString(uid), configItem_.CheckType, rowNumber,
                                                std::move(code), std::move(name), value, calValue,
                                                configItem_.MustRepear);
  // Without a manager the finding is dropped, and the unique_ptr frees it on return.
  if (CheckManager == nullptr) return;
  // After release() this function no longer frees the finding; the raw pointer is in the hands of
  // AddResult.
  CheckManager->AddResult(std::string(key), finding.release());
}

namespace {

// The row number of `item`: the walk's position when the caller knows it, else the
// row's position in its own list; counted from 1.
int RowNumberOf(const TDataItem& item, int rowIndex) {
  // Zero is a known position, so the test is >= 0: rowIndex 0 gives row 1 and rowIndex 4 gives row
  // 5. With the default -1 the row is asked instead, and an Index() of 2 gives row 3.
  return (rowIndex >= 0 ? rowIndex : item.Index()) + 1;
}

}  // namespace

// The variants: code and name fields per row class.
#define MORVEX_ADD_RESULT(Item, CODE, NAME)                                                      \
  void TCheckBase::AddCheckResult(std::string_view key, const Guid& uid, Item* item,             \
                                  const std::string& value, const std::string& calValue,         \
                                  int rowIndex) {                                                \
    if (item == nullptr) return;                                                                 \
    Record(key, uid, RowNumberOf(*item, rowIndex), CODE, NAME, value, calValue);                 \
  }

// The code and name arguments are expressions pasted into the body after its null test, so
// item->Data() is reached only for a real row. They must call the parameter `item`, as the macro
// does. The field holding the code differs by class (OrdCode, XH or Code), and TPHBDataItem rows
// are recorded with an empty name.
MORVEX_ADD_RESULT(TJBXXDataItem, item->Data()->OrdCode.Get(), item->Data()->Name.Get())
MORVEX_ADD_RESULT(TFeeCalDataItem, item->Data()->XH.Get(), item->Data()->Name.Get())
MORVEX_ADD_RESULT(TDEQFDataItem, item->Data()->OrdCode.Get(), item->Data()->Name.Get())
MORVEX_ADD_RESULT(TDEHLDataItem, item->Data()->Code.Get(), item->Data()->Name.Get())
MORVEX_ADD_RESULT(TFBFXDataItem, item->Data()->Code.Get(), item->Data()->Name.Get())
MORVEX_ADD_RESULT(TPHBDataItem, item->Data()->Code.Get(), std::string())
MORVEX_ADD_RESULT(TRCJUnitDataItem, item->Data()->Code.Get(), item->Data()->Name.Get())
MORVEX_ADD_RESULT(TOOUnitDataItem, item->Data()->OrdCode.Get(), item->Data()->Name.Get())
MORVEX_ADD_RESULT(TConstructDataItem, item->Data()->Code.Get(), item->Data()->Name.Get())
#undef MORVEX_ADD_RESULT

void TCheckBase::AddCheckResult(std::string_view key, const Guid& uid, TDataItem* item,
                                const std::string& value, const std::string& calValue,
                                int rowIndex) {
  if (item == nullptr) return;
  // In the order of the row classes; any other class records nothing.
  if (auto* p = dynamic_cast<TJBXXDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
  // The static type of p selects the variant; passing `item` itself would call this same function
  // again without end. The first cast that succeeds ends the search, so a class derived from
  // another one in this chain would have to be tested before its base.
  if (auto* p = dynamic_cast<TFeeCalDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
  if (auto* p = dynamic_cast<TDEQFDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
  if (auto* p = dynamic_cast<TDEHLDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
  if (auto* p = dynamic_cast<TFBFXDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
  if (auto* p = dynamic_cast<TPHBDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
  if (auto* p = dynamic_cast<TRCJUnitDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
  if (auto* p = dynamic_cast<TOOUnitDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
  // A row that fails this last cast too leaves without a finding or an error. A new row class
  // therefore needs a cast here as well as its own variant.
  if (auto* p = dynamic_cast<TConstructDataItem*>(item)) return AddCheckResult(key, uid, p, value, calValue, rowIndex);
}

}  // namespace morvex
