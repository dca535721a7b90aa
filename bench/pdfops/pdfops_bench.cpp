// The PDF library against the qpdf tool: merging 200 files and watermarking 1,000 pages.
//
// Run on a Release build without sanitizers:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEX_BENCH=ON
//   ninja -C build-rel pdfops_bench && build-rel/bench/pdfops/pdfops_bench
// The closing lines give the library's time as a multiple of the tool's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf_inputs.h"
#include "pdfops/fonts.h"
#include "pdfops/overlay.h"
#include "pdfops/line_builder.h"
#include "pdfops/utf.h"
#include "platform/text/number_format.h"
#include "shared/pelorin_pdf_operate.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace morvex::pdfops;
using morvex::testsupport::ShellQuote;

constexpr int kMergeFiles = 200;
constexpr int kPagesPerFile = 5;
constexpr int kLargePages = 1000;

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The inputs, the loaded library and the qpdf stamp, made once.
struct Inputs {
  morvex::testsupport::TempDir scratch;
  std::string folder = scratch.path();
  std::vector<std::string> files;
  std::string large;
  std::string stamp;
  void* library = nullptr;
  PelorinMergePDFFn merge = nullptr;
  PelorinAddWatermarkPDFExFn watermark = nullptr;
  PelorinLastErrorFn lastError = nullptr;

