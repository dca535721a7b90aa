// The 14 record layouts of the project tables: one field list per family gives both
// the plain record struct and its field descriptor.
//
// A record is stored byte for byte in the table container file, so each layout is a
// file format. Every record begins with `UID` (16-byte row key) at 0 and `FlagLock`
// (int32) at 16. A text of capacity n takes n + 1 bytes (length byte, then n bytes) and
// is never aligned; a flag takes one byte; an int32 lies at a multiple of 4 and a
// float64 at a multiple of 8; gap bytes are zero and a record's size is a multiple of
// 8; everything is little-endian. Natural x86-64 alignment reproduces these rules, and
// every offset and size below is checked at compile time.
//
// Each field line is F(kind, name, capacity, offset, since): `capacity` is the text
// capacity (0 for other kinds), `offset` the byte offset in the record, `since` the
// layout version that added the field.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/record_text.h"
#include "platform/guid.h"

static_assert(std::endian::native == std::endian::little,
              "records are stored in the machine's byte order, which must be little-endian");

namespace morvex {

// ---- field lists -----------------------------------------------------------------

#define MORVEX_RECORD_HEAD(F) \
  F(Guid, UID, 0, 0, 0)       \
  F(Int32, FlagLock, 0, 16, 0)

// Bill items of JZGC, JDGC, JSGC and CSXM (version 1; version 0 ends at 5504).
// `Machine` holds the material cost ("材料费"), `Material` the machinery cost ("机械费").
#define MORVEX_FIELDS_FBFX(F)            \
  MORVEX_RECORD_HEAD(F)                  \
  F(Text, OrdCode, 30, 20, 0)            \
  F(Text, Code, 30, 51, 0)               \
  F(Text, Type, 20, 82, 0)               \
  F(ZText, Name, 2048, 103, 0)           \
  F(ZText, Attr, 2048, 2151, 0)          \
  F(Text, Unit, 20, 4199, 0)             \
  F(Text, Fomulas, 255, 4220, 0)         \
  F(Float, Ratio, 0, 4480, 0)            \
  F(Float, Quantity, 0, 4488, 0)         \
  F(Float, Rate, 0, 4496, 0)             \
  F(Float, Total, 0, 4504, 0)            \
  F(Float, EquipmentRate, 0, 4512, 0)    \
  F(Float, EquipmentTotal, 0, 4520, 0)   \
  F(Float, Labor, 0, 4528, 0)            \
  F(Float, Machine, 0, 4536, 0)          \
  F(Float, Material, 0, 4544, 0)         \
  F(Float, Other, 0, 4552, 0)            \
  F(Float, Measures, 0, 4560, 0)         \
  F(Float, Overhead, 0, 4568, 0)         \
  F(Float, Fees, 0, 4576, 0)             \
  F(Float, Profit, 0, 4584, 0)           \
  F(Float, Materialreserve, 0, 4592, 0)  \
  F(Float, Taxes, 0, 4600, 0)            \
  F(Float, RatePrivilege, 0, 4608, 0)    \
  F(Text, Remark, 255, 4616, 0)          \
  F(Text, Variable, 100, 4872, 0)        \
  F(Flag, Mainflag, 0, 4973, 0)          \
  F(Text, RateGroup, 255, 4974, 0)       \
  F(Int32, DEID, 0, 5232, 0)             \
  F(Int32, RateClass, 0, 5236, 0)        \
  F(Text, TechnicalTerm, 255, 5240, 0)   \
  F(Float, LaborReserve, 0, 5496, 0)     \
  F(Float, LimitedRate, 0, 5504, 1)      \
  F(Float, LimitedEquipmentRate, 0, 5512, 1)

// Quota charges of one bill item (version 0).
#define MORVEX_FIELDS_DEQF(F)    \
  MORVEX_RECORD_HEAD(F)          \
  F(Text, OrdCode, 30, 20, 0)    \
  F(Text, Name, 255, 51, 0)      \
  F(Text, Unit, 20, 307, 0)      \
  F(Float, Rate, 0, 328, 0)      \
  F(Float, Total, 0, 336, 0)     \
  F(Text, Remark, 255, 344, 0)   \
  F(Text, Formula, 255, 600, 0)  \
  F(Int32, FeeID, 0, 856, 0)

// Quota contents of one bill item (version 0).
#define MORVEX_FIELDS_DEHL(F)         \
  MORVEX_RECORD_HEAD(F)               \
  F(Text, OrdCode, 30, 20, 0)         \
  F(Text, Code, 30, 51, 0)            \
  F(Text, Name, 255, 82, 0)           \
  F(Text, Spe, 255, 338, 0)           \
  F(Text, Unit, 20, 594, 0)           \
  F(Float, Quantity, 0, 616, 0)       \
  F(Float, Price, 0, 624, 0)          \
  F(Float, LimitedPrice, 0, 632, 0)   \
  F(Text, Remark, 30, 640, 0)         \
  F(Text, ResourceType, 30, 671, 0)

// Basic information JBXX (version 0). `Btx` is the required-item mark ("必填项").
#define MORVEX_FIELDS_JBXX(F)      \
  MORVEX_RECORD_HEAD(F)            \
  F(Text, OrdCode, 30, 20, 0)      \
  F(Text, Name, 255, 51, 0)        \
  F(Text, Unit, 20, 307, 0)        \
  F(Text, Content, 255, 328, 0)    \
  F(Text, Remark, 255, 584, 0)     \
  F(Text, Variable, 255, 840, 0)   \
  F(Text, Btx, 20, 1096, 0)

// Fee rates FLSZ (version 0).
#define MORVEX_FIELDS_FEECAL(F)  \
  MORVEX_RECORD_HEAD(F)          \
  F(Text, XH, 30, 20, 0)         \
  F(Text, Name, 255, 51, 0)      \
  F(Float, CSFS, 0, 312, 0)      \
  F(Float, CSFX, 0, 320, 0)      \
  F(Float, GLF, 0, 328, 0)       \
  F(Float, GF, 0, 336, 0)        \
  F(Float, LR, 0, 344, 0)        \
  F(Float, SJ, 0, 352, 0)        \
  F(Float, DJYH, 0, 360, 0)      \
  F(Int32, FLID, 0, 368, 0)      \
  F(Text, BZ, 255, 372, 0)       \
  F(Text, yyh, 30, 628, 0)

// Summaries GCHZ, QTXM and LXXM (version 1; version 0 ends at 1144). `Quantity` is a text.
#define MORVEX_FIELDS_OOUNIT(F)     \
  MORVEX_RECORD_HEAD(F)             \
  F(Text, OrdCode, 30, 20, 0)       \
  F(Text, Name, 255, 51, 0)         \
  F(Text, Unit, 20, 307, 0)         \
  F(Float, Total, 0, 328, 0)        \
  F(Text, Remark, 255, 336, 0)      \
  F(Text, Variable, 30, 592, 0)     \
  F(Text, Quantity, 255, 623, 0)    \
  F(Float, Price, 0, 880, 0)        \
  F(Text, Spe, 255, 888, 0)         \
  F(Int32, Level, 0, 1144, 1)

// Resources ZYCL, CJHZ, JGCL and JGJX (version 2; version 0 ends at 1016, versions 1
// and 2 are both 1024 bytes).
#define MORVEX_FIELDS_RCJUNIT(F)          \
  MORVEX_RECORD_HEAD(F)                   \
  F(Text, OrdCode, 30, 20, 0)             \
  F(Text, Code, 30, 51, 0)                \
  F(Text, Name, 255, 82, 0)               \
  F(Text, Spe, 255, 338, 0)               \
  F(Text, Unit, 20, 594, 0)               \
  F(Float, Quantity, 0, 616, 0)           \
  F(Float, Price, 0, 624, 0)              \
  F(Float, LimitedPrice, 0, 632, 0)       \
  F(Float, MaterialsBC, 0, 640, 0)        \
  F(Text, TC, 30, 648, 0)                 \
  F(Text, Remark, 30, 679, 0)             \
  F(Float, SupplyPrice, 0, 712, 0)        \
  F(Float, YSPrice, 0, 720, 0)            \
  F(Text, SupplyCondition, 255, 728, 0)   \
  F(Text, ResourceType, 30, 984, 0)       \
  F(Flag, PS, 0, 1015, 0)                 \
  F(Flag, ZBCL, 0, 1016, 1)               \
  F(Flag, PSCL, 0, 1017, 1)               \
  F(Flag, ResourceMark, 0, 1018, 2)

// Mix ratios PHB (version 1; version 0 ends at 560).
#define MORVEX_FIELDS_PHB(F)                \
  MORVEX_RECORD_HEAD(F)                     \
  F(Text, OrdCode, 30, 20, 0)               \
  F(Text, Code, 30, 51, 0)                  \
  F(Text, ConcreteStrength, 30, 82, 0)      \
  F(Text, CementStrength, 30, 113, 0)       \
  F(Text, Grading, 30, 144, 0)              \
  F(Text, WaterCementRatio, 30, 175, 0)     \
  F(Float, Cement, 0, 208, 0)               \
  F(Float, Sand, 0, 216, 0)                 \
  F(Float, Pebble, 0, 224, 0)               \
  F(Float, Water, 0, 232, 0)                \
  F(Float, Admixture, 0, 240, 0)            \
  F(Float, Additive, 0, 248, 0)             \
  F(Float, Price, 0, 256, 0)                \
  F(Float, ConcreteBC, 0, 264, 0)           \
  F(Text, Remark, 255, 272, 0)              \
  F(Text, ReservedText, 20, 528, 0)         \
  F(Float, ReservedValue, 0, 552, 0)        \
  F(Float, CementTotal, 0, 560, 1)          \
  F(Float, SandTotal, 0, 568, 1)            \
  F(Float, PebbleTotal, 0, 576, 1)          \
  F(Float, WaterTotal, 0, 584, 1)           \
  F(Float, AdmixtureTotal, 0, 592, 1)       \
  F(Float, AdditiveTotal, 0, 600, 1)

// Mix-ratio materials PHBCL (version 0).
#define MORVEX_FIELDS_PHBCL(F)          \
  MORVEX_RECORD_HEAD(F)                 \
  F(Text, Code, 30, 20, 0)              \
  F(Text, Unit, 20, 51, 0)              \
  F(Float, LimitedPrice, 0, 72, 0)      \
  F(Float, MaterialsBC, 0, 80, 0)

// Machine shifts JXTB (version 1; version 0 ends at 976).
#define MORVEX_FIELDS_CONSTRUCT(F)            \
  MORVEX_RECORD_HEAD(F)                       \
  F(Text, OrdCode, 30, 20, 0)                 \
  F(Text, Code, 30, 51, 0)                    \
  F(Text, Name, 255, 82, 0)                   \
  F(Text, Spe, 255, 338, 0)                   \
  F(Text, ReservedText, 20, 594, 0)           \
  F(Float, FirstKindCost, 0, 616, 0)          \
  F(Float, Labour, 0, 624, 0)                 \
  F(Float, Gasoline, 0, 632, 0)               \
  F(Float, Diesel, 0, 640, 0)                 \
  F(Float, Electricity, 0, 648, 0)            \
  F(Float, Wind, 0, 656, 0)                   \
  F(Float, Water, 0, 664, 0)                  \
  F(Float, Coal, 0, 672, 0)                   \
  F(Float, Firewood, 0, 680, 0)               \
  F(Float, SecondKindCost, 0, 688, 0)         \
  F(Float, Total, 0, 696, 0)                  \
  F(Float, MachineBC, 0, 704, 0)              \
  F(Text, Remark, 255, 712, 0)                \
  F(Float, ReservedValue, 0, 968, 0)          \
  F(Float, LabourTotal, 0, 976, 1)            \
  F(Float, GasolineTotal, 0, 984, 1)          \
  F(Float, DieselTotal, 0, 992, 1)            \
  F(Float, ElectricityTotal, 0, 1000, 1)      \
  F(Float, WindTotal, 0, 1008, 1)             \
  F(Float, WaterTotal, 0, 1016, 1)            \
  F(Float, CoalTotal, 0, 1024, 1)             \
  F(Float, FirewoodTotal, 0, 1032, 1)

// Machine-shift materials JXTBCL (version 0).
#define MORVEX_FIELDS_CONSTRUCTCL(F)    \
  MORVEX_RECORD_HEAD(F)                 \
  F(Text, Code, 30, 20, 0)              \
  F(Text, Unit, 20, 51, 0)              \
  F(Float, LimitedPrice, 0, 72, 0)

// Wind, water and electricity unit prices FDJ, SDJ and DDJ (version 0).
#define MORVEX_FIELDS_FSD(F)         \
  MORVEX_RECORD_HEAD(F)              \
  F(Text, Code, 30, 20, 0)           \
  F(Text, Name, 255, 51, 0)          \
  F(Text, Unit, 20, 307, 0)          \
  F(Text, Fomulas, 255, 328, 0)      \
  F(Float, Total, 0, 584, 0)         \
  F(Text, Remark, 255, 592, 0)

// Sand and gravel unit prices SSL (version 0).
#define MORVEX_FIELDS_SSL(F)         \
  MORVEX_RECORD_HEAD(F)              \
  F(Text, Code, 30, 20, 0)           \
  F(Text, Name, 255, 51, 0)          \
  F(Text, Unit, 20, 307, 0)          \
  F(Text, Fomulas, 255, 328, 0)      \
  F(Float, Price, 0, 584, 0)         \
  F(Float, Ratio, 0, 592, 0)         \
  F(Float, Total, 0, 600, 0)         \
  F(Text, Remark, 255, 608, 0)

// Sand and gravel processes SSLGX (version 0).
#define MORVEX_FIELDS_SSLGX(F)       \
  MORVEX_RECORD_HEAD(F)              \
  F(Text, Code, 30, 20, 0)           \
  F(Text, Name, 255, 51, 0)          \
  F(Text, Fomulas, 255, 307, 0)      \
  F(Float, Price, 0, 568, 0)

// Every family: F(record struct, field list, current version, size of version 0, 1, 2).
// A size of 0 marks a version the family does not have.
#define MORVEX_RECORD_FAMILIES(R)                                \
  R(TFBFXRecord, MORVEX_FIELDS_FBFX, 1, 5504, 5520, 0)           \
  R(TDEQFRecord, MORVEX_FIELDS_DEQF, 0, 864, 0, 0)               \
  R(TDEHLRecord, MORVEX_FIELDS_DEHL, 0, 704, 0, 0)               \
  R(TJBXXRecord, MORVEX_FIELDS_JBXX, 0, 1120, 0, 0)              \
  R(TFeeCalRecord, MORVEX_FIELDS_FEECAL, 0, 664, 0, 0)           \
  R(TOOUnitRecord, MORVEX_FIELDS_OOUNIT, 1, 1144, 1152, 0)       \
  R(TRCJUnitRecord, MORVEX_FIELDS_RCJUNIT, 2, 1016, 1024, 1024)  \
  R(TPHBRecord, MORVEX_FIELDS_PHB, 1, 560, 608, 0)               \
  R(TPHBCLRecord, MORVEX_FIELDS_PHBCL, 0, 88, 0, 0)              \
  R(TConstructRecord, MORVEX_FIELDS_CONSTRUCT, 1, 976, 1040, 0)  \
  R(TConstructCLRecord, MORVEX_FIELDS_CONSTRUCTCL, 0, 80, 0, 0)  \
  R(TFSDRecord, MORVEX_FIELDS_FSD, 0, 848, 0, 0)                 \
  R(TSSLRecord, MORVEX_FIELDS_SSL, 0, 864, 0, 0)                 \
  R(TSSLGXRecord, MORVEX_FIELDS_SSLGX, 0, 576, 0, 0)

// ---- descriptors -----------------------------------------------------------------

enum class FieldKind : std::uint8_t {
  Guid,   // 16-byte row key
  Int32,  // signed 32-bit integer
  Float,  // 64-bit IEEE floating-point number
  Flag,   // one byte, 0 false, anything else true
  Text,   // length byte + capacity bytes of GBK text
  ZText,  // zero-terminated GBK text of `width` bytes
};

// One field of a record layout.
struct FieldDesc {
  std::string_view name;
  FieldKind kind;
  std::uint16_t capacity;  // texts: capacity in GBK bytes; zero-terminated texts: width - 1
  std::uint16_t offset;    // byte offset in the record
  std::uint16_t width;     // bytes the field takes
  std::uint8_t since;      // layout version that added the field

