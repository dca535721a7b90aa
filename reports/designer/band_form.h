// What the band dialog offers and adds: the kinds valid at the selection, a new band's
// defaults and the checks of its entries.
#pragma once

#include <string>
#include <vector>

#include "reports/designer/document.h"

namespace rpt {
class Report;
}

namespace rpt::design {

struct BandForm {
  BandKind kind = BandKind::kMasterData;
  std::string name;
  std::string height = "10";          // as typed
  std::string dataset;                // data bands
  std::string keyField, masterField;  // detail bands
};

// The kinds a band added to `page` may take with the current selection (AddBand's
// places), in kind order; the data kinds only when `report` binds a data set.
std::vector<BandKind> AddableKinds(const Document& doc, int page, const Report& report);

// The form of a new band of `kind`: height 10 mm (overlay 0), for a data band the
// first bound data set, for a detail band the key field "PID" and the master field
// "ID" when its data set and the selected data band's have them.
BandForm DefaultForm(const Document& doc, BandKind kind, const Report& report);
// The key and master defaults of a detail band over `dataset` under the selected data
// band ("" each when not both present).
void DefaultFields(const Document& doc, const Report& report, BandForm& form);

// Adds the band of `form` to `page` as one step. Refusals, adding nothing: a kind not
// offered or a data band without a bound data set (no message), a height out of range
// "高度必须在0到1000之间！", a detail band with only one of its fields
// "明细字段和主字段必须同时指定！", a used name "名称[<name>]已被使用！".
std::string AddFromForm(Document& doc, int page, const Report& report, const BandForm& form);

}  // namespace rpt::design
