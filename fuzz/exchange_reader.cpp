// Fuzz target of the exchange file reader: any bytes loaded as an exchange file and,
// when they load, read by all 18 section importers into an in-memory temporary
// database over a project without rows; the read ends only on a row the database
// refuses.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/exchange_env.h"
#include "exchange/exchange_file.h"
#include "exchange/section_import.h"
#include "exchange/temp_database.h"
#include "tests/support/temp_dir.h"

namespace {

// A provider over a project without rows; lives for the whole run.
class EmptyProvider final : public morvex::IDataProvider {
 public:
  std::int32_t QueryInterface(const morvex::Guid&, void** object) override {
    *object = nullptr;
    return morvex::kResultNoInterface;
  }
  std::uint32_t AddRef() override { return 2; }
  std::uint32_t Release() override { return 1; }
#define EMPTY_FILL(name) \
  std::int32_t name(std::int32_t, morvex::IMemDataSet*) override { return 0; }
  EMPTY_FILL(ReservedFill1) EMPTY_FILL(ReservedFill2) EMPTY_FILL(FillJBXX) EMPTY_FILL(FillJZBF)
  EMPTY_FILL(FillJZBF_DEHL) EMPTY_FILL(FillJZBF_DEQF) EMPTY_FILL(FillJDBF) EMPTY_FILL(FillJDBF_DEHL)
  EMPTY_FILL(FillJDBF_DEQF) EMPTY_FILL(FillJSBF) EMPTY_FILL(FillJSBF_DEHL) EMPTY_FILL(FillJSBF_DEQF)
  EMPTY_FILL(FillCSXM) EMPTY_FILL(FillCSXM_DEHL) EMPTY_FILL(FillCSXM_DEQF) EMPTY_FILL(FillQTXM)
  EMPTY_FILL(FillLXXM) EMPTY_FILL(FillGCHZ) EMPTY_FILL(FillZYCL) EMPTY_FILL(FillCJHZ)
  EMPTY_FILL(FillJGCL) EMPTY_FILL(FillJGJX) EMPTY_FILL(FillPHB) EMPTY_FILL(FillJXTB)
  EMPTY_FILL(FillFDJ) EMPTY_FILL(FillSDJ) EMPTY_FILL(FillDDJ) EMPTY_FILL(FillSSL)
  EMPTY_FILL(FillSSLGX)
#undef EMPTY_FILL
};

// The log of refused rows goes to a folder of its own, removed when the run ends.
void UseScratchFolder() {
  static const morvex::testsupport::TempDir scratch;
  static const bool done = (morvex::exchange::testing::SetProgramFolder(scratch.path()), true);
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  UseScratchFolder();
  auto file = std::make_unique<morvex::exchange::TMXFileRW>();
  try {
    file->LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;  // a clear error is the expected answer to a bad file
  }
  static EmptyProvider provider;
  morvex::exchange::TDataBaseFile database(":memory:");
  database.CreateTables();
  morvex::exchange::TXMLUnionData import(database, std::move(file), &provider);
  try {
    import.ImportAll();
  } catch (const std::exception& e) {
    // With an empty project the one error a file can cause is a row the database
    // refuses, named by its table: "读取交换文件失败：交换文件[JZBF]第12行…".
    if (std::string_view(e.what()).rfind("读取交换文件失败：交换文件[", 0) != 0) __builtin_trap();
  }
  return 0;
}
