// The checks of the main materials.
#include "tests/checks/builtin/builtin_fixture.h"

namespace morvex::builtintest {
namespace {

// The tests add materials to `db.ZYCL()` and run one check over them. These checks report only, so
// several can run in turn on the same rows, and each run starts with an empty findings list.
class MaterialChecksTest : public BuiltinTest {
 protected:
  // Name and unit are fixed because no test here depends on them.
  void Material(std::string_view code, double quantity, double price, double limit) {
    testsupport::AddSampleMaterial(db.ZYCL(), code, "材料", "t", quantity, price, limit);
  }
};

// Equality passes, and a limit of 0 cannot be undercut by the price 12. The value found is the
// whole comparison, as in "12 < 15".
TEST_F(MaterialChecksTest, PriceBelowItsLimit) {
  Material("C1", 1, 12, 15);
  Material("C2", 1, 12, 12);
  Material("C3", 1, 12, 0);
  Material("C4", 1, 0.5, 0.75);
  EXPECT_EQ(Run("RCJZYCLCLDJXYXJ"),
            (std::vector<Finding>{{"ZYCL", 1, "RCJZYCLCLDJXYXJ", "C1", "12 < 15", ""},
                                  {"ZYCL", 4, "RCJZYCLCLDJXYXJ", "C4", "0.5 < 0.75", ""}}));
}

TEST_F(MaterialChecksTest, AQuantityNeverFilledIsNegativeNotZero) {
  Material("C1", -2147483648.0, 1, 0);
  Material("C2", 0, 1, 0);
  EXPECT_EQ(Run("RCJZYCLSLFZ"),
            (std::vector<Finding>{{"ZYCL", 1, "RCJZYCLSLFZ", "C1", "-2147483648", ""}}));
  EXPECT_EQ(Run("RCJZYCLSLKZ"), (std::vector<Finding>{{"ZYCL", 2, "RCJZYCLSLKZ", "C2", "0", ""}}));
}

// C2 has both a negative price and a negative limit, and each is reported by its own check with
// its own value.
TEST_F(MaterialChecksTest, ZeroAndNegativePrices) {
  Material("C1", 1, 0, 0);
  Material("C2", 1, -3, -4);
  EXPECT_EQ(Run("RCJZYCLDJKZ"), (std::vector<Finding>{{"ZYCL", 1, "RCJZYCLDJKZ", "C1", "0", ""}}));
  EXPECT_EQ(Run("RCJZYCLDJFZ"), (std::vector<Finding>{{"ZYCL", 2, "RCJZYCLDJFZ", "C2", "-3", ""}}));
  EXPECT_EQ(Run("RCJZYCLCLXJFZ"),
            (std::vector<Finding>{{"ZYCL", 2, "RCJZYCLCLXJFZ", "C2", "-4", ""}}));
}

// The row in CJHZ is negative too and would appear if the check walked that list.
TEST_F(MaterialChecksTest, FindingsFollowRowOrderAndOnlyZycl) {
  Material("C1", -1, 1, 0);
  Material("C2", 1, 1, 0);
  Material("C3", -2, 1, 0);
  testsupport::AddSampleMaterial(db.CJHZ(), "X", "x", "t", -1, 1, 0);
  EXPECT_EQ(Run("RCJZYCLSLFZ"), (std::vector<Finding>{{"ZYCL", 1, "RCJZYCLSLFZ", "C1", "-1", ""},
                                                      {"ZYCL", 3, "RCJZYCLSLFZ", "C3", "-2", ""}}));
}

}  // namespace
}  // namespace morvex::builtintest
