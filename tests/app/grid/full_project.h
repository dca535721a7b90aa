// Test helper for the grids: a project with rows in every table and a value in every
// field, among them the values a careless store would change (fields no column shows,
// bytes behind a text's length, texts that are no valid GBK, numbers with 17 digits,
// the empty values), and the reading of a table's segment from a saved file.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "data/container_format.h"
#include "data/mx_database.h"
#include "data/record_fields.h"

namespace morvex::testsupport {

// Gives every field of `item` a value of its own, derived from `seed`.
inline void FillEveryField(TDataItem& item, int seed) {
  std::uint8_t* record = item.Buffer();
  for (const FieldDesc& f : item.Layout().fields) {
    const int n = seed * 100 + static_cast<int>(f.offset % 97);
    switch (f.kind) {
      case FieldKind::Guid: break;  // the new record's key
      case FieldKind::Int32:
        if (f.name != "FlagLock") SetFieldNumber(f, record, n);
        break;
      case FieldKind::Float: SetFieldNumber(f, record, n + 0.25); break;
      case FieldKind::Flag:
        record[f.offset] = static_cast<std::uint8_t>(n % 3);  // 2 reads as true
        break;
      case FieldKind::Text:
      case FieldKind::ZText:
        SetFieldText(f, record, std::string(f.name) + " 值" + std::to_string(n));
        break;
    }
  }
}

// Appends `rows` items with every field given, FlagLock codes of both sides.
inline void FillList(TDataList& list, int rows, int seed) {
  static constexpr std::int32_t kCodes[] = {6, 11, 9, 13, 0};
  for (int i = 0; i < rows; ++i) {
    TDataItem& item = *list.Items(list.Add());
    FillEveryField(item, seed + i);
    SetFieldNumber(FieldByName(item.Layout(), "FlagLock"), item.Buffer(), kCodes[i % 5]);
  }
}

// Writes a length-prefixed text's bytes as they are: `value` within the length, `rest`
// behind it.
inline void PutRawText(TDataItem& item, std::string_view field, std::string_view value,
                       std::string_view rest) {
  const FieldDesc& f = FieldByName(item.Layout(), field);
  std::uint8_t* p = item.Buffer() + f.offset;
  p[0] = static_cast<std::uint8_t>(value.size());
  std::memcpy(p + 1, value.data(), value.size());
  std::memcpy(p + 1 + value.size(), rest.data(), rest.size());
}

// The project of the fidelity tests: rows in all 22 tables (none in `emptyTable`, when
// given), every field set, and the values listed in the file comment.
inline void FillFullProject(TMXDataBase& db, std::string_view emptyTable = "") {
  int seed = 1;
  for (const TTableInfo& t : TMXDataBase::TableOrder()) {
    if (t.key == emptyTable) continue;
    TDataList& list = *db.ListByKey(t.key);
    FillList(list, 3, seed);
    seed += 10;
    if (auto* bills = dynamic_cast<TFBFXDataList*>(&list)) {
      for (int i = 0; i < bills->Count(); ++i) {
        TFBFXDataItem& bill = *bills->Items(i);
        FillList(bill.DEQF(), i == 1 ? 3 : 1, seed + 100 * i);
        FillList(bill.DEHL(), i == 1 ? 2 : i, seed + 100 * i + 50);
      }
    }
  }
  if (emptyTable != "GCHZ") {
    TOOUnitRecord& gchz = *db.GCHZ().Items(0)->Data();  // fields the summary grid never shows
    gchz.Price = 12.5;
    gchz.Quantity.Set("3");
    gchz.Spe.Set("X");
  }
  if (emptyTable != "ZYCL") db.ZYCL().Items(0)->Data()->SupplyPrice = 7;
  for (TDataList* list :
       {static_cast<TDataList*>(&db.PHB()), static_cast<TDataList*>(&db.JXTB())}) {
    if (list->Count() == 0) continue;
    list->Items(0)->SetText("ReservedText", "X");
    list->Items(0)->SetNumber("ReservedValue", 5);
  }
  if (emptyTable != "JBXX") {
    PutRawText(*db.JBXX().Items(0), "Name", "ab", "left over");     // bytes behind the length
    PutRawText(*db.JBXX().Items(1), "Remark", "\xFF\x81\x20", "");  // no valid GBK
  }
  if (emptyTable != "JZGC") {
    db.JZGC().Items(0)->Data()->Quantity = 0.30000000000000004;
    db.JZGC().Items(0)->Data()->Rate = -0.0;
    db.JZGC().Items(2)->Data()->Total = -2147483648.0;
  }
  if (emptyTable != "FLSZ") db.FLSZ().Items(0)->Data()->GLF = -1;
}

// The bytes of the segment of table `key` in the container file `bytes`.
inline std::string_view Segment(std::string_view bytes, std::string_view key) {
  TFileHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  for (std::uint32_t i = 0; i < header.EntryCount; ++i) {
    TTableEntry entry;
    std::memcpy(&entry, bytes.data() + kHeaderSize + i * kEntrySize, sizeof entry);
    if (EntryName(entry) == key)
      return bytes.substr(static_cast<std::size_t>(entry.Offset),
                          static_cast<std::size_t>(entry.Size));
  }
  return {};
}

}  // namespace morvex::testsupport
