// The temporary exchange database: handles, the conversion layer of InsertRow,
// texts that look like SQL, number rounding and an existing file.
#include <gtest/gtest.h>

#include <regex>

#include "exchange/exchange_env.h"
#include "exchange/exterior.h"
#include "exchange/temp_database.h"
#include "platform/text/number_format.h"
#include "tests/exchange/exchange_test_support.h"

namespace morvex::testing {
namespace {

using E = ExchangeTable;
namespace ex = morvex::exchange;
using ex::SqlValue;

// Each test gets its own temporary folder, set as the program folder, so the database and its log
// lines land there and no test sees another's. The tests write through TDataBaseFile inside an
// inner block, which closes the database before ReadBack opens the same file. TearDown clears the
// setting because the folder belongs to the fixture and the setting must not outlive it.
class TempDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { ex::testing::SetProgramFolder(folder_.path()); }
  void TearDown() override { ex::testing::SetProgramFolder(""); }
  std::string Db() const { return folder_.path() + "IOTemp.mdb"; }

  // A JBXX row with the given OrdCode and Name values.
  static std::vector<SqlValue> BasicRow(std::int32_t handle, SqlValue ordCode, SqlValue name) {
    // InsertRow takes values by column position: the handle is at index 0, ordCode at 3 and name
    // at 4. A new column in the table means a new value here, in the same place.
    return {SqlValue::Whole(handle), SqlValue::Whole(0), SqlValue::Text(std::string_view("{00000000-0000-4000-8000-000000000000}")),
            ordCode, name, SqlValue::Text(std::string_view()), SqlValue::Text(std::string_view()),
            SqlValue::Text(std::string_view()), SqlValue::Text(std::string_view())};
  }
  static std::vector<SqlValue> PriceRow(std::int32_t handle, SqlValue total) {
    // total sits at index 7, the position that FindColumn("Total") has to give for the refusal
    // check in the handle test.
    return {SqlValue::Whole(handle), SqlValue::Whole(0), SqlValue::Null(),
            SqlValue::Text(std::string_view("1")), SqlValue::Text(std::string_view("n")),
            SqlValue::Text(std::string_view("u")), SqlValue::Text(std::string_view("f")), total,
            SqlValue::Text(std::string_view())};
  }

  // Reads a table back through a reader over the file (which deletes it after).
  std::unique_ptr<MemDataSet> ReadBack(E table) {
    // Adopt takes over the reference that came with the new reader, and Query gets one of its own
    // for I_Exterior. Both are dropped on return, after the rows have been copied into ds.
    RefPtr<IUnknownLike> base = RefPtr<IUnknownLike>::Adopt(ex::OpenExteriorReader(Db()));
    RefPtr<I_Exterior> reader = RefPtr<I_Exterior>::Query(base.get(), kIidExterior);
    auto ds = TableDataSet(table);
    ReadThrough(*reader, table, 0, *ds);
    return ds;
  }

  testsupport::TempDir folder_;
};

// One counter serves all tables: JBXX uses 1, ZYCL 2, and the refused FDJ row uses up 3, so the
// next handle is 4. Code that relies on handles must accept such gaps.
TEST_F(TempDatabaseTest, HandlesRunAcrossTablesAndRefusedRowsUseTheirs) {
  ex::TDataBaseFile db(Db());
  db.CreateTables();
  EXPECT_EQ(db.NextHandle(), 1);
  EXPECT_TRUE(db.InsertRow(E::JBXX, BasicRow(1, SqlValue::Text(std::string_view("a")), SqlValue::Null())));
  std::int32_t h = db.NextHandle();
  EXPECT_EQ(h, 2);
  // Everything but the handle is null, which the table has to accept.
  std::vector<SqlValue> zycl(ExchangeTableDef(E::ZYCL).columns.size(), SqlValue::Null());
  zycl[0] = SqlValue::Whole(h);
  EXPECT_TRUE(db.InsertRow(E::ZYCL, zycl));
  EXPECT_EQ(db.NextHandle(), 3);
  const ex::TDataBaseFile::InsertResult refused = db.InsertRow(E::FDJ, PriceRow(3, SqlValue::Passed("abc")));
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.column, ExchangeTableDef(E::FDJ).FindColumn("Total"));
  EXPECT_EQ(refused.reason, "不能取值“abc”");
  // The caller says what a refused row means: the database logs nothing.
  EXPECT_TRUE(LogLines(folder_.path(), "ExcuteSQL: ").empty());
  std::int32_t next = db.NextHandle();
  EXPECT_EQ(next, 4);
  // Blanks around a passed number are ignored, so " 2.5 " is accepted where "abc" was not.
  EXPECT_TRUE(db.InsertRow(E::FDJ, PriceRow(next, SqlValue::Passed(" 2.5 "))));
  // Text of blanks only counts as no value and is not refused. The handle 5 was never drawn from
  // NextHandle, so InsertRow does not insist on that.
  EXPECT_TRUE(db.InsertRow(E::FDJ, PriceRow(5, SqlValue::Passed("  "))));
}

