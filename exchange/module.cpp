// The exports of MORVEX.so: Exterior and ExportL. Nothing else leaves the module.
#include <stdexcept>
#include <string>

#include "exchange/exchange_env.h"
#include "exchange/export_writer.h"
#include "exchange/exterior.h"
#include "shared/data_exchange.h"

namespace {

// The setting is read once for each load of the module.
__attribute__((constructor)) void LoadExchangeSettings() { morvex::exchange::ReadExchangeSettings(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void Exterior(morvex::IUnknownLike** result,
                                                                morvex::IDataPush* push,
                                                                const char* fileName) {
  if (result) *result = nullptr;
  try {
    morvex::IUnknownLike* reader = morvex::exchange::RunExterior(push, fileName ? fileName : "");
    if (result) *result = reader;
    else reader->Release();
  } catch (const std::exception& e) {
    // Leaves the module as a plain std::runtime_error, whose type lives in libstdc++.
    throw std::runtime_error(e.what());
  } catch (...) {
    throw std::runtime_error("数据交换库发生未知错误");
  }
}

extern "C" __attribute__((visibility("default"))) void ExportL(morvex::IDataPush* push,
                                                               const char* fileName) {
  morvex::exchange::RunExportL(push, fileName ? fileName : "");
}
