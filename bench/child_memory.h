// Memory a piece of work adds to a process, each measurement in a fresh process: a
// benchmark runs its own program again as "--child=<what> <argument>", the child does
// its work, prints the bytes it added and ends, and the benchmark reads the number.
#pragma once

#include <string>
#include <string_view>

namespace morvex::bench {

// The resident memory of this process in bytes (/proc/self/statm).
double ResidentBytes();
// The anonymous resident memory of this process in bytes (RssAnon of /proc/self/status):
// the heap and other memory that maps no file, without the program's code, libraries and
// fonts.
double AnonymousResidentBytes();

// When this process was started by RunChild (`argc` 3, argv[1] "--child=<what>"), `what`;
// otherwise empty.
std::string_view ChildKind(int argc, char** argv);

// Runs this program again as "--child=<what> <argument>" and returns the number the child
// prints on its standard output with TellParent. A child that fails or prints no number
// ends the benchmark with a message.
double RunChild(const std::string& what, const std::string& argument);

// In a child: gives `bytes` to the parent's RunChild.
void TellParent(double bytes);

}  // namespace morvex::bench
