// Record-layout versions: one object per layout version of a table family, which sizes
// stored records and upgrades older ones step by step to the current layout.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "data/record_layouts.h"

namespace morvex {

// One layout version of one table family. A version above 0 owns the object of the
// previous version and a work buffer for one record of it; every list owns its own
// chain, so nothing is shared between two lists or two databases.
class TVerControl {
 public:
  virtual ~TVerControl();
  TVerControl(const TVerControl&) = delete;
  TVerControl& operator=(const TVerControl&) = delete;

  // This layout's version number and the bytes of one record of it.
  int Version() const { return version_; }
  int RecordSize() const { return layout_.sizes[static_cast<std::size_t>(version_)]; }
  const RecordLayout& Layout() const { return layout_; }
  // The previous version's object, or nullptr for version 0.
  const TVerControl* Previous() const { return previous_.get(); }

  // The record size of a stored version. The version rule: a stored version in 1 to
  // Version() is taken as it is, anything else (below 0, above the current) as 0.
  int SizeOfVersion(int stored) const;

  // Turns one record read with the size of the stored version into a record of this
  // version in `dest` (RecordSize() bytes). A record of this version is copied raw; an
  // older one is converted by the previous versions into the work buffer and upgraded.
  void ConvertRecord(std::uint8_t* dest, const std::uint8_t* src, int stored);

  // Copies RecordSize() bytes.
  void CopyRecord(std::uint8_t* dest, const std::uint8_t* src) const;

 protected:
  TVerControl(const RecordLayout& layout, int version, std::unique_ptr<TVerControl> previous);

  // Builds a record of this version in `dest` (zeroed, RecordSize() bytes) from the
  // previous version's record in the work buffer: every field of the previous layout
  // is copied at its offset (texts as texts: length byte and at most capacity bytes;
  // the long zero-terminated texts as blocks; numbers and flags raw; gap bytes not at
  // all) and the fields this version added are set to 0.
  virtual void Upgrade(std::uint8_t* dest);

  // The previous version's record, valid inside Upgrade.
  const std::uint8_t* PrevBuffer() const { return prevBuffer_.data(); }

 private:
  const RecordLayout& layout_;
  int version_;
  std::unique_ptr<TVerControl> previous_;
  std::vector<std::uint8_t> prevBuffer_;
};

namespace ver_detail {
template <class Prev>
std::unique_ptr<TVerControl> MakePrevious() {
  if constexpr (std::is_void_v<Prev>)
    return nullptr;
  else
    return std::make_unique<Prev>();
}
}  // namespace ver_detail

// Layout version V of the family of record `Rec`, with `Prev` the class of version V-1.
template <class Rec, int V, class Prev>
class TLayoutVersion : public TVerControl {
 public:
  TLayoutVersion() : TVerControl(RecordTraits<Rec>::Layout(), V, ver_detail::MakePrevious<Prev>()) {
    static_assert(V >= 0 && V <= 2, "layout versions run from 0 to 2");
  }
};

class TJBXXControlVer0 : public TLayoutVersion<TJBXXRecord, 0, void> {};
class TFeeCal0VerControl : public TLayoutVersion<TFeeCalRecord, 0, void> {};
class TOOUnitVerControlVer0 : public TLayoutVersion<TOOUnitRecord, 0, void> {};
// Version 1 added `Level`; a record upgraded from version 0 gets -1.
class TOOUnitVerControlVer1 : public TLayoutVersion<TOOUnitRecord, 1, TOOUnitVerControlVer0> {
 protected:
  void Upgrade(std::uint8_t* dest) override;
};
class TFBFXVerControlVer0 : public TLayoutVersion<TFBFXRecord, 0, void> {};
class TFBFXVerControlVer1 : public TLayoutVersion<TFBFXRecord, 1, TFBFXVerControlVer0> {};
class TDEQF0VerControl : public TLayoutVersion<TDEQFRecord, 0, void> {};
class TDEHLVerControlVer0 : public TLayoutVersion<TDEHLRecord, 0, void> {};
class TRCJUnitVerControlVer0 : public TLayoutVersion<TRCJUnitRecord, 0, void> {};
class TRCJUnitVerControlVer1 : public TLayoutVersion<TRCJUnitRecord, 1, TRCJUnitVerControlVer0> {};
class TRCJUnitVerControlVer2 : public TLayoutVersion<TRCJUnitRecord, 2, TRCJUnitVerControlVer1> {};
class TPHBVerControlVer0 : public TLayoutVersion<TPHBRecord, 0, void> {};
class TPHBVerControlVer1 : public TLayoutVersion<TPHBRecord, 1, TPHBVerControlVer0> {};
class TPHBCLVerControlVer0 : public TLayoutVersion<TPHBCLRecord, 0, void> {};
class TConstructVerControlVer0 : public TLayoutVersion<TConstructRecord, 0, void> {};
class TConstructVerControlVer1
    : public TLayoutVersion<TConstructRecord, 1, TConstructVerControlVer0> {};
class TConstructCLVerControlVer0 : public TLayoutVersion<TConstructCLRecord, 0, void> {};
class TFSDVerControlVer0 : public TLayoutVersion<TFSDRecord, 0, void> {};
class TSSLVerControlVer0 : public TLayoutVersion<TSSLRecord, 0, void> {};
class TSSLGXVerControlVer0 : public TLayoutVersion<TSSLGXRecord, 0, void> {};

}  // namespace morvex