// The character takes three bytes in UTF-8, so the accepted text is 30 characters but 90 bytes
// long. A limit counted in bytes would refuse it; one more character, 31, is over the limit of
// OrdCode.
TEST_F(TempDatabaseTest, VarcharCountsCharacters) {
  std::string thirty, thirtyOne;
  for (int i = 0; i < 30; ++i) thirty += "测";
  thirtyOne = thirty + "测";
  {
    ex::TDataBaseFile db(Db());
    db.CreateTables();
    const ex::TDataBaseFile::InsertResult refused =
        db.InsertRow(E::JBXX, BasicRow(1, SqlValue::Text(thirtyOne), SqlValue::Null()));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.column, ExchangeTableDef(E::JBXX).FindColumn("OrdCode"));
    EXPECT_EQ(refused.reason, "超过30个字符");
    // This follows a refusal on the same open database: the refused row leaves nothing behind, and
    // the count below is 1.
    EXPECT_TRUE(db.InsertRow(E::JBXX, BasicRow(2, SqlValue::Text(thirty), SqlValue::Null())));
  }
  auto ds = ReadBack(E::JBXX);
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->Text(0, ds->FindField("OrdCode")), thirty);
}

TEST_F(TempDatabaseTest, TextsComeBackUnchanged) {
  const std::string texts[] = {"O'Neil", "a''b", "--;DROP TABLE [JBXX];", "", "\"; DELETE FROM JBXX"};
  {
    ex::TDataBaseFile db(Db());
    db.CreateTables();
    std::int32_t h = 0;
    // Handles 1 to 5 follow the order of texts, so row i can be compared with texts[i] below.
    for (const std::string& t : texts) EXPECT_TRUE(db.InsertRow(E::JBXX, BasicRow(++h, SqlValue::Text(t), SqlValue::Null())));
  }
  auto ds = ReadBack(E::JBXX);
  ASSERT_EQ(ds->RecordCount(), 5);
  for (int i = 0; i < 5; ++i) {
    auto row = RowTexts(*ds, i);
    // RowTexts puts quotes around a text without doubling those inside, and writes a null as NULL.
    // The empty text therefore shows as two quotes and stays distinct from the null in Name.
    EXPECT_EQ(row["OrdCode"], "'" + texts[i] + "'");
    EXPECT_EQ(row["Name"], "NULL");
  }
}

TEST_F(TempDatabaseTest, NumbersAreStoredAt15Digits) {
  const double values[] = {0.1, 1.0 / 3.0, 1E20, 0.000001, -2.5};
  const char* expected[] = {"0.1", "0.333333333333333", "1E20", "1E-6", "-2.5"};
  {
    ex::TDataBaseFile db(Db());
    db.CreateTables();
    std::int32_t h = 0;
    for (double v : values) EXPECT_TRUE(db.InsertRow(E::FDJ, PriceRow(++h, SqlValue::Number(v))));
  }
  auto ds = ReadBack(E::FDJ);
  ASSERT_EQ(ds->RecordCount(), 5);
  for (int i = 0; i < 5; ++i) {
    double stored = ds->GetFloat(i, ds->FindField("Total"));
    EXPECT_EQ(FormatGeneral(stored), expected[i]);
    double exact = 0;
    ASSERT_TRUE(TryStrToFloat(expected[i], exact));
    // The formatted comparison alone is too weak: an unrounded 1.0 / 3.0 also prints as
    // 0.333333333333333. Comparing with the double parsed from that text shows that the value was
    // rounded before it was stored.
    EXPECT_EQ(stored, exact) << "bound after rounding";
  }
}

