// make-setinfo: the setup archive from the edition's sources.
#include "tools/morvex-admin/make_setinfo.h"

#include <sys/stat.h>

#include <optional>

#include "data/u_ZIP.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/zip/signatures.h"
#include "platform/zip/zip_output.h"
#include "platform/zip/zip_writer.h"

namespace morvex::admin {

namespace {

// Packs two inputs into one encrypted archive. The password, both inputs and the text's GBK form
// are checked before the output is opened, so a refusal there leaves no archive begun. The writer
// then fills the atomic file, which is committed last.
std::string ReadInput(const std::string& path) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) throw Error("无法读取文件: " + path);
  return *bytes;
}

// A failed stat gives the current time instead of an error, so a missing time does not stop the
// packing.
std::time_t ModificationTime(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
}

}  // namespace

void MakeSetinfo(const MakeSetinfoOptions& options) {
  struct stat st {};
  if (::stat(options.settingIni.c_str(), &st) != 0) throw Error("找不到文件: " + options.settingIni);
  const std::string password = ReadSetupArchivePassword(options.settingIni);
  if (password.empty())
    throw Error("文件 " + options.settingIni + " 中没有 [Set] SetupArchivePassword");

  const std::string ini = ReadInput(options.setinfoIni);
  std::size_t bad = 0;
  if (!HasGbkForm(ini, &bad)) throw Error("文件 " + options.setinfoIni + " 含有不能写成 GBK 的字符");
  const std::string picture = ReadInput(options.startJpg);

  AtomicZipFile file(options.output);
  ZipWriter writer(file, kPackageSignatures, password);
  writer.AddBytes("setinfo.ini", ToGbk(ini), ModificationTime(options.setinfoIni));
  // Stored uncompressed, since JPEG data is already compressed and would hardly shrink.
  writer.AddBytes("start.jpg", picture, ModificationTime(options.startJpg), ZipMethod::kStored);
  writer.Finish();
  // Comes after Finish, so that only a completed archive replaces the output.
  file.Commit();
}

}  // namespace morvex::admin
