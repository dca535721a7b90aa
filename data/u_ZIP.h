// The project package ("*.SL") and the edition's setup archive "setinfo".
//
// Both are zip archives with the program's own record signatures
// (platform/zip/signatures.h). Packages hold the project's files of the working
// folder g_TempDir under their bare names; "setinfo" holds the edition settings
// "setinfo.ini" and the splash picture "start.jpg", encrypted with the setup
// archive password of "Setting.ini".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// The members of a package, in the order they are written. "Config.ini" comes last
// and only when NeedTbh is set.
std::vector<std::string> PackageMembers(bool needTbh);

// NeedTbh (Config.ini [Other], default false): read from the program folder's
// "Config.ini" on the tender side (g_SetInfo->MakSide non-zero), from the working
// folder's copy on the bid side.
bool ReadNeedTbh();

// Writes the package `zipName` from the working folder g_TempDir: each member that
// exists, under its bare name. An empty `password` means no encryption (every
// caller passes one). The package is written to a temporary file in its folder,
// flushed to disk and renamed over `zipName`, so an existing package is replaced
// whole or kept, whatever its permission bits. True unless an error occurred
// (a missing folder, a member of 4 GiB or more, a failed write).
bool PackProject(const std::string& zipName, const std::string& password);

// PackProject from the working folder `folder` (ending with "/") with the members of
// PackageMembers(needTbh), for callers that report failures themselves: throws
// morvex::Error (or another std::exception) naming the cause, and the package is then
// unchanged.
void PackProjectFolder(const std::string& zipName, const std::string& folder, bool needTbh,
                       const std::string& password);

// Extracts every entry of the package `zipName` into `destDir`, replacing existing
// files and recreating stored folders inside it; `destDir` is created when missing
// and there is something to write. True exactly when the package has entries and
// every one was extracted. Unsafe names, links and devices are refused, and a
// damaged entry never replaces an existing file; entries extracted before a failure
// stay. The package stays open during the run, so an entry may replace it.
bool UnpackProject(const std::string& zipName, const std::string& destDir,
                   const std::string& password);

// Extracts every entry of the setup archive `archive` directly into `destDir`,
// without the stored folders (each file under the last component of its name),
// replacing existing files. An archive with no entries extracts nothing and gives
// true. False when the archive cannot be read, when the password is wrong, or when
// any entry was refused or could not be written.
bool ExtractSetupArchive(const std::string& archive, const std::string& destDir,
                         const std::string& password);

// The setup archive password: "Setting.ini" [Set] "SetupArchivePassword" of the
// settings file at `settingIniPath` (empty when missing).
std::string ReadSetupArchivePassword(const std::string& settingIniPath);

}  // namespace morvex
