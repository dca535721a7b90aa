// The import end to end through the real MORVEX.so, loaded from the program folder by
// file name: fixture F1 in both modes, a key that is not a GUID, and files the library
// refuses.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <optional>

#include "checks/check_engine.h"
#include "data/ut_Global.h"
#include "import/u_Import.h"
#include "platform/text/gbk.h"
#include "shared/exchange_schema.h"
#include "tests/import/import_test_support.h"
#include "tests/support/fake_child.h"

namespace morvex::importtest {
namespace {

namespace fs = std::filesystem;
using Call = testsupport::ScriptedUi::Call;

// Runs TImportXML::ImportFromFile on the project the fixture holds and compares what is left: the
// lists field by field, the image of the project, the saved file and the recorded progress calls.
// The temporary database is expected to be gone once an import returns, so Import reads its row
// keys from inside a progress callback, and the tests use those keys as the expected UIDs. The
// failing cases save the project first, take an image of it, and demand the same image after the
// refused import. The tests share fixed file names in the folder of the test program, so they
// clear leftovers themselves and must not run side by side in one folder.
const std::string kF1 = std::string(MORVEX_FIXTURES_DIR) + "exchange/F1.招标清单";
constexpr double kEmpty = NullInteger;  // the empty number of new records

// The folder of the running test: its program folder, where the library keeps its files
// and where the build links MORVEX.so.
std::string OwnFolder() { return fs::read_symlink("/proc/self/exe").parent_path().string() + "/"; }

// Linux lists the files mapped into the process in /proc/self/maps, so finding the name there
// means the library is still loaded. The tests use it to prove that the import unloads the library
// on success and on failure alike.
bool LibraryMapped() {
  return testsupport::ReadBytes("/proc/self/maps").find("MORVEX.so") != std::string::npos;
}

// Handle -> UID of every row of the temporary database, read while the library holds it.
std::map<int, std::string> DatabaseKeys(const std::string& path) {
  // The handle alone is the map key, so handles have to be unique across the exchange tables: a
  // repeated one would overwrite the earlier row, and the count of 14 checked for F1 would come
  // out too small.
  std::map<int, std::string> keys;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection object even when opening fails, so it has to be
    // closed on this path too; closing a null handle does nothing.
    sqlite3_close(db);
    ADD_FAILURE() << "cannot open " << path;
    return keys;
  }
  for (const TableDef& table : ExchangeTables()) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT Handle, UID FROM [") + table.name + "]";
    // A failed prepare leaves the statement null, so there is nothing to finalize before going on.
    // The failure is recorded without ending the loop, and the remaining tables are still read.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db);
      continue;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The pointer belongs to the statement and is valid only until the next step or the
      // finalize, so the text is copied into the map at once. A NULL column gives a null pointer,
      // which becomes an empty string.
      const unsigned char* uid = sqlite3_column_text(st, 1);
      keys[sqlite3_column_int(st, 0)] = uid ? reinterpret_cast<const char*>(uid) : "";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return keys;
}

class EndToEndTest : public ImportTest {
 protected:
  // The path handed on ends in a slash, because file names are appended to it directly throughout
  // these tests. A new TPrjAttri keeps the SoftCode of an earlier test from satisfying this one.
  EndToEndTest() {
    InitGlobals(OwnFolder());
    g_PrjAttri = std::make_unique<TPrjAttri>();
    // remove_all rather than remove, since one test puts a folder with content in place of
    // IOTemp.mdb.
    for (const char* f : {"IOTemp.mdb", "MORVEXLog.txt"}) fs::remove_all(OwnFolder() + f);
  }
  // A failed ASSERT leaves the test body early, but the fixture is still destroyed, so the
  // temporary database does not reach the next test.
  ~EndToEndTest() override { fs::remove_all(OwnFolder() + "IOTemp.mdb"); }

