// Fuzz target of the import's merge: any bytes read as an exchange file by the
// library's reader and section import into a temporary database (matched against a
// small project through the real provider), then the 21 import steps into that project
// in tender mode and again in bid mode. Errors with a message are the expected answer
// to a bad file; crashes and sanitizer reports are not.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "data/mx_database.h"
#include "data/ut_Global.h"
#include "exchange/exchange_env.h"
#include "exchange/exchange_file.h"
#include "exchange/exterior.h"
#include "exchange/section_import.h"
#include "exchange/temp_database.h"
#include "import/u_Import.h"
#include "import/u_mxDataProvider.h"
#include "platform/ui/iui.h"
#include "tests/support/null_ui.h"
#include "tests/support/temp_dir.h"

namespace {

// The scratch folder of the run: the library's log, the temporary database and the
// project's container file (never written) live there.
const std::string& Scratch() {
  static const std::string folder = [] {
    static const morvex::testsupport::TempDir scratch;  // removed when the run ends
    const std::string path = scratch.path();
    morvex::exchange::testing::SetProgramFolder(path);
    morvex::InitGlobals(path);
    static morvex::testsupport::NullUi ui;  // nobody watches the progress
    morvex::InstallUi(&ui);
    return path;
  }();
  return folder;
}

void SetText(morvex::TDataList& list, int row, const char* field, const char* text) {
  list.Items(row)->SetText(field, text);
}

// A small project whose keys the fixtures' rows can match.
void FillProject(morvex::TMXDataBase& p) {
  SetText(p.JBXX(), p.JBXX().Add(), "Variable", "YSST_GCMC");
  SetText(p.JBXX(), p.JBXX().Add(), "Variable", "YSST_GCHZ_HJ");
  for (const char* v : {"JZBF", "T1", "Q1"}) SetText(p.JZGC(), p.JZGC().Add(), "Variable", v);
  SetText(p.JZGC(), 2, "Type", "8");
  SetText(p.QTXM(), p.QTXM().Add(), "Name", "暂列金额");
  SetText(p.GCHZ(), p.GCHZ().Add(), "Name", "合计");
  SetText(p.ZYCL(), p.ZYCL().Add(), "Code", "R1");
  SetText(p.JGCL(), p.JGCL().Add(), "Name", "水泥");
  SetText(p.JGJX(), p.JGJX().Add(), "Name", "挖掘机");
}

// Runs the steps and swallows the errors they raise for a bad file.
void RunSteps(morvex::TMXDataBase& project, morvex::I_Exterior& reader, bool tender) {
  morvex::g_SetInfo->MakSide = tender ? 1 : 0;
  try {
    morvex::TImport(project, reader).RunImport();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = Scratch();
  auto file = std::make_unique<morvex::exchange::TMXFileRW>();
  try {
    file->LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;  // the library refuses the file before anything is merged
  }
  morvex::g_PrjAttri = std::make_unique<morvex::TPrjAttri>();
  auto project = std::make_unique<morvex::TMXDataBase>(folder + "ATemp.dat");
  FillProject(*project);

  const std::string path = folder + "IOTemp.mdb";
  std::error_code ec;
  std::filesystem::remove(path, ec);
  try {
    morvex::exchange::TDataBaseFile database(path);
    database.BeginTransaction();  // the schema in one go, as Exterior makes it
    database.CreateTables();
    database.Commit();
    auto provider = morvex::RefPtr<morvex::IDataProvider>::Adopt(morvex::NewDataProvider(*project));
    morvex::exchange::TXMLUnionData import(database, std::move(file), provider.get());
    import.ImportAll();
    database.CreateIndexes();
  } catch (const std::exception&) {
    return 0;  // a section the library refuses ends the import before any step
  }
  auto result = morvex::RefPtr<morvex::IUnknownLike>::Adopt(morvex::exchange::OpenExteriorReader(path));
  auto reader = morvex::RefPtr<morvex::I_Exterior>::Query(result.get(), morvex::kIidExterior);
  result.Reset();
  if (!reader) __builtin_trap();
  RunSteps(*project, *reader, true);
  RunSteps(*project, *reader, false);
  reader.Reset();  // the last reference deletes the database file
  return 0;
}
