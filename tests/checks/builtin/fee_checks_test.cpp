// The fee checks of the quota rows: fee amounts from their quota charges and charge rates
// against the fee-rate settings.
#include "tests/checks/builtin/builtin_fixture.h"
#include "tests/support/fake_child.h"

namespace morvex::builtintest {
namespace {

using testsupport::SampleCharge;

// These tests put quota rows with named charges into `db.JZGC()`, store an amount in the record
// and run one check. The amount checks compare it with base times rate and write the computed
// amount back into the same record, so the references taken from `Data()` show the corrected value
// after `Run`.
class FeeChecksTest : public BuiltinTest {
 protected:
  // Every quota row gets the code "Q", which is why the expected findings carry "Q". The default
  // fee class 1 is the one that RateSettingsTest sets up.
  TFBFXDataItem& Quota(std::string_view kind, std::initializer_list<SampleCharge> charges,
                       int rateClass = 1, std::string_view name = "定额") {
    TFBFXDataItem& item = testsupport::AddSampleRow(
        db.JZGC(), {kind, "Q", name, "m3", "", 1, 1, 1, 1, 0, 0, rateClass});
    testsupport::AddSampleCharges(item, charges);
    return item;
  }
};

// 3 % of 1000 is 30. A stored 30.4 passes, 30.6 is found, and the record then holds exactly 30.
TEST_F(FeeChecksTest, TaxesFromTheTaxCharge) {
  TFBFXRecord& r = *Quota("10", {{"税金", 3, "1000"}}).Data();
  r.Taxes = 30.4;
  EXPECT_TRUE(Run("DESJ").empty());
  r.Taxes = 30.6;
  EXPECT_EQ(Run("DESJ"), (std::vector<Finding>{{"JZBF", 1, "DESJ", "Q", "30.6", "30"}}));
  EXPECT_EQ(r.Taxes, 30);
}

// Blanks around " 1000 " do not matter: 10 % gives 100 and the row passes. A base that is a word
// counts as 0, so the stored 5 is reported against 0 and overwritten with 0.
TEST_F(FeeChecksTest, TheBaseIsReadAsANumberAndWordsCountZero) {
  TFBFXRecord& blanks = *Quota("10", {{"利润", 10, " 1000 "}}).Data();
  TFBFXRecord& word = *Quota("11", {{"利润", 10, "直接费"}}).Data();
  blanks.Profit = 100;
  word.Profit = 5;
  EXPECT_EQ(Run("DELR"), (std::vector<Finding>{{"JZBF", 2, "DELR", "Q", "5", "0"}}));
  EXPECT_EQ(word.Profit, 0);
}

// The row has a tax charge but no discount charge, so the expected discount is 0, not an error or
// a skipped row.
TEST_F(FeeChecksTest, ADiscountWithoutItsChargeIsZero) {
  TFBFXRecord& r = *Quota("10", {{"税金", 3, "1000"}}).Data();
  r.Taxes = 30;
  r.RatePrivilege = 0.6;
  EXPECT_EQ(Run("DEDJYH"), (std::vector<Finding>{{"JZBF", 1, "DEDJYH", "Q", "0.6", "0"}}));
  EXPECT_EQ(r.RatePrivilege, 0);
}

// 10 % of 100 confirms the measures, while 20 % of 100 gives 20 against a stored overhead of 30.
// The last run is empty only because the first DEGLF run already corrected row 1 to 20.
TEST_F(FeeChecksTest, EachAmountReadsItsOwnCharge) {
  TFBFXRecord& r = *Quota("10", {{"措施费", 10, "100"}, {"管理费", 20, "100"}}).Data();
  r.Measures = 10;
  r.Overhead = 30;
  EXPECT_TRUE(Run("DECSF").empty());
  EXPECT_EQ(Run("DEGLF"), (std::vector<Finding>{{"JZBF", 1, "DEGLF", "Q", "30", "20"}}));
  Add(db.JZGC(), {"8", "B", "清单", "m3", "", 0, 1, 1, 1});
  At(db.JZGC(), 2).Overhead = 99;  // bill rows are not looked at
  EXPECT_TRUE(Run("DEGLF").empty());
}

// Adds one settings row and a project window whose three classification texts are filled, the
// state in which the rate tests are all switched on. Tests blank single texts or settings to
// switch a test off.
class RateSettingsTest : public FeeChecksTest {
 protected:
  RateSettingsTest() {
    child.region = "地区";
    child.category = "类别";
    child.nature = "性质";
    TFeeCalRecord& f = *db.FLSZ().Items(db.FLSZ().Add())->Data();
    // Must equal the default `rateClass` of `Quota`, or the rows would find no settings and pass
    // untested.
    f.FLID = 1;
    f.SJ = 3.28;
    f.LR = 7;
    f.GLF = 5;
    f.GF = 2;
    // The upper and lower limit of the measures rate, reported together as "4-2".
    f.CSFS = 4;
    f.CSFX = 2;
  }
  TFeeCalRecord& Settings() { return *db.FLSZ().Items(0)->Data(); }
  testsupport::FakeChild child;
};

// 3.285 is 0.005 away from 3.28 and passes, while 3.3 is 0.02 away and is found.
TEST_F(RateSettingsTest, TaxRateAgainstItsSetting) {
  Quota("10", {{"税金", 3.285, "0"}});
  Quota("10", {{"税金", 3.3, "0"}});
  EXPECT_EQ(Run("DEQFXYFJC", &child),
            (std::vector<Finding>{{"JZBF", 2, "DEQFXYFJC", "Q", "税金3.3", "3.28"}}));
}

// Profit 7.5 against 7 and fees 1 against 2 are found in charge order, and management 5 matches. A
// charge with another name is not compared, even at 99.
TEST_F(RateSettingsTest, ProfitManagementAndFeesRates) {
  Quota("11", {{"利润", 7.5, "0"}, {"管理费", 5, "0"}, {"规费", 1, "0"}, {"其他", 99, "0"}});
  EXPECT_EQ(Run("DEQFXYFJC", &child),
            (std::vector<Finding>{{"JZBF", 1, "DEQFXYFJC", "Q", "利润7.5", "7"},
                                  {"JZBF", 1, "DEQFXYFJC", "Q", "规费1", "2"}}));
}

TEST_F(RateSettingsTest, MeasuresLimitsOnAMeasuresRow) {
  Quota("10", {{"措施费", 4.005, "0"}, {"措施费", 1.995, "0"}, {"措施费", 4.05, "0"},
               {"措施费", 1.95, "0"}},
        1, " 措施费 ");
  Quota("10", {{"措施费", 9, "0"}}, 1, "定额");
  EXPECT_EQ(Run("DEQFXYFJC", &child),
            (std::vector<Finding>{{"JZBF", 1, "DEQFXYFJC", "Q", "措施费4.05", "4-2"},
                                  {"JZBF", 1, "DEQFXYFJC", "Q", "措施费1.95", "4-2"}}));
}

// On a row named as measures each charge is also held against the measures limits, whatever its
// own name, so three charges of 9 give five findings. The texts are then blanked one after another
// without being restored: nature ends the measures test, category the profit test and region the
// tax test.
TEST_F(RateSettingsTest, EmptyClassificationTextsSwitchTestsOff) {
  Quota("10", {{"税金", 9, "0"}, {"利润", 9, "0"}, {"措施费", 9, "0"}}, 1, "措施费");
  const Finding tax{"JZBF", 1, "DEQFXYFJC", "Q", "税金9", "3.28"};
  const Finding profit{"JZBF", 1, "DEQFXYFJC", "Q", "利润9", "7"};
  auto measures = [](std::string rate) {
    return Finding{"JZBF", 1, "DEQFXYFJC", "Q", "措施费" + rate, "4-2"};
  };
  EXPECT_EQ(Run("DEQFXYFJC", &child), (std::vector<Finding>{tax, measures("9"), profit,
                                                             measures("9"), measures("9")}));
  child.nature = " ";
  EXPECT_EQ(Run("DEQFXYFJC", &child), (std::vector<Finding>{tax, profit}));
  child.category = "";
  EXPECT_EQ(Run("DEQFXYFJC", &child), (std::vector<Finding>{tax}));
  child.region = "";
  EXPECT_TRUE(Run("DEQFXYFJC", &child).empty());
  EXPECT_TRUE(Run("DEQFXYFJC", nullptr).empty());
}

// Negative settings mean "not given". Compared as numbers, both would make the rate 9 a finding.
TEST_F(RateSettingsTest, SettingsNotGivenSwitchTheirTestOff) {
  Quota("10", {{"税金", 9, "0"}, {"利润", 9, "0"}});
  Settings().SJ = -1;
  Settings().LR = -2147483648.0;
  EXPECT_TRUE(Run("DEQFXYFJC", &child).empty());
}

// Blanks are not trimmed here, unlike in `FindFeeRow`, so neither charge matches and the rate 9
// goes unreported.
TEST_F(RateSettingsTest, ChargeNamesAreComparedAsStored) {
  Quota("10", {{"税金 ", 9, "0"}, {" 利润", 9, "0"}});
  EXPECT_TRUE(Run("DEQFXYFJC", &child).empty());
}

// Row 2 has fee class 2, for which there is no settings row, and row 3 has no charges. Neither
// disturbs the finding of row 1.
TEST_F(RateSettingsTest, ARowWhoseFeeClassHasNoSettingsIsNotTested) {
  Quota("10", {{"税金", 9, "0"}}, 1);
  Quota("10", {{"税金", 9, "0"}}, 2);
  Quota("10", {}, 1);
  EXPECT_EQ(Run("DEQFXYFJC", &child),
            (std::vector<Finding>{{"JZBF", 1, "DEQFXYFJC", "Q", "税金9", "3.28"}}));
}

// JZGC has two rows and CSXM one, so asking per row would count 3. The tables without rows add no
// call.
TEST_F(RateSettingsTest, RegionCategoryAndNatureAreAskedOncePerTable) {
  Quota("10", {{"税金", 3.28, "0"}});
  Quota("10", {{"税金", 3.28, "0"}});
  testsupport::AddSampleRow(db.CSXM(), {"10", "Q", "定额", "m3", "", 1, 1, 1, 1, 0, 0, 1});
  Run("DEQFXYFJC", &child);
  EXPECT_EQ(child.CountOf("GetProjectRegion"), 2);
  EXPECT_EQ(child.CountOf("GetProjectNature"), 2);
}

}  // namespace
}  // namespace morvex::builtintest
