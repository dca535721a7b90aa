// A stand-in for MORVEX.so whose Exterior serves the rows of its "exchange file" from
// memory. The file is in the format of ParseFakeRows, with these directives:
//   provider            ask the push for its provider (which saves the project) first
//   fail <TAB> ReadXXX  the reader's operation ReadXXX raises
//   result <TAB> none   leave the result empty
//   result <TAB> other  return an object that is not a reader
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "shared/data_exchange.h"
#include "tests/import/fake_exterior.h"

extern "C" __attribute__((visibility("default"))) void Exterior(morvex::IUnknownLike** result,
                                                                morvex::IDataPush* push,
                                                                const char* fileName) {
  using namespace morvex;
  *result = nullptr;
  std::ifstream in(fileName ? fileName : "", std::ios::binary);
  if (!in) throw std::runtime_error(std::string("stand-in: cannot read ") + (fileName ? fileName : ""));
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::vector<std::string>> directives;
  std::vector<importtest::FakeExchangeRow> rows = importtest::ParseFakeRows(text.str(), &directives);
  std::string failIn, resultKind;
  for (const auto& d : directives) {
    if (d[0] == "provider") {
      IDataProvider* provider = push->GetProvider();
      if (provider != nullptr) provider->Release();
    } else if (d[0] == "fail" && d.size() > 1) {
      failIn = d[1];
    } else if (d[0] == "result" && d.size() > 1) {
      resultKind = d[1];
    }
  }
  if (resultKind == "none") return;
  if (resultKind == "other") {
    *result = importtest::NewObjectWithoutReader();
    return;
  }
  *result = importtest::NewFakeExterior(std::move(rows), failIn);
}