  // Imports `file`; the exchange keys by handle are read while the reader is held.
  bool Import(const std::string& file) {
    // The same callback is registered under 1, 2 and 3 and decides by the progress title what to
    // do, so it does not matter which of the three falls into which stage. keys_ and animated_ are
    // not reset here: a second Import in one test starts with the values of the first.
    for (int n = 1; n <= 3; ++n)
      ui.OnProcessEvents(n, [this] {
        if (ui.Progress().Title() == "正在查询接口....." || ui.Progress().Title() == "正在准备数据.......")
          animated_ = ui.Progress().Animated();
        // At this title the database is there to be read and has not been deleted yet. Should the
        // title text change, keys_ stays as it was and the UID comparisons fail.
        if (ui.Progress().Title() == "准备导入数据......") keys_ = DatabaseKeys(OwnFolder() + "IOTemp.mdb");
      });
    return TImportXML::ImportFromFile(*project_, file, reason_);
  }

  // Flattens the recorded calls into strings that can be compared in one go: showing the title
  // 正在查询接口..... with the number 100 gives "show:正在查询接口.....:100", while a change of text gives the
  // bare text. Other kinds of call are left out, so they cannot disturb the order. The record runs
  // on across imports until ClearCalls.
  std::vector<std::string> ProgressCalls() const {
    std::vector<std::string> out;
    for (const Call& c : ui.Calls()) {
      switch (c.kind) {
        case Call::kShowProgress: out.push_back("show:" + c.text + ":" + std::to_string(c.number)); break;
        case Call::kSetProgressText: out.push_back(c.text); break;
        case Call::kStepProgress: out.push_back("step:" + std::to_string(c.number)); break;
        case Call::kCloseProgress: out.push_back("close"); break;
        default: break;
      }
    }
    return out;
  }

  // Walks the whole table order instead of a list written here, so a table that is added there is
  // checked too. The tables named in `filled` are skipped; the caller checks them row by row.
  void ExpectEmptyBut(std::initializer_list<std::string_view> filled) {
    for (const TTableInfo& t : TMXDataBase::TableOrder()) {
      if (std::find(filled.begin(), filled.end(), t.key) != filled.end()) continue;
      EXPECT_EQ(project_->ListByKey(t.key)->Count(), 0) << t.key;
    }
  }

  // Checks the named fields of `item`, and that every other field but the row key and
  // the lock is empty: '' for texts, 0 for numbers, false for flags.
  static void ExpectFields(const TDataItem& item, const Fields& fields, const std::string& what) {
    // The type of the value picks the getter, so a number has to be written as 0.0 and a flag as
    // true or false. Numbers are compared exactly, without tolerance.
    for (const auto& [name, value] : fields) {
      if (const auto* text = std::get_if<std::string>(&value))
        EXPECT_EQ(item.GetText(name), *text) << what << " " << name;
      else if (const auto* number = std::get_if<double>(&value))
        EXPECT_EQ(item.GetNumber(name), *number) << what << " " << name;
      else
        EXPECT_EQ(item.GetFlag(name), std::get<bool>(value)) << what << " " << name;
    }
    // This second pass goes by the layout of the record and catches fields the import filled
    // unexpectedly. It also means that a number holding the empty value of a new record has to be
    // named by the caller with kEmpty, because an unnamed number must be 0.
    for (const FieldDesc& field : item.Layout().fields) {
      // The import gives these two a value in its rows, so they cannot be held to the empty rule;
      // callers name them or check them separately.
      if (field.name == "UID" || field.name == "FlagLock") continue;
      if (std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == field.name; }))
        continue;
      switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::ZText: EXPECT_EQ(item.GetText(field.name), "") << what << " " << field.name; break;
        case FieldKind::Int32:
        case FieldKind::Float: EXPECT_EQ(item.GetNumber(field.name), 0) << what << " " << field.name; break;
        case FieldKind::Flag: EXPECT_FALSE(item.GetFlag(field.name)) << what << " " << field.name; break;
        // Other GUID fields are checked only when a caller names them.
        case FieldKind::Guid: break;
      }
    }
  }

  // What has to hold after an import that succeeded, the same in both modes: no temporary
  // database, no mapped library, and an animated progress window at the last of the two early
  // stages that was seen.
  void AfterImportChecks() {
    EXPECT_FALSE(fs::exists(OwnFolder() + "IOTemp.mdb"));
    EXPECT_FALSE(LibraryMapped());
    EXPECT_TRUE(animated_);
    // The texts come in this order even for tables that receive no rows: in tender mode F1 fills
    // only JBXX, JZGC and GCHZ, yet each stage is announced. One more or one fewer progress call
    // fails the comparison.
    EXPECT_EQ(ProgressCalls(),
              (std::vector<std::string>{
                  "show:正在查询接口.....:100", "正在准备数据.......", "step:5", "准备导入数据......",
                  "正在导入基本信息.....", "正在导入分部分项.....", "正在导入分部分项.....",
                  "正在导入分部分项.....", "正在导入分部分项.....", "正在导入其他项目.....",
                  "正在导入零星项目.....", "正在导入工程汇总.....", "正在导入主要材料.....",
                  "正在导入甲供材料.....", "正在导入甲供机械.....", "正在导入配合比.....",
                  "正在导入配合比材料.....", "正在导入机械台班.....", "正在导入机械台班材料.....",
                  "close"}));
  }

  std::string reason_;
  std::map<int, std::string> keys_;
  bool animated_ = false;
};

