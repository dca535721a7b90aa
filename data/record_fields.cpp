// Reading and writing the fields of a record by name, through its layout's descriptors.
#include "data/record_fields.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "data/record_text.h"
#include "platform/guid.h"

namespace morvex {
namespace {

// Each accessor applies the descriptor's offset to the record pointer and lets the descriptor's
// kind decide how the bytes are converted. The descriptor must therefore belong to the layout of
// the record passed in. Callers get one from FieldByName, while FillNewRecord walks the layout's
// fields itself. A kind that does not suit the accessor ends in std::invalid_argument before the
// record is touched.
[[noreturn]] void WrongKind(const FieldDesc& field, const char* wanted) {
  throw std::invalid_argument("field " + std::string(field.name) + " is not " + wanted);
}

}  // namespace

const FieldDesc& FieldByName(const RecordLayout& layout, std::string_view name) {
  const FieldDesc* f = layout.Find(name);
  if (!f)
    throw std::invalid_argument(std::string(layout.name) + " has no field " + std::string(name));
  return *f;
}

std::string GetFieldText(const FieldDesc& field, const std::uint8_t* record) {
  const std::uint8_t* p = record + field.offset;
  switch (field.kind) {
    case FieldKind::Text:
      return ReadLengthText(p, field.capacity);
    case FieldKind::ZText:
      return ReadZeroText(p, field.width);
    case FieldKind::Guid: {
      Guid g;
      std::memcpy(g.data(), p, g.size());
      return GuidToString(g);
    }
    default:
      WrongKind(field, "a text");
  }
}

void SetFieldText(const FieldDesc& field, std::uint8_t* record, std::string_view utf8) {
  std::uint8_t* p = record + field.offset;
  switch (field.kind) {
    case FieldKind::Text:
      WriteLengthText(p, field.capacity, utf8);
      return;
    case FieldKind::ZText:
      WriteZeroText(p, field.width, utf8);
      return;
    case FieldKind::Guid: {
      Guid g;
      // Parsing goes into a local first, so a text that is not a key leaves the stored key
      // unchanged.
      if (!TryStringToGuid(utf8, g))
        throw std::invalid_argument("not a row key text: " + std::string(utf8));
      std::memcpy(p, g.data(), g.size());
      return;
    }
    default:
      WrongKind(field, "a text");
  }
}

double GetFieldNumber(const FieldDesc& field, const std::uint8_t* record) {
  const std::uint8_t* p = record + field.offset;
  if (field.kind == FieldKind::Float) {
    // A byte pointer promises no alignment for a double, so the value is copied out instead of
    // being read through a cast.
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  if (field.kind == FieldKind::Int32) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // WrongKind is [[noreturn]], so this path needs no return value.
  WrongKind(field, "a number");
}

void SetFieldNumber(const FieldDesc& field, std::uint8_t* record, double value) {
  std::uint8_t* p = record + field.offset;
  if (field.kind == FieldKind::Float) {
    std::memcpy(p, &value, sizeof value);
    return;
  }
  if (field.kind == FieldKind::Int32) {
    // The negated range test also rejects NaN, for which both comparisons are false. It must come
    // before the cast, which is undefined outside the int32 range. For example, -2147483648.0
    // passes, 2147483648.0 fails the range, and 2.5 fails because it truncates to 2.
    if (!(value >= -2147483648.0 && value <= 2147483647.0) || std::trunc(value) != value)
      throw std::invalid_argument("field " + std::string(field.name) +
                                  " takes whole 32-bit numbers only");
    const auto v = static_cast<std::int32_t>(value);
    std::memcpy(p, &v, sizeof v);
    return;
  }
  WrongKind(field, "a number");
}

bool GetFieldFlag(const FieldDesc& field, const std::uint8_t* record) {
  if (field.kind != FieldKind::Flag) WrongKind(field, "a flag");
  return record[field.offset] != 0;
}

void SetFieldFlag(const FieldDesc& field, std::uint8_t* record, bool value) {
  if (field.kind != FieldKind::Flag) WrongKind(field, "a flag");
  record[field.offset] = value ? 1 : 0;
}

// Fields added after version 0 are not written: in a TFBFXRecord, Ratio gets the empty number but
// LimitedRate (since 1) keeps the caller's zero.
void FillNewRecord(const RecordLayout& layout, std::uint8_t* record) {
  const Guid key = NewGuid();
  for (const FieldDesc& f : layout.fields) {
    if (f.kind == FieldKind::Guid)
      std::memcpy(record + f.offset, key.data(), key.size());
    else if (f.NewRecordEmptyNumber())
      SetFieldNumber(f, record, NullInteger);
  }
}

}  // namespace morvex
