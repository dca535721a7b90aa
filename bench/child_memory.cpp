// Memory measured in child processes that run the benchmark's own program again.
#include "bench/child_memory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace morvex::bench {
namespace {

// Takes memory figures from Linux's /proc and carries one number from a child to its parent over a
// pipe. A child that ends here exits with status 1, which the parent's RunChild turns into its own
// exit.
[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

std::string Self() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) Die("cannot find the program");
  // readlink adds no terminating zero, so its count sets the length.
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace

double ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  long long size = 0, resident = 0;
  in >> size >> resident;
  // statm counts pages: 2,000 resident pages of 4,096 bytes give 8,192,000.
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

double AnonymousResidentBytes() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "RssAnon:") {
      double kilobytes = 0;
      in >> kilobytes;
      return kilobytes * 1024;
    }
    // Drops the rest of the line so that the next word read is a key again.
    in.ignore(4096, '\n');
  }
  Die("no RssAnon in /proc/self/status");
}

std::string_view ChildKind(int argc, char** argv) {
  if (argc != 3 || std::strncmp(argv[1], "--child=", 8) != 0) return {};
  return argv[1] + 8;
}

double RunChild(const std::string& what, const std::string& argument) {
  std::fflush(stdout);
  // Self() resolves the path here, since /proc/self/exe read inside popen's shell would name the
  // shell.
  const std::string command = "'" + Self() + "' --child=" + what + " '" + argument + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) Die("cannot run " + command);
  double added = -1;
  if (std::fscanf(pipe, "%lf", &added) != 1) added = -1;
  // A reported 0 is accepted; a negative number counts as failure.
  if (::pclose(pipe) != 0 || added < 0) Die("child " + what + " failed");
  return added;
}

void TellParent(double bytes) {
  std::printf("%.0f\n", bytes);
  std::fflush(stdout);
}

}  // namespace morvex::bench
