// The import driver: binding MORVEX.so for one call, the 21 import steps, and putting
// the project back as it was saved when an import fails.
#include "import/u_Import.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "data/mx_database.h"
#include "data/u_Progress.h"
#include "data/ut_Global.h"
#include "import/import_assign.h"
#include "import/import_messages.h"
#include "import/import_mode.h"
#include "import/import_prepare.h"
#include "import/u_mxDataProvider.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

// ---- the step table -----------------------------------------------------------------

using StepFunction = void (*)(TMXDataBase&, I_Exterior&);

// One step over the list `ListOf` of the project: `Prepare` for the mode (or always
// with TenderMode true), then `Assign` with the reader.
template <auto ListOf, class Prepare, class Assign, bool kAlwaysTender = false>
void PlainStep(TMXDataBase& project, I_Exterior& reader) {
  auto& list = (project.*ListOf)();
  Prepare::Prepare(list, kAlwaysTender || IsTenderMode());
  Assign::Assign(list, reader);
}

template <auto ListOf, int kSection>
void BillStep(TMXDataBase& project, I_Exterior& reader) {
  TFBFXDataList& list = (project.*ListOf)();
  TFBFXPerpare::Prepare(list, IsTenderMode());
  TFBFXAssgin::AssignBillItems(list, reader, kSection);
}

// QTXM: the variant chosen by g_IsImportQTXMQuantities.
void QTXMStep(TMXDataBase& project, I_Exterior& reader) {
  TOOUnitDataList& list = project.QTXM();
  TQTXMPerpare::Prepare(list, IsTenderMode());
  if (g_IsImportQTXMQuantities)
    TQTXMAssgin::Assign(list, reader);
  else
    TQTXMAssgin_Tilvan::Assign(list, reader);
}

using DB = TMXDataBase;

struct TImportStep {
  std::string_view list;
  StepFunction run;
};

constexpr TImportStep kSteps[] = {
    {"JBXX", &PlainStep<&DB::JBXX, TJBXXPerpare, TJBXXAssgin>},
    {"JZGC", &BillStep<&DB::JZGC, 0>},
    {"JDGC", &BillStep<&DB::JDGC, 1>},
    {"JSGC", &BillStep<&DB::JSGC, 2>},
    {"CSXM", &BillStep<&DB::CSXM, 3>},
    {"QTXM", &QTXMStep},
    {"LXXM", &PlainStep<&DB::LXXM, TLXXMPerpare, TLXXMAssgin>},
    {"GCHZ", &PlainStep<&DB::GCHZ, TGCHZPerpare, TGCHZAssgin>},
    {"ZYCL", &PlainStep<&DB::ZYCL, TZYCLPerpare, TZYCLAssgin>},
    {"CJHZ", &PlainStep<&DB::CJHZ, TRCJHZPerpare, TRCJHZAssgin>},
    {"JGCL", &PlainStep<&DB::JGCL, TJGCLPerpare, TJGCLAssgin>},
    {"JGJX", &PlainStep<&DB::JGJX, TJGJXPerpare, TJGJXAssgin>},
    {"PHB", &PlainStep<&DB::PHB, TPHBPerpare, TPHBAssgin>},
    {"PHBCL", &PlainStep<&DB::PHBCL, TPHBCLPerpare, TPHBCLAssgin, true>},
    {"JXTB", &PlainStep<&DB::JXTB, TJXTBPerpare, TJXTBAssgin>},
    {"JXTBCL", &PlainStep<&DB::JXTBCL, TJXTBCLPerpare, TJXTBCLAssgin, true>},
    {"FDJ", &PlainStep<&DB::FDJ, TFDJPerpare, TFDJAssgin>},
    {"SDJ", &PlainStep<&DB::SDJ, TSDJPerpare, TSDJAssgin>},
    {"DDJ", &PlainStep<&DB::DDJ, TDDJPerpare, TDDJAssgin>},
    {"SSL", &PlainStep<&DB::SSL, TSSLPerpare, TSSLAssgin>},
    {"SSLGX", &PlainStep<&DB::SSLGX, TSSLGXPerpare, TSSLGXAssgin>},
};

constexpr std::string_view kStepLists[] = {
    "JBXX", "JZGC", "JDGC", "JSGC", "CSXM", "QTXM", "LXXM", "GCHZ", "ZYCL", "CJHZ", "JGCL",
    "JGJX", "PHB",  "PHBCL", "JXTB", "JXTBCL", "FDJ", "SDJ", "DDJ", "SSL", "SSLGX"};
