// MORVEX.so loaded as the program loads it, called through the real data push over a
// project built in memory: key matching, the writer, hostile files, and unloading.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/mx_database.h"
#include "import/u_mxDataProvider.h"
#include "platform/text/gbk.h"
#include "tests/exchange/exchange_test_support.h"
#include "tests/support/shell_command.h"

namespace morvex::testing {
namespace {

// The file name is appended directly, so the directory macro has to end with a separator.
const std::string kModule = std::string(MORVEX_PROGRAM_DIR) + "MORVEX.so";
const std::string kFixtures = std::string(MORVEX_FIXTURES_DIR) + "exchange/";

// The link /proc/self/exe names the running test program. The library keeps its log and database
// beside that program and not beside MORVEX.so, so the tests look for them here.
std::string OwnFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// SetUp loads the library, finds its two entry points and makes the data push; Run calls Exterior
// and keeps the reader, and Column reads from it. Whatever the library created must be released
// before it is unloaded, and TearDown keeps that order.
class ExchangeWithProvider : public ::testing::Test {
 protected:
  ExchangeWithProvider() : project_(folder_.path() + "ATemp.dat") {}

  void SetUp() override {
    // All tests share this folder, so leftovers must go first: old log lines would break the
    // checks for an empty log, and an existing database would keep its rows. A file that is not
    // there is no error.
    for (const char* f : {"MORVEXLog.txt", "MORVEXDLL.ini", "IOTemp.mdb"}) std::filesystem::remove(OwnFolder() + f);
    // RTLD_NOW resolves function symbols at once, so a missing one fails here with a message and
    // not in the middle of a test. RTLD_LOCAL keeps the library's symbols from being used by
    // libraries loaded later.
    module_ = dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    // dlsym returns an untyped address. The compiler cannot check that ExteriorFunction matches
    // the function in the library, so both must change together.
    exterior_ = reinterpret_cast<ExteriorFunction>(dlsym(module_, kExteriorSymbol));
    exportL_ = reinterpret_cast<ExportLFunction>(dlsym(module_, kExportLSymbol));
    ASSERT_TRUE(exterior_ && exportL_);
    push_ = NewDataPush(project_);
  }
  void TearDown() override {
    // The reader's code lives in the library; releasing it after dlclose would call code that is
    // no longer mapped. The null checks below matter because TearDown also runs after a failed
    // assertion in SetUp.
    reader_.Reset();
    if (push_) push_->Release();
    if (module_) dlclose(module_);
    // dlclose may leave a library loaded, so the memory map of the process is searched to see that
    // it is really gone.
    EXPECT_EQ(testsupport::ReadBytes("/proc/self/maps").find("MORVEX.so"), std::string::npos);
  }

  // Exterior on `file`; the reader goes to reader_. Returns the error message, "" on success.
  std::string Run(const std::string& file) {
    IUnknownLike* result = nullptr;
    try {
      exterior_(&result, push_, file.c_str());
    } catch (const std::runtime_error& e) {
      // On failure the out parameter must stay null, or the caller would have a reference to
      // release. reader_ is not touched in this case and may still hold an earlier run's reader,
      // so use Column only after a success.
      EXPECT_EQ(result, nullptr);
      return e.what();
    }
    // Query adds a reference before Release drops the one that came from Exterior. In the other
    // order the object could be destroyed in between.
    reader_ = RefPtr<I_Exterior>::Query(result, kIidExterior);
    result->Release();
    return {};
  }
  std::string RunBytes(const std::string& bytes) {
    testsupport::WriteBytes(folder_.path() + "in.xml", bytes);
    return Run(folder_.path() + "in.xml");
  }
  std::vector<std::string> Column(ExchangeTable table, const char* column) {
    auto ds = TableDataSet(table);
    ReadThrough(*reader_, table, 0, *ds);
    std::vector<std::string> out;
    for (std::int32_t r = 0; r < ds->RecordCount(); ++r) out.push_back(ds->Text(r, ds->FindField(column)));
    return out;
  }
  void AddRow(TDataList& list, const std::string& uid, const char* field, const std::string& value) {
    TDataItem* item = list.Items(list.Add());
    item->SetText("UID", uid);
    item->SetText(field, value);
  }

