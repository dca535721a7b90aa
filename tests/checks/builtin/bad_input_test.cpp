// Every built-in check over rows that still hold the new-record values (the empty
// number -2147483648 in every number, empty texts) and over rows with an empty kind.
#include <cmath>
#include <map>

#include "data/record_fields.h"
#include "tests/checks/builtin/builtin_fixture.h"
#include "tests/support/fake_child.h"

namespace morvex::builtintest {
namespace {

// Findings carry numbers as text, so these constants must match the formatting exactly, not just
// the value.
constexpr const char* kN = "-2147483648";
// (2^31)² = 2^62 = 4611686018427387904, rounded to 15 significant digits.
constexpr const char* kSquare = "4.61168601842739E18";   // (-2147483648)²
// 2 · 2^62 = 2^63 = 9223372036854775808, rounded in the same way.
constexpr const char* kTwoSquares = "9.22337203685478E18";
// 3 · (-2147483648), which is short enough to be written out in full.
constexpr const char* kThreeN = "-6442450944";

class NewRecordValuesTest : public BuiltinTest {
 protected:
  // The new-record project (see BuildNewRecordProject) with the calculated variables.
  void BuildNewRecordProject() {
    // The qualified name selects the free function; this member has the same name and would hide
    // it.
    testsupport::BuildNewRecordProject(db);
    engine.Calculators().CalculateAll(nullptr, &db, {});
  }