static_assert(std::size(kSteps) == std::size(kStepLists));

// ---- the driver's helpers -----------------------------------------------------------

// The message of a caught error; never empty.
std::string MessageOf(const std::exception& e) {
  std::string text = e.what();
  return text.empty() ? ImportMessages::UnknownError() : text;
}

// The project's SoftCode as it was before the import (none: no attributes yet).
std::optional<std::string> SoftCodeNow() {
  if (g_PrjAttri == nullptr) return std::nullopt;
  return g_PrjAttri->SoftCode;
}

void PutSoftCodeBack(const std::optional<std::string>& before) {
  if (!before) {
    g_PrjAttri.reset();
    return;
  }
  if (g_PrjAttri == nullptr) g_PrjAttri = std::make_unique<TPrjAttri>();
  g_PrjAttri->SoftCode = *before;
}

// Reloads every list of the same project object from its container file, which holds
// the project as the library's request for the provider (or the caller) saved it.
void RestoreProject(TMXDataBase& project) {
  for (const TTableInfo& table : TMXDataBase::TableOrder()) project.ListByKey(table.key)->Clear();
  project.LoadAll();
}

void LogFailure(const std::string& fileName, const std::string& reason) {
  try {
    WriteLog(ImportMessages::LogLine(fileName, reason));
  } catch (...) {
    // A log that cannot be written does not change the import's result.
  }
}

}  // namespace

// ---- TImport ------------------------------------------------------------------------

TImport::TImport(TMXDataBase& project, I_Exterior& reader) : project_(project), reader_(&reader) {}

void TImport::RunImport() {
  for (const TImportStep& step : kSteps) step.run(project_, *reader_);
}

std::span<const std::string_view> TImport::StepLists() { return kStepLists; }

// ---- TImportXML ---------------------------------------------------------------------

bool TImportXML::ImportFromFile(TMXDataBase& project, const std::string& fileName,
                                std::string& reason) {
  reason.clear();
  const std::string libraryPath = g_AppPath + kExchangeLibraryName;
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    reason = ImportMessages::LibraryNotLoaded(libraryPath, why != nullptr ? why : "");
    LogFailure(fileName, reason);
    return false;
  }

  // While the import runs, the event pumps let the progress window repaint but deliver
  // no click or key: the project window must not close, nor a second import start.
  ExcludeUserInputScope noUserInput;
  const auto exterior = reinterpret_cast<ExteriorFunction>(dlsym(library, kExteriorSymbol));
  const std::optional<std::string> softCodeBefore = SoftCodeNow();
  IDataPush* push = nullptr;
  IUnknownLike* result = nullptr;
  I_Exterior* reader = nullptr;
  bool stepsBegun = false;
  bool ok = false;
  try {
    ShowProgress("正在查询接口.....", 100, true);
    if (exterior == nullptr) throw std::runtime_error(ImportMessages::NoExterior());
    push = NewDataPush(project);
    SetProgressText("正在准备数据.......");
    StepProgress(5);
    exterior(&result, push, fileName.c_str());
    void* object = nullptr;
    if (result == nullptr || result->QueryInterface(kIidExterior, &object) != kResultOk ||
        object == nullptr)
      throw std::runtime_error(ImportMessages::NoReader());
    reader = static_cast<I_Exterior*>(object);
    SetProgressText("准备导入数据......");
    stepsBegun = true;
    TImport(project, *reader).RunImport();
    ok = true;
  } catch (const std::exception& e) {
    reason = MessageOf(e);  // copied: the error object goes with this block
  } catch (...) {
    reason = ImportMessages::UnknownError();
  }

  // Everything the library handed out goes before the library: the reader's last
  // release runs its destructor (and deletes "IOTemp.mdb") inside the module.
  if (push != nullptr) push->Release();
  if (result != nullptr) result->Release();
  if (reader != nullptr) reader->Release();
  dlclose(library);

  if (!ok && stepsBegun) {
    try {
      RestoreProject(project);
    } catch (const std::exception& e) {
      reason = ImportMessages::NotRestored(reason, MessageOf(e));
    }
    PutSoftCodeBack(softCodeBefore);
  }
  CloseProgress();

  if (ok) {
    std::error_code ec;
    std::filesystem::remove(g_AppPath + "IOTemp.mdb", ec);  // a missing file is no error
  } else {
    LogFailure(fileName, reason);
  }
  return ok;
}

}  // namespace morvex
