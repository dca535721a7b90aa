// A stand-in for the library's reader: serves exchange rows held in memory through
// I_Exterior, and can fail in one chosen read. Used by the merge tests and built into
// the stand-in libraries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shared/data_exchange.h"
#include "shared/exchange_schema.h"

namespace morvex::importtest {

// One exchange row: its table, handle, parent handle and column texts (a column that
// is not given reads as NULL). Texts are set through IMemDataSet::SetText, so the data
// set converts numbers and cuts texts to its widths as the real reader does.
struct FakeExchangeRow {
  ExchangeTable table = ExchangeTable::Project;
  std::int32_t handle = 0;
  std::int32_t parent = 0;
  std::vector<std::pair<std::string, std::string>> values;
};

// A new reader over `rows` (each table's rows are served in ascending handle order),
// carrying one reference owned by the caller. When `failIn` names a read operation
// ("ReadJGJX"), that operation raises std::runtime_error. Like the real reader, a data
// set field that the table has no column for raises.
I_Exterior* NewFakeExterior(std::vector<FakeExchangeRow> rows, std::string failIn = {});

// A new object that answers only the base interface, with one reference.
IUnknownLike* NewObjectWithoutReader();

// Fake objects alive in this module.
int LiveFakeObjects();

// Reads rows in the stand-in file format: one row per line, fields separated by tabs:
//   row <TAB> TABLE <TAB> handle <TAB> parent { <TAB> Column=text }
// Lines starting with "#" and empty lines are skipped; lines of other kinds are
// returned in `other` (each split at the tabs). Raises std::runtime_error on a bad row.
std::vector<FakeExchangeRow> ParseFakeRows(const std::string& text,
                                           std::vector<std::vector<std::string>>* other = nullptr);

}  // namespace morvex::importtest
