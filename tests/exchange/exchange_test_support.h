// Test support for the data-exchange library: a project in memory behind a fake
// data push and provider, and reading the exchange tables back through I_Exterior.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "shared/data_exchange.h"
#include "shared/exchange_schema.h"
#include "shared/mem_data_set.h"
#include "tests/support/temp_dir.h"

namespace morvex::testing {

// A field value the fake provider sets: empty, integer, float, text or Boolean.
using FakeValue = std::variant<std::monostate, std::int32_t, double, std::string, bool>;

struct FakeRow {
  std::string uid;  // the row key as text (any form; the provider passes it on)
  std::vector<std::pair<std::string, FakeValue>> fields;
};

// The project rows per provider operation ("JBXX", "JZBF", "QTXM", ...).
struct FakeProject {
  std::map<std::string, std::vector<FakeRow>> tables;
  // An operation that throws std::runtime_error("provider failed") when called.
  std::string failOn;
  // Filled in by the fakes.
  int getProviderCalls = 0;
  std::vector<std::string> fillCalls;
  bool failGetProvider = false;
};

// Live fake objects; 0 when every reference was released.
int LiveFakeObjects();

// A new push over `project` with one reference owned by the caller.
IDataPush* NewFakePush(FakeProject& project);

// The lines of the library's log in `folder` that start with `prefix`, decoded to UTF-8;
// none when there is no log.
std::vector<std::string> LogLines(const std::string& folder, const std::string& prefix);

// A data set with one field per column of `table` (texts as memo, numbers, Booleans).
std::unique_ptr<MemDataSet> TableDataSet(ExchangeTable table);

// Reads `table` through the reader's operation for it.
void ReadThrough(I_Exterior& reader, ExchangeTable table, std::int32_t handle, IMemDataSet& ds);

// A row of a data set as column -> text: NULL, 'text', a number in general form, true/false.
std::map<std::string, std::string> RowTexts(MemDataSet& ds, std::int32_t row);

// True when `text` is a braced upper-case GUID.
bool IsUpperGuid(const std::string& text);

}  // namespace morvex::testing