// Two passes over one project, with g_IsImportQDUnitPrice off and then on. The flag changes just
// the Rate and Total of the bill row: 0 and 0 without it, 5 and 62.5 with it.
TEST_F(EndToEndTest, F1InTenderMode) {
  for (bool unitPrice : {false, true}) {
    SetTender(true);
    g_IsImportQDUnitPrice = unitPrice;
    // The second pass would otherwise start with the rows of the first. SoftCode and the recorded
    // calls are cleared below for the same reason, so each pass has to produce its results anew.
    for (const TTableInfo& t : TMXDataBase::TableOrder()) project_->ListByKey(t.key)->Clear();
    AddRow(project_->JBXX(), {{"Variable", "X"}, {"Content", "old"}, {"UID", Key(99)}});
    g_PrjAttri->SoftCode.clear();
    ui.ClearCalls();
    ASSERT_TRUE(Import(kF1)) << reason_;
    AfterImportChecks();
    // The database holds all 14 rows in tender mode as well, although fewer reach the project: the
    // quota row with handle 6, its sub-rows 7 to 9 and the rows 12 to 14 show up only in the bid
    // test.
    ASSERT_EQ(keys_.size(), 14u);

    ASSERT_EQ(project_->JBXX().Count(), 1);
    // The row the project had keeps its key 99 and loses its content. Bid mode, in the next test,
    // leaves "old" in place.
    ExpectFields(*project_->JBXX().Items(0), {{"Variable", "X"}, {"Content", ""}, {"UID", Key(99)}}, "JBXX");
    EXPECT_EQ(g_PrjAttri->SoftCode, "SN-42");

    TFBFXDataList& bills = project_->JZGC();
    ASSERT_EQ(bills.Count(), 3);
    ExpectFields(*bills.Items(0), {{"Type", "1"}, {"OrdCode", "一"}, {"Name", "建筑工程"}, {"Variable", "JZBF"},
                                   {"Quantity", 0.0}, {"Mainflag", false}, {"UID", keys_[3]}}, "root");
    ExpectFields(*bills.Items(1), {{"Type", "2"}, {"OrdCode", "1"}, {"Name", "土方"}, {"Variable", "T1"},
                                   {"Quantity", 0.0}, {"UID", keys_[4]}}, "part");
    // Quantity 12.5 agrees with the formula text 10+2.5, and 12.5 times the rate 5 is the total
    // 62.5. LimitedRate arrives as 6 here and as 0 in bid mode.
    ExpectFields(*bills.Items(2),
                 {{"Type", "8"}, {"OrdCode", "1"}, {"Code", "500101001001"}, {"Name", "土方开挖"}, {"Unit", "m3"},
                  {"Fomulas", "10+2.5"}, {"Quantity", 12.5}, {"Rate", unitPrice ? 5.0 : 0.0},
                  {"Total", unitPrice ? 62.5 : 0.0}, {"EquipmentRate", 0.0}, {"EquipmentTotal", 0.0},
                  {"Mainflag", true}, {"LimitedRate", 6.0}, {"LimitedEquipmentRate", 0.0},
                  {"Variable", "Q1"}, {"DEID", 0.0}, {"Labor", 0.0}, {"UID", keys_[5]}},
                 "bill");
    // Rows taken over in tender mode carry lock 9, in bid mode 13. None of them has quota contents
    // or charges, since the quota row that owns those is not taken over here.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(bills.Items(i)->GetNumber("FlagLock"), 9);
      EXPECT_EQ(bills.Items(i)->DEHL().Count() + bills.Items(i)->DEQF().Count(), 0);
    }

    TOOUnitDataList& gchz = project_->GCHZ();
    ASSERT_EQ(gchz.Count(), 2);
    ExpectFields(*gchz.Items(0), {{"Name", "合计"}, {"OrdCode", "1"}, {"Total", 12.5}, {"Variable", "YSST_GCHZ_HJ"},
                                  {"Level", 0.0}, {"FlagLock", 9.0}, {"UID", keys_[10]}, {"Price", kEmpty}}, "GCHZ 1");
    // Level 5 is kept in tender mode; the bid test expects 0 for the same row.
    ExpectFields(*gchz.Items(1), {{"Name", "建筑"}, {"Total", 0.0}, {"Level", 5.0}, {"FlagLock", 9.0},
                                  {"UID", keys_[11]}, {"Price", kEmpty}}, "GCHZ 2");
    ExpectEmptyBut({"JBXX", "JZGC", "GCHZ"});
  }
}

