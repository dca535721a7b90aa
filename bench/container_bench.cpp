// Benchmark of the table container file: SaveAll against plain writing (stdio) of the same
// number of bytes with the same fsync, and LoadAll into a fresh database against plain
// reading of the same bytes (dropped, kept in ordinary heap pages, and kept in memory
// advised for transparent huge pages like the rows' pool: the fair baseline, since the
// load's rows live there, also read after every load so that the ratio compares rounds
// under the same machine load), on a generated project of 10,000 JZGC bill items (6 quota
// charges and 4 quota contents each) and 2,000 rows in each of ZYCL and CJHZ: a file of
// 140,577,436 bytes. Peak memory (ru_maxrss) and first-touch page faults of a save and of
// a load are measured in child processes of their own.
//
// Usage: container_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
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

// Plain writing: the bytes of `content` in 64 KiB pieces through stdio into a temporary
// file, fsync, rename over `path`: what the atomic save does, without any records. Pieces
// that large pass stdio's own buffer (of the file's block size) straight to the system.
// The same bytes as the save, since the disk below may treat runs of zeros differently.
void PlainWrite(const std::string& path, const std::string& content) {
  const std::string temp = path + ".plain-tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) Die("cannot write " + temp);
  for (std::size_t done = 0; done < content.size();) {
    const std::size_t n = std::min<std::size_t>(content.size() - done, 64 * 1024);
    if (std::fwrite(content.data() + done, 1, n, f) != n) Die("write failed");
    done += n;
  }
  if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) Die("flush failed");
  std::fclose(f);
  if (std::rename(temp.c_str(), path.c_str()) != 0) Die("rename failed");
}

// Where a plain read puts the bytes of the file.
enum class ReadInto {
  kDropped,    // one reused 64 KiB block: the bytes are dropped
  kHeap,       // one fresh buffer of the file's size from the general heap (4 KiB pages)
  kHugePages,  // one fresh area of the file's size in 2 MiB-aligned memory advised for
               // transparent huge pages, as the rows' pool takes it (data/item_memory.cpp)
};

// Memory of at least `size` bytes aligned to 2 MiB and advised for transparent huge
// pages, unmapped when the holder goes.
class HugePageArea {
 public:
  explicit HugePageArea(std::size_t size) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    size_ = (size + kHuge - 1) / kHuge * kHuge;
    void* area =
        ::mmap(nullptr, size_ + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) Die("mmap failed");
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kHuge - 1) & ~(kHuge - 1);
    if (aligned > start) ::munmap(area, aligned - start);
    if (start + kHuge > aligned)
      ::munmap(reinterpret_cast<void*>(aligned + size_), start + kHuge - aligned);
    data_ = reinterpret_cast<char*>(aligned);
    ::madvise(data_, size_, MADV_HUGEPAGE);
  }
  ~HugePageArea() { ::munmap(data_, size_); }
  HugePageArea(const HugePageArea&) = delete;
  HugePageArea& operator=(const HugePageArea&) = delete;
  char* data() const { return data_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Plain reading of a whole file through stdio, 64 KiB a call, into `into`. Calls that large
// pass stdio's own buffer (of the file's block size): the system copies the file's bytes
// straight to where they are kept.
std::int64_t PlainRead(const std::string& path, ReadInto into) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Die("cannot read " + path);
  std::int64_t total = 0;
  const auto size = static_cast<std::size_t>(FileSize(path));
  auto readAll = [&](char* all) {
    std::size_t n;
    while ((n = std::fread(all + total, 1, 64 * 1024, f)) > 0)
      total += static_cast<std::int64_t>(n);
    benchmark::DoNotOptimize(all[static_cast<std::size_t>(total / 2)]);
  };
  switch (into) {
    case ReadInto::kDropped: {
      static std::vector<char> block(64 * 1024);
      std::size_t n;
      while ((n = std::fread(block.data(), 1, block.size(), f)) > 0)
        total += static_cast<std::int64_t>(n);
      benchmark::DoNotOptimize(block.data());
      break;
    }
    case ReadInto::kHeap: {
      std::unique_ptr<char[]> all(new char[size]);
      readAll(all.get());
      break;
    }
    case ReadInto::kHugePages: {
      const HugePageArea all(size);
      readAll(all.data());
      break;
    }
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

// Each load is followed, outside its timing, by a plain read of the file into memory
// advised for huge pages (the fair baseline), so that the two are compared round by round
// under the same load of the machine rather than seconds apart.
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
    const auto r = Clock::now();
    benchmark::DoNotOptimize(PlainRead(SavePath(), ReadInto::kHugePages));
    Keep("PlainReadBesideLoads", Seconds(r));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(SavePath()));
}

const char* const kReadNames[] = {"PlainReadDropped", "PlainReadKept", "PlainReadKeptHugePages"};

void BM_PlainRead(benchmark::State& state) {
  const auto into = static_cast<ReadInto>(state.range(0));
  for (auto _ : state) {
    const auto t = Clock::now();
    benchmark::DoNotOptimize(PlainRead(SavePath(), into));
    Keep(kReadNames[state.range(0)], Seconds(t));
  }
  state.SetBytesProcessed(state.iterations() * FileSize(SavePath()));
}

BENCHMARK(BM_SaveAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_PlainRead)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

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
  } else if (what == "read" || what == "read-huge") {
    const bool huge = what == "read-huge";
    PlainRead(path, huge ? ReadInto::kHugePages : ReadInto::kHeap);
    rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    Say(std::string("  child plain read (kept") + (huge ? ", huge pages" : "") +
        "): " + N(Seconds(t) * 1000) + " ms, " +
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
  RunChild("read-huge", g_root + "child.dat");
  std::filesystem::remove(g_root + "child.dat");

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto ratio = [](double a, double b) { return N(std::round(a / b * 100) / 100); };
  Say("");
  Say("Closing note (fastest runs; the targets are at most 1.5 for the save and 1.3 for the load"
      " against the read into huge pages):");
  Say("  SaveAll " + N(std::round(g_best["SaveAll"] * 1e4) / 10) + " ms vs plain write + fsync " +
      N(std::round(g_best["PlainWrite"] * 1e4) / 10) + " ms: ratio " +
      ratio(g_best["SaveAll"], g_best["PlainWrite"]));
  auto ms = [](double seconds) { return N(std::round(seconds * 1e4) / 10) + " ms"; };
  Say("  LoadAll " + ms(g_best["LoadAll"]) +
      " vs plain read kept in memory advised for huge pages, round by round " +
      ms(g_best["PlainReadBesideLoads"]) + ": ratio " +
      ratio(g_best["LoadAll"], g_best["PlainReadBesideLoads"]) + " (read on its own " +
      ms(g_best["PlainReadKeptHugePages"]) + ": ratio " +
      ratio(g_best["LoadAll"], g_best["PlainReadKeptHugePages"]) +
      "); vs plain read kept in 4 KiB pages " + ms(g_best["PlainReadKept"]) + ": ratio " +
      ratio(g_best["LoadAll"], g_best["PlainReadKept"]) + "; vs plain read dropped " +
      ms(g_best["PlainReadDropped"]) + ": ratio " + ratio(g_best["LoadAll"], g_best["PlainReadDropped"]));
  Say("  peak memory of the save " + N(std::round(saveMb)) + " MB = " + ratio(saveMb, fileMb) +
      " x the file; of the load " + N(std::round(loadMb)) + " MB = " + ratio(loadMb, fileMb) +
      " x the file (a plain read kept in memory: " + N(std::round(readMb)) + " MB)");
  return 0;
}
