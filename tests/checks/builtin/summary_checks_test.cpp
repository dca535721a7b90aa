// The total checks of the summary tables and the measures check "Expression22".
#include "tests/checks/builtin/builtin_fixture.h"

namespace morvex::builtintest {
namespace {

using testsupport::AddSampleSummary;

// The tests here build a summary table row by row, run one check by its key and look at the
// findings: table key, row, check key, the row's own code, stored value, expected value. Finding
// rows count from 1 but Items counts from 0, so finding row 2 is Items(1).
class SummaryChecksTest : public BuiltinTest {};

TEST_F(SummaryChecksTest, ATotalEqualToItsLevelOneRowsGivesNothing) {
  AddSampleSummary(db.GCHZ(), "1", "YSST_JZBF_HJ", "a", 1, 0.1);
  AddSampleSummary(db.GCHZ(), "2", "YSST_JDBF_HJ", "b", 1, 0.2);
  AddSampleSummary(db.GCHZ(), "", "YSST_GCHZ_HJ", "t", 1, 0.1 + 0.2);
  EXPECT_TRUE(Run("GCHZHJ").empty());
  db.GCHZ().Items(2)->Data()->Total = 0.3;  // float noise against 0.30000000000000004
  EXPECT_TRUE(Run("GCHZHJ").empty());
}

// The total row stands between its parts, so the sum 60 + 40 = 100 must take rows from both sides
// of it. The difference of 0.01 is reported, one of 0.000001 is not.
TEST_F(SummaryChecksTest, ACentOfDifferenceIsFoundOnTheTotalRow) {
  AddSampleSummary(db.GCHZ(), "1", "YSST_JZBF_HJ", "a", 1, 60);
  AddSampleSummary(db.GCHZ(), "", "YSST_GCHZ_HJ", "t", 1, 100.01);
  AddSampleSummary(db.GCHZ(), "2", "YSST_JDBF_HJ", "b", 1, 40);
  EXPECT_EQ(Run("GCHZHJ"), (std::vector<Finding>{{"GCHZ", 2, "GCHZHJ", "", "100.01", "100"}}));
  EXPECT_EQ(db.GCHZ().Items(1)->Data()->Total, 100.01);
  db.GCHZ().Items(1)->Data()->Total = 100.000001;
  EXPECT_TRUE(Run("GCHZHJ").empty());
}

// Only row 2 enters the sum. Row 3 lies at level 2, and adding it would give 20; row 1 is itself a
// total. Row 4 is the total compared although its level is 3, hence 12 against 10.
TEST_F(SummaryChecksTest, DeeperRowsAndTheTotalRowAreNotSummedAndTheLaterTotalRowCounts) {
  AddSampleSummary(db.GCHZ(), "", "YSST_GCHZ_HJ", "first", 1, 5);
  AddSampleSummary(db.GCHZ(), "1", "YSST_JZBF_HJ", "a", 1, 10);
  AddSampleSummary(db.GCHZ(), "1.1", "", "a1", 2, 10);
  AddSampleSummary(db.GCHZ(), "", "YSST_GCHZ_HJ", "later", 3, 12);
  EXPECT_EQ(Run("GCHZHJ"), (std::vector<Finding>{{"GCHZ", 4, "GCHZHJ", "", "12", "10"}}));
}

// YSST_QTXM_HJ marks an ordinary part in this table, so it is summed: 7 + 3 = 10 against the 9 of
// the HH row.
TEST_F(SummaryChecksTest, OtherItemsTotalIsCodedHh) {
  AddSampleSummary(db.QTXM(), "1", "YSST_QTXM_HJ", "a", 1, 7);
  AddSampleSummary(db.QTXM(), "2", "YSST_QTXM_AQSGF", "b", 1, 3);
  AddSampleSummary(db.QTXM(), "", "YSST_QTXM_HH", "t", 1, 9);
  EXPECT_EQ(Run("QTXMHJ"), (std::vector<Finding>{{"QTXM", 3, "QTXMHJ", "", "9", "10"}}));
}

TEST_F(SummaryChecksTest, SundryTotalsAreFoundUnderTheirOwnKeys) {
  AddSampleSummary(db.LXXM(), "1", "YSST_LXGZ_RG", "a", 1, 7);
  AddSampleSummary(db.LXXM(), "", "YSST_LXGZ_HJ", "t", 1, 8);
  EXPECT_EQ(Run("LXXMHJ"), (std::vector<Finding>{{"LXGZ", 2, "LXXMHJ", "", "8", "7"}}));
  EXPECT_TRUE(Run("JRGHJ").empty());
  // Recoding the same row hands it from one check to the other: JRGHJ now finds its total, and
  // LXXMHJ has none left to compare.
  db.LXXM().Items(1)->Data()->Variable.Set("YSST_JRG_HJ");
  EXPECT_EQ(Run("JRGHJ"), (std::vector<Finding>{{"JRG", 2, "JRGHJ", "", "8", "7"}}));
  EXPECT_TRUE(Run("LXXMHJ").empty());
}

// Wrong case or a trailing space means no total row is found, so 5 against 1 goes unreported.
TEST_F(SummaryChecksTest, CodesCompareExactly) {
  AddSampleSummary(db.GCHZ(), "1", "YSST_JZBF_HJ", "a", 1, 1);
  AddSampleSummary(db.GCHZ(), "", "ysst_gchz_hj", "t", 1, 5);
  AddSampleSummary(db.GCHZ(), "", "YSST_GCHZ_HJ ", "t", 1, 5);
  EXPECT_TRUE(Run("GCHZHJ").empty());
}

TEST_F(SummaryChecksTest, SummaryChecksWriteNothingAndReportNoProgress) {
  AddSampleSummary(db.GCHZ(), "1", "YSST_JZBF_HJ", "a", 1, 1);
  AddSampleSummary(db.GCHZ(), "", "YSST_GCHZ_HJ", "t", 1, 5);
  std::vector<checktest::ProgressCall> calls;
  EXPECT_EQ(Run("GCHZHJ", nullptr, Recorder(calls)).size(), 1u);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(db.GCHZ().Items(1)->Data()->Total, 5);
}

// The measures check over the variables of the project-summary module.
class MeasuresShareTest : public BuiltinTest {
 protected:
  std::vector<Finding> RunWith(double building, double measures) {
    db.GCHZ().Clear();
    AddSampleSummary(db.GCHZ(), "1", "YSST_JZBF_HJ", "建筑工程", 1, building);
    AddSampleSummary(db.GCHZ(), "4", "YSST_LSBF_HJ", "措施项目", 1, measures);
    // The check reads published variables, not the table, so they must be recalculated after the
    // rows change and before Run.
    engine.Calculators().CalculateAll(nullptr, &db, {});
    return Run("Expression22");
  }
};

// The limit is a tenth of the building works, 1000 / 10 = 100, and reaching it exactly passes. The
// finding names row 1, the building row, though the stored value shown is that of the measures. An
// excess of 0.004 passes and one of 0.005 counts.
TEST_F(MeasuresShareTest, MeasuresAboveOneTenthOfTheBuildingWorks) {
  EXPECT_TRUE(RunWith(1000, 100).empty());
  EXPECT_EQ(RunWith(1000, 100.01),
            (std::vector<Finding>{{"GCHZ", 1, "Expression22", "1", "100.01", "100"}}));
  EXPECT_TRUE(RunWith(1, 0.1).empty());
  EXPECT_TRUE(RunWith(1000, 100.004).empty());
  EXPECT_EQ(RunWith(1000, 100.005).size(), 1u);
}

TEST_F(MeasuresShareTest, AMissingSummaryRowGivesNothing) {
  AddSampleSummary(db.GCHZ(), "4", "YSST_LSBF_HJ", "措施项目", 1, 50);
  engine.Calculators().CalculateAll(nullptr, &db, {});
  EXPECT_TRUE(Run("Expression22").empty());
  db.GCHZ().Clear();
  AddSampleSummary(db.GCHZ(), "1", "YSST_JZBF_HJ", "建筑工程", 1, 1);
  // Without this second run the check would still see the variables of the rows just cleared.
  engine.Calculators().CalculateAll(nullptr, &db, {});
  EXPECT_TRUE(Run("Expression22").empty());
}

}  // namespace
}  // namespace morvex::builtintest