// The same file gives more in bid mode: the quota row with its contents and charge, the CJHZ row
// and the two FDJ rows. Rate 5 and Total 62.5 are expected although this test does not touch
// g_IsImportQDUnitPrice.
TEST_F(EndToEndTest, F1InBidMode) {
  SetTender(false);
  AddRow(project_->JBXX(), {{"Variable", "X"}, {"Content", "old"}, {"UID", Key(99)}});
  ASSERT_TRUE(Import(kF1)) << reason_;
  AfterImportChecks();

  ASSERT_EQ(project_->JBXX().Count(), 1);
  ExpectFields(*project_->JBXX().Items(0), {{"Variable", "X"}, {"Content", "old"}, {"UID", Key(99)}}, "JBXX");
  EXPECT_EQ(g_PrjAttri->SoftCode, "SN-42");

  TFBFXDataList& bills = project_->JZGC();
  ASSERT_EQ(bills.Count(), 4);
  ExpectFields(*bills.Items(0), {{"Type", "1"}, {"OrdCode", "一"}, {"Name", "建筑工程"}, {"Variable", "JZBF"},
                                 {"Quantity", 0.0}, {"Mainflag", false}, {"UID", keys_[3]}}, "root");
  ExpectFields(*bills.Items(1), {{"Type", "2"}, {"OrdCode", "1"}, {"Name", "土方"}, {"Variable", "T1"},
                                 {"UID", keys_[4]}}, "part");
  ExpectFields(*bills.Items(2),
               {{"Type", "8"}, {"OrdCode", "1"}, {"Code", "500101001001"}, {"Name", "土方开挖"}, {"Unit", "m3"},
                {"Fomulas", "10+2.5"}, {"Quantity", 12.5}, {"Rate", 5.0}, {"Total", 62.5},
                {"Mainflag", true}, {"LimitedRate", 0.0}, {"LimitedEquipmentRate", 0.0},
                {"Variable", "Q1"}, {"DEID", 0.0}, {"UID", keys_[5]}},
               "bill");
  // The row of type 10 is the only one with sub-lists, which is why the loop below stops at 3 and
  // leaves index 3 to the checks that follow it.
  ExpectFields(*bills.Items(3), {{"Type", "10"}, {"Name", "定额"}, {"DEID", 7.0}, {"Quantity", 1.0},
                                 {"UID", keys_[6]}}, "quota");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bills.Items(i)->GetNumber("FlagLock"), 13);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bills.Items(i)->DEHL().Count() + bills.Items(i)->DEQF().Count(), 0);
  // R1 has the same name, unit and prices as the CJHZ row R1 checked further down. NOPE has no row
  // there, and it arrives with both prices 0 and, by the rule for unnamed fields, with empty name
  // and unit.
  const TDEHLDataList& contents = bills.Items(3)->DEHL();
  ASSERT_EQ(contents.Count(), 2);
  ExpectFields(*contents.Items(0), {{"OrdCode", "9"}, {"Code", "R1"}, {"Name", "人工"}, {"Unit", "工时"},
                                    {"Quantity", 0.5}, {"Price", 8.5}, {"LimitedPrice", 9.0}, {"Remark", "r"},
                                    {"ResourceType", "1"}, {"FlagLock", 13.0}, {"UID", keys_[7]}}, "R1");
  ExpectFields(*contents.Items(1), {{"Code", "NOPE"}, {"Quantity", 2.0}, {"Price", 0.0}, {"LimitedPrice", 0.0},
                                    {"FlagLock", 13.0}, {"UID", keys_[8]}}, "NOPE");
  const TDEQFDataList& charges = bills.Items(3)->DEQF();
  ASSERT_EQ(charges.Count(), 1);
  ExpectFields(*charges.Items(0), {{"OrdCode", "1"}, {"Name", "其他费"}, {"Unit", "%"}, {"Rate", 2.0},
                                   {"Total", 3.0}, {"Formula", "A*B"}, {"FeeID", 4.0}, {"FlagLock", 13.0},
                                   {"UID", keys_[9]}}, "charge");

  TOOUnitDataList& gchz = project_->GCHZ();
  ASSERT_EQ(gchz.Count(), 2);
  ExpectFields(*gchz.Items(0), {{"Name", "合计"}, {"Total", 12.5}, {"Level", 0.0}, {"FlagLock", 13.0},
                                {"UID", keys_[10]}, {"Price", kEmpty}, {"OrdCode", "1"},
                                {"Variable", "YSST_GCHZ_HJ"}}, "GCHZ 1");
  ExpectFields(*gchz.Items(1), {{"Name", "建筑"}, {"Total", 0.0}, {"Level", 0.0}, {"FlagLock", 13.0},
                                {"UID", keys_[11]}, {"Price", kEmpty}}, "GCHZ 2");

  ASSERT_EQ(project_->CJHZ().Count(), 1);
  ExpectFields(*project_->CJHZ().Items(0),
               {{"OrdCode", "9"}, {"Code", "R1"}, {"Name", "人工"}, {"Unit", "工时"}, {"Quantity", 1.0},
                {"Price", 8.5}, {"LimitedPrice", 9.0}, {"MaterialsBC", 0.0}, {"ResourceType", "1"},
                {"ResourceMark", true}, {"FlagLock", 13.0}, {"UID", keys_[12]},
                // not in the exchange table: the values of a new record
                {"SupplyPrice", kEmpty}, {"YSPrice", kEmpty}},
               "CJHZ");
  TFSDDataList& fdj = project_->FDJ();
  ASSERT_EQ(fdj.Count(), 2);
  // The first row keeps the empty number of a new record as its Total, while the second gets 0.15,
  // so an absent total stays distinguishable from a zero.
  ExpectFields(*fdj.Items(0), {{"Code", "1"}, {"Name", "风"}, {"Unit", "m3"}, {"Fomulas", "f"},
                               {"Total", kEmpty}, {"FlagLock", 13.0},
                               {"UID", keys_[13]}}, "FDJ 1");
  ExpectFields(*fdj.Items(1), {{"Code", "2"}, {"Name", "风2"}, {"Unit", "m3"}, {"Fomulas", "f"}, {"Total", 0.15},
                               {"FlagLock", 13.0}, {"UID", keys_[14]}}, "FDJ 2");
  ExpectEmptyBut({"JBXX", "JZGC", "GCHZ", "CJHZ", "FDJ"});
}

