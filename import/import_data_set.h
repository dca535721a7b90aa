// The in-memory data sets that the import reads the exchange tables into, and the
// reading of one table.
//
// A data set's fields are the exchange table's columns with the import's widths, as the
// exchange schema gives them. The widths bind: the reader cuts a longer text to its
// field's width (GBK bytes, at a whole character).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/guid.h"
#include "shared/data_exchange.h"
#include "shared/exchange_schema.h"
#include "shared/mem_data_set.h"

namespace morvex {

// The fields the import defines for `table`, beginning with `Handle` and `UID`: the
// import's data set of the exchange schema. Raises std::logic_error for the table
// Project, which the import never reads.
std::span<const DataSetFieldDef> ImportFieldDefs(ExchangeTable table);

// Defines the fields of `defs` on the closed data set `dataSet`, in order, and opens
// it. Returns the number of fields created.
int CreateFieldsFromDefs(MemDataSet& dataSet, std::span<const DataSetFieldDef> defs);

// Calls the reader's operation for `table` with `parent` as the parent handle.
void ReadExchangeTable(I_Exterior& reader, ExchangeTable table, std::int32_t parent,
                       IMemDataSet& dataSet);

// The rows of one exchange table as the import reads them: the data set with the
// table's fields, filled through the reader.
class TExchangeRows {
 public:
  explicit TExchangeRows(ExchangeTable table);
  TExchangeRows(const TExchangeRows&) = delete;
  TExchangeRows& operator=(const TExchangeRows&) = delete;

  // Empties the data set and appends the table's rows under `parent`.
  void Read(I_Exterior& reader, std::int32_t parent = 0);

  ExchangeTable Table() const { return table_; }
  MemDataSet& DataSet() { return dataSet_; }
  int Count() { return dataSet_.RecordCount(); }

  // The position of a field of this table's data set; raises std::logic_error for a
  // name it does not define.
  int Field(std::string_view name);

  std::int32_t Handle(int row) { return dataSet_.GetInteger(row, handle_); }
  std::string Uid(int row) { return dataSet_.Text(row, uid_); }
  // The row key of `row`, parsed from its `UID`; raises std::runtime_error with the
  // import's message when the text is not a GUID.
  Guid Key(int row);

  std::string Text(int row, int field) { return dataSet_.Text(row, field); }
  double Float(int row, int field) { return dataSet_.GetFloat(row, field); }
  std::int32_t Integer(int row, int field) { return dataSet_.GetInteger(row, field); }
  bool Boolean(int row, int field) { return dataSet_.GetBoolean(row, field); }
  bool IsNull(int row, int field) { return dataSet_.IsNull(row, field); }

 private:
  ExchangeTable table_;
  MemDataSet dataSet_;
  int handle_ = 0;
  int uid_ = 1;
};

// The message of a key text that is not a GUID, in exchange table `table`.
std::string NotAGuidMessage(ExchangeTable table, std::string_view text);

}  // namespace morvex
