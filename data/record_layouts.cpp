// The list of record layouts and the look-up of a field by name.
#include "data/record_layouts.h"

namespace morvex {
namespace {

// Finds field descriptors by a linear, case-blind name search and lists every family's layout in
// one constant table. Only ASCII letters are folded, independent of locale; other bytes must match
// exactly.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Each family expands to one address, such as &kTFBFXRecordLayout, so the table follows
// MORVEX_RECORD_FAMILIES automatically.
#define MORVEX_LAYOUT_ADDRESS(Rec, FIELDS, ver, s0, s1, s2) &k##Rec##Layout,
constexpr const RecordLayout* kAllLayouts[] = {MORVEX_RECORD_FAMILIES(MORVEX_LAYOUT_ADDRESS)};
#undef MORVEX_LAYOUT_ADDRESS

}  // namespace

const FieldDesc* RecordLayout::Find(std::string_view fieldName) const {
  for (const FieldDesc& f : fields)
    if (SameNameIgnoringCase(f.name, fieldName)) return &f;
  return nullptr;
}

std::span<const RecordLayout* const> AllRecordLayouts() { return kAllLayouts; }

}  // namespace morvex