// A key that is not a GUID meets the JBXX assign after its prepare emptied the
// contents: the project is exactly as saved before the import.
TEST_F(EndToEndTest, KeyThatIsNotAGuidLeavesTheProjectAsSaved) {
  SetTender(true);
  std::string f1 = testsupport::ReadBytes(kF1);
  const std::string guid = "{0a1b2c3d-0000-4000-8000-000000000001}";
  // Replaces the first occurrence in the raw bytes. The fixture has to contain this key: if it did
  // not, find would return npos and replace would throw.
  f1.replace(f1.find(guid), guid.size(), "{not-a-guid}");
  const std::string file = folder_ / "bad_key.招标清单";
  testsupport::WriteBytes(file, f1);
  AddRow(project_->JBXX(), {{"Variable", "X"}, {"Content", "old"}});
  AddRow(project_->JZGC(), {{"Type", "8"}, {"Name", "bill"}});
  AddRow(project_->FDJ(), {{"Code", "f"}});
  g_PrjAttri->SoftCode = "old-code";
  // Saving first makes file and memory agree, so one starting state serves for both comparisons
  // after the import.
  project_->SaveAll();
  const std::string saved = testsupport::ReadBytes(ProjectFile());
  const std::string image = ProjectImage(*project_);
  // Empty means that the stage was never reached, which a plain bool could not tell from contents
  // that were still there. Only the first sighting is stored, because the contents are restored
  // later on.
  std::optional<bool> emptiedBeforeFailure;
  for (int n = 1; n <= 8; ++n)
    ui.OnProcessEvents(n, [&] {
      if (ui.Progress().Title() == "正在导入基本信息....." && !emptiedBeforeFailure)
        emptiedBeforeFailure = project_->JBXX().Items(0)->GetText("Content").empty();
    });
  // Called directly and not through Import, whose own callbacks would be registered under the same
  // numbers 1 to 3.
  EXPECT_FALSE(TImportXML::ImportFromFile(*project_, file, reason_));
  EXPECT_EQ(emptiedBeforeFailure, std::optional<bool>(true));
  // The message names the table but shows an empty key between its quotes, not the text that was
  // put into the file.
  EXPECT_EQ(reason_, "交换数据表[JBXX]中的行标识“”不是有效的GUID");
  EXPECT_EQ(ProjectImage(*project_), image);
  EXPECT_EQ(g_PrjAttri->SoftCode, "old-code");
  std::string after = testsupport::ReadBytes(ProjectFile());
  // The failed import writes the project file as well: the counter moves by 22, the same amount
  // that the SaveAll below adds to reach 44. The four bytes at offset 20 are then set back to
  // their saved value, so all the remaining bytes must be equal.
  EXPECT_EQ(SaveCounter(after), SaveCounter(saved) + 22);
  after.replace(20, 4, saved.substr(20, 4));
  EXPECT_EQ(after, saved);
  // A further save writes out what is in memory, and so proves that the lists were restored there
  // and not just in the file.
  project_->SaveAll();
  std::string again = testsupport::ReadBytes(ProjectFile());
  EXPECT_EQ(SaveCounter(again), SaveCounter(saved) + 44);
  again.replace(20, 4, saved.substr(20, 4));
  EXPECT_EQ(again, saved);
  EXPECT_FALSE(fs::exists(OwnFolder() + "IOTemp.mdb"));
  EXPECT_FALSE(LibraryMapped());
}