  testsupport::TempDir folder_;
  TMXDataBase project_;
  void* module_ = nullptr;
  ExteriorFunction exterior_ = nullptr;
  ExportLFunction exportL_ = nullptr;
  IDataPush* push_ = nullptr;
  // Reset in TearDown and not left to the destructor, which runs only after the library has been
  // closed.
  RefPtr<I_Exterior> reader_;
};

TEST_F(ExchangeWithProvider, FixtureF1WithAnEmptyProject) {
  ASSERT_EQ(Run(kFixtures + "F1.招标清单"), "");
  EXPECT_EQ(Column(ExchangeTable::JZBF, "Handle"), (std::vector<std::string>{"3", "4", "5", "6"}));
  EXPECT_EQ(Column(ExchangeTable::JBXX, "Content"), (std::vector<std::string>{"", "SN-42"}));
  EXPECT_EQ(Column(ExchangeTable::FDJ, "Total"), (std::vector<std::string>{"", "0.15"}));
  EXPECT_TRUE(LogLines(OwnFolder(), "ExcuteSQL: ").empty());
  EXPECT_TRUE(LogLines(OwnFolder(), "Union: ").empty());
}

// A row takes the key of a project row with the same Variable, Code or Name, and each project key
// is given out once. Two "V1" rows get A and then a new key; three "M1" rows get F1, F2 and a new
// key. Empty values never match each other, and "V2" gets a new key because it exists only in
// JDGC.
TEST_F(ExchangeWithProvider, FixtureF2Matching) {
  const std::string A = "{AAAAAAAA-0000-4000-8000-000000000001}", B = "{BBBBBBBB-0000-4000-8000-000000000001}",
                    C = "{CCCCCCCC-0000-4000-8000-000000000001}", D = "{DDDDDDDD-0000-4000-8000-000000000001}",
                    E = "{EEEEEEEE-0000-4000-8000-000000000001}", F1 = "{F1F1F1F1-0000-4000-8000-000000000001}",
                    F2 = "{F2F2F2F2-0000-4000-8000-000000000001}", G1 = "{61616161-0000-4000-8000-000000000001}",
                    G2 = "{62626262-0000-4000-8000-000000000001}", T = "{7A7A7A7A-0000-4000-8000-000000000001}";
  AddRow(project_.JZGC(), A, "Variable", "V1");
  AddRow(project_.JZGC(), B, "Variable", "");
  AddRow(project_.JDGC(), C, "Variable", "V2");
  AddRow(project_.QTXM(), D, "Name", "");
  AddRow(project_.ZYCL(), E, "Code", "");
  AddRow(project_.ZYCL(), F1, "Code", "M1");
  AddRow(project_.ZYCL(), F2, "Code", "M1");
  AddRow(project_.GCHZ(), G1, "Name", "小计");
  AddRow(project_.GCHZ(), G2, "Name", "小计");
  AddRow(project_.JBXX(), T, "Variable", "YSST_GCHZ_HJ");
  TDataItem* total = project_.JBXX().Items(0);
  total->SetText("OrdCode", "9");
  total->SetText("Name", "总造价");
  total->SetText("Unit", "元");
  total->SetText("Remark", "rm");
  ASSERT_EQ(RunBytes(ToGbk(
                "<Project><ConstructionTable><ConstrucTable>"
                "<ConstructList Type=\"8\" Variable=\"V1\"/><ConstructList Type=\"8\" Variable=\"V1\"/>"
                "<ConstructList Type=\"8\" Variable=\"V2\"/><ConstructList Type=\"8\" Variable=\"\"/>"
                "</ConstrucTable></ConstructionTable><OtherProjectTable><I Name=\"\"/></OtherProjectTable>"
                "<CostTable><CostItem Variable=\"YSST_GCHZ_HJ\" Total=\"12.50\"/><CostItem Name=\"小计\"/>"
                "<CostItem Name=\"小计\"/><CostItem Name=\"小计\"/></CostTable><ResourceTable><PrimaryMaterialTable>"
                "<I Code=\"\"/><I Code=\"M1\"/><I Code=\"M1\"/><I Code=\"M1\"/></PrimaryMaterialTable>"
                "</ResourceTable></Project>")),
            "");
  std::set<std::string> project{A, B, C, D, E, F1, F2, G1, G2, T};
  // A key is new if it is a well-formed upper-case GUID and none of the keys set above.
  auto fresh = [&](const std::string& uid) { return IsUpperGuid(uid) && !project.count(uid); };
  auto bill = Column(ExchangeTable::JZBF, "UID");
  ASSERT_EQ(bill.size(), 4u);
  EXPECT_EQ(bill[0], A);
  EXPECT_TRUE(fresh(bill[1]) && fresh(bill[2]) && fresh(bill[3]));
  auto other = Column(ExchangeTable::QTXM, "UID");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_TRUE(fresh(other[0]));
  auto materials = Column(ExchangeTable::ZYCL, "UID");
  ASSERT_EQ(materials.size(), 4u);
  EXPECT_TRUE(fresh(materials[0]));
  EXPECT_EQ(materials[1], F1);
  EXPECT_EQ(materials[2], F2);
  EXPECT_TRUE(fresh(materials[3]));
  auto summary = Column(ExchangeTable::GCHZ, "UID");
  ASSERT_EQ(summary.size(), 4u);
  // Index 0 is the YSST_GCHZ_HJ row; the three rows named 小计 start at 1 and use up G1 and G2 in
  // project order.
  EXPECT_EQ(summary[1], G1);
  EXPECT_EQ(summary[2], G2);
  EXPECT_TRUE(fresh(summary[3]));
  EXPECT_EQ(Column(ExchangeTable::JBXX, "UID")[0], T);
  // The total of the file's YSST_GCHZ_HJ row arrives as text, so "12.50" keeps its last zero. Key,
  // name and remark of this row come from the project.
  EXPECT_EQ(Column(ExchangeTable::JBXX, "Content")[0], "12.50");
  EXPECT_EQ(Column(ExchangeTable::JBXX, "Name")[0], "总造价");
  EXPECT_EQ(Column(ExchangeTable::JBXX, "Remark")[0], "rm");
}

TEST_F(ExchangeWithProvider, BadFilesThroughTheModule) {
  const std::string f1 = testsupport::ReadBytes(kFixtures + "F1.招标清单");
  std::string badGbk = f1;
  // 0x81 opens a two-byte GBK character, but 0x20 cannot be its second byte, so the text cannot be
  // decoded although the markup is whole.
  badGbk.insert(badGbk.find("SN-42"), "\x81\x20");
  // The third entry is UTF-16 with a byte order mark; its length of 8 is given because the zero
  // bytes would otherwise end the string early.
  for (const std::string& bytes : {std::string("not xml"), f1.substr(0, f1.size() / 2),
                                   std::string("\xFF\xFE<\0/\0>\0", 8), badGbk}) {
    std::string message = RunBytes(bytes);
    EXPECT_NE(message.find("交换文件"), std::string::npos) << message;
    EXPECT_TRUE(LogLines(OwnFolder(), "Union: ").empty());
  }
  std::filesystem::remove(OwnFolder() + "IOTemp.mdb");  // left by the failed runs
  // A directory with something in it takes the database's name, so it can be neither opened as a
  // file nor cleared by a plain remove.
  std::filesystem::create_directories(OwnFolder() + "IOTemp.mdb/inside");
  std::uint32_t before = 0;
  // Writes the file so that the counter at offset 20 can be read before and after. GetProvider
  // saves the project, so an unchanged counter shows that the database is opened first.
  project_.SaveAll();
  std::string dat = testsupport::ReadBytes(folder_.path() + "ATemp.dat");
  std::memcpy(&before, dat.data() + 20, 4);
  EXPECT_NE(Run(kFixtures + "F1.招标清单").find("IOTemp.mdb"), std::string::npos);
  dat = testsupport::ReadBytes(folder_.path() + "ATemp.dat");
  std::uint32_t after = 0;
  std::memcpy(&after, dat.data() + 20, 4);
  EXPECT_EQ(after, before);  // the provider was not asked: the project was not saved again
  // The plain remove in SetUp throws on a directory that is not empty, so the next test would fail
  // without this.
  std::filesystem::remove_all(OwnFolder() + "IOTemp.mdb");
}

TEST_F(ExchangeWithProvider, ExportLThenReadBack) {
  TDataItem* title = project_.JZGC().Items(project_.JZGC().Add());
  title->SetText("Type", "1");
  title->SetText("Name", "建筑工程");
  TDataItem* item = project_.JZGC().Items(project_.JZGC().Add());
  item->SetText("Type", "8");
  item->SetText("Name", "土方开挖");
  item->SetText("Variable", "Q1");
  item->SetNumber("Quantity", 12.5);
  TDataItem* material = project_.ZYCL().Items(project_.ZYCL().Add());
  material->SetText("Name", std::string(120, 'm'));
  material->SetText("Code", "M1");
  const std::string out = folder_.path() + "out.招标文件";
  exportL_(push_, out.c_str());
  // Needs xmllint on the machine. It checks the file independently of the library, which might
  // accept its own mistakes.
  const testsupport::CommandResult lint =
      testsupport::RunShell("xmllint --noout " + testsupport::ShellQuote(out));
  EXPECT_EQ(lint.exitCode, 0) << lint.output;
  // The library reads its own file back; the project's key of the item is kept.
  ASSERT_EQ(Run(out), "");
  auto variables = Column(ExchangeTable::JZBF, "Variable");
  // Row 0 is the title, which has no Variable in the project and reads back as "JZBF"; the item is
  // row 1, and its "Q1" is what finds its project key.
  EXPECT_EQ(variables, (std::vector<std::string>{"JZBF", "Q1"}));
  EXPECT_EQ(Column(ExchangeTable::JZBF, "UID")[1], item->GetText("UID"));
  EXPECT_EQ(Column(ExchangeTable::JZBF, "Quantity")[1], "12.5");
  // The name had 120 characters and comes back with 100. Its key is still found, as materials are
  // matched by Code.
  EXPECT_EQ(Column(ExchangeTable::ZYCL, "Name")[0], std::string(100, 'm'));
  EXPECT_EQ(Column(ExchangeTable::ZYCL, "UID")[0], material->GetText("UID"));
}

}  // namespace
}  // namespace morvex::testing
