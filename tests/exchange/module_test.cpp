// MORVEX.so as the program uses it: loaded with dlopen by absolute path, its two
// exports called, every interface released, unloaded with dlclose.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "tests/exchange/exchange_test_support.h"
#include "tests/support/shell_command.h"

namespace morvex::testing {
namespace {

// The file name is appended directly, so MORVEX_PROGRAM_DIR has to end in a slash.
const std::string kModule = std::string(MORVEX_PROGRAM_DIR) + "MORVEX.so";
const std::string kFixtures = std::string(MORVEX_FIXTURES_DIR) + "exchange/";

// The folder of the running test, where the module keeps its files.
std::string OwnFolder() {
  // The link names the running executable, so the result does not depend on the working directory.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// Looks for the library's name among the process's current mappings, which shows whether dlclose
// really unmapped it.
bool ModuleMapped() {
  std::string maps = testsupport::ReadBytes("/proc/self/maps");
  return maps.find("MORVEX.so") != std::string::npos;
}

class Module {
 public:
  Module() {
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the module's symbols out of later lookups.
    handle_ = dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(dlerror());
    // dlsym gives null for a missing symbol and nothing throws here, so a caller has to test both
    // pointers.
    exterior_ = reinterpret_cast<ExteriorFunction>(dlsym(handle_, kExteriorSymbol));
    exportL_ = reinterpret_cast<ExportLFunction>(dlsym(handle_, kExportLSymbol));
  }
  // Whatever came from the module must be released before this runs, because its code may be gone
  // afterwards.
  ~Module() { dlclose(handle_); }
  ExteriorFunction exterior_ = nullptr;
  ExportLFunction exportL_ = nullptr;

 private:
  void* handle_;
};

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier test left behind; removing a file that does not exist is no error.
    for (const char* f : {"MORVEXLog.txt", "MORVEXDLL.ini", "IOTemp.mdb"})
      std::filesystem::remove(OwnFolder() + f);
  }
};

TEST_F(ModuleTest, ExportsExactlyTheTwoFunctions) {
  const testsupport::CommandResult nm =
      testsupport::RunShell("nm -D --defined-only " + testsupport::ShellQuote(kModule),
                            testsupport::StandardError::kDropped);
  ASSERT_EQ(nm.exitCode, 0);
  std::set<std::string> functions;
  std::istringstream lines(nm.output);
  std::string address, type, name;
  // Each line of nm yields three words. Global, weak and indirect functions are kept, except names
  // that begin with an underscore, such as _init.
  while (lines >> address >> type >> name)
    if ((type == "T" || type == "W" || type == "i") && name[0] != '_') functions.insert(name);
  EXPECT_EQ(functions, (std::set<std::string>{"Exterior", "ExportL"})) << nm.output;
}

TEST_F(ModuleTest, ExteriorAndExportLThenUnload) {
  // Were the module already mapped, the check after unloading would prove nothing.
  ASSERT_FALSE(ModuleMapped());
  FakeProject project;
  testsupport::TempDir folder;
  {
    Module module;
    ASSERT_TRUE(module.exterior_ && module.exportL_);
    EXPECT_TRUE(ModuleMapped());
    IDataPush* push = NewFakePush(project);
    IUnknownLike* result = nullptr;
    module.exterior_(&result, push, (kFixtures + "F1.招标清单").c_str());
    ASSERT_NE(result, nullptr);
    {
      // The query holds its own reference, so the one in result can go at once and reader alone
      // keeps the object alive.
      RefPtr<I_Exterior> reader = RefPtr<I_Exterior>::Query(result, kIidExterior);
      result->Release();
      ASSERT_TRUE(reader);
      auto ds = TableDataSet(ExchangeTable::JZBF);
      EXPECT_EQ(reader->ReadJZBF(0, ds.get()), 0);
      EXPECT_EQ(ds->RecordCount(), 4);
      EXPECT_TRUE(std::filesystem::exists(OwnFolder() + "IOTemp.mdb"));
      // An error of the reader crosses as std::runtime_error; its message is copied.
      MemDataSet foo;
      foo.AddField("Foo", FieldType::kInteger);
      foo.Open();
      // Stays empty if nothing is thrown, and then the search for "Foo" fails the test.
      std::string message;
      try {
        reader->ReadJZBF(0, &foo);
      } catch (const std::runtime_error& e) {
        message = e.what();
      }
      EXPECT_NE(message.find("Foo"), std::string::npos);
    }
    // The end of the block dropped reader, and the temporary database must vanish with it while
    // the module is still loaded.
    EXPECT_FALSE(std::filesystem::exists(OwnFolder() + "IOTemp.mdb"));

    // A file that cannot be read: the error crosses, the result stays null.
    std::string message;
    try {
      // result still holds the released pointer of the first call, so finding null afterwards
      // shows that the function cleared it before failing.
      module.exterior_(&result, push, (folder.path() + "missing.xml").c_str());
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    EXPECT_EQ(result, nullptr);
    EXPECT_NE(message.find("missing.xml"), std::string::npos);

    module.exportL_(push, (folder.path() + "out.xml").c_str());
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "out.xml"));
    push->Release();
    // Zero is reached only if the module gave back each reference it took on the fake objects.
    EXPECT_EQ(LiveFakeObjects(), 0);
  }
  EXPECT_FALSE(ModuleMapped());
}

TEST_F(ModuleTest, HasBRateIsReadOnEachLoad) {
  FakeProject project;
  project.tables["JZBF"] = {{"{00000000-0000-4000-8000-000000000001}", {{"Type", std::string("1")}}},
                            {"{00000000-0000-4000-8000-000000000002}", {{"Type", std::string("8")}}}};
  testsupport::TempDir folder;
  // The settings are written before the module is loaded, and the module is unloaded on return, so
  // each call starts with a fresh load.
  auto exportWith = [&](const char* ini) {
    testsupport::WriteBytes(OwnFolder() + "MORVEXDLL.ini", ini);
    Module module;
    IDataPush* push = NewFakePush(project);
    module.exportL_(push, (folder.path() + "out.xml").c_str());
    push->Release();
    return testsupport::ReadBytes(folder.path() + "out.xml").find("BRate=") != std::string::npos;
  };
  EXPECT_TRUE(exportWith("[Set]\nHasBRate=1\n"));
  // A copy still mapped would be reused by the next dlopen along with its state, and the new
  // setting might go unread.
  EXPECT_FALSE(ModuleMapped());
  EXPECT_FALSE(exportWith("[Set]\nHasBRate=0\n"));
  // 0x10 is 16 and counts as on; a purely decimal reading would stop at the x and give 0.
  EXPECT_TRUE(exportWith("[Set]\nHasBRate=0x10\n"));
  EXPECT_FALSE(ModuleMapped());
  std::filesystem::remove(OwnFolder() + "MORVEXDLL.ini");
}

}  // namespace
}  // namespace morvex::testing
