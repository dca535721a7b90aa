// Test helpers for the project tables: hand-built container files, records of any
// layout version built from the descriptors, and the list of every table family.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/uMXData.h"
#include "platform/text/number_format.h"

namespace morvex::tabletest {

// A whole number as text.
inline std::string Num(long long v) { return FormatGeneral(static_cast<double>(v)); }

// Little-endian bytes of a number.
template <class T>
std::string Le(T value) {
  std::string s(sizeof(T), '\0');
  std::memcpy(s.data(), &value, sizeof(T));
  return s;
}

// The 28-byte header.
inline std::string HeaderBytes(std::uint32_t counter, std::uint32_t count, std::uint16_t major = 1,
                               std::uint16_t minor = 0) {
  std::string s = std::string("\x05KQMXB", 6) + std::string(10, '\0');
  return s + Le(major) + Le(minor) + Le(counter) + Le(count);
}

// A 64-byte directory entry or sub-entry.
inline std::string EntryBytes(std::string_view name, std::int32_t version, std::int64_t offset,
                              std::int64_t size) {
  std::string s(1, static_cast<char>(name.size()));
  s += name;
  s.resize(28, '\0');
  return s + Le(version) + Le(offset) + Le(size) + std::string(16, '\0');
}

// Builds a container file from named segments, laid out as the program lays them out.
class FileBuilder {
 public:
  FileBuilder& Add(std::string_view name, std::int32_t version, std::string segment) {
    parts_.push_back({std::string(name), version, std::move(segment)});
    return *this;
  }
  std::string Build(std::uint32_t counter = 1) const {
    std::int64_t offset = 28 + 64 * static_cast<std::int64_t>(parts_.size());
    std::string head = HeaderBytes(counter, static_cast<std::uint32_t>(parts_.size()));
    std::string body;
    for (const Part& p : parts_) {
      head += EntryBytes(p.name, p.version, offset, static_cast<std::int64_t>(p.segment.size()));
      offset += static_cast<std::int64_t>(p.segment.size());
      body += p.segment;
    }
    return head + body;
  }

 private:
  struct Part {
    std::string name;
    std::int32_t version;
    std::string segment;
  };
  std::vector<Part> parts_;
};

// A record of `layout` at layout version `version` with random field values: texts of
// random length (random bytes behind the length too, when `staleBytes`), numbers,
// flags 0 or 1, a random key; gap bytes zero.
inline std::string RandomRecord(const RecordLayout& layout, int version, std::mt19937& rng,
                                bool staleBytes = false) {
  std::string rec(layout.sizes[static_cast<std::size_t>(version)], '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(rec.data());
  std::uniform_int_distribution<int> byte(0x20, 0x7E);
  for (const FieldDesc& f : layout.fields) {
    if (f.since > version) continue;
    std::uint8_t* at = p + f.offset;
    switch (f.kind) {
      case FieldKind::Guid:
        for (int i = 0; i < 16; ++i) at[i] = static_cast<std::uint8_t>(rng());
        break;
      case FieldKind::Int32: {
        const auto v = static_cast<std::int32_t>(rng());
        std::memcpy(at, &v, 4);
        break;
      }
      case FieldKind::Float: {
        const double v = std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
        std::memcpy(at, &v, 8);
        break;
      }
      case FieldKind::Flag:
        at[0] = static_cast<std::uint8_t>(rng() & 1);
        break;
      case FieldKind::Text: {
        const int len = std::uniform_int_distribution<int>(0, f.capacity)(rng);
        at[0] = static_cast<std::uint8_t>(len);
        for (int i = 0; i < f.capacity; ++i)
          at[1 + i] = (i < len || staleBytes) ? static_cast<std::uint8_t>(byte(rng)) : 0;
        break;
      }
      case FieldKind::ZText: {
        const int len = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int i = 0; i < len; ++i) at[i] = static_cast<std::uint8_t>(byte(rng));
        break;
      }
    }
  }
  return rec;
}

// The bytes of an item's record.
inline std::string RecordBytes(const TDataItem& item) {
  return std::string(reinterpret_cast<const char*>(item.Buffer()),
                     static_cast<std::size_t>(item.GetSize()));
}

// One table family: its record layout and a maker of a fresh list.
struct Family {
  const RecordLayout* layout;
  std::function<std::unique_ptr<TDataList>()> make;
};

inline std::vector<Family> AllFamilies() {
  return {
      {&kTFBFXRecordLayout, [] { return std::make_unique<TFBFXDataList>(); }},
      {&kTDEQFRecordLayout, [] { return std::make_unique<TDEQFDataList>(); }},
      {&kTDEHLRecordLayout, [] { return std::make_unique<TDEHLDataList>(); }},
      {&kTJBXXRecordLayout, [] { return std::make_unique<TJBXXDataList>(); }},
      {&kTFeeCalRecordLayout, [] { return std::make_unique<TFeeCalDataList>(); }},
      {&kTOOUnitRecordLayout, [] { return std::make_unique<TOOUnitDataList>(); }},
      {&kTRCJUnitRecordLayout, [] { return std::make_unique<TRCJUnitDataList>(); }},
      {&kTPHBRecordLayout, [] { return std::make_unique<TPHBCalDataList>(); }},
      {&kTPHBCLRecordLayout, [] { return std::make_unique<TPHBCLDataList>(); }},
      {&kTConstructRecordLayout, [] { return std::make_unique<TConstructDataList>(); }},
      {&kTConstructCLRecordLayout, [] { return std::make_unique<TConstructCLDataList>(); }},
      {&kTFSDRecordLayout, [] { return std::make_unique<TFSDDataList>(); }},
      {&kTSSLRecordLayout, [] { return std::make_unique<TSSLDataList>(); }},
      {&kTSSLGXRecordLayout, [] { return std::make_unique<TSSLGXDataList>(); }},
  };
}

// Hex dump of bytes, for failure messages.
inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += kDigits[c >> 4];
    s += kDigits[c & 15];
  }
  return s;
}

}  // namespace morvex::tabletest
