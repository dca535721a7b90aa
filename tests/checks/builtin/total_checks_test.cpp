// The total and unit-price checks: section totals, row totals, bill and quota prices,
// and their write-backs into the check copy.
#include <cmath>

#include "tests/checks/builtin/builtin_fixture.h"

namespace morvex::builtintest {
namespace {

// The tests lay out bill rows in table order, run a check and look at both the findings and the
// values left in the table. Order carries the structure: bills belong to the section above them
// and quota rows to the bill above them. At counts rows from 1, as the findings do.
class TotalChecksTest : public BuiltinTest {
 protected:
  TFBFXDataList& jz() { return db.JZGC(); }
  // The level is stored as the row's kind. Quantity and rates stay 0, so a section brings nothing
  // but its totals into a test.
  TFBFXRecord& Section(std::string_view level, double total, double equipmentTotal = 0) {
    return Add(jz(), {level, "", "分部", "", "", 0, 0, 0, total, 0, equipmentTotal});
  }
  // With quantity 1 the rate equals the total, so the row agrees with itself and only the section
  // above it can be off.
  TFBFXRecord& BillTotal(double total, double equipmentTotal = 0, std::string_view kind = "8") {
    return Add(jz(), {kind, "B", "清单", "m3", "1", 0, 1, total, total, equipmentTotal,
                      equipmentTotal});
  }
};

// 600 + 400.4 = 1000.4 is within the tolerance of 1000. Raising the second bill to 400.6 makes the
// difference 0.6, which is reported, and the section takes over the computed 1000.6.
TEST_F(TotalChecksTest, LowestSectionAgainstItsBills) {
  Section("2", 1000);
  BillTotal(600);
  BillTotal(400.4);
  EXPECT_TRUE(Run("FBJAFHJ").empty());
  At(jz(), 3).Total = 400.6;
  EXPECT_EQ(Run("FBJAFHJ"),
            (std::vector<Finding>{{"JZBF", 1, "FBJAFHJ", "", "1000", "1000.6"}}));
  EXPECT_EQ(At(jz(), 1).Total, 1000.6);
}

TEST_F(TotalChecksTest, ADifferenceOfExactlyHalfPasses) {
  Section("2", 1000);
  BillTotal(1000.5);
  EXPECT_TRUE(Run("FBJAFHJ").empty());
}

// Row 3 has no later section to close its group, so the end of the table must do it. Its sum is 30
// + 5 + 7 = 42.
TEST_F(TotalChecksTest, EverySectionIncludingTheLastIsChecked) {
  Section("2", 10);      // 1
  BillTotal(20);         // 2
  Section("2", 30);      // 3
  BillTotal(30);         // 4
  Add(jz(), {"7", "", "暂列", "", "", 0, 1, 5, 5});  // 5: provisional rows count
  Add(jz(), {"9", "", "清费", "", "", 0, 1, 7, 7});  // 6: and bill-fee rows
  EXPECT_EQ(Run("FBJAFHJ"), (std::vector<Finding>{{"JZBF", 1, "FBJAFHJ", "", "10", "20"},
                                                  {"JZBF", 3, "FBJAFHJ", "", "30", "42"}}));
}

// The quota row's 100 is not added, yet the section is still compared: 3 against an empty sum of
// 0, which is then written back.
TEST_F(TotalChecksTest, ASectionOfQuotaRowsOnlyIsComparedWithZero) {
  Section("2", 3);
  Add(jz(), {"10", "1", "定额", "m3", "", 1, 1, 100, 100});
  EXPECT_EQ(Run("FBJAFHJ"), (std::vector<Finding>{{"JZBF", 1, "FBJAFHJ", "", "3", "0"}}));
  EXPECT_EQ(At(jz(), 1).Total, 0);
}

TEST_F(TotalChecksTest, EquipmentVariantWorksOnEquipmentTotals) {
  Section("2", 0, 500);
  BillTotal(1, 499.4);
  BillTotal(1, 1.2);
  EXPECT_EQ(Run("FBSBFHJ"), (std::vector<Finding>{{"JZBF", 1, "FBSBFHJ", "", "500", "500.6"}}));
  // The expected value is written as the same sum because write-back keeps the computed double,
  // not a rounded 500.6. The plain Total stays 0 although the bills' totals add up to 2, so the
  // two variants do not touch each other's field.
  EXPECT_EQ(At(jz(), 1).EquipmentTotal, 499.4 + 1.2);
  EXPECT_EQ(At(jz(), 1).Total, 0);
}

// The child sections give 40 + 70 = 110. Adding the bills beneath them as well would count the
// amounts twice and give 220.
TEST_F(TotalChecksTest, ParentSectionSumsItsChildSectionsNotTheBills) {
  Section("2", 100);  // 1
  Section("3", 40);   // 2
  BillTotal(40);      // 3
  Section("3", 70);   // 4
  BillTotal(70);      // 5
  EXPECT_EQ(Run("FBFBJAFHJ"), (std::vector<Finding>{{"JZBF", 1, "FBFBJAFHJ", "", "100", "110"}}));
  EXPECT_EQ(At(jz(), 1).Total, 110);
}

// Row 1 would be 999 against 50 + 7 if it were checked. Only the innermost parent is compared,
// here row 2 with its single child of 50, and the two agree.
TEST_F(TotalChecksTest, AParentOverParentsIsNotChecked) {
  Section("2", 999);  // 1: replaced by the group of row 2
  Section("3", 50);   // 2
  Section("4", 50);   // 3
  BillTotal(50);      // 4
  Section("3", 7);    // 5
  BillTotal(7);       // 6
  EXPECT_TRUE(Run("FBFBJAFHJ").empty());
}

// Row 4's group agrees at 20 against 20 only because row 7 closes it. Left open, it would take in
// row 8 and be reported as 20 against 25.
TEST_F(TotalChecksTest, ARowOfASectionLevelAtOrAboveTheParentClosesItsGroup) {
  Section("2", 10);   // 1
  Section("3", 4);    // 2
  BillTotal(4);       // 3
  Section("2", 20);   // 4: closes the group of row 1 (4 against 10)
  Section("3", 20);   // 5
  BillTotal(20);      // 6
  Add(jz(), {"1", "", "根", "", "", 0, 0, 0, 1});  // 7: closes row 4's group
  Section("3", 5);    // 8: no group open
  BillTotal(5);
  EXPECT_EQ(Run("FBFBJAFHJ"), (std::vector<Finding>{{"JZBF", 1, "FBFBJAFHJ", "", "10", "4"}}));
}

// The two odd rows neither add their 10 nor close the group. Closing it would leave 10 against 10
// and no finding, whereas the later section still counts: 10 + 5 = 15.
TEST_F(TotalChecksTest, ARowWithoutAWholeNumberKindChangesNothingInAnOpenGroup) {
  Section("2", 10);
  Section("3", 10);
  BillTotal(10);
  Add(jz(), {"清", "", "导入", "", "", 0, 0, 0, 10});
  Add(jz(), {"", "", "空", "", "", 0, 0, 0, 10});
  Section("3", 5);
  BillTotal(5);
  EXPECT_EQ(Run("FBFBJAFHJ"), (std::vector<Finding>{{"JZBF", 1, "FBFBJAFHJ", "", "10", "15"}}));
}

// A bill in m3 over a quota row in 100m3, factor 1 and total 5000: 5000 / 100 = 50.
class BillPriceTest : public TotalChecksTest {
 protected:
  // The bill comes first because the quota row is taken as part of the bill above it. The bill
  // total follows from the price given, so the unit price is the only value that can be wrong.
  void BillWithQuota(double billPrice) {
    Add(jz(), {"8", "500101001001", "清单", "m3", "10", 0, 10, billPrice, billPrice * 10});
    Add(jz(), {"10", "10001", "定额", "100m3", "", 1, 1, 5000, 5000});
  }
};

TEST_F(BillPriceTest, BillUnitPriceFromItsQuotaRowScaledByTheUnits) {
  BillWithQuota(50.4);
  EXPECT_TRUE(Run("QDJAF").empty());
  At(jz(), 1).Rate = 50.6;
  EXPECT_EQ(Run("QDJAF"),
            (std::vector<Finding>{{"JZBF", 1, "QDJAF", "500101001001", "50.6", "50"}}));
  EXPECT_EQ(At(jz(), 1).Rate, 50);
}

// Each row gives factor times rate, scaled by its unit: 2 * 30 = 60, plus 1 * 50 / 10 = 5 for the
// row in 10t, together 65. The kind 9 row between bill and quota adds nothing.
TEST_F(BillPriceTest, QuotaFeeRowsAddAndAFeeRowBetweenKeepsTheGroupOpen) {
  Add(jz(), {"8", "1", "清单", "t", "1", 0, 1, 0, 0});
  Add(jz(), {"9", "", "清费", "t", "1", 0, 1, 0, 0});
  Add(jz(), {"10", "2", "定额", "t", "", 2, 1, 30, 30});
  Add(jz(), {"11", "3", "定额附加", "10t", "", 1, 1, 50, 50});
  EXPECT_EQ(Run("QDJAF"), (std::vector<Finding>{{"JZBF", 1, "QDJAF", "1", "0", "65"}}));
}

// A bill may be followed by a section, by another bill or by the end of the table. In none of
// these cases may the price of 80 be set against an empty sum, unlike a section total, which is
// compared with zero.
TEST_F(BillPriceTest, ABillWithoutQuotaRowsIsNeverCompared) {
  for (std::string_view next : {"2", "8", ""}) {
    db.JZGC().Clear();
    Add(jz(), {"8", "1", "清单", "m3", "1", 0, 1, 80, 80, 80, 80});
    if (!next.empty()) Add(jz(), {next, "2", "下一行", "", "", 0, 0, 0, 0});
    EXPECT_TRUE(Run("QDJAF").empty()) << next;
    EXPECT_TRUE(Run("QDSBF").empty()) << next;
    EXPECT_EQ(At(jz(), 1).Rate, 80);
    EXPECT_EQ(At(jz(), 1).EquipmentRate, 80);
  }
}

// The price check writes 50 into the row, so the total check after it computes 10 * 50 = 500 and
// reports the stored 506.
TEST_F(BillPriceTest, CorrectedPriceFlowsIntoTheTotalCheckOfTheSamePass) {
  Add(jz(), {"8", "1", "清单", "m3", "10", 0, 10, 50.6, 506});
  Add(jz(), {"10", "10001", "定额", "100m3", "", 1, 1, 5000, 5000});
  std::vector<Finding> found = Run("QDJAF");
  const std::vector<Finding> totals = Run("QDJAFHJ");
  found.insert(found.end(), totals.begin(), totals.end());
  EXPECT_EQ(found, (std::vector<Finding>{{"JZBF", 1, "QDJAF", "1", "50.6", "50"},
                                         {"JZBF", 1, "QDJAFHJ", "1", "506", "500"}}));
}

// In the reverse order the total is tested as 10 * 50.6 = 506 and agrees. The order of the two
// checks therefore changes the findings.
TEST_F(BillPriceTest, TotalCheckFirstSeesTheStoredPrice) {
  Add(jz(), {"8", "1", "清单", "m3", "10", 0, 10, 50.6, 506});
  Add(jz(), {"10", "10001", "定额", "100m3", "", 1, 1, 5000, 5000});
  std::vector<Finding> found = Run("QDJAFHJ");
  const std::vector<Finding> prices = Run("QDJAF");
  found.insert(found.end(), prices.begin(), prices.end());
  EXPECT_EQ(found, (std::vector<Finding>{{"JZBF", 1, "QDJAF", "1", "50.6", "50"}}));
}

// Four rows each break one product, so each check must pick its own kinds and fields: kinds 7 to 9
// for the QD checks, 10 and 11 for the DE checks. Row 2 shows that a negative product, 2 * -50 =
// -100, is accepted.
TEST_F(TotalChecksTest, RowTotalsOfBillAndQuotaRows) {
  Add(jz(), {"7", "1", "暂列", "", "", 0, 2, 10, 25});
  Add(jz(), {"8", "2", "清单", "", "", 0, 2, -50, -100});
  Add(jz(), {"9", "3", "清费", "", "", 0, 3, 0, 0, 4, 13});
  Add(jz(), {"10", "4", "定额", "", "", 0, 2, 10, 25});
  Add(jz(), {"11", "5", "定额附加", "", "", 0, 3, 0, 0, 4, 13});
  EXPECT_EQ(Run("QDJAFHJ"), (std::vector<Finding>{{"JZBF", 1, "QDJAFHJ", "1", "25", "20"}}));
  EXPECT_EQ(Run("QDSBFHJ"), (std::vector<Finding>{{"JZBF", 3, "QDSBFHJ", "3", "13", "12"}}));
  EXPECT_EQ(Run("DEJAFHJ"), (std::vector<Finding>{{"JZBF", 4, "DEJAFHJ", "4", "25", "20"}}));
  EXPECT_EQ(Run("DESBFHJ"), (std::vector<Finding>{{"JZBF", 5, "DESBFHJ", "5", "13", "12"}}));
  EXPECT_EQ(At(jz(), 1).Total, 20);
  EXPECT_EQ(At(jz(), 3).EquipmentTotal, 12);
}

// The eleven cost parts add up to 96, and RatePrivilege is taken off: 96 - 0.5 = 95.5.
TEST_F(TotalChecksTest, QuotaPriceFromItsCostComponents) {
  TFBFXRecord& quota = Add(jz(), {"10", "1", "定额", "m3", "", 1, 1, 100, 100});
  quota.Labor = 10;
  quota.Machine = 20;
  quota.Material = 30;
  quota.Other = 1;
  quota.Measures = 2;
  quota.Fees = 3;
  quota.Overhead = 4;
  quota.Profit = 5;
  quota.LaborReserve = 6;
  quota.Materialreserve = 7;
  quota.Taxes = 8;
  quota.RatePrivilege = 0.5;
  Add(jz(), {"10", "2", "未计价", "m3", "", 1, 1, 0, 0});        // price 0: passed over
  Add(jz(), {"11", "3", "定额附加", "m3", "", 1, 1, 100, 100});  // quota-fee: passed over
  EXPECT_EQ(Run("DEJAF"), (std::vector<Finding>{{"JZBF", 1, "DEJAF", "1", "100", "95.5"}}));
  EXPECT_EQ(At(jz(), 1).Rate, 95.5);
}

// An equipment price of 300 beside a labor part of 1 is neither reported nor changed.
TEST_F(TotalChecksTest, EquipmentQuotaPriceCheckFindsNothing) {
  TFBFXRecord& quota = Add(jz(), {"10", "1", "定额", "m3", "", 1, 1, 100, 100, 300, 300});
  quota.Labor = 1;
  EXPECT_TRUE(Run("DESBF").empty());
  EXPECT_EQ(At(jz(), 1).EquipmentRate, 300);
}

// 1E308 * 10 exceeds the largest double, about 1.8E308. The finding still shows 1E309, but the row
// keeps 5.
TEST_F(TotalChecksTest, AValueBeyondTheDoubleRangeIsReportedButNotWritten) {
  Add(jz(), {"8", "1", "清单", "m3", "", 0, 1E308, 10, 5});
  EXPECT_EQ(Run("QDJAFHJ"), (std::vector<Finding>{{"JZBF", 1, "QDJAFHJ", "1", "5", "1E309"}}));
  EXPECT_EQ(At(jz(), 1).Total, 5);
}

// Here the sum of 3E308 has already become infinity, so the finding shows INF instead of a number.
TEST_F(TotalChecksTest, ASectionSumThatOverflowsIsReportedAsInfAndNotWritten) {
  Section("2", 1);
  BillTotal(1.5E308);
  BillTotal(1.5E308);
  EXPECT_EQ(Run("FBJAFHJ"), (std::vector<Finding>{{"JZBF", 1, "FBJAFHJ", "", "1", "INF"}}));
  EXPECT_EQ(At(jz(), 1).Total, 1);
}

TEST_F(TotalChecksTest, NegativeAmountsAreComputedAsTheyStand) {
  Add(jz(), {"8", "1", "清单", "m3", "", 0, 2, -50, -100});
  EXPECT_TRUE(Run("QDJAFHJ").empty());
}

// The product 2 * NaN is NaN, which must neither be reported nor replace the stored 5.
TEST_F(TotalChecksTest, ANanReadFromADamagedFileMakesNoFinding) {
  Add(jz(), {"8", "1", "清单", "m3", "", 0, 2, std::nan(""), 5});
  EXPECT_TRUE(Run("QDJAFHJ").empty());
  EXPECT_EQ(At(jz(), 1).Total, 5);
}

}  // namespace
}  // namespace morvex::builtintest
