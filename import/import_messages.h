// The reasons the import gives for a failed import (listed in docs/messages.md).
#pragma once

#include <string>
#include <string_view>

namespace morvex::ImportMessages {

// The library file is missing or cannot be loaded; `why` is the loader's text.
std::string LibraryNotLoaded(std::string_view path, std::string_view why);
// The library lacks its entry point Exterior.
std::string NoExterior();
// Exterior gave no object, or one that is not the library's reader.
std::string NoReader();
// A row key of exchange table `table` is not a GUID.
std::string NotAGuid(std::string_view table, std::string_view text);
// An error that carried no text.
std::string UnknownError();
// The project could not be read back after a failed import; `why` is the reason.
std::string NotRestored(std::string_view reason, std::string_view why);
// The line written to the program's log for a failed import.
std::string LogLine(std::string_view fileName, std::string_view reason);

}  // namespace morvex::ImportMessages
