// The program's start-up steps that need no window: the project and working folders,
// the edition's setup archive, the edition settings and the application title read
// while the splash shows, and the project folder emptied at the end.
//
// The Qt steps around them (the application object, the splash, the main window, the
// event loop) are in app/main.cpp and app/ui/.
#pragma once

#include <string>
#include <string_view>

namespace morvex {

// The application title before the edition settings change it.
inline constexpr std::string_view kDefaultApplicationTitle = "morvex";

// The application title: kDefaultApplicationTitle until the splash's show step sets it
// (ApplyEditionSettings); the main window takes it as its caption when first shown.
const std::string& ApplicationTitle();
void SetApplicationTitle(std::string_view title);

// The log line of a setup archive that exists but cannot be read or extracted.
std::string UnreadableSetupArchiveLog(const std::string& archivePath);

// Start-up step after InitGlobals: creates g_ProjectDir and g_TempDir with any missing
// parent (a folder that cannot be made is not reported), then, when g_AppPath + "setinfo"
// exists, extracts its entries directly into g_ProjectDir with the password of
// "Setting.ini" (ExtractSetupArchive, existing files replaced). An archive that cannot be
// read or extracted (damaged, a wrong password, standard zip signatures) leaves no
// "setinfo.ini" or "start.jpg" in g_ProjectDir, so that the defaults apply (bid side),
// and writes UnreadableSetupArchiveLog once to the log (a failing log is passed over).
void PrepareStartupFolders();

// The splash's show step, in order: reads the picture g_ProjectDir + "start.jpg" into
// memory; reads g_ProjectDir + "setinfo.ini" [setting] into g_SetInfo (`MakSide` 1 when
// "makside" is exactly "1", else 0; "Other_1", "Other_2", "Other_3", "AreaCode"; a missing
// file gives the defaults); sets the title to `Other_1` when that is not empty; deletes
// both files (a missing one or one that cannot be deleted is passed over); then, when
// g_AppPath + "Version.ini" [SoftVersion] holds "AreaName", "AreaNo" and "VersionNo" all
// not empty, sets the title to the side's title ("ZBTitle" on the tender side, else
// "TBTitle") + "-" + AreaName + "." + AreaNo + "-" + VersionNo; otherwise the title stays.
// Returns the picture's bytes, empty when there is none. g_SetInfo must exist.
std::string ApplyEditionSettings();

// The end of the main window: removes everything inside g_ProjectDir (hidden entries,
// "Temp/" and its content too, never following a symbolic link, as DelTree does); the
// folder stays. A missing folder or a failed removal is not reported.
void EmptyProjectFolder();

}  // namespace morvex