TEST_F(EndToEndTest, FilesTheLibraryRefuses) {
  SetTender(false);
  AddRow(project_->JBXX(), {{"Variable", "X"}, {"Content", "old"}});
  AddRow(project_->GCHZ(), {{"Name", "g"}, {"Total", 3.0}});
  project_->SaveAll();
  const std::string image = ProjectImage(*project_);
  // `leftover` marks the case in which the exchange file is good and the obstacle is the temporary
  // database of an earlier import.
  struct Case {
    std::string bytes, reasonPart;
    bool leftover;
  };
  // The second entry needs its explicit length 6, because the string would otherwise end at the
  // first zero byte. It begins with the byte order mark of little-endian UTF-16.
  const Case cases[] = {
      {"plain text, no XML", "交换文件格式错误", false},
      {std::string("\xFF\xFE<\0P\0", 6), "不支持UTF-16编码的文件", false},
      {testsupport::ReadBytes(kF1), "无法删除上次导入留下的临时数据库文件", true},
  };
  for (const Case& c : cases) {
    const std::string file = folder_ / "refused.招标清单";
    testsupport::WriteBytes(file, c.bytes);
    if (c.leftover) {
      // A folder with something in it cannot be deleted the way a file can, so the clearing of the
      // old database fails even for a user with full rights.
      fs::create_directories(OwnFolder() + "IOTemp.mdb/inside");
    }
    EXPECT_FALSE(TImportXML::ImportFromFile(*project_, file, reason_));
    EXPECT_NE(reason_.find(c.reasonPart), std::string::npos) << reason_;
    EXPECT_EQ(ProjectImage(*project_), image);
    EXPECT_FALSE(LibraryMapped());
    // Needed inside the loop: the folder would block a later case and be taken for the leftover of
    // its import.
    fs::remove_all(OwnFolder() + "IOTemp.mdb");
  }
}

