// Benchmark of the table container file: SaveAll against plain buffered writing of the
// same number of bytes with the same fsync, and LoadAll into a fresh database against
// plain buffered reading of the same bytes, on a generated project of 10,000 JZGC bill
// items (6 quota charges and 4 quota contents each) and 2,000 rows in each of ZYCL and
// CJHZ: a file of 140,577,436 bytes. Peak memory (ru_maxrss) and first-touch page
// faults of a save and of a load are measured in child processes of their own.
//
// Usage: container_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/container_project_generator.h"
#include "data/uMXData.h"
#include "platform/text/number_format.h"
#include "tests/support/temp_dir.h"

namespace {

using morvex::FormatGeneral;
using Clock = std::chrono::steady_clock;

std::string g_root;                    // the benchmark's temporary folder, ending with "/"
std::map<std::string, double> g_best;  // fastest run of each benchmark, seconds
constexpr std::size_t kPlainBuffer = std::size_t{1} << 20;

std::string N(double v) { return FormatGeneral(v); }
void Say(const std::string& s) { std::fputs((s + "\n").c_str(), stdout); }
[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

std::int64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Plain buffered writing: the bytes of `content` in 64 KiB pieces through a 1 MiB
// stdio buffer into a temporary file, fsync, rename over `path`: what the atomic save
// does, without any records. The same bytes as the save, since the disk below may
// treat runs of zeros differently.
void PlainWrite(const std::string& path, const std::string& content) {
  const std::string temp = path + ".plain-tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) Die("cannot write " + temp);
  std::setvbuf(f, nullptr, _IOFBF, kPlainBuffer);
  for (std::size_t done = 0; done < content.size();) {
    const std::size_t n = std::min<std::size_t>(content.size() - done, 64 * 1024);
    if (std::fwrite(content.data() + done, 1, n, f) != n) Die("write failed");
    done += n;
  }
  if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) Die("flush failed");
  std::fclose(f);
  if (std::rename(temp.c_str(), path.c_str()) != 0) Die("rename failed");
}

// Plain buffered reading of a whole file through a 1 MiB stdio buffer: into one
// reused 64 KiB block (the bytes are dropped), or into one fresh buffer of the file's
// size (the bytes are kept, as a load keeps them).
std::int64_t PlainRead(const std::string& path, bool keep) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Die("cannot read " + path);
  std::setvbuf(f, nullptr, _IOFBF, kPlainBuffer);
  std::int64_t total = 0;
  if (keep) {
    std::unique_ptr<char[]> all(new char[static_cast<std::size_t>(FileSize(path))]);
    std::size_t n;
    while ((n = std::fread(all.get() + total, 1, 64 * 1024, f)) > 0) total += static_cast<std::int64_t>(n);
    benchmark::DoNotOptimize(all[static_cast<std::size_t>(total / 2)]);
  } else {
    static std::vector<char> block(64 * 1024);
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) total += static_cast<std::int64_t>(n);
    benchmark::DoNotOptimize(block.data());
  }
  std::fclose(f);
  return total;
}

std::string SavePath() { return g_root + "ATemp.dat"; }
std::string PlainPath() { return g_root + "plain.dat"; }

morvex::TMXDataBase& Project() {
  static std::unique_ptr<morvex::TMXDataBase> db = [] {
    auto d = std::make_unique<morvex::TMXDataBase>(SavePath());
    morvex::bench::FillContainerBenchProject(*d);
    return d;
  }();
  return *db;
}

void Keep(const std::string& name, double seconds) {
  auto it = g_best.find(name);
  if (it == g_best.end() || seconds < it->second) g_best[name] = seconds;
}

void BM_SaveAll(benchmark::State& state) {
  morvex::TMXDataBase& db = Project();
  for (auto _ : state) {
    const auto t = Clock::now();
    db.SaveAll();
    Keep("SaveAll", Seconds(t));
  }
  if (FileSize(SavePath()) != morvex::bench::ContainerBenchFileSize())
    Die("unexpected file size " + N(static_cast<double>(FileSize(SavePath()))));
  state.SetBytesProcessed(state.iterations() * FileSize(SavePath()));
}

void BM_PlainWrite(benchmark::State& state) {
  if (FileSize(SavePath()) != morvex::bench::ContainerBenchFileSize()) Project().SaveAll();
  std::string content;
  {
    std::FILE* f = std::fopen(SavePath().c_str(), "rb");
    if (!f) Die("cannot read " + SavePath());
    content.resize(static_cast<std::size_t>(FileSize(SavePath())));
    if (std::fread(content.data(), 1, content.size(), f) != content.size()) Die("read failed");
    std::fclose(f);
  }
  for (auto _ : state) {
    const auto t = Clock::now();
    PlainWrite(PlainPath(), content);
    Keep("PlainWrite", Seconds(t));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.size()));
}

