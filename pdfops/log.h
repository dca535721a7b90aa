// The library's log: hourly files "log/yyyymmddhh.log" in the host's program folder.
//
// Each message is one line "yyyy-mm-dd hh:nn:ss.zzz <message>" ending with LF, in
// GBK. Writing the log never fails a caller: a line that cannot be written is lost.
#pragma once

#include <string>
#include <string_view>

namespace morvex::pdfops {

// Appends one message (UTF-8) to the current hourly log file.
void Log(std::string_view message);

// The folder of the log files, ending with "/": "log/" in the host's program folder
// unless a test set another one.
std::string LogFolder();

// Points the log at another folder ("" restores the default). For tests.
void SetLogFolder(const std::string& folder);

// The path of the hourly log file that a message written now goes to.
std::string CurrentLogFile();

}  // namespace morvex::pdfops