// The conversion layer, one row per case: column, value, stored text or refusal.
TEST_F(TempDatabaseTest, ConversionLayer) {
  const std::string name255(255, 'n'), name256(256, 'n');
  // Whole-number columns round halves to the even neighbour, so "2.5" gives 2 and "3.5" gives 4.
  // They take the lowest 32-bit value but refuse 99999999999. An empty passed text becomes null,
  // while "1,5" and "1e400", which is beyond a double, are refused.
  struct Case {
    const char* column;  // of CJHZ
    SqlValue value;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"Quantity", SqlValue::Passed("12.50"), "12.5"},
      {"Quantity", SqlValue::Passed(""), "NULL"},
      {"Quantity", SqlValue::Passed("1,5"), nullptr},
      {"Quantity", SqlValue::Passed("1e400"), nullptr},
      {"ResourceType", SqlValue::Passed("3"), "3"},
      {"ResourceType", SqlValue::Passed("2.5"), "2"},
      {"ResourceType", SqlValue::Passed("3.5"), "4"},
      {"ResourceType", SqlValue::Passed("99999999999"), nullptr},
      {"ResourceType", SqlValue::Number(-2147483648.0), "-2147483648"},
      {"ResourceMark", SqlValue::Whole(5), "true"},
      {"ResourceMark", SqlValue::Boolean(false), "false"},
      {"Name", SqlValue::Text(std::string_view(name255)), "len255"},
      {"Name", SqlValue::Text(std::string_view(name256)), nullptr},
  };
  const TableDef& def = ExchangeTableDef(E::CJHZ);
  int handle = 0, insertedCount = 0;
  {
    ex::TDataBaseFile db(Db());
    db.CreateTables();
    for (const Case& c : cases) {
      std::vector<SqlValue> row(def.columns.size(), SqlValue::Null());
      // The handle also advances for refused cases, so stored rows keep the order of the cases but
      // not an unbroken numbering.
      row[0] = SqlValue::Whole(++handle);
      row[1] = SqlValue::Whole(0);
      row[def.FindColumn(c.column)] = c.value;
      const bool ok = static_cast<bool>(db.InsertRow(E::CJHZ, row));
      EXPECT_EQ(ok, c.stored != nullptr) << c.column << " " << c.value.text;
      if (ok) ++insertedCount;
    }
  }
  auto ds = ReadBack(E::CJHZ);
  ASSERT_EQ(ds->RecordCount(), insertedCount);
  // Counts stored rows only; it moves on solely for cases that were not refused, which keeps case
  // and row in step.
  int r = 0;
  for (const Case& c : cases) {
    if (!c.stored) continue;
    auto row = RowTexts(*ds, r++);
    std::string got = row[c.column];
    // "len255" stands for the long name: 255 characters plus the two quotes of RowTexts make 257.
    if (std::string(c.stored) == "len255") EXPECT_EQ(got.size(), 257u);
    else EXPECT_EQ(got, c.stored) << c.column;
  }
}

TEST_F(TempDatabaseTest, ExistingFileKeepsItsRows) {
  {
    ex::TDataBaseFile db(Db());
    db.CreateTables();
    EXPECT_TRUE(db.InsertRow(E::JBXX, BasicRow(1, SqlValue::Text(std::string_view("kept")), SqlValue::Null())));
    db.CreateIndexes();
  }
  EXPECT_TRUE(LogLines(folder_.path(), "ExcuteSQL: ").empty());
  {
    // Opens the file that the first block filled. Creating tables and indexes that already exist
    // must neither throw nor empty them; it only leaves log lines.
    ex::TDataBaseFile db(Db());
    db.CreateTables();
    db.CreateIndexes();
  }
  const auto lines = LogLines(folder_.path(), "ExcuteSQL: ");
  // The first pass logged nothing, so all 60 lines come from the second one.
  EXPECT_EQ(lines.size(), 60u);
  for (const std::string& line : lines)
    EXPECT_TRUE(std::regex_match(line, std::regex("^ExcuteSQL: .+: \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$")))
        << line;
  auto ds = ReadBack(E::JBXX);
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->Text(0, ds->FindField("OrdCode")), "kept");
}

TEST_F(TempDatabaseTest, FileThatIsNoDatabaseFailsToOpen) {
  testsupport::WriteBytes(Db(), std::string(4096, 'x'));
  // The constructor itself must throw, so a caller never gets as far as CreateTables on such a
  // file.
  EXPECT_THROW(ex::TDataBaseFile db(Db()), std::exception);
}

}  // namespace
}  // namespace morvex::testing
