// The plain bindings: one member table gives each grid its empty values.
#include "app/grid/plain_controls.h"

#include <stdexcept>
#include <string>

namespace morvex {
namespace {

// The grids of plain tables and the values their number fields count as empty: -1 in
// the fee rates (with FLID -1), 0 everywhere else.
struct PlainMember {
  // The lookup key, compared letter for letter.
  std::string_view grid;
  EmptyValues empties;
};

// A grid whose control is built through TPlainDataControl needs an entry here, or its constructor
// throws.
constexpr PlainMember kMembers[] = {
    {"DataViewjbxx", {0, 0}},   {"DataViewflsz", {-1, -1}},  {"DataViewgchz", {0, 0}},
    {"DataViewqtxm", {0, 0}},   {"DataViewlxxm", {0, 0}},    {"DataViewRcjzycl", {0, 0}},
    {"DataViewRcjhz", {0, 0}},  {"DataViewRcjjgcl", {0, 0}}, {"DataViewRcjjgjx", {0, 0}},
    {"DataViewRcjphb", {0, 0}}, {"DataViewRcjjxtb", {0, 0}}, {"DataViewFDJ", {0, 0}},
    {"DataViewSDJ", {0, 0}},    {"DataViewDDJ", {0, 0}},     {"DataViewSSL", {0, 0}},
    {"DataViewSSLGX", {0, 0}},
};

EmptyValues EmptiesOf(std::string_view grid) {
  // The first match wins, so a second entry for the same grid would have no effect.
  for (const PlainMember& m : kMembers)
    if (m.grid == grid) return m.empties;
  throw std::invalid_argument("no plain grid " + std::string(grid));
}

}  // namespace

// EmptiesOf runs while the base's arguments are made, so an unknown grid name throws before any
// part of the control exists.
TPlainDataControl::TPlainDataControl(std::string_view grid, TDataList& list)
    : TDataControl(grid, EmptiesOf(grid), &list) {}

void TPlainDataControl::LoadToGrid() { FillFromList(); }

bool TPlainDataControl::SaveFromGrid() {
  // The order matters: the list is checked first, then the grid's input, and only then is anything
  // stored. False means validation failed and StoreIntoList was not called.
  CheckListUnchanged();
  if (!ValidateForSave()) return false;
  StoreIntoList();
  return true;
}

// Each constructor from here on ties a list type to its grid; the name has to match a kMembers
// entry exactly.
TJBXXDataControl::TJBXXDataControl(TJBXXDataList& list) : TPlainDataControl("DataViewjbxx", list) {}
TFeeDataControl::TFeeDataControl(TFeeCalDataList& list) : TPlainDataControl("DataViewflsz", list) {}
TGCHZDataControl::TGCHZDataControl(TOOUnitDataList& list)
    : TPlainDataControl("DataViewgchz", list) {}
TQTXMDataControl::TQTXMDataControl(TOOUnitDataList& list)
    : TPlainDataControl("DataViewqtxm", list) {}
TLXXMDataControl::TLXXMDataControl(TOOUnitDataList& list)
    : TPlainDataControl("DataViewlxxm", list) {}
TZYCLDataControl::TZYCLDataControl(TRCJUnitDataList& list)
    : TPlainDataControl("DataViewRcjzycl", list) {}
TCJHZDataControl::TCJHZDataControl(TRCJUnitDataList& list)
    : TPlainDataControl("DataViewRcjhz", list) {}
TJGCLDataControl::TJGCLDataControl(TRCJUnitDataList& list)
    : TPlainDataControl("DataViewRcjjgcl", list) {}
TJGJXDataControl::TJGJXDataControl(TRCJUnitDataList& list)
    : TPlainDataControl("DataViewRcjjgjx", list) {}
TPHBDataControl::TPHBDataControl(TPHBCalDataList& list)
    : TPlainDataControl("DataViewRcjphb", list) {}
TConstructControl::TConstructControl(TConstructDataList& list)
    : TPlainDataControl("DataViewRcjjxtb", list) {}
// The one constructor that takes the grid name from its caller. "DataViewFDJ", "DataViewSDJ" and
// "DataViewDDJ" are in kMembers but named by no other constructor here; a name outside the table
// throws.
TFSDControl::TFSDControl(TFSDDataList& list, std::string_view grid)
    : TPlainDataControl(grid, list) {}
TSSLControl::TSSLControl(TSSLDataList& list) : TPlainDataControl("DataViewSSL", list) {}
TSSLGXControl::TSSLGXControl(TSSLGXDataList& list) : TPlainDataControl("DataViewSSLGX", list) {}

}  // namespace morvex
