// morvex-screenshots: renders the program's windows offscreen into PNG files, each filled
// from sample data, once for the tender side and once for the bid side, for a person to
// review what the program shows.
//
// Usage: morvex-screenshots --out DIR
//
// Writes "tender-<name>.png" and "bid-<name>.png" into DIR (made when missing) for
// every window of the registry (window_registry.h) and prints each file's name. Exit
// status 0 on success, 1 on an error (reported on standard error), 2 on a wrong command
// line.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/ui/fonts.h"
#include "data/ut_Global.h"
#include "tools/screenshots/window_registry.h"

namespace {

namespace fs = std::filesystem;
using morvex::screenshots::ShotContext;
using morvex::screenshots::ShotSet;
using morvex::screenshots::WindowEntry;

// A fresh folder under the system's temporary folder, removed with what it holds when
// the object goes.
class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "morvex-screenshots-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern + "/";
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Renders every window of every entry for one side into `out`.
void RenderSide(const std::string& out, const std::string& workDir, bool tenderSide) {
  const std::string side = tenderSide ? "tender-" : "bid-";
  for (const WindowEntry& entry : morvex::screenshots::Windows()) {
    const ShotContext context{MORVEX_PROGRAM_DIR, workDir, tenderSide};
    ShotSet shots;
    entry.make(context, shots);
    for (const ShotSet::Shot& shot : shots.Shots()) {
      const std::string file = out + side + shot.name + ".png";
      if (!morvex::screenshots::Picture(shot).save(QString::fromStdString(file), "PNG"))
        throw std::runtime_error("cannot write " + file);
      std::printf("%s\n", file.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fputs("usage: morvex-screenshots --out DIR\n", stderr);
    return 2;
  }
  std::string out = argv[2];
  if (out.empty()) {
    std::fputs("usage: morvex-screenshots --out DIR\n", stderr);
    return 2;
  }
  if (out.back() != '/') out += '/';

  // The program's own fonts, on the offscreen platform whatever the environment says.
  const std::string programDir = MORVEX_PROGRAM_DIR;
  morvex::LoadFontAliases(morvex::FontAliasFile(programDir));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  try {
    morvex::InitGlobals(programDir);
    morvex::InstallFontSubstitutions();
    fs::create_directories(out);
    const WorkFolder work;
    RenderSide(out, work.path(), true);
    RenderSide(out, work.path(), false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvex-screenshots: %s\n", e.what());
    return 1;
  }
  return 0;
}
