// Benchmark of the burner: LibburnDiscBurner builds the image of a generated burn folder
// (200 MB of "*.SL" files in the root and two sub-folders) and writes it through a
// "stdio:" pseudo-drive, against `xorriso -as mkisofs -R -J -joliet-long -V <label> -o
// <image> <folder>` on the same file system; both images are synced to disk. The closing
// note gives the fastest time of each, the spread of the rounds and the ratio.
//
// Usage: disc_bench [--mb N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/disc/libburn_burner.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using morvex::testsupport::ShellQuote;

std::string g_root;  // the benchmark's temporary folder
std::map<std::string, std::vector<double>> g_rounds;  // seconds of each round, by name
// xorriso refuses a volume id of more than 32 bytes: both take the same short label.
const std::string kLabel = "JHTB_0A1B2C3D";

// Ends the run; main removes the temporary folder first.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

void FsyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) Fail("cannot sync " + path);
  ::close(fd);
}

// The burn folder: `mb` MB of packages of 10 MB (the last one smaller), spread over the
// root and the sub-folders "sub1" and "sub1/sub2", with incompressible bytes.
void MakeBurnFolder(const std::string& folder, int mb) {
  const char* const places[] = {"", "sub1/", "sub1/sub2/"};
  for (const char* p : places) fs::create_directories(folder + p);
  std::mt19937_64 gen(42);
  std::vector<std::uint64_t> block(1024 * 1024 / 8);
  int left = mb;
  for (int i = 0; left > 0; ++i) {
    const int size = std::min(left, 10);
    left -= size;
    const std::string path = folder + places[i % 3] + "[招标文件]工程" + std::to_string(i) + ".SL";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) Fail("cannot write " + path);
    for (int m = 0; m < size; ++m) {
      for (auto& w : block) w = gen();
      std::fwrite(block.data(), 8, block.size(), f);
    }
    std::fclose(f);
  }
}

void Measure(benchmark::State& state, const std::string& name, const std::function<void()>& setup,
             const std::function<void()>& body) {
  for (auto _ : state) {
    state.PauseTiming();
    setup();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    body();
    g_rounds[name].push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_LibburnDiscBurner(benchmark::State& state) {
  const std::string image = g_root + "ours.iso";
  Measure(state, "LibburnDiscBurner", [&] { fs::remove(image); },
          [&] {
            morvex::disc::LibburnDiscBurner burner({"stdio:" + image});
            if (!burner.InitializeDevices() || !burner.SelectRecorder("stdio:" + image))
              Fail("no pseudo-drive");
            burner.ClearImage(600000, 20000);
            morvex::disc::BurnSettings settings;
            settings.volumeId = kLabel;
            burner.ApplySettings(settings);
            if (!burner.InsertFolder(g_root + "burn/").empty() || !burner.BuildImage() ||
                !burner.StartWrite())
              Fail("the write did not start");
            while (burner.Poll() != morvex::disc::WritePhase::kEnded)
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!burner.WroteWell()) Fail("the write failed");
            FsyncFile(image);
          });
}

void BM_XorrisoMkisofs(benchmark::State& state) {
  const std::string image = g_root + "xorriso.iso";
  Measure(state, "xorriso -as mkisofs", [&] { fs::remove(image); },
          [&] {
            const std::string command = "xorriso -as mkisofs -quiet -R -J -joliet-long -V " +
                                        ShellQuote(kLabel) + " -o " + ShellQuote(image) + " " +
                                        ShellQuote(g_root + "burn/") + " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) Fail("xorriso failed");
            FsyncFile(image);
          });
}

BENCHMARK(BM_LibburnDiscBurner)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_XorrisoMkisofs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void PrintNote() {
  const auto line = [](const std::string& name) {
    const auto& r = g_rounds[name];
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    char text[200];
    std::snprintf(text, sizeof text, "%-20s fastest %.3f s, spread %.3f s over %zu rounds\n", name.c_str(),
                  *lo, *hi - *lo, r.size());
    std::fputs(text, stdout);
    return *lo;
  };
  std::fputs("\n", stdout);
  const double ours = line("LibburnDiscBurner");
  const double theirs = line("xorriso -as mkisofs");
  std::printf("LibburnDiscBurner / xorriso -as mkisofs: %.3f (target at most 1.3)\n", ours / theirs);
  std::printf("images: ours %ju bytes, xorriso %ju bytes\n",
              static_cast<std::uintmax_t>(fs::file_size(g_root + "ours.iso")),
              static_cast<std::uintmax_t>(fs::file_size(g_root + "xorriso.iso")));
}

}  // namespace

int main(int argc, char** argv) {
  int mb = 200;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mb") == 0 && i + 1 < argc) {
      mb = std::atoi(argv[++i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restArgc = static_cast<int>(rest.size());
  int result = 0;
  try {
    morvex::testsupport::TempDir dir;
    g_root = dir.path();
    MakeBurnFolder(g_root + "burn/", mb);
    benchmark::Initialize(&restArgc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintNote();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "disc_bench: %s\n", e.what());
    result = 1;
  }
  morvex::disc::FinishDiscLibraries();
  return result;
}