// A bill row whose remark is longer than its column: the import fails as a whole, says
// where, and leaves the project as it was; a remark of exactly the column's width imports.
TEST_F(EndToEndTest, ARowTheLibraryRefusesFailsTheImport) {
  SetTender(true);
  AddRow(project_->JBXX(), {{"Variable", "X"}, {"Content", "old"}});
  AddRow(project_->JZGC(), {{"Type", "8"}, {"Name", "bill"}});
  AddRow(project_->GCHZ(), {{"Name", "g"}, {"Total", 3.0}});
  project_->SaveAll();
  const std::string image = ProjectImage(*project_);
  const std::string f1 = testsupport::ReadBytes(kF1);
  const std::string bill = "Variable=\"Q1\"";
  // Inserts the attribute behind Variable="Q1" in the raw XML. The filler is a one-byte letter, so
  // the length counts bytes and characters alike. Each call overwrites the same file, so an import
  // has to finish before the next call.
  auto withRemark = [&](std::size_t length) {
    std::string bytes = f1;
    bytes.replace(bytes.find(bill), bill.size(), bill + " Remark=\"" + std::string(length, 'r') + "\"");
    const std::string file = folder_ / "remark.招标清单";
    testsupport::WriteBytes(file, bytes);
    return file;
  };
  // The fixture does not remove this log, and a line from an earlier run would satisfy the search
  // below.
  fs::remove(OwnFolder() + "Log.txt");

  // 256 is one more than the 255 the column takes. Row 3 in the message is the bill, after the
  // root and part rows of the same table.
  EXPECT_FALSE(Import(withRemark(256)));
  const std::string message = "读取交换文件失败：交换文件[JZBF]第3行的[Remark]超过255个字符";
  EXPECT_EQ(reason_, message);
  EXPECT_EQ(ProjectImage(*project_), image);
  EXPECT_FALSE(LibraryMapped());
  // The log is stored in GBK while the expected text is UTF-8, so it is converted before the
  // search.
  EXPECT_NE(FromGbk(testsupport::ReadBytes(OwnFolder() + "Log.txt")).find("失败：" + message),
            std::string::npos);

  // Runs on the project that just went through the failed import, which shows that it is still
  // usable. The count of 3 also means that the bill added at the start has been replaced.
  ASSERT_TRUE(Import(withRemark(255))) << reason_;
  ASSERT_EQ(project_->JZGC().Count(), 3);
  EXPECT_EQ(project_->JZGC().Items(2)->GetText("Remark"), std::string(255, 'r'));
}

