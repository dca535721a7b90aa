// Exterior end to end over the static library: fixture F1, the reader's
// operations, key matching, and hostile input.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "exchange/exchange_env.h"
#include "exchange/exterior.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "tests/exchange/exchange_test_support.h"
#include "tests/support/shell_command.h"

namespace morvex::testing {
namespace {

using E = ExchangeTable;
namespace ex = morvex::exchange;

// MORVEX_FIXTURES_DIR has to end in a separator, because the subfolder is appended directly.
const std::string kFixtures = std::string(MORVEX_FIXTURES_DIR) + "exchange/";

// A program folder of its own for each test, a fake project and the reader.
class ExteriorTest : public ::testing::Test {
 protected:
  void SetUp() override { ex::testing::SetProgramFolder(folder_.path()); }
  void TearDown() override {
    // The reader goes first: its last reference removes the database file, which lies in the
    // folder that folder_ deletes later.
    reader_.Reset();
    ex::testing::SetProgramFolder("");
    EXPECT_EQ(LiveFakeObjects(), 0);
  }

  // The name is fixed, so each run within a test writes to this same path.
  std::string Db() const { return folder_.path() + "IOTemp.mdb"; }

  // Runs Exterior on `file`; the reader is kept in reader_.
  void Run(const std::string& file) {
    // NewFakePush returns a pointer that already carries a reference. Adopt takes it over without
    // adding another, which would keep the push alive and fail the check in TearDown.
    RefPtr<IDataPush> push = RefPtr<IDataPush>::Adopt(NewFakePush(project_));
    RefPtr<IUnknownLike> result = RefPtr<IUnknownLike>::Adopt(ex::RunExterior(push.get(), file));
    reader_ = RefPtr<I_Exterior>::Query(result.get(), kIidExterior);
    // ASSERT_TRUE leaves only this helper, so after a failure here the test itself goes on with an
    // empty reader_.
    ASSERT_TRUE(reader_);
  }
  // Runs Exterior on bytes written to a file of the folder.
  void RunBytes(const std::string& bytes) {
    testsupport::WriteBytes(folder_.path() + "in.xml", bytes);
    Run(folder_.path() + "in.xml");
  }
  // Exterior must fail; returns the message.
  std::string RunFails(const std::string& file) {
    RefPtr<IDataPush> push = RefPtr<IDataPush>::Adopt(NewFakePush(project_));
    try {
      IUnknownLike* r = ex::RunExterior(push.get(), file);
      // Reached only when Exterior succeeds against expectation. The result is released so that it
      // does not stay alive, and the failure is reported after the try block.
      r->Release();
    } catch (const std::exception& e) {
      return e.what();
    }
    ADD_FAILURE() << "Exterior did not fail";
    return {};
  }

  // Each call reads into a new data set, because the reader adds rows to what is already there.
  // Handle 0 is used for tables without a parent row.
  std::unique_ptr<MemDataSet> Read(E table, std::int32_t handle = 0) {
    auto ds = TableDataSet(table);
    ReadThrough(*reader_, table, handle, *ds);
    return ds;
  }

  std::string Sql(const std::string& statement) {
    // A separate process looks at the file, so what was stored is checked independently of the
    // library's own reader. It needs the sqlite3 tool on the machine.
    return testsupport::ShellOutput("sqlite3 " + testsupport::ShellQuote(Db()) + " " +
                                    testsupport::ShellQuote(statement));
  }
  // The number of rows per table, through the sqlite3 tool.
  std::map<std::string, int> Counts() {
    // Also usable after RunFails, since a failed run leaves the database file in the folder.
    std::map<std::string, int> counts;
    for (const TableDef& t : ExchangeTables())
      counts[t.name] = std::stoi(Sql(std::string("select count(*) from [") + t.name + "]"));
    return counts;
  }

