// Benchmark input: the container benchmark's project with every shown field set.
#include "bench/grid/grid_bench_project.h"

#include <cstdint>
#include <limits>
#include <string>

#include "app/grid/field_keys.h"
#include "bench/container_project_generator.h"
#include "data/record_fields.h"
#include "data/uMXData.h"
#include "platform/text/number_format.h"

namespace morvex::bench {
namespace {

// Sets every field of `item` that a key of `keys` binds and that shows nothing yet.
void FillShownFields(TDataItem& item, KeyListId keys, int row) {
  std::uint8_t* record = item.Buffer();
  for (const FieldKey& key : KeyList(keys)) {
    // A key with an empty field name binds no field, so it is skipped before the lookup by name.
    if (key.field.empty()) continue;
    const FieldDesc& f = FieldByName(item.Layout(), key.field);
    switch (f.kind) {
      case FieldKind::Float:
      case FieldKind::Int32: {
        // Both 0 and the smallest 32-bit integer count as showing nothing. Any other number is
        // kept, so values already set by the generator survive.
        const double v = GetFieldNumber(f, record);
        // Neither formula can give 0: row 3 gets 2.75 in a Float field and 4 in an Int32 field.
        if (v == 0 || v == std::numeric_limits<std::int32_t>::min())
          SetFieldNumber(f, record, f.kind == FieldKind::Float ? 1.25 + row % 1000 * 0.5 : 1 + row % 9);
        break;
      }
      // A flag is overwritten whatever it held, because false cannot be told from unset. Even rows
      // get true.
      case FieldKind::Flag: SetFieldFlag(f, record, row % 2 == 0); break;
      case FieldKind::Text:
      case FieldKind::ZText:
        if (GetFieldText(f, record).empty())
          SetFieldText(f, record, std::string(key.key) + FormatGeneral(static_cast<double>(row)));
        break;
      case FieldKind::Guid: break;
    }
  }
}

}  // namespace

void FillGridBenchProject(TMXDataBase& db) {
  // Has to come first, since the loops below only visit items that already exist and add none.
  FillContainerBenchProject(db);
  TFBFXDataList& bills = db.JZGC();
  for (int i = 0; i < bills.Count(); ++i) {
    TFBFXDataItem& bill = *bills.Items(i);
    FillShownFields(bill, KeyListId::BILL, i);
    // The index restarts for each bill, so the same position in two bills gets the same fill
    // values.
    for (int k = 0; k < bill.DEQF().Count(); ++k) FillShownFields(*bill.DEQF().Items(k), KeyListId::DEQF, k);
    for (int k = 0; k < bill.DEHL().Count(); ++k) FillShownFields(*bill.DEHL().Items(k), KeyListId::DEHL, k);
  }
  for (int i = 0; i < db.ZYCL().Count(); ++i) FillShownFields(*db.ZYCL().Items(i), KeyListId::ZYCL, i);
  for (int i = 0; i < db.CJHZ().Count(); ++i) FillShownFields(*db.CJHZ().Items(i), KeyListId::CJHZ, i);
}

}  // namespace morvex::bench
