// Benchmark of the project package against Info-ZIP: PackProject against "zip -6 -q"
// (followed by an fsync, as PackProject syncs its file) and UnpackProject against
// "unzip -q -o", each into or from an empty folder, on a generated working folder
// with a 100 MB "ATemp.dat". The closing note gives both ratios and archive sizes.
//
// Usage: package_bench [--dat-mb N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/project_folder_generator.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "platform/text/number_format.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace {

using morvex::FormatGeneral;
using morvex::testsupport::ShellQuote;

// Folder and file names are appended to it directly, so it has to end with a separator. main sets
// it before any benchmark runs.
std::string g_root;                     // the benchmark's temporary folder
// The keys are the names passed to Measure, not the registered ones: "zip -6" here is registered
// as "zip -6 -q + fsync". PrintNote looks the times up by the same keys.
std::map<std::string, double> g_best;   // fastest run of each benchmark, seconds
// Names relative to the working folder. They go into the shell command unquoted so that the shell
// splits them into separate arguments.
const char* const kMembers = "ATemp.zb ATemp.tb FLSZ.ini ATemp.arr ATemp.dat ZB.xml";

void Run(const std::string& command) {
  // Any status but 0 ends the whole program, so a failed tool run never enters the times.
  if (std::system(command.c_str()) != 0) {
    std::fputs(("command failed: " + command + "\n").c_str(), stderr);
    std::exit(1);
  }
}

void FsyncFile(const std::string& path) {
  // A read-only descriptor is enough: fsync flushes the file's data even though another process,
  // zip, wrote it.
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) std::exit(1);
  ::close(fd);
}

std::uint64_t FileSize(const std::string& path) {
  struct stat st {};
  // A file that cannot be examined counts as 0 bytes.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Runs `body` once per iteration after `setup` (not timed), keeping the fastest time.
void Measure(benchmark::State& state, const std::string& name, const std::function<void()>& setup,
             const std::function<void()>& body) {
  for (auto _ : state) {
    state.PauseTiming();
    setup();
    state.ResumeTiming();
    // A second clock beside the library's own: the library reports over all iterations, while the
    // closing note needs the fastest one. It starts after the setup, so emptying the folder is not
    // counted.
    const auto start = std::chrono::steady_clock::now();
    body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto it = g_best.find(name);
    // The lookup comes before any use of operator[], which would insert 0 for a new name, and no
    // run could be faster than that.
    if (it == g_best.end() || seconds < it->second) g_best[name] = seconds;
  }
}

void EmptyFolder(const std::string& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

void BM_PackProject(benchmark::State& state) {
  const std::string out = g_root + "pack/";
  // The folder is emptied before each run and not after it, so the last package stays for
  // BM_UnpackProject and for the size in the closing note.
  Measure(state, "PackProject", [&] { EmptyFolder(out); },
          [&] {
            if (!morvex::PackProject(out + "p.SL", "")) std::exit(1);
          });
}

void BM_ZipPack(benchmark::State& state) {
  const std::string out = g_root + "zip/";
  Measure(state, "zip -6", [&] { EmptyFolder(out); },
          [&] {
            // The cd affects only the child shell and lets zip find the members by their bare
            // names. Starting the shell and zip is part of the measured time.
            Run("cd " + ShellQuote(morvex::g_TempDir) + " && zip -6 -q " + ShellQuote(out + "p.zip") + " " + kMembers);
            // Inside the timed body, so that both sides pay for reaching the disk.
            FsyncFile(out + "p.zip");
          });
}

void BM_UnpackProject(benchmark::State& state) {
  const std::string dest = g_root + "unpack/";
  Measure(state, "UnpackProject", [&] { EmptyFolder(dest); },
          [&] {
            if (!morvex::UnpackProject(g_root + "pack/p.SL", dest, "")) std::exit(1);
          });
}

void BM_Unzip(benchmark::State& state) {
  const std::string dest = g_root + "unzip/";
  Measure(state, "unzip", [&] { EmptyFolder(dest); },
          [&] { Run("unzip -q -o " + ShellQuote(g_root + "zip/p.zip") + " -d " + ShellQuote(dest)); });
}

void PrintNote() {
  // Relies on all four benchmarks having run, since operator[] yields 0 for a missing name. Below
  // 1 means the project's code is faster than the tool.
  const double pack = g_best["PackProject"] / g_best["zip -6"];
  const double unpack = g_best["UnpackProject"] / g_best["unzip"];
  // Ratios are rounded to three decimals: 1.23456 becomes 1235 / 1000 = 1.235.
  const std::string note =
      "\nPackProject / zip -6 + fsync: " + FormatGeneral(std::round(pack * 1000) / 1000) +
      " (target at most 1.2)\nUnpackProject / unzip -o:     " +
      FormatGeneral(std::round(unpack * 1000) / 1000) +
      " (target at most 1.2)\nATemp.dat: " + FormatGeneral(static_cast<double>(FileSize(morvex::g_TempDir + "ATemp.dat"))) +
      " bytes\npackage (ours): " + FormatGeneral(static_cast<double>(FileSize(g_root + "pack/p.SL"))) +
      " bytes\nzip -6 archive: " + FormatGeneral(static_cast<double>(FileSize(g_root + "zip/p.zip"))) +
      " bytes\n";
  std::fputs(note.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t datMb = 100;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    // This option is taken out before the library parses the rest. As the last argument, without a
    // value, it is passed on like any other.
    if (std::strcmp(argv[i], "--dat-mb") == 0 && i + 1 < argc) {
      std::int32_t n = 0;
      if (!morvex::TryStrToInt(argv[++i], n) || n <= 0) return 2;
      datMb = static_cast<std::size_t>(n);
    } else {
      args.push_back(argv[i]);
    }
  }
  // Initialize removes the flags it recognises from this array and lowers the count.
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  // Lives until main returns, so the archives are still there when PrintNote reads their sizes.
  const morvex::testsupport::TempDir scratch;
  g_root = scratch.path();
  morvex::InitGlobals(g_root + "app/");
  std::filesystem::create_directories(morvex::g_TempDir);
  // Megabytes are decimal here: the default of 100 gives 100,000,000 bytes.
  morvex::bench::GenerateWorkingFolder(morvex::g_TempDir, datMb * 1000 * 1000);

  // Pack before unpack: the unpack benchmarks read the archives the pack ones wrote.
  benchmark::RegisterBenchmark("PackProject", BM_PackProject)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
  // Real time matters for the tools, because their work is done in child processes and would not
  // show in this process's CPU time.
  benchmark::RegisterBenchmark("zip -6 -q + fsync", BM_ZipPack)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("UnpackProject", BM_UnpackProject)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("unzip -q -o", BM_Unzip)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintNote();
  return 0;
}
