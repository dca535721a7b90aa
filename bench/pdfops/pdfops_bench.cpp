// The PDF library against the qpdf tool: merging 200 files and watermarking 1,000 pages.
//
// Run on a Release build without sanitizers:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEX_BENCH=ON
//   ninja -C build-rel pdfops_bench && build-rel/bench/pdfops/pdfops_bench
// The closing lines give the library's time as a multiple of the tool's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf_inputs.h"
#include "pdfops/fonts.h"
#include "pdfops/overlay.h"
#include "pdfops/line_builder.h"
#include "pdfops/utf.h"
#include "platform/text/number_format.h"
#include "shared/pelorin_pdf_operate.h"

namespace {

namespace fs = std::filesystem;
using namespace morvex::pdfops;

constexpr int kMergeFiles = 200;
constexpr int kPagesPerFile = 5;
constexpr int kLargePages = 1000;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The inputs, the loaded library and the qpdf stamp, made once.
struct Inputs {
  std::string folder;
  std::vector<std::string> files;
  std::string large;
  std::string stamp;
  void* library = nullptr;
  PelorinMergePDFFn merge = nullptr;
  PelorinAddWatermarkPDFExFn watermark = nullptr;
  PelorinLastErrorFn lastError = nullptr;

  Inputs() {
    std::string tmpl = (fs::temp_directory_path() / "pdfops-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    folder = tmpl + "/";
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
    fs::remove_all(folder);
  }
};

Inputs& Shared() {
  static Inputs inputs;
  return inputs;
}

void BM_MergeLibrary(benchmark::State& state) {
  Inputs& in = Shared();
  std::vector<const char*> files;
  for (const std::string& f : in.files) files.push_back(f.c_str());
  std::string out = in.folder + "merged-lib.pdf";
  for (auto _ : state) {
    if (!in.merge(files.data(), static_cast<int32_t>(files.size()) - 1, out.c_str()))
      state.SkipWithError(in.lastError());
  }
}

std::string MergeCommand(const Inputs& in, const std::string& options) {
  std::string command = "qpdf --empty --pages";
  for (const std::string& f : in.files) {
    command += ' ';
    command += Quote(f);
  }
  command += " -- " + Quote(in.folder + "merged-tool.pdf") + options;
  return command;
}

// The tool as the target names it: by default it parses every page's content to
// drop unreferenced resources.
void BM_MergeQpdfTool(benchmark::State& state) {
  const std::string command = MergeCommand(Shared(), "");
  for (auto _ : state) Run(command);
}

// For comparison: the tool without that scan, which is the work the library does.
void BM_MergeQpdfToolNoResourceScan(benchmark::State& state) {
  const std::string command = MergeCommand(Shared(), " --remove-unreferenced-resources=no");
  for (auto _ : state) Run(command);
}

void BM_WatermarkLibrary(benchmark::State& state) {
  Inputs& in = Shared();
  std::string work = in.folder + "work.pdf";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(in.large, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (!in.watermark(work.c_str(), "测试", 20, 70, 0x0000FF)) state.SkipWithError(in.lastError());
  }
}

void BM_WatermarkQpdfTool(benchmark::State& state) {
  Inputs& in = Shared();
  std::string command = "qpdf " + Quote(in.large) + " --overlay " + Quote(in.stamp) +
                        " --repeat=1 -- " + Quote(in.folder + "stamped-tool.pdf");
  for (auto _ : state) Run(command);
}

BENCHMARK(BM_MergeLibrary)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_MergeQpdfTool)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_MergeQpdfToolNoResourceScan)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_WatermarkLibrary)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_WatermarkQpdfTool)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// Keeps each benchmark's mean time per iteration for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0) {
        std::string name = run.benchmark_name();
        seconds[name.substr(0, name.find('/'))] = run.real_accumulated_time / run.iterations;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* lib, const char* tool) {
    auto a = reporter.seconds.find(lib), b = reporter.seconds.find(tool);
    if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) return std::string("n/a");
    return morvex::FormatGeneral(a->second / b->second);
  };
  std::cout << "merge: library / qpdf tool = " << ratio("BM_MergeLibrary", "BM_MergeQpdfTool")
            << " (target at most 1.3)\n"
            << "merge: library / qpdf tool without the resource scan = "
            << ratio("BM_MergeLibrary", "BM_MergeQpdfToolNoResourceScan") << "\n"
            << "watermark: library / qpdf tool = "
            << ratio("BM_WatermarkLibrary", "BM_WatermarkQpdfTool") << " (target at most 2)\n";
  return 0;
}