  Inputs() {
    files = bench::WriteSmallPdfs(folder, kMergeFiles, kPagesPerFile);
    large = folder + "large.pdf";
    bench::WriteLargePdf(large, kLargePages);

    library = dlopen(MORVEX_PROGRAM_DIR "Pelorin.PDF.Operate.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(dlerror());
    merge = reinterpret_cast<PelorinMergePDFFn>(dlsym(library, "MergePDF"));
    watermark = reinterpret_cast<PelorinAddWatermarkPDFExFn>(dlsym(library, "AddWatermarkPDFEx"));
    lastError = reinterpret_cast<PelorinLastErrorFn>(dlsym(library, "PelorinLastError"));

    // The stamp for qpdf's overlay: the same overlay page the library draws.
    SetFontAliasFile(MORVEX_PROGRAM_DIR "fonts/morvex-fonts.conf");
    OverlaySpec spec;
    spec.lines = {Utf16ToUtf8(BuildSingleLine(Utf8ToUtf16("测试"), 4))};
    spec.rows = NineRows(RowStep(842, 5));
    spec.fontSize = 20;
    spec.red = 1;
    spec.opacity = 0.3;
    std::string bytes = RenderOverlay(595, 842, spec, LibraryFonts());
    stamp = folder + "stamp.pdf";
    FILE* f = fopen(stamp.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  ~Inputs() {
    if (library) dlclose(library);
  }
};

Inputs& Shared() {
  static Inputs inputs;
  return inputs;
}

// Every timed round starts after sync(2), so that no dirty pages of earlier rounds are
// written back while it runs; the library flushes what it writes with fsync, and so do
// the tool's rounds (`sync` on the output file and its folder).
void StartRound(benchmark::State& state) {
  state.PauseTiming();
  ::sync();
  state.ResumeTiming();
}

// `command`, then its output and the folder flushed to disk, as the library does.
std::string Synced(const std::string& command, const std::string& out, const std::string& folder) {
  return command + " && sync " + ShellQuote(out) + " " + ShellQuote(folder);
}

void BM_MergeLibrary(benchmark::State& state) {
  Inputs& in = Shared();
  std::vector<const char*> files;
  for (const std::string& f : in.files) files.push_back(f.c_str());
  std::string out = in.folder + "merged-lib.pdf";
  for (auto _ : state) {
    StartRound(state);
    if (!in.merge(files.data(), static_cast<int32_t>(files.size()) - 1, out.c_str()))
      state.SkipWithError(in.lastError());
  }
}

std::string MergeCommand(const Inputs& in, const std::string& options) {
  std::string command = "qpdf --empty --pages";
  for (const std::string& f : in.files) {
    command += ' ';
    command += ShellQuote(f);
  }
  const std::string out = in.folder + "merged-tool.pdf";
  return Synced(command + " -- " + ShellQuote(out) + options, out, in.folder);
}

void RunCommand(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    StartRound(state);
    Run(command);
  }
}

// The tool without its scan of shared resources: the same work as the library, and
// the same output.
void BM_MergeQpdfToolNoResourceScan(benchmark::State& state) {
  RunCommand(state, MergeCommand(Shared(), " --remove-unreferenced-resources=no"));
}

// The tool by default: since the inputs' pages share one resource dictionary, it
// parses every page's content to drop the resources each page does not use.
void BM_MergeQpdfTool(benchmark::State& state) { RunCommand(state, MergeCommand(Shared(), "")); }

void BM_WatermarkLibrary(benchmark::State& state) {
  Inputs& in = Shared();
  std::string work = in.folder + "work.pdf";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(in.large, work, fs::copy_options::overwrite_existing);
    ::sync();
    state.ResumeTiming();
    if (!in.watermark(work.c_str(), "测试", 20, 70, 0x0000FF)) state.SkipWithError(in.lastError());
  }
}

// A plain rewrite of the same file by the tool: the least work any change of it takes.
void BM_WatermarkQpdfRewrite(benchmark::State& state) {
  Inputs& in = Shared();
  const std::string out = in.folder + "rewritten-tool.pdf";
  RunCommand(state, Synced("qpdf " + ShellQuote(in.large) + " " + ShellQuote(out), out, in.folder));
}

// The same rewrite by qpdf in this process, written and flushed as the library writes
// (a temporary file, fsync, rename, the folder flushed): the tool's start is left out.
void BM_WatermarkRewriteInProcess(benchmark::State& state) {
  Inputs& in = Shared();
  const std::string out = in.folder + "rewritten-here.pdf";
  const std::string temp = out + ".part";
  for (auto _ : state) {
    StartRound(state);
    QPDF pdf;
    pdf.processFile(in.large.c_str());
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + temp);
    QPDFWriter writer(pdf);
    writer.setOutputFile(temp.c_str(), file, false);
    writer.write();
    if (std::fflush(file) != 0 || ::fsync(fileno(file)) != 0 || std::fclose(file) != 0 ||
        std::rename(temp.c_str(), out.c_str()) != 0)
      throw std::runtime_error("cannot write " + out);
    int folder = ::open(in.folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
  }
}

// The tool's overlay, which makes one form of the stamp page for every page.
void BM_WatermarkQpdfOverlay(benchmark::State& state) {
  Inputs& in = Shared();
  const std::string out = in.folder + "stamped-tool.pdf";
  RunCommand(state, Synced("qpdf " + ShellQuote(in.large) + " --overlay " + ShellQuote(in.stamp) +
                               " --repeat=1 -- " + ShellQuote(out),
                           out, in.folder));
}

// Each benchmark runs kRounds single rounds; the closing ratios compare the mean
// rounds and the fastest ones, which other work on the machine disturbs least.
constexpr int kRounds = 10;

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Rounds(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(kRounds)
      ->ComputeStatistics("fastest", Fastest)
      ->ReportAggregatesOnly(true)
      ->UseRealTime();
}

BENCHMARK(BM_MergeLibrary)->Apply(Rounds);
BENCHMARK(BM_MergeQpdfToolNoResourceScan)->Apply(Rounds);
BENCHMARK(BM_MergeQpdfTool)->Apply(Rounds);
BENCHMARK(BM_WatermarkLibrary)->Apply(Rounds);
BENCHMARK(BM_WatermarkQpdfRewrite)->Apply(Rounds);
BENCHMARK(BM_WatermarkRewriteInProcess)->Apply(Rounds);
BENCHMARK(BM_WatermarkQpdfOverlay)->Apply(Rounds);

// Keeps each benchmark's mean and fastest round for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.iterations > 0)
        seconds[{run.run_name.function_name, run.aggregate_name}] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  // The ratio of `lib`'s to `tool`'s rounds: the means, then the fastest.
  std::string Ratio(const std::string& lib, const std::string& tool) const {
    auto one = [&](const std::string& statistic) {
      auto a = seconds.find({lib, statistic}), b = seconds.find({tool, statistic});
      if (a == seconds.end() || b == seconds.end() || b->second <= 0) return std::string("n/a");
      return morvex::FormatFixed2(a->second / b->second);
    };
    return one("mean") + " (fastest rounds " + one("fastest") + ")";
  }

 private:
  std::map<std::pair<std::string, std::string>, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cout << "merge: library / qpdf tool without the resource scan = "
            << reporter.Ratio("BM_MergeLibrary", "BM_MergeQpdfToolNoResourceScan")
            << ", target at most 1.0\n"
            << "merge: library / qpdf tool = "
            << reporter.Ratio("BM_MergeLibrary", "BM_MergeQpdfTool") << ", target at most 1.3\n"
            << "watermark: library / qpdf rewrite = "
            << reporter.Ratio("BM_WatermarkLibrary", "BM_WatermarkQpdfRewrite")
            << ", target at most 1.5\n"
            << "watermark: library / the same rewrite in this process = "
            << reporter.Ratio("BM_WatermarkLibrary", "BM_WatermarkRewriteInProcess") << "\n"
            << "watermark: library / qpdf overlay = "
            << reporter.Ratio("BM_WatermarkLibrary", "BM_WatermarkQpdfOverlay")
            << ", target at most 2\n";
  return 0;
}
