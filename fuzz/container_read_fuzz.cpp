// Fuzz target of the container file reader: any bytes as "ATemp.dat", all 22 tables loaded.
//
// Every input must either load or raise one of the file messages (the three header
// messages, "文件数据已损坏！", or the newer-layout-version message); anything else
// aborts. A load that fails must leave every list empty. Run libFuzzer with
// -rss_limit_mb to hold the reader to memory in proportion to its input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/uMXData.h"
#include "fuzz/memory_input_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsFileMessage(std::string_view m) {
  if (m == morvex::kMsgDamagedFile || m == morvex::kMsgBadTag || m == morvex::kMsgBadMajor ||
      m == morvex::kMsgBadMinor)
    return true;
  return m.starts_with("表[") && m.find("]的数据版本[") != std::string_view::npos &&
         m.ends_with("]高于本软件支持的版本！");
}

using morvex::fuzz::InputFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile input;
  Check(input.fd >= 0);
  input.Set(data, size);
  morvex::TMXDataBase db(input.path);
  try {
    db.LoadAll();
  } catch (const morvex::Error& e) {
    Check(IsFileMessage(e.what()));
    for (const morvex::TTableInfo& t : morvex::TMXDataBase::TableOrder())
      Check(db.ListByKey(t.key)->Count() == 0);
    return 0;
  }
  // What loaded can be saved again and measured.
  std::int64_t total = 0;
  for (const morvex::TTableInfo& t : morvex::TMXDataBase::TableOrder())
    total += db.ListByKey(t.key)->DataSize();
  Check(total >= 0);
  return 0;
}
