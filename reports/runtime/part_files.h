// The numbered PDF part files of report runs, "<drive root>/我的工程/PDF/<n>.pdf", and
// the one program-wide list of the part files the program wrote.
#pragma once

#include <string>
#include <vector>

namespace morvex {

// The part folder: g_DriveRoot + "我的工程/PDF/".
std::string PartFolder();
// The part file of report number `index`; creates the part folder when missing.
// Throws morvex::Error when the folder cannot be made.
std::string PartFilePath(int index);

// Records a part file the program has written (once per path).
void RecordPartFile(const std::string& path);
// The part files recorded so far, in the order first written.
const std::vector<std::string>& RecordedPartFiles();
// Removes the recorded part files that still exist and empties the list. Files of the
// part folder that are not on the list are never touched. False when a removal failed.
bool RemoveRecordedPartFiles();

}  // namespace morvex
