// Tests of the in-memory data set.
#include <gtest/gtest.h>

#include "reports/engine/errors.h"
#include "reports/engine/report_data_set.h"

namespace rpt {
namespace {

// An empty set with ID as column 0 and 名称 as column 1. The tests below rely on these positions, in
// at(i, 1), fields()[1] and fieldIndex.
ReportDataSet Names() {
  ReportDataSet ds;
  ds.addField("ID", ReportFieldKind::kInt32);
  ds.addField("名称", ReportFieldKind::kText, 255);
  return ds;
}

// One complete append cycle: append() opens a new row, setValue() fills it and post() stores it.
// Outside such a cycle setValue() throws, as MisuseRaisesClearErrors shows.
void Add(ReportDataSet& ds, int id, const std::string& name) {
  ds.append();
  ds.setValue("ID", Value(id));
  ds.setValue("名称", Value(name));
  ds.post();
}

// Walks the set with its own cursor and so leaves it past the end. Check value() or recNo() of the
// current row before calling this.
std::vector<std::string> Order(ReportDataSet& ds) {
  std::vector<std::string> out;
  for (ds.first(); !ds.eof(); ds.next()) out.push_back(ds.value("名称").text());
  return out;
}

TEST(ReportDataSet, InsertGoesBeforeTheCurrentRowAndBecomesCurrent) {
  ReportDataSet ds = Names();
  Add(ds, 1, "A"), Add(ds, 2, "B"), Add(ds, 3, "C");
  // "B" is row 1, counted from 0. The inserted row takes that number and pushes B to 2, hence
  // recNo() 1 below.
  ASSERT_TRUE(ds.locate("名称", Value("B")));
  ds.insert();
  ds.setValue("名称", Value("X"));
  ds.post();
  EXPECT_EQ(ds.value("名称").text(), "X");
  EXPECT_EQ(ds.recNo(), 1);
  EXPECT_EQ(Order(ds), (std::vector<std::string>{"A", "X", "B", "C"}));
}

TEST(ReportDataSet, InsertIntoAnEmptySetOrPastTheEndAppends) {
  ReportDataSet ds = Names();
  ds.insert();
  ds.setValue("名称", Value("A"));
  ds.post();
  ds.first();
  ds.next();  // past the end
  ds.insert();
  ds.setValue("名称", Value("B"));
  ds.post();
  EXPECT_EQ(Order(ds), (std::vector<std::string>{"A", "B"}));
}

TEST(ReportDataSet, LocateEditPostChangesThatRowOnly) {
  ReportDataSet ds = Names();
  // Each row's ID equals its row number, so finding ID 7 must give recNo() 7.
  for (int i = 0; i < 10; ++i) Add(ds, i, "n" + std::to_string(i));
  ASSERT_TRUE(ds.locate("ID", Value(7)));
  ds.edit();
  ds.setValue("名称", Value("seven"));
  ds.post();
  // at() reads by row and column. The recNo() check after the loop also depends on these reads
  // leaving the current row alone.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(ds.at(i, 1).text(), i == 7 ? "seven" : "n" + std::to_string(i));
  EXPECT_FALSE(ds.locate("ID", Value(70)));
  EXPECT_EQ(ds.recNo(), 7) << "a failed search keeps the current row";
}

TEST(ReportDataSet, LocateMatchesNumbersByValue) {
  ReportDataSet ds = Names();
  Add(ds, 3, "three");
  // The field holds the integer 3 and the key is the floating-point 3.0; they match because
  // numbers are compared across kinds.
  EXPECT_TRUE(ds.locate("ID", Value(3.0)));
  EXPECT_FALSE(ds.locate("ID", Value("3"))) << "a text does not match a number";
}

TEST(ReportDataSet, WidthNeverCutsAndUnsetFieldsAreNull) {
  ReportDataSet ds = Names();
  ds.addField("备注", ReportFieldKind::kMemo);
  std::string longText;
  // 400 characters against a declared width of 255: the value must come back whole, and the width
  // is only reported by fields().
  for (int i = 0; i < 400; ++i) longText += "测";
  ds.append();
  ds.setValue("名称", Value(longText));
  ds.post();
  EXPECT_EQ(ds.value("名称").text(), longText);
  EXPECT_TRUE(ds.value("ID").isNull());
  EXPECT_TRUE(ds.value("备注").isNull());
  EXPECT_EQ(ds.fields()[1].width, 255);
}

TEST(ReportDataSet, CancelDropsTheAppendedRowAndRestoresAnEditedOne) {
  ReportDataSet ds = Names();
  Add(ds, 1, "A");
  ds.append();
  ds.setValue("名称", Value("gone"));
  ds.cancel();
  // Cancelling an append removes the row itself, so only the one added before is left.
  EXPECT_EQ(ds.recordCount(), 1);
  ds.first();
  ds.edit();
  ds.setValue("名称", Value("changed"));
  ds.cancel();
  EXPECT_EQ(ds.value("名称").text(), "A");
}

TEST(ReportDataSet, MisuseRaisesClearErrors) {
  // The order of these checks matters: the first three need a set without rows, while the late
  // addField further down must fail because a row exists by then.
  ReportDataSet ds = Names();
  EXPECT_THROW(ds.addField("id", ReportFieldKind::kText), ReportError)
      << "names compare without case";
  EXPECT_THROW(ds.setValue("ID", Value(1)), ReportError) << "not in edit state";
  EXPECT_THROW(ds.edit(), ReportError) << "no current row";
  Add(ds, 1, "A");
  EXPECT_THROW(ds.value("无此字段"), ReportError);
  EXPECT_THROW(ds.addField("后加", ReportFieldKind::kText), ReportError);
  EXPECT_EQ(ds.fieldIndex("名称"), 1);
  EXPECT_EQ(ds.fieldIndex("id"), 0);
}

TEST(KeysEqual, NullMatchesOnlyNull) {
  EXPECT_TRUE(KeysEqual(Value(), Value()));
  // Null is not taken for zero; a row without a key must not join one whose key is 0.
  EXPECT_FALSE(KeysEqual(Value(), Value(0)));
  EXPECT_TRUE(KeysEqual(Value(2), Value(2.0)));
  EXPECT_FALSE(KeysEqual(Value("2"), Value(2)));
}

}  // namespace
}  // namespace rpt
