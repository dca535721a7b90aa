// Reading and writing the fields of a record by name, through its layout's descriptors.
//
// The grid binding, the import, the data provider and the report data sets reach every
// field this way and need no per-table field code. Texts go in and out as UTF-8 (cut
// to the field's capacity at a whole character), numbers as double, flags as bool, and
// the row key as its braced 38-character text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/record_layouts.h"

namespace morvex {

// The field `name` of `layout`; throws std::invalid_argument when there is none.
const FieldDesc& FieldByName(const RecordLayout& layout, std::string_view name);

// A text field (length-prefixed or zero-terminated) as UTF-8; the row key as its braced
// text. Throws std::invalid_argument for a number or flag field.
std::string GetFieldText(const FieldDesc& field, const std::uint8_t* record);

// Stores UTF-8 text into a text field (cut at a whole character to the capacity, the
// rest of the field zeroed), or a braced key text into the row key. Throws
// std::invalid_argument for a number or flag field, or for a key text that is not one.
void SetFieldText(const FieldDesc& field, std::uint8_t* record, std::string_view utf8);

// An int32 or float64 field as double. Throws std::invalid_argument for other kinds.
double GetFieldNumber(const FieldDesc& field, const std::uint8_t* record);

// Stores a number. An int32 field takes only whole numbers in its range (else
// std::invalid_argument); a float64 field takes any value.
void SetFieldNumber(const FieldDesc& field, std::uint8_t* record, double value);

// A flag field: any non-zero byte is true; true is written as 1.
bool GetFieldFlag(const FieldDesc& field, const std::uint8_t* record);
void SetFieldFlag(const FieldDesc& field, std::uint8_t* record, bool value);

// Fills a zeroed record of `layout` with the values of a new record: a new row key,
// the empty number in `FlagLock` and in every number field that exists since version 0
// (as -2147483648.0 in float fields); everything else stays zero.
void FillNewRecord(const RecordLayout& layout, std::uint8_t* record);

}  // namespace morvex