  // True when every number field of every row of `list` is finite.
  static bool AllFinite(TDataList& list) {
    // Only fields of kind Float are tested. isfinite rejects infinities as well as NaN, and an
    // empty list counts as finite.
    for (int i = 0; i < list.Count(); ++i)
      for (const FieldDesc& f : list.Layout().fields)
        if (f.kind == FieldKind::Float &&
            !std::isfinite(list.Items(i)->GetNumber(f.name)))
          return false;
    return true;
  }
};

// Makes one finding per row, in the order given, with the fourth member left empty. For example,
// rows {4, 5} with kN yield two findings under key JZBF, for rows 4 and 5, both with value
// -2147483648 and an empty `cal`.
std::vector<Finding> OnRows(const std::string& type, std::initializer_list<int> rows,
                            const std::string& value, const std::string& cal = "",
                            const std::string& key = "JZBF") {
  std::vector<Finding> out;
  for (int row : rows) out.push_back({key, row, type, "", value, cal});
  return out;
}

TEST_F(NewRecordValuesTest, EachCheckFindsWhatItsRuleGivesForTheseValues) {
  // A check type without an entry here is expected to find nothing, so a type added to
  // BuiltinCheckTypes() is covered at once and needs an entry only if it reports something.
  const std::map<std::string, std::vector<Finding>> expected = {
      {"FBFXFBMCKZ", OnRows("FBFXFBMCKZ", {2}, "")},
      {"FBFXQDBMCD", OnRows("FBFXQDBMCD", {4}, "")},
      {"FBFXQDBMKZ", OnRows("FBFXQDBMKZ", {4}, "")},
      {"FBFXQDMCKZ", OnRows("FBFXQDMCKZ", {4, 5}, "")},
      {"FBFXQDGCLISNULL", OnRows("FBFXQDGCLISNULL", {4}, "")},
      {"FBFXQDGCLFZ", OnRows("FBFXQDGCLFZ", {4}, kN)},
      {"FBFXQDJLDWISNULL", OnRows("FBFXQDJLDWISNULL", {4}, "")},
      {"FBFXDEBMKZ", OnRows("FBFXDEBMKZ", {6}, "")},
      {"FBFXDEMCKZ", OnRows("FBFXDEMCKZ", {6, 7}, "")},
      {"FBFXDEDWKZ", OnRows("FBFXDEDWKZ", {6}, "")},
      {"FBFXDEJADJFZ", OnRows("FBFXDEJADJFZ", {6, 7}, kN)},
      {"FBFXDESBFFZ", OnRows("FBFXDESBFFZ", {6, 7}, kN)},
      {"FBFXDEXSFZ", OnRows("FBFXDEXSFZ", {6, 7}, kN)},
      {"FBFXDEGCLFZ", OnRows("FBFXDEGCLFZ", {6, 7}, kN)},
      {"FBFXQDJADJFZ", OnRows("FBFXQDJADJFZ", {4, 5}, kN)},
      {"FBFXQDSBFFZ", OnRows("FBFXQDSBFFZ", {4, 5}, kN)},
      {"RCJZYCLSLFZ", OnRows("RCJZYCLSLFZ", {1}, kN, "", "ZYCL")},
      {"RCJZYCLDJFZ", OnRows("RCJZYCLDJFZ", {1}, kN, "", "ZYCL")},
      {"RCJZYCLCLXJFZ", OnRows("RCJZYCLCLXJFZ", {1}, kN, "", "ZYCL")},
      {"FBSBFHJ", OnRows("FBSBFHJ", {2}, kN, kThreeN)},
      {"FBJAFHJ", OnRows("FBJAFHJ", {2}, kN, kThreeN)},
      {"GCHZHJ", OnRows("GCHZHJ", {1}, kN, "0", "GCHZ")},
      {"QTXMHJ", OnRows("QTXMHJ", {1}, kN, "0", "QTXM")},
      {"LXXMHJ", OnRows("LXXMHJ", {1}, kN, "0", "LXGZ")},
      {"JRGHJ", OnRows("JRGHJ", {2}, kN, "0", "JRG")},
      {"QDSBFHJ", OnRows("QDSBFHJ", {3, 4, 5}, kN, kSquare)},
      {"QDJAFHJ", OnRows("QDJAFHJ", {3, 4, 5}, kN, kSquare)},
      {"QDSBF", OnRows("QDSBF", {4}, kN, kTwoSquares)},
      {"QDJAF", OnRows("QDJAF", {4}, kN, kTwoSquares)},
      {"DESBFHJ", OnRows("DESBFHJ", {6, 7}, kN, kSquare)},
      {"DEJAFHJ", OnRows("DEJAFHJ", {6, 7}, kN, kSquare)},
      {"DEDJYH", OnRows("DEDJYH", {6, 7}, kN, "0")},
      {"DESJ", OnRows("DESJ", {6, 7}, kN, "0")},
      {"DELR", OnRows("DELR", {6, 7}, kN, "0")},
      {"DEGLF", OnRows("DEGLF", {6, 7}, kN, "0")},
      {"DECSF", OnRows("DECSF", {6, 7}, kN, "0")},
  };
  testsupport::FakeChild child;
  child.region = child.category = child.nature = "有";
  for (std::string_view typeView : BuiltinCheckTypes()) {
    // The map is keyed by std::string and its default comparison does not accept a string_view in
    // find().
    const std::string type(typeView);
    // The lists are emptied and rebuilt for each check, so nothing that one check leaves in them
    // can reach the next and the expected row numbers stay valid.
    db.JZGC().Clear();
    db.ZYCL().Clear();
    db.FLSZ().Clear();
    db.GCHZ().Clear();
    db.QTXM().Clear();
    db.LXXM().Clear();
    BuildNewRecordProject();
    const auto it = expected.find(type);
    // Whole vectors are compared, so a missing, extra or reordered finding fails as well as a
    // wrong value.
    EXPECT_EQ(Run(type, &child), it == expected.end() ? std::vector<Finding>{} : it->second)
        << type;
    // This comes after the run so that it also covers what the check itself may have written into
    // the rows.
    EXPECT_TRUE(AllFinite(db.JZGC())) << type;
    EXPECT_TRUE(AllFinite(db.GCHZ())) << type;
  }
}

}  // namespace
}  // namespace morvex::builtintest