void BM_LoadAll(benchmark::State& state) {
  if (FileSize(SavePath()) != morvex::bench::ContainerBenchFileSize()) Project().SaveAll();
  for (auto _ : state) {
    const auto t = Clock::now();
    {
      morvex::TMXDataBase fresh(SavePath());
      fresh.LoadAll();
      benchmark::DoNotOptimize(fresh.JZGC().Count());
      Keep("LoadAll", Seconds(t));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(SavePath()));
}

void BM_PlainRead(benchmark::State& state) {
  const bool keep = state.range(0) != 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    benchmark::DoNotOptimize(PlainRead(SavePath(), keep));
    Keep(keep ? "PlainReadKept" : "PlainReadDropped", Seconds(t));
  }
  state.SetBytesProcessed(state.iterations() * FileSize(SavePath()));
}

BENCHMARK(BM_SaveAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_PlainRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// ---- child processes: one save, one load, one plain read in a fresh process each ----

// Runs this program as `--child=<what> <path>` and returns its resource use; the child
// prints its own timing on its standard output.
rusage RunChild(const std::string& what, const std::string& path) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid < 0) Die("fork failed");
  if (pid == 0) {
    const std::string arg = "--child=" + what;
    ::execl("/proc/self/exe", "container_bench", arg.c_str(), path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage use {};
  if (::wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Die("child " + what + " failed");
  return use;
}

int ChildMain(const std::string& what, const std::string& path) {
  rusage before {};
  ::getrusage(RUSAGE_SELF, &before);
  const auto t = Clock::now();
  if (what == "save") {
    morvex::TMXDataBase db(path);
    morvex::bench::FillContainerBenchProject(db);
    const auto s = Clock::now();
    db.SaveAll();
    Say("  child save: SaveAll " + N(Seconds(s) * 1000) + " ms");
  } else if (what == "load") {
    morvex::TMXDataBase db(path);
    db.LoadAll();
    rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    Say("  child load: LoadAll " + N(Seconds(t) * 1000) + " ms, " +
        N(static_cast<double>(after.ru_minflt - before.ru_minflt)) + " page faults");
  } else if (what == "read") {
    PlainRead(path, true);
    rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    Say("  child plain read (kept): " + N(Seconds(t) * 1000) + " ms, " +
        N(static_cast<double>(after.ru_minflt - before.ru_minflt)) + " page faults");
  } else {
    return 2;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--child=", 8) == 0) return ChildMain(argv[1] + 8, argv[2]);

  const morvex::testsupport::TempDir scratch;
  g_root = scratch.path();

  const double fileMb = static_cast<double>(morvex::bench::ContainerBenchFileSize()) / 1e6;
  Say("Peak memory in child processes (file " + N(static_cast<double>(morvex::bench::ContainerBenchFileSize())) +
      " bytes):");
  const rusage save = RunChild("save", g_root + "child.dat");
  const double saveMb = static_cast<double>(save.ru_maxrss) * 1024 / 1e6;
  const rusage load = RunChild("load", g_root + "child.dat");
  const double loadMb = static_cast<double>(load.ru_maxrss) * 1024 / 1e6;
  const rusage read = RunChild("read", g_root + "child.dat");
  const double readMb = static_cast<double>(read.ru_maxrss) * 1024 / 1e6;
  std::filesystem::remove(g_root + "child.dat");

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto ratio = [](double a, double b) { return N(std::round(a / b * 100) / 100); };
  Say("");
  Say("Closing note (fastest runs; the targets are at most 1.5):");
  Say("  SaveAll " + N(std::round(g_best["SaveAll"] * 1e4) / 10) + " ms vs plain write + fsync " +
      N(std::round(g_best["PlainWrite"] * 1e4) / 10) + " ms: ratio " +
      ratio(g_best["SaveAll"], g_best["PlainWrite"]));
  Say("  LoadAll " + N(std::round(g_best["LoadAll"] * 1e4) / 10) + " ms vs plain read kept in memory " +
      N(std::round(g_best["PlainReadKept"] * 1e4) / 10) + " ms: ratio " +
      ratio(g_best["LoadAll"], g_best["PlainReadKept"]) + "; vs plain read dropped " +
      N(std::round(g_best["PlainReadDropped"] * 1e4) / 10) + " ms: ratio " +
      ratio(g_best["LoadAll"], g_best["PlainReadDropped"]));
  Say("  peak memory of the save " + N(std::round(saveMb)) + " MB = " + ratio(saveMb, fileMb) +
      " x the file; of the load " + N(std::round(loadMb)) + " MB = " + ratio(loadMb, fileMb) +
      " x the file (a plain read kept in memory: " + N(std::round(readMb)) + " MB)");
  return 0;
}