// A pricing file's sundry items, priced by the bidder, followed by the check run of the
// shipped bid rules: the sundry total is checked against the level-1 rows the file gave.
TEST_F(EndToEndTest, BidImportOfSundryItemsKeepsTheLevelsTheSundryTotalCheckSums) {
  const fs::path work = OwnFolder() + "我的工程/Temp/";
  fs::create_directories(work);
  fs::copy(std::string(MORVEX_PROGRAM_DIR) + "Rule", OwnFolder() + "Rule",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  TCheckEngine engine;
  engine.Install();
  testsupport::FakeChild child;
  SetTender(false);
  struct Case {
    const char* total;
    bool finding;
  };
  // The level-1 rows 310 and 520 add up to 830. The level-2 row repeats the 310 of its parent and
  // would make it 1140 if it were added, and the total row is itself on level 1 but must not count
  // towards its own sum. A stated 830 therefore passes, and 831 is reported.
  for (const Case c : {Case{"830", false}, Case{"831", true}}) {
    SCOPED_TRACE(c.total);
    const std::string file = folder_ / "priced.组价文件";
    // The XML declares GB2312, so the UTF-8 literals have to be converted before they are written.
    testsupport::WriteBytes(
        file, ToGbk(std::string("<?xml version=\"1.0\" encoding=\"GB2312\"?><Project>"
                                "<SporadicWorkProjectTable>"
                                "<SporadicWorkProjectTitle OrdCode=\"一\" Name=\"人工\" Level=\"1\" Total=\"310\">"
                                "<SporadicWorkProjectTitle OrdCode=\"1\" Name=\"普工\" Level=\"2\" Unit=\"工日\" "
                                "Quantity=\"10\" Price=\"31\" Total=\"310\"/></SporadicWorkProjectTitle>"
                                "<SporadicWorkProjectTitle OrdCode=\"二\" Name=\"材料\" Level=\"1\" Total=\"520\"/>"
                                "<SporadicWorkProjectTitle Name=\"合计\" Variable=\"YSST_LXGZ_HJ\" Level=\"1\" Total=\"") +
                    c.total + "\"/></SporadicWorkProjectTable></Project>"));
    ASSERT_TRUE(Import(file)) << reason_;
    TOOUnitDataList& sundry = project_->LXXM();
    ASSERT_EQ(sundry.Count(), 4);
    // Nested titles become a flat list in document order, with the child directly after its
    // parent, hence 1, 2, 1, 1. If the levels were lost, the sum of level 1 could not be formed.
    const double levels[] = {1, 2, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sundry.Items(i)->GetNumber("Level"), levels[i]) << i;

    project_->SaveAll();
    // Copied after SaveAll so that the copy holds the lists just imported. The second pass finds
    // the copy of the first, hence the overwriting.
    fs::copy_file(ProjectFile(), work / "ATemp.dat", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(engine.Manager().RunChecks(0, nullptr, {}, &child));
    std::vector<std::string> found;
    const TCheckResults& results = engine.Manager().GetResults();
    // Findings of other check types may turn up for so small a project and are ignored. A match is
    // written as key, stated value and calculated value, such as "LXGZ 831 830".
    for (int i = 0; i < results.Count(); ++i)
      if (results.Result(i)->CheckType == "LXXMHJ")
        found.push_back(results.Key(i) + " " + results.Result(i)->Value + " " + results.Result(i)->CalValue);
    EXPECT_EQ(found, c.finding ? std::vector<std::string>{std::string("LXGZ 831 830")}
                               : std::vector<std::string>{});
  }
  engine.Uninstall();
  fs::remove_all(OwnFolder() + "我的工程");
  fs::remove_all(OwnFolder() + "Rule");
}

}  // namespace
}  // namespace morvex::importtest