  testsupport::TempDir folder_;
  FakeProject project_;
  RefPtr<I_Exterior> reader_;
};

// The values a row of fixture F1 must hold: every column not named is '' for a
// text and NULL for a number, with the whole-number columns 0 or false.
std::map<std::string, std::string> Expected(E table, std::int32_t handle, std::int32_t parent,
                                            std::map<std::string, std::string> named) {
  // Built in layers, each overwriting the one before: defaults by column type, whole-number
  // columns that are never null, the two handles, and last the values named by the caller.
  std::map<std::string, std::string> out;
  for (const ColumnDef& c : ExchangeTableDef(table).columns) {
    bool text = c.type == ColumnType::kVarchar || c.type == ColumnType::kText;
    out[c.name] = text ? "''" : "NULL";
  }
  if (table == E::JZBF) out["Mainflag"] = "false", out["DEID"] = "0";
  if (table == E::JZBF_DEQF) out["FeeID"] = "0";
  if (table == E::CJHZ) out["ResourceMark"] = "false";
  // Written as text because RowTexts gives numbers as text: handle 3 becomes "3".
  out["Handle"] = FormatGeneral(static_cast<double>(handle));
  out["PHandle"] = FormatGeneral(static_cast<double>(parent));
  for (auto& [k, v] : named) out[k] = v;
  return out;
}

// One expected row. The parent is the handle of the owning bill row, or 0 for a row without one;
// columns not listed in values get the defaults from Expected.
struct F1Row {
  E table;
  std::int32_t handle, parent;
  std::map<std::string, std::string> values;  // UID only when given by the file
};

const std::vector<F1Row>& F1Rows() {
  // Handles form one sequence from 1 to 14 across all tables, so this order is also the order in
  // which the rows are stored. Row 7 has the same OrdCode, Name, Unit and prices as row 12, the
  // summary row with the same code R1. Row 8 has a code found in no summary row, so its texts stay
  // empty and its prices are 0.
  static const std::vector<F1Row> rows = {
      {E::JBXX, 1, 0, {}},
      {E::JBXX, 2, 0,
       {{"UID", "'{0A1B2C3D-0000-4000-8000-000000000001}'"}, {"Name", "'预算软件锁号'"},
        {"Variable", "'YSSoftCode'"}, {"Content", "'SN-42'"}}},
      {E::JZBF, 3, 0,
       {{"Type", "'1'"}, {"OrdCode", "'一'"}, {"Name", "'建筑工程'"}, {"Variable", "'JZBF'"}}},
      {E::JZBF, 4, 0, {{"Type", "'2'"}, {"OrdCode", "'1'"}, {"Name", "'土方'"}, {"Variable", "'T1'"}}},
      {E::JZBF, 5, 0,
       {{"Type", "'8'"}, {"OrdCode", "'1'"}, {"Code", "'500101001001'"}, {"Name", "'土方开挖'"},
        {"Unit", "'m3'"}, {"Fomulas", "'10+2.5'"}, {"Quantity", "12.5"}, {"Rate", "5"},
        {"Total", "62.5"}, {"LimitedRate", "6"}, {"Mainflag", "true"}, {"Variable", "'Q1'"}}},
      {E::JZBF, 6, 0, {{"Type", "'10'"}, {"Name", "'定额'"}, {"DEID", "7"}, {"Quantity", "1"}}},
      {E::JZBF_DEHL, 7, 6,
       {{"Code", "'R1'"}, {"Remark", "'r'"}, {"Quantity", "0.5"}, {"OrdCode", "'9'"},
        {"Name", "'人工'"}, {"Unit", "'工时'"}, {"ResourceType", "'1'"}, {"Price", "8.5"},
        {"LimitedPrice", "9"}}},
      {E::JZBF_DEHL, 8, 6, {{"Code", "'NOPE'"}, {"Quantity", "2"}, {"Price", "0"}, {"LimitedPrice", "0"}}},
      {E::JZBF_DEQF, 9, 6,
       {{"OrdCode", "'1'"}, {"Name", "'其他费'"}, {"Unit", "'%'"}, {"Rate", "2"}, {"Total", "3"},
        {"Formula", "'A*B'"}, {"FeeID", "4"}}},
      {E::GCHZ, 10, 0,
       {{"Name", "'合计'"}, {"OrdCode", "'1'"}, {"Total", "12.5"}, {"Variable", "'YSST_GCHZ_HJ'"},
        {"iLevel", "0"}}},
      {E::GCHZ, 11, 0, {{"Name", "'建筑'"}, {"iLevel", "5"}}},
      {E::CJHZ, 12, 0,
       {{"OrdCode", "'9'"}, {"Code", "'R1'"}, {"Name", "'人工'"}, {"Unit", "'工时'"},
        {"Quantity", "1"}, {"Price", "8.5"}, {"LimitedPrice", "9"}, {"MaterialsBC", "0"},
        {"ResourceType", "1"}, {"ResourceMark", "true"}}},
      {E::FDJ, 13, 0, {{"Code", "'1'"}, {"Name", "'风'"}, {"Unit", "'m3'"}, {"Fomulas", "'f'"}}},
      {E::FDJ, 14, 0,
       {{"Code", "'2'"}, {"Name", "'风2'"}, {"Unit", "'m3'"}, {"Fomulas", "'f'"}, {"Total", "0.15"}}},
  };
  return rows;
}

// Checks every row of F1 through the reader, and that no other row exists.
void CheckF1(ExteriorTest& t, I_Exterior& reader, const std::string& folder) {
  std::map<E, std::vector<std::map<std::string, std::string>>> got;
  std::set<std::string> uids;
  // These tables are read whole with handle 0; the two detail tables below need the handle of
  // their bill row, which is 6.
  for (E table : {E::JBXX, E::JZBF, E::GCHZ, E::CJHZ, E::FDJ}) {
    auto ds = TableDataSet(table);
    ReadThrough(reader, table, 0, *ds);
    for (std::int32_t r = 0; r < ds->RecordCount(); ++r) got[table].push_back(RowTexts(*ds, r));
  }
  for (E table : {E::JZBF_DEHL, E::JZBF_DEQF}) {
    auto ds = TableDataSet(table);
    ReadThrough(reader, table, 6, *ds);
    for (std::int32_t r = 0; r < ds->RecordCount(); ++r) got[table].push_back(RowTexts(*ds, r));
  }
  // Counts the rows used so far in each table, so that the next expected row is compared with the
  // next row read from the same table.
  std::map<E, std::size_t> next;
  for (const F1Row& row : F1Rows()) {
    auto& rows = got[row.table];
    std::size_t i = next[row.table]++;
    ASSERT_LT(i, rows.size()) << "missing row " << row.handle;
    auto actual = rows[i];
    auto expected = Expected(row.table, row.handle, row.parent, row.values);
    // A key that the file does not give is newly generated, so only its form can be checked. It is
    // then copied into the expected row to let the whole maps be compared.
    if (!row.values.count("UID")) {
      std::string uid = actual["UID"];
      ASSERT_GE(uid.size(), 2u);
      // Takes off the quotes RowTexts puts around a text.
      EXPECT_TRUE(IsUpperGuid(uid.substr(1, uid.size() - 2))) << uid;
      expected["UID"] = uid;
    }
    // One set for all tables, so a key may not come twice even in different tables.
    EXPECT_TRUE(uids.insert(actual["UID"]).second) << "UID used twice: " << actual["UID"];
    EXPECT_EQ(actual, expected) << "row " << row.handle;
  }
  // After the loop, next holds the number of expected rows per table, so any surplus row shows up
  // here.
  for (auto& [table, rows] : got) EXPECT_EQ(rows.size(), next[table]);
  EXPECT_TRUE(LogLines(folder, "ExcuteSQL: ").empty());
  EXPECT_TRUE(LogLines(folder, "Union: ").empty());
  (void)t;
}

TEST_F(ExteriorTest, FixtureF1GivesExactlyItsRows) {
  Run(kFixtures + "F1.招标清单");
  CheckF1(*this, *reader_, folder_.path());
  auto counts = Counts();
  std::map<std::string, int> expected;
  // Starting from zero for every table also proves that the tables not named below stay empty. The
  // counts add up to the 14 rows of F1Rows.
  for (const TableDef& t : ExchangeTables()) expected[t.name] = 0;
  expected["JBXX"] = 2, expected["JZBF"] = 4, expected["JZBF_DEHL"] = 2, expected["JZBF_DEQF"] = 1;
  expected["GCHZ"] = 2, expected["CJHZ"] = 1, expected["FDJ"] = 2;
  EXPECT_EQ(counts, expected);
}

TEST_F(ExteriorTest, FixtureF1InUtf8GivesTheSameRows) {
  // One file is marked as UTF-8 by a byte order mark, the other by its declaration.
  for (const char* name : {"F1_utf8_bom.招标清单", "F1_utf8_declared.招标清单"}) {
    SCOPED_TRACE(name);
    Run(kFixtures + name);
    CheckF1(*this, *reader_, folder_.path());
    // The first reader must be gone before the next run, which writes to the same database path.
    reader_.Reset();
  }
}

TEST_F(ExteriorTest, ProjectWithOnlyANonMatchingRowChangesNothing) {
  // No row of the fixture has the variable X, so the project row must neither hand its key to a
  // file row nor appear as a row of its own.
  project_.tables["JBXX"] = {{"{11111111-0000-4000-8000-000000000001}", {{"Variable", std::string("X")}}}};
  Run(kFixtures + "F1.招标清单");
  CheckF1(*this, *reader_, folder_.path());
}

// A row the database refuses ends the read: the message names the table, the row's
// position among that table's rows of the file and the column, and it is logged once.
TEST_F(ExteriorTest, RefusedRowEndsTheReadNamingTableRowAndColumn) {
  // Each of these characters takes two bytes in GBK and three in UTF-8. That 255 of them are
  // accepted shows that widths count characters, not bytes.
  const std::string remark255 = [] {
    std::string t;
    for (int i = 0; i < 255; ++i) t += "备";
    return t;
  }();
  // Two rows that are accepted, so a bad row placed after them has to be reported as the third.
  const std::string bills = "<ConstructList Type=\"8\"/><ConstructList Type=\"8\" Remark=\"" +
                            remark255 + "\"/>";
  auto file = [](const std::string& sections) {
    return ToGbk("<?xml version=\"1.0\" encoding=\"GB2312\"?><Project>" + sections + "</Project>");
  };
  // The messages name the database column, not the attribute: a SerialNumber that is too long is
  // reported as Content of JBXX. "3e10" is a valid number but too big for an integer, so it is
  // quoted as 30000000000. The position counts rows of the named table: in the JZBF_DEHL case code
  // "a" is row 1 and the 31-character code is row 2.
  struct Case {
    std::string sections, message;
  } cases[] = {
      {"<ConstructionTable><ConstrucTable>" + bills + "<ConstructList Type=\"8\" Remark=\"" + remark255 +
           "备\"/></ConstrucTable></ConstructionTable>",
       "交换文件[JZBF]第3行的[Remark]超过255个字符"},
      {"<ConstructionTable><ConstrucTable>" + bills +
           "<ConstructList Type=\"8\" Unit=\"" + std::string(21, 'u') + "\"/></ConstrucTable></ConstructionTable>",
       "交换文件[JZBF]第3行的[Unit]超过20个字符"},
      {"<ConstructionTable><ConstrucTable><ConstructList Type=\"8\" RateClass=\"3e10\"/>"
       "</ConstrucTable></ConstructionTable>",
       "交换文件[JZBF]第1行的[RateClass]数值30000000000超出整数范围"},
      {"<ConstructionTable><ConstrucTable><ConstructNorm DEID=\"1\"/><ConstructNorm DEID=\"1\"/>"
       "</ConstrucTable></ConstructionTable><NormTable><N DEID=\"1\"><NormResourceItem Code=\"a\"/>"
       "<NormResourceItem Code=\"" + std::string(31, 'c') + "\"/></N></NormTable>",
       "交换文件[JZBF_DEHL]第2行的[Code]超过30个字符"},
      {"<AttributeTable><A SerialNumber=\"" + remark255 + "号\"/></AttributeTable>",
       "交换文件[JBXX]第1行的[Content]超过255个字符"},
      {"<ResourceTable><ResourceSumTable><I Quantity=\"1\"/><I Quantity=\"abc\"/></ResourceSumTable>"
       "</ResourceTable>",
       "交换文件[CJHZ]第2行的[Quantity]不能取值“abc”"},
      {"<ResourceTable><PrimaryMaterialTable><I TC=\"" + std::string(31, 't') +
           "\"/></PrimaryMaterialTable></ResourceTable>",
       "交换文件[ZYCL]第1行的[TC]超过30个字符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The log grows from run to run, so it is removed to let each case find exactly one line.
    std::filesystem::remove(folder_.path() + "MORVEXLog.txt");
    testsupport::WriteBytes(folder_.path() + "in.xml", file(c.sections));
    EXPECT_EQ(RunFails(folder_.path() + "in.xml"), "读取交换文件失败：" + c.message);
    const auto lines = LogLines(folder_.path(), "Union: ");
    ASSERT_EQ(lines.size(), 1u);
    // The log holds the message without its general opening words, and adds further detail after
    // the colon, which is not checked.
    EXPECT_EQ(lines[0].rfind("Union: " + c.message + ": ", 0), 0u) << lines[0];
    EXPECT_TRUE(LogLines(folder_.path(), "ExcuteSQL: ").empty());
  }
  // The shipped fixture with a wind price that is no number.
  EXPECT_EQ(RunFails(kFixtures + "F1_total_abc.招标清单"),
            "读取交换文件失败：交换文件[FDJ]第1行的[Total]不能取值“abc”");

  // A text of exactly the column's width is in.
  RunBytes(file("<ConstructionTable><ConstrucTable>" + bills + "</ConstrucTable></ConstructionTable>"));
  auto jzbf = Read(E::JZBF);
  ASSERT_EQ(jzbf->RecordCount(), 2);
  // The last character is the 255th, so the comparison would notice a text cut by even one.
  EXPECT_EQ(jzbf->Text(1, jzbf->FindField("Remark")), remark255);
}

TEST_F(ExteriorTest, EntitiesAndAttributeCase) {
  // Attribute names match whatever their case, so NAME and name both fill Name. Numeric references
  // are resolved before the text is converted: the euro sign is kept, while U+1F600 becomes a
  // question mark.
  RunBytes(ToGbk("<Project><BasicInforTable/><CostTable><CostItem NAME=\"A&amp;B&#x4E2D;&lt;\"/>"
                 "<CostItem name=\"x\" Name=\"second\" Level=\"1\"/><CostItem Name=\"&#x20AC;&#x1F600;\"/>"
                 "</CostTable></Project>"));
  auto gchz = Read(E::GCHZ);
  ASSERT_EQ(gchz->RecordCount(), 3);
  EXPECT_EQ(gchz->Text(0, gchz->FindField("Name")), "A&B中<");
  EXPECT_EQ(gchz->Text(1, gchz->FindField("Name")), "x");  // the first in document order wins
  EXPECT_EQ(gchz->Text(2, gchz->FindField("Name")), "€?");  // no GBK form: "?"
}

TEST_F(ExteriorTest, EmptyProjectHasTheSchemaAndTheSoftwareRow) {
  Run(kFixtures + "empty_project.招标清单");
  // Ordering by rowid gives the order of creation, so this checks that tables and indexes were
  // made in the order of ExchangeTables, with one index for each table.
  std::string tables = Sql("select name from sqlite_master where type='table' order by rowid");
  std::string indexes = Sql("select name from sqlite_master where type='index' order by rowid");
  std::string expectedTables, expectedIndexes;
  for (const TableDef& t : ExchangeTables()) {
    // The sqlite3 tool ends each name with a line break, hence the "\n" after each one here.
    expectedTables += std::string(t.name) + "\n";
    expectedIndexes += std::string(t.name) + "_PHandle\n";
  }
  EXPECT_EQ(tables, expectedTables);
  EXPECT_EQ(indexes, expectedIndexes);
  EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok\n");

  for (const TableDef& t : ExchangeTables()) {
    auto ds = TableDataSet(t.id);
    // Goes through the read operation of each table, so a missing table or a column unknown to the
    // database would raise an error even without rows.
    ReadThrough(*reader_, t.id, 0, *ds);
    if (t.id != E::JBXX) {
      EXPECT_EQ(ds->RecordCount(), 0) << t.name;
      continue;
    }
    ASSERT_EQ(ds->RecordCount(), 1);
    auto row = RowTexts(*ds, 0);
    EXPECT_EQ(row["Handle"], "1");
    EXPECT_EQ(row["PHandle"], "0");
    EXPECT_EQ(row["Name"], "'预算软件锁号'");
    EXPECT_EQ(row["Variable"], "'YSSoftCode'");
    // The software row is added even when the file gives no serial number; its content is then
    // empty.
    EXPECT_EQ(row["Content"], "''");
  }
}

TEST_F(ExteriorTest, ReaderOperations) {
  Run(kFixtures + "F1.招标清单");
  // Field 0 of the sets made by TableDataSet is the handle.
  auto handles = [](MemDataSet& ds) {
    std::vector<std::string> out;
    for (std::int32_t r = 0; r < ds.RecordCount(); ++r) out.push_back(ds.Text(r, 0));
    return out;
  };
  auto jzbf = Read(E::JZBF, 0);
  EXPECT_EQ(handles(*jzbf), (std::vector<std::string>{"3", "4", "5", "6"}));
  std::vector<std::string> types;
  for (std::int32_t r = 0; r < 4; ++r) types.push_back(jzbf->Text(r, jzbf->FindField("Type")));
  // The rows keep the order of the file, so "10" comes after "8"; no sorting by the text of the
  // type takes place.
  EXPECT_EQ(types, (std::vector<std::string>{"1", "2", "8", "10"}));
  EXPECT_EQ(handles(*Read(E::JZBF_DEHL, 6)), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(handles(*Read(E::JZBF_DEQF, 6)), (std::vector<std::string>{"9"}));
  // Row 5 is an item without details. Asking for them gives an empty result, not an error.
  EXPECT_TRUE(handles(*Read(E::JZBF_DEHL, 5)).empty());
  // The handle has no effect for JBXX: an unknown one still gives both rows.
  EXPECT_EQ(handles(*Read(E::JBXX, 12345)), (std::vector<std::string>{"1", "2"}));

  auto gchz = TableDataSet(E::GCHZ);
  reader_->ReadGCHZ(0, gchz.get());
  // Reading a second time adds the rows again; the reader does not clear the data set first.
  reader_->ReadGCHZ(0, gchz.get());
  EXPECT_EQ(handles(*gchz), (std::vector<std::string>{"10", "11", "10", "11"}));

  // The data set decides which columns are read, so it may hold fewer than the table has. A field
  // named recid is let through and stays null, whereas another name the table lacks, such as Foo
  // below, raises an error.
  MemDataSet withRecId;
  withRecId.AddField("Name", FieldType::kText, 50);
  withRecId.AddField("recid", FieldType::kInteger);
  withRecId.Open();
  reader_->ReadGCHZ(0, &withRecId);
  ASSERT_EQ(withRecId.RecordCount(), 2);
  EXPECT_TRUE(withRecId.IsNull(0, 1));
  EXPECT_EQ(withRecId.Text(0, 0), "合计");

  MemDataSet withFoo;
  withFoo.AddField("Foo", FieldType::kText, 50);
  withFoo.Open();
  EXPECT_THROW(reader_->ReadGCHZ(0, &withFoo), std::runtime_error);
  EXPECT_THROW(reader_->ReadGCHZ(0, nullptr), std::runtime_error);

  // Two references: the file goes with the last.
  I_Exterior* second = reader_.get();
  // With this there are two references. Reset drops one and the file must remain; the Release
  // below drops the last and the file goes.
  second->AddRef();
  reader_.Reset();
  EXPECT_TRUE(std::filesystem::exists(Db()));
  second->Release();
  EXPECT_FALSE(std::filesystem::exists(Db()));
}

// Fixture F2: project rows with their keys, file rows matched by key.
TEST_F(ExteriorTest, MatchingKeepsProjectKeysOncePerRow) {
  // T is written in lower case on purpose, to see how the key of the total-cost row is stored.
  const std::string A = "{AAAAAAAA-0000-4000-8000-000000000001}", B = "{BBBBBBBB-0000-4000-8000-000000000001}",
                    C = "{CCCCCCCC-0000-4000-8000-000000000001}", D = "{DDDDDDDD-0000-4000-8000-000000000001}",
                    Ek = "{EEEEEEEE-0000-4000-8000-000000000001}", F1 = "{F1F1F1F1-0000-4000-8000-000000000001}",
                    F2 = "{F2F2F2F2-0000-4000-8000-000000000001}", G1 = "{61616161-0000-4000-8000-000000000001}",
                    G2 = "{62626262-0000-4000-8000-000000000001}", T = "{7a7a7a7a-0000-4000-8000-000000000001}";
  auto row = [](std::string uid, const char* field, std::string value) {
    return FakeRow{std::move(uid), {{field, std::move(value)}}};
  };
  // B has an empty variable, which must not match the file row whose variable is empty as well.
  project_.tables["JZBF"] = {row(A, "Variable", "V1"), row(B, "Variable", "")};
  // V2 exists only in JDBF while the file has it in the bill read as JZBF, so C must not be given
  // away: keys are matched within one table.
  project_.tables["JDBF"] = {row(C, "Variable", "V2")};
  project_.tables["QTXM"] = {row(D, "Name", "")};
  // Two project rows share the code M1 and the file has three. The first two take F1 and F2 in
  // order, and the third gets a new key.
  project_.tables["ZYCL"] = {row(Ek, "Code", ""), row(F1, "Code", "M1"), row(F2, "Code", "M1")};
  project_.tables["GCHZ"] = {row(G1, "Name", "小计"), row(G2, "Name", "小计")};
  project_.tables["JBXX"] = {FakeRow{T,
                                     {{"OrdCode", std::string("9")},
                                      {"Name", std::string("总造价")},
                                      {"Unit", std::string("元")},
                                      {"Remark", std::string("rm")},
                                      {"Variable", std::string("YSST_GCHZ_HJ")}}}};
  // TOTAL stands for the amount and is replaced in each pass. The search respects case, so it does
  // not hit the attribute name Total.
  const std::string file =
      "<Project><ConstructionTable><ConstrucTable>"
      "<ConstructList Type=\"8\" Variable=\"V1\"/><ConstructList Type=\"8\" Variable=\"V1\"/>"
      "<ConstructList Type=\"8\" Variable=\"V2\"/><ConstructList Type=\"8\" Variable=\"\"/>"
      "</ConstrucTable></ConstructionTable>"
      "<OtherProjectTable><Item Name=\"\"/></OtherProjectTable>"
      "<CostTable><CostItem Variable=\"YSST_GCHZ_HJ\" Total=\"TOTAL\" Name=\"合计\"/>"
      "<CostItem Name=\"小计\"/><CostItem Name=\"小计\"/><CostItem Name=\"小计\"/></CostTable>"
      "<ResourceTable><PrimaryMaterialTable><I Code=\"\"/><I Code=\"M1\"/><I Code=\"M1\"/>"
      "<I Code=\"M1\"/></PrimaryMaterialTable></ResourceTable></Project>";
  auto uids = [&](E table) {
    auto ds = Read(table);
    std::vector<std::string> out;
    for (std::int32_t r = 0; r < ds->RecordCount(); ++r) out.push_back(ds->Text(r, ds->FindField("UID")));
    return out;
  };
  // The project rows stay the same for both passes, so the second also shows that keys used in one
  // run are available again in the next.
  for (const char* total : {"12.50", "x"}) {
    SCOPED_TRACE(total);
    std::string text = file;
    text.replace(text.find("TOTAL"), 5, total);
    RunBytes(ToGbk(text));
    auto bill = uids(E::JZBF);
    ASSERT_EQ(bill.size(), 4u);
    EXPECT_EQ(bill[0], A);
    // As a set, three entries prove that the three new keys differ from one another.
    std::set<std::string> fresh{bill[1], bill[2], bill[3]};
    EXPECT_EQ(fresh.size(), 3u);
    for (const auto& u : fresh) EXPECT_TRUE(u != A && u != B && u != C && IsUpperGuid(u)) << u;
    auto other = uids(E::QTXM);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(other[0], D);
    auto materials = uids(E::ZYCL);
    ASSERT_EQ(materials.size(), 4u);
    EXPECT_NE(materials[0], Ek);
    EXPECT_EQ(materials[1], F1);
    EXPECT_EQ(materials[2], F2);
    EXPECT_TRUE(materials[3] != F1 && materials[3] != F2);
    auto summary = uids(E::GCHZ);
    ASSERT_EQ(summary.size(), 4u);
    EXPECT_EQ(summary[1], G1);
    EXPECT_EQ(summary[2], G2);
    EXPECT_TRUE(summary[3] != G1 && summary[3] != G2);

    // The total-cost row after the file's rows (none here) and before the software row.
    auto jbxx = Read(E::JBXX);
    ASSERT_EQ(jbxx->RecordCount(), 2);
    auto cost = RowTexts(*jbxx, 0);
    // The key is stored in upper case although the project gave it in lower case.
    EXPECT_EQ(cost["UID"], "'{7A7A7A7A-0000-4000-8000-000000000001}'");
    EXPECT_EQ(cost["OrdCode"], "'9'");
    EXPECT_EQ(cost["Name"], "'总造价'");
    EXPECT_EQ(cost["Unit"], "'元'");
    EXPECT_EQ(cost["Remark"], "'rm'");
    EXPECT_EQ(cost["Variable"], "'YSST_GCHZ_HJ'");
    // The amount is copied as text, so "12.50" keeps its final zero. A value that is no number
    // gives an empty text.
    EXPECT_EQ(cost["Content"], std::string(total) == "x" ? "''" : "'12.50'");
    EXPECT_EQ(RowTexts(*jbxx, 1)["Variable"], "'YSSoftCode'");
    reader_.Reset();
  }
  // The provider was asked for exactly the 7 matched tables, once per Exterior.
  EXPECT_EQ(project_.getProviderCalls, 2);
  EXPECT_EQ(project_.fillCalls.size(), 14u);
}

TEST_F(ExteriorTest, BasicInfoTakesTheFileTextsOnlyWhenMatched) {
  // The first row has a name of its own, which must give way to the name in the file. The second
  // variable has 37 characters and is cut to "LONG_VARIABLE_NAME_MORE_THAN_3", so it no longer
  // equals the full one in the file.
  project_.tables["JBXX"] = {
      {"{11111111-0000-4000-8000-000000000001}",
       {{"Variable", std::string("YSST_GCMC")}, {"Name", std::string("project text")}}},
      {"{22222222-0000-4000-8000-000000000001}",
       {{"Variable", std::string("LONG_VARIABLE_NAME_MORE_THAN_30_BYTES")}}}};
  RunBytes(ToGbk("<Project><BasicInforTable>"
                 "<I Variable=\"YSST_GCMC\" OrdCode=\"1\" Name=\"工程名称\" Unit=\"u\" Content=\"示例\" Remark=\"r\"/>"
                 "<I Variable=\"LONG_VARIABLE_NAME_MORE_THAN_30_BYTES\" Name=\"n\"/>"
                 "<I Variable=\"YSST_GCMC\" Name=\"again\"/>"
                 "</BasicInforTable></Project>"));
  auto jbxx = Read(E::JBXX);
  // Three rows of the file and the software row at the end.
  ASSERT_EQ(jbxx->RecordCount(), 4);
  auto first = RowTexts(*jbxx, 0);
  EXPECT_EQ(first["UID"], "'{11111111-0000-4000-8000-000000000001}'");
  EXPECT_EQ(first["Name"], "'工程名称'");
  EXPECT_EQ(first["Content"], "'示例'");
  EXPECT_EQ(first["Remark"], "'r'");
  // The project's variable was cut to 30 bytes by its data set: never matches.
  auto second = RowTexts(*jbxx, 1);
  EXPECT_NE(second["UID"], "'{22222222-0000-4000-8000-000000000001}'");
  // Although the file gives the name "n", a row without a match in the project keeps its text
  // empty.
  EXPECT_EQ(second["Name"], "''");
  // The project row was taken by the first file row.
  EXPECT_NE(RowTexts(*jbxx, 2)["UID"], first["UID"]);
}

TEST_F(ExteriorTest, BadFilesRaiseAndLeaveEmptyTables) {
  const std::string f1 = testsupport::ReadBytes(kFixtures + "F1.招标清单");
  std::string utf16 = "\xFF\xFE";
  // Each ASCII character followed by a zero byte is little-endian UTF-16, in line with the byte
  // order mark FF FE before it. Such a file is refused at byte 0.
  for (char c : std::string("<Project/>")) utf16 += c, utf16 += '\0';
  std::string badGbk = f1;
  // 0x81 starts a two-byte character in GBK, but 0x20 cannot be its second byte. The message must
  // give the position of this pair, counted in bytes from 0.
  badGbk.insert(badGbk.find("SN-42"), "\x81\x20");
  struct Case {
    const char* name;
    std::string bytes;
    std::string part;  // a piece of the message
  } cases[] = {
      {"not XML", "hello, world", "交换文件格式错误"},
      {"truncated", f1.substr(0, f1.size() / 2), "交换文件格式错误"},
      {"UTF-16", utf16, "第0字节"},
      {"invalid GBK", badGbk, "第" + FormatGeneral(static_cast<double>(badGbk.find("\x81\x20"))) + "字节"},
      {"empty", "", "交换文件格式错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteBytes(folder_.path() + "bad.xml", c.bytes);
    std::string message = RunFails(folder_.path() + "bad.xml");
    EXPECT_NE(message.find(c.part), std::string::npos) << message;
    // These files fail before any section is handled, so no section failure is logged.
    EXPECT_TRUE(LogLines(folder_.path(), "Union: ").empty());
    auto counts = Counts();
    // All 30 tables exist although nothing could be read, so the schema is created even for a bad
    // file.
    EXPECT_EQ(counts.size(), 30u);
    for (auto& [t, n] : counts) EXPECT_EQ(n, 0) << t;
  }
  EXPECT_NE(RunFails(folder_.path() + "missing.xml").find("missing.xml"), std::string::npos);
}

TEST_F(ExteriorTest, MissingRepeatedAndUnknownSections) {
  // The name of the root element does not matter, and a section inside an unknown element is not
  // found.
  RunBytes(ToGbk("<Root><Unknown><BasicInforTable><I/></BasicInforTable></Unknown>"
                 "<BasicInforTable><I/><I/></BasicInforTable><BasicInforTable><I/></BasicInforTable>"
                 "<ResourceTable><PrimaryMaterialTable><I Code=\"a\"/></PrimaryMaterialTable>"
                 "<PrimaryMaterialTable><I Code=\"b\"/><I Code=\"c\"/></PrimaryMaterialTable>"
                 "<EWWBBTable><WaterPriceTable><I Code=\"w1\"/></WaterPriceTable></EWWBBTable>"
                 "<EWWBBTable><WaterPriceTable><I Code=\"w2\"/></WaterPriceTable></EWWBBTable>"
                 "</ResourceTable></Root>"));
  // Of the two basic information tables the first counts, with its two rows. Inside ResourceTable
  // it is the other way round: the checks below find the rows of the last table.
  EXPECT_EQ(Read(E::JBXX)->RecordCount(), 3);  // two file rows and the software row
  auto zycl = Read(E::ZYCL);
  ASSERT_EQ(zycl->RecordCount(), 2);
  EXPECT_EQ(zycl->Text(0, zycl->FindField("Code")), "b");
  // The file gives no OrdCode here, so the row gets its position, counted from 1.
  EXPECT_EQ(zycl->Text(1, zycl->FindField("OrdCode")), "2");
  auto sdj = Read(E::SDJ);
  ASSERT_EQ(sdj->RecordCount(), 1);
  EXPECT_EQ(sdj->Text(0, sdj->FindField("Code")), "w2");
}

TEST_F(ExteriorTest, WrongAttributeTypes) {
  // In the bill a number that cannot be read does not end the run, unlike in the resource summary,
  // where "abc" as Quantity is refused.
  RunBytes(ToGbk(
      "<Project><ConstructionTable><ConstrucTable>"
      "<ConstructList Type=\"8\" Quantity=\"abc\" Rate=\" 12.5 \" Total=\"1e400\" Mainflag=\"7.5\" "
      "DEID=\"99999999999\" RateClass=\"2.5\" Ratio=\"12,5\"/>"
      "</ConstrucTable></ConstructionTable>"
      "<CostTable><CostItem Level=\"abc\"/></CostTable>"
      "<ResourceTable><ResourceSumTable><I Quantity=\" 2 \" ResourceType=\" \"/>"
      "</ResourceSumTable></ResourceTable></Project>"));
  auto jzbf = Read(E::JZBF);
  ASSERT_EQ(jzbf->RecordCount(), 1);
  auto row = RowTexts(*jzbf, 0);
  // A float that cannot be read becomes null, be it letters, a decimal comma or a value too large
  // for a double.
  EXPECT_EQ(row["Quantity"], "NULL");
  EXPECT_EQ(row["Rate"], "12.5");
  EXPECT_EQ(row["Total"], "NULL");
  EXPECT_EQ(row["Ratio"], "NULL");
  // Mainflag and DEID have no null state here: an unusable value gives false or 0.
  EXPECT_EQ(row["Mainflag"], "false");
  EXPECT_EQ(row["DEID"], "0");
  EXPECT_EQ(row["RateClass"], "2");  // halves to even
  auto gchz = Read(E::GCHZ);
  EXPECT_EQ(RowTexts(*gchz, 0)["iLevel"], "0");
  auto cjhz = Read(E::CJHZ);
  ASSERT_EQ(cjhz->RecordCount(), 1);
  EXPECT_EQ(RowTexts(*cjhz, 0)["Quantity"], "2");
  // A blank text counts as no value, so this column is null and not 0.
  EXPECT_EQ(RowTexts(*cjhz, 0)["ResourceType"], "NULL");
  EXPECT_TRUE(LogLines(folder_.path(), "ExcuteSQL: ").empty());
}

TEST_F(ExteriorTest, LongTextsOfTheTextColumns) {
  // 1,048,576 characters each for Name and Attr, two columns without a width limit, unlike Remark
  // with its 255.
  std::string big(1 << 20, 'x');
  RunBytes("<Project><ConstructionTable><ConstrucTable><ConstructList Type=\"8\" Name=\"" + big +
           "\" Attr=\"" + big + "\"/></ConstrucTable></ConstructionTable></Project>");
  auto jzbf = Read(E::JZBF);
  ASSERT_EQ(jzbf->RecordCount(), 1);
  EXPECT_EQ(jzbf->Text(0, jzbf->FindField("Name")), big);
  EXPECT_EQ(jzbf->Text(0, jzbf->FindField("Attr")), big);
}

TEST_F(ExteriorTest, SqlLikeTextsLandAsData) {
  // The first text has 24 characters, too many for the 20-character columns; the other two have 8
  // and fit everywhere.
  const std::string nasty[] = {"'); DROP TABLE [JBXX];--", "\" OR 1=1", "[Handle]"};
  for (const std::string& text : nasty) {
    SCOPED_TRACE(text);
    std::string attr;
    // Only the quotes need replacing, because none of the texts holds an ampersand or a less-than
    // sign.
    for (char c : text) {
      if (c == '"') attr += "&quot;";
      else if (c == '\'') attr += "&apos;";
      else attr += c;
    }
    // Every attribute any section reads, on every row element.
    std::string a;
    for (const char* n : {"Variable", "OrdCode", "Name", "Unit", "Content", "Remark", "Code", "Attr",
                          "Formulas", "RateGroup", "TechnicalTerm", "Spe", "TC", "SupplyConditions",
                          "Quantity", "Price", "Total", "ConcreteStrength", "CementStrength", "Grading",
                          "WaterCementRatio", "Type", "Guid", "SerialNumber", "Formula"})
      a += std::string(" ") + n + "=\"" + attr + "\"";
    std::string row = "<R" + a + "/>";
    // The resource summary takes its numbers as the database converts them: no text there.
    std::string resource = row;
    for (const char* n : {" Quantity=\"", " Price=\""}) {
      // Removes the attribute from its leading blank up to and including the closing quote. Quotes
      // inside the value are written as entities, so the next plain quote is the closing one.
      const std::size_t at = resource.find(n);
      resource.erase(at, resource.find('"', at + std::strlen(n)) + 1 - at);
    }
    // Sections whose every text column can hold a text of up to 30 characters, and
    // sections with columns of 20 characters (Unit, Type): each the part at the top of
    // the file and the part inside ResourceTable.
    struct Sections {
      std::string top, resources;
    };
    const Sections wide{
        "<AttributeTable>" + row + "</AttributeTable><BasicInforTable>" + row + "</BasicInforTable>",
        "<ConcreteTable><ConcreteList>" + row + "</ConcreteList><ConcreteMaterial>" + row +
            "</ConcreteMaterial></ConcreteTable><ConstructionMachineryTable><ConstructionMachineryList>" +
            row + "</ConstructionMachineryList><CMMPU>" + row +
            "</CMMPU></ConstructionMachineryTable><EWWBBTable><BallastListTable>" + row +
            "</BallastListTable></EWWBBTable>"};
    const Sections narrow{
        "<ConstructionTable><ConstrucTable><ConstructNorm DEID=\"1\"" + a +
            "/></ConstrucTable></ConstructionTable><NormTable><N DEID=\"1\"><NormResourceItem" + a +
            "/><NormRateItem" + a + "/></N></NormTable><OtherProjectTable>" + row +
            "</OtherProjectTable><SporadicWorkProjectTable>" + row +
            "</SporadicWorkProjectTable><CostTable>" + row + "</CostTable>",
        "<PrimaryMaterialTable>" + row + "</PrimaryMaterialTable><ResourceSumTable>" + resource +
            "</ResourceSumTable><BiddingMaterialTable>" + row +
            "</BiddingMaterialTable><BiddingMachineTable>" + row +
            "</BiddingMachineTable><EWWBBTable><BallastPriceTable>" + row +
            "</BallastPriceTable></EWWBBTable>"};
    // Joins the top parts first and then puts all resource parts into a single ResourceTable, so
    // that element does not occur twice.
    auto project = [](std::initializer_list<const Sections*> parts) {
      std::string top, resources;
      for (const Sections* p : parts) top += p->top, resources += p->resources;
      return "<Project>" + top + "<ResourceTable>" + resources + "</ResourceTable></Project>";
    };
    // The 24-character text goes only into the wide sections here; the narrow ones get their turn
    // below, where they must be refused.
    RunBytes(text.size() <= 20 ? project({&narrow, &wide}) : project({&wide}));
    EXPECT_EQ(Counts().size(), 30u);
    auto jbxx = Read(E::JBXX);
    // The software row is the last of JBXX and takes its content from SerialNumber.
    EXPECT_EQ(jbxx->Text(jbxx->RecordCount() - 1, jbxx->FindField("Content")), text);
    // The ASSERT_EQ inside leaves only the lambda, so the remaining tables are still checked after
    // a failure.
    auto check = [&](E table, const char* column, std::int32_t parent = 0) {
      auto ds = Read(table, parent);
      ASSERT_EQ(ds->RecordCount(), 1) << ExchangeTableDef(table).name;
      EXPECT_EQ(ds->Text(0, ds->FindField(column)), text) << ExchangeTableDef(table).name;
    };
    check(E::SSLGX, "Name");
    check(E::JXTB, "Spe");
    check(E::PHB, "WaterCementRatio");
    check(E::PHB_CL, "Unit");
    check(E::JXTB_CL, "Code");
    if (text.size() <= 20) {
      check(E::ZYCL, "Name");
      check(E::JZBF, "Attr");
      // The basic information row and the software row take handles 1 and 2, so the bill row that
      // owns these details has 3.
      check(E::JZBF_DEHL, "Code", 3);
      check(E::JZBF_DEQF, "Formula", 3);
      check(E::LXXM, "Quantity");
      check(E::GCHZ, "Variable");
      check(E::JGCL, "SupplyCondition");
    } else {
      // Refused for its width, with its message; never as a statement.
      reader_.Reset();
      testsupport::WriteBytes(folder_.path() + "in.xml", project({&narrow}));
      const std::string message = RunFails(folder_.path() + "in.xml");
      EXPECT_NE(message.find("超过20个字符"), std::string::npos) << message;
      // With 30 tables still there, the DROP TABLE in the text was not run as a statement.
      EXPECT_EQ(Counts().size(), 30u);
    }
    reader_.Reset();
  }
}

TEST_F(ExteriorTest, DeeplyNestedBillTree) {
  // Deep enough that code using one call per level would be likely to run out of stack. Both the
  // bill and the cost tree are tested, with no attributes, so the values come from the nesting
  // alone.
  const int depth = 100000;
  std::string xml = "<Project><ConstructionTable><ConstrucTable>";
  for (int i = 0; i < depth; ++i) xml += "<ConstrucTitle>";
  for (int i = 0; i < depth; ++i) xml += "</ConstrucTitle>";
  xml += "</ConstrucTable></ConstructionTable><CostTable>";
  for (int i = 0; i < depth; ++i) xml += "<C>";
  for (int i = 0; i < depth; ++i) xml += "</C>";
  xml += "</CostTable></Project>";
  RunBytes(xml);
  auto jzbf = Read(E::JZBF);
  ASSERT_EQ(jzbf->RecordCount(), depth);
  // Title types count from 1 and cost levels from 0, so at the same depth of 100000 the two last
  // values differ by one.
  EXPECT_EQ(jzbf->Text(depth - 1, jzbf->FindField("Type")), "100000");
  auto gchz = Read(E::GCHZ);
  ASSERT_EQ(gchz->RecordCount(), depth);
  EXPECT_EQ(gchz->Text(depth - 1, gchz->FindField("iLevel")), "99999");
}

TEST_F(ExteriorTest, LeftoverDatabaseThatCannotGo) {
  // A directory that is not empty stands where the database should be, so it cannot be removed as
  // a leftover file.
  std::filesystem::create_directories(Db() + "/inside");
  std::string message = RunFails(kFixtures + "F1.招标清单");
  EXPECT_NE(message.find(Db()), std::string::npos) << message;
  // The run stops before the provider is asked for, so the project is not touched when the
  // database cannot be created.
  EXPECT_EQ(project_.getProviderCalls, 0);
  EXPECT_TRUE(std::filesystem::is_directory(Db() + "/inside"));
}

TEST_F(ExteriorTest, SectionFailureIsRaisedAfterItsLogLine) {
  // The sections are handled in order: JZBF comes before QTXM and GCHZ after it, which gives the
  // counts at the end.
  project_.failOn = "QTXM";
  std::string message = RunFails(kFixtures + "F1.招标清单");
  EXPECT_NE(message.find("provider failed"), std::string::npos) << message;
  auto lines = LogLines(folder_.path(), "Union: ");
  ASSERT_EQ(lines.size(), 1u);
  // The 24 characters are "Union: " with 7, "provider failed" with 15 and the colon and blank
  // after it.
  EXPECT_EQ(lines[0].substr(0, 24), "Union: provider failed: ");
  // The sections before the failing one stay in the database.
  EXPECT_EQ(Counts()["JZBF"], 4);
  EXPECT_EQ(Counts()["GCHZ"], 0);
}

TEST_F(ExteriorTest, ProviderThatCannotBeHadIsRaised) {
  // GetProvider itself throws here, before any fill, and its text must reach the caller within the
  // message.
  project_.failGetProvider = true;
  EXPECT_NE(RunFails(kFixtures + "F1.招标清单").find("保存工程失败"), std::string::npos);
}

}  // namespace
}  // namespace morvex::testing