  // A number field that exists since version 0 holds the empty number in a new record.
  constexpr bool NewRecordEmptyNumber() const {
    return (kind == FieldKind::Int32 || kind == FieldKind::Float) && since == 0;
  }
};

// One record family: its fields and the record size of each layout version.
struct RecordLayout {
  std::string_view name;               // the record struct's name, e.g. "TFBFXRecord"
  std::span<const FieldDesc> fields;   // in record order
  int version;                         // the current layout version
  std::array<std::uint16_t, 3> sizes;  // record size of versions 0..version

  // The record size of the current version.
  constexpr int Size() const { return sizes[static_cast<std::size_t>(version)]; }
  // The field of that name (ASCII letters compared without regard to case), or nullptr.
  const FieldDesc* Find(std::string_view fieldName) const;
};

// ---- record structs --------------------------------------------------------------

#define MORVEX_MEMBER_Guid(name, cap) ::morvex::Guid name;
#define MORVEX_MEMBER_Int32(name, cap) std::int32_t name;
#define MORVEX_MEMBER_Float(name, cap) double name;
#define MORVEX_MEMBER_Flag(name, cap) ::morvex::FlagField name;
#define MORVEX_MEMBER_Text(name, cap) ::morvex::TextField<cap> name;
#define MORVEX_MEMBER_ZText(name, cap) ::morvex::ZeroTextField<cap> name;
#define MORVEX_MEMBER(kind, name, cap, off, since) MORVEX_MEMBER_##kind(name, cap)

#define MORVEX_DEFINE_RECORD(Rec, FIELDS, version, s0, s1, s2) \
  struct alignas(8) Rec {                                      \
    FIELDS(MORVEX_MEMBER)                                      \
  };
MORVEX_RECORD_FAMILIES(MORVEX_DEFINE_RECORD)
#undef MORVEX_DEFINE_RECORD

// ---- descriptor tables -----------------------------------------------------------

namespace layout_detail {

#define MORVEX_KIND_Guid FieldKind::Guid
#define MORVEX_KIND_Int32 FieldKind::Int32
#define MORVEX_KIND_Float FieldKind::Float
#define MORVEX_KIND_Flag FieldKind::Flag
#define MORVEX_KIND_Text FieldKind::Text
#define MORVEX_KIND_ZText FieldKind::ZText

#define MORVEX_DESC(kind, name, cap, off, since)                                          \
  FieldDesc{#name, MORVEX_KIND_##kind,                                                    \
            static_cast<std::uint16_t>(MORVEX_KIND_##kind == FieldKind::ZText             \
                                           ? sizeof(R::name) - 1                          \
                                           : (cap)),                                      \
            static_cast<std::uint16_t>(offsetof(R, name)),                                \
            static_cast<std::uint16_t>(sizeof(R::name)), static_cast<std::uint8_t>(since)},

#define MORVEX_CHECK_FIELD(kind, name, cap, off, since)                                \
  static_assert(offsetof(R, name) == (off), "offset of " #name);                       \
  static_assert(MORVEX_KIND_##kind != FieldKind::Text || sizeof(R::name) == (cap) + 1, \
                "width of " #name);

// The size of layout version `v`: the end of its last field, rounded up to 8.
template <std::size_t N>
constexpr std::uint16_t SizeOfVersion(const std::array<FieldDesc, N>& fields, int v) {
  int end = 0;
  for (const FieldDesc& f : fields)
    if (f.since <= v && f.offset + f.width > end) end = f.offset + f.width;
  return static_cast<std::uint16_t>((end + 7) / 8 * 8);
}

#define MORVEX_DESCRIBE_RECORD(Rec, FIELDS, ver, s0, s1, s2)                        \
  namespace Rec##_detail {                                                          \
  using R = Rec;                                                                    \
  FIELDS(MORVEX_CHECK_FIELD)                                                        \
  inline constexpr std::array kFields{FIELDS(MORVEX_DESC)};                         \
  static_assert(SizeOfVersion(kFields, 0) == (s0), "size of version 0 of " #Rec);   \
  static_assert((ver) < 1 || SizeOfVersion(kFields, 1) == (s1),                     \
                "size of version 1 of " #Rec);                                      \
  static_assert((ver) < 2 || SizeOfVersion(kFields, 2) == (s2),                     \
                "size of version 2 of " #Rec);                                      \
  static_assert(sizeof(Rec) == SizeOfVersion(kFields, ver), "size of " #Rec);       \
  }
MORVEX_RECORD_FAMILIES(MORVEX_DESCRIBE_RECORD)
#undef MORVEX_DESCRIBE_RECORD
#undef MORVEX_CHECK_FIELD
#undef MORVEX_DESC

}  // namespace layout_detail

// The layout of every family, e.g. kTFBFXRecordLayout.
#define MORVEX_DECLARE_LAYOUT(Rec, FIELDS, ver, s0, s1, s2)                              \
  inline constexpr RecordLayout k##Rec##Layout{                                          \
      #Rec, layout_detail::Rec##_detail::kFields, ver,                                   \
      {static_cast<std::uint16_t>(s0), static_cast<std::uint16_t>((ver) >= 1 ? (s1) : 0), \
       static_cast<std::uint16_t>((ver) >= 2 ? (s2) : 0)}};
MORVEX_RECORD_FAMILIES(MORVEX_DECLARE_LAYOUT)
#undef MORVEX_DECLARE_LAYOUT

// All 14 layouts, in the order of MORVEX_RECORD_FAMILIES.
std::span<const RecordLayout* const> AllRecordLayouts();

// Record traits: the layout of a record struct.
template <class Rec>
struct RecordTraits;
#define MORVEX_RECORD_TRAITS(Rec, FIELDS, ver, s0, s1, s2)            \
  template <>                                                         \
  struct RecordTraits<Rec> {                                          \
    static constexpr const RecordLayout& Layout() { return k##Rec##Layout; } \
  };
MORVEX_RECORD_FAMILIES(MORVEX_RECORD_TRAITS)
#undef MORVEX_RECORD_TRAITS

}  // namespace morvex
