// Copying the fields of an exchange row into a record: each data-set field goes into
// the record field that the exchange schema gives its column (`iLevel` into `Level`),
// through the record's field descriptors, texts cut to the record field's capacity at
// a whole character.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "data/record_layouts.h"
#include "import/import_data_set.h"

namespace morvex {

// The record field that the data-set field `dataSetField` of exchange table `table`
// fills (`Level` for `iLevel`); raises std::logic_error for a name that is no column.
std::string_view RecordFieldName(ExchangeTable table, std::string_view dataSetField);

// A resolved list of fields to copy from the rows of one data set into records of one
// layout. Values convert by kind: text into text, float and integer into numbers, an
// integer into the decimal text of a text field (CJHZ `ResourceType`), a Boolean into a
// flag. An empty value reads as 0, 0.0, '' or false, except in the fields named
// `emptyAsNullInteger`, where an empty number is stored as NullInteger and an empty
// integer for a text field as ''.
class TFieldCopy {
 public:
  TFieldCopy(TExchangeRows& rows, const RecordLayout& layout,
             std::initializer_list<std::string_view> fields,
             std::initializer_list<std::string_view> emptyAsNullInteger = {});

  // Copies the fields of row `row` into `record` (a record of the layout).
  void Apply(TExchangeRows& rows, int row, std::uint8_t* record) const;

 private:
  enum class Conv : std::uint8_t { kText, kNumber, kIntegerText, kFlag };
  struct Entry {
    int field;
    const FieldDesc* target;
    Conv conv;
    bool emptyAsNull;
  };
  std::vector<Entry> entries_;
};

}  // namespace morvex
