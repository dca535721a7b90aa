// The bid side's start file: the newest tender file of "招标文件/", copied once into
// "投标文件/", which the main window opens when it is first shown.
#pragma once

#include <string>

namespace morvex {

// The start file of the program folder `appPath` (ending with "/"):
//
// 1. The entries of appPath + "招标文件/" that are no folders and whose extension is
//    exactly ".SL" (".sl" is not one), listed in ascending byte order of their names,
//    then stable-sorted newest first by the local DOS time of their last write
//    (ToDosDateTime, two-second steps); an entry whose time cannot be read (a dangling
//    link) counts as oldest.
// 2. No entry, or a first entry that does not exist as a file: "".
// 3. Else appPath + "投标文件/" + its name. When that file does not exist yet, the folder is
//    made when missing and the tender file copied there atomically (a temporary file
//    renamed over the name), so that an interrupted copy never leaves a half file under
//    it; a copy that fails leaves no file, and the name is given all the same.
std::string FindStartTenderFile(const std::string& appPath);

}  // namespace morvex
