// Record-layout versions: sizing stored records and upgrading older layouts.
#include "data/uMXVer.h"

#include <cstring>

#include "data/record_text.h"

namespace morvex {

// Brings a stored record of an older layout up to the current one through a chain of objects, one
// per version, each owning its predecessor. A conversion recurses down the chain until the stored
// version matches, copies that record raw, then upgrades it one version at a time on the way back.
// Each step reads the work buffer that the step below has just filled, so one object can convert
// only one record at a time.
TVerControl::TVerControl(const RecordLayout& layout, int version,
                         std::unique_ptr<TVerControl> previous)
    : layout_(layout), version_(version), previous_(std::move(previous)) {
  if (previous_) prevBuffer_.resize(static_cast<std::size_t>(previous_->RecordSize()));
}

TVerControl::~TVerControl() = default;

int TVerControl::SizeOfVersion(int stored) const {
  // With version 2 here, stored 1 stays 1 and ends at the version 1 object, while stored 5 counts
  // as 0. Passing the raw number down is fine, since a number out of range here is out of range
  // for lower versions too.
  const int v = (stored >= 1 && stored <= version_) ? stored : 0;
  if (v == version_ || !previous_) return RecordSize();
  return previous_->SizeOfVersion(stored);
}

void TVerControl::CopyRecord(std::uint8_t* dest, const std::uint8_t* src) const {
  std::memcpy(dest, src, static_cast<std::size_t>(RecordSize()));
}

void TVerControl::ConvertRecord(std::uint8_t* dest, const std::uint8_t* src, int stored) {
  const int v = (stored >= 1 && stored <= version_) ? stored : 0;
  if (v == version_ || !previous_) {
    CopyRecord(dest, src);
    return;
  }
  std::memset(prevBuffer_.data(), 0, prevBuffer_.size());
  previous_->ConvertRecord(prevBuffer_.data(), src, stored);
  // Upgrade writes only described fields, so this clearing is what gives the gap bytes a defined
  // value of 0.
  std::memset(dest, 0, static_cast<std::size_t>(RecordSize()));
  Upgrade(dest);
}

void TVerControl::Upgrade(std::uint8_t* dest) {
  const std::uint8_t* prev = prevBuffer_.data();
  for (const FieldDesc& f : layout_.fields) {
    if (f.since > version_) continue;
    std::uint8_t* to = dest + f.offset;
    if (f.since == version_) {
      std::memset(to, 0, f.width);
      continue;
    }
    // The same offset serves both layouts, so a field must keep its place from one version to the
    // next.
    const std::uint8_t* from = prev + f.offset;
    if (f.kind == FieldKind::Text) {
      // The length is clamped first: a stored length byte of 200 with capacity 50 copies 50 bytes
      // and writes 50 as the new length.
      const std::string_view bytes = LengthTextBytes(from, f.capacity);
      to[0] = static_cast<std::uint8_t>(bytes.size());
      std::memcpy(to + 1, bytes.data(), bytes.size());
      std::memset(to + 1 + bytes.size(), 0, f.capacity - bytes.size());
    } else {
      std::memcpy(to, from, f.width);
    }
  }
}

void TOOUnitVerControlVer1::Upgrade(std::uint8_t* dest) {
  // The base step must run first, because it sets the fields new in this version to 0 and would
  // overwrite the -1.
  TVerControl::Upgrade(dest);
  const std::int32_t level = -1;
  std::memcpy(dest + offsetof(TOOUnitRecord, Level), &level, sizeof level);
}

}  // namespace morvex
