// Where the data-exchange library keeps its files, its log "MORVEXLog.txt" and
// its one setting from "MORVEXDLL.ini".
#pragma once

#include <string>
#include <string_view>

namespace morvex::exchange {

// The folder of the running program (from /proc/self/exe), ending with "/". The
// library keeps "IOTemp.mdb", "MORVEXLog.txt" and "MORVEXDLL.ini" there, never in
// its own folder.
std::string ProgramFolder();

// Appends one line to "MORVEXLog.txt" in the program folder, in GBK: the message,
// ": ", the local time as "yyyy-mm-dd HH:MM:SS", LF. Never truncates the file.
// Throws morvex::Error when the log cannot be opened or written.
void WriteExchangeLog(std::string_view message);

// Reads "HasBRate" of section "Set" in "MORVEXDLL.ini" (decimal, or hexadecimal
// after "0x"; non-zero is true; missing, empty or not a number is false) and keeps
// it for HasBRate(). Runs when the library is loaded.
void ReadExchangeSettings();

// The setting read by the last ReadExchangeSettings; false before.
bool HasBRate();

// Parses a HasBRate value as ReadExchangeSettings does.
bool ParseHasBRate(std::string_view text);

namespace testing {
// Makes ProgramFolder() return `folder` (ending with "/"); an empty text restores
// the folder of the running program. For tests of the static library only.
void SetProgramFolder(std::string folder);
}  // namespace testing

}  // namespace morvex::exchange
