// Packing and unpacking project packages, and extracting the setup archive.
#include "data/u_ZIP.h"

#include <exception>

#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/ini/ini_file.h"
#include "platform/zip/signatures.h"
#include "platform/zip/zip_extract.h"
#include "platform/zip/zip_output.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zip_writer.h"

namespace morvex {

namespace {

// Packs the working folder's project files into one archive and unpacks such archives again.
// PackProject picks the member list from the NeedTbh setting and hands over to PackProjectFolder,
// which throws on failure; the bool functions turn exceptions into false. The two extracting
// functions share one reader and extractor and differ in how they treat stored folders and an
// archive without entries. Member paths are built by plain concatenation, hence the added slash.
std::string WithSlash(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + '/';
}

}  // namespace

std::vector<std::string> PackageMembers(bool needTbh) {
  std::vector<std::string> members = {"ATemp.zb", "ATemp.tb", "FLSZ.ini",
                                      "ATemp.arr", "ATemp.dat", "ZB.xml"};
  if (needTbh) members.emplace_back("Config.ini");
  return members;
}

bool ReadNeedTbh() {
  // A missing edition record counts as the bid side, so the flag then comes from the working
  // folder.
  const bool tenderSide = g_SetInfo != nullptr && g_SetInfo->MakSide != 0;
  const std::string folder = tenderSide ? g_AppPath : g_TempDir;
  return IniFile(folder + "Config.ini").ReadBool("Other", "NeedTbh", false);
}

void PackProjectFolder(const std::string& zipName, const std::string& folder, bool needTbh,
                       const std::string& password) {
  const std::vector<std::string> members = PackageMembers(needTbh);
  // The writer fills a temporary file; if anything below throws before Commit, the existing
  // package stays as it was.
  AtomicZipFile file(zipName);
  ZipWriter writer(file, kPackageSignatures, password);
  for (const std::string& member : members) {
    const std::string path = WithSlash(folder) + member;
    // A missing member is skipped without an error, so a package can hold fewer files than the
    // list names.
    if (IsRegularFile(path)) writer.AddFile(member, path);
  }
  // Finish has to come before Commit, since Commit puts the file in place of the old package and
  // the archive must be complete by then.
  writer.Finish();
  file.Commit();
}

bool PackProject(const std::string& zipName, const std::string& password) {
  try {
    PackProjectFolder(zipName, g_TempDir, ReadNeedTbh(), password);
    return true;
  } catch (const std::exception&) {
    // The cause is dropped here; callers that need to report it use PackProjectFolder.
    return false;
  }
}

bool UnpackProject(const std::string& zipName, const std::string& destDir,
                   const std::string& password) {
  try {
    std::unique_ptr<ZipReader> reader = ZipReader::OpenFile(zipName, kPackageSignatures);
    // An archive without entries is a failure here, whereas ExtractSetupArchive accepts one.
    if (!reader || reader->Entries().empty()) return false;
    return ExtractZipEntries(*reader, WithSlash(destDir), password).AllExtracted();
  } catch (const std::exception&) {
    return false;
  }
}

bool ExtractSetupArchive(const std::string& archive, const std::string& destDir,
                         const std::string& password) {
  try {
    std::unique_ptr<ZipReader> reader = ZipReader::OpenFile(archive, kPackageSignatures);
    if (!reader) return false;
    ZipExtractOptions options;
    // Only the last name component is kept, so a stored "a/b.ini" lands as "b.ini" directly in the
    // destination.
    options.flatten = true;
    return ExtractZipEntries(*reader, WithSlash(destDir), password, options).AllExtracted();
  } catch (const std::exception&) {
    return false;
  }
}

std::string ReadSetupArchivePassword(const std::string& settingIniPath) {
  return IniFile(settingIniPath).ReadString("Set", "SetupArchivePassword", "");
}

}  // namespace morvex
