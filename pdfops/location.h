// Where the library and its host live: the folders the library reads and writes.
#pragma once

#include <string>

namespace morvex::pdfops {

// The folder of the file this code was loaded from (the shared object, or the
// executable it is linked into), ending with "/". Found with dladdr.
std::string LibraryFolder();

// The folder of the running executable (/proc/self/exe), ending with "/".
std::string HostProgramFolder();

}  // namespace morvex::pdfops
