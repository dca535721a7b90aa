// Benchmark of the main window's open command on the check benchmark's project
// (FillCheckBenchProject: 10,000 JZGC bill items, 6 quota charges and 4 quota contents a
// row, saved by SaveProject with a digest password) as "招标文件/基准工程.SL", tender side, on
// the offscreen platform, nothing painted:
//   - command: MainController's `TbxOpen` up to the filled project window and the applied
//     menu profile (the file chosen and the password typed by a scripted interface: the
//     project folder emptied, the package copied in and unpacked, the password's key
//     derived, CreateProjectWindow in a QMdiArea that is never shown, the profile of
//     "MenuSet.ini" set on the 48 actions of the menu table);
//   - window: the project window benchmark's open of the same package (the working folder
//     emptied, UnpackProject, CreateProjectWindow);
// against each other (target: at most 1.2). The rounds take turns, each round starting with
// the next kind; the key derivation of the password check is timed alone too, as the part
// of the command that the window's own open does not have.
//
// Usage: main_open_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/main_controller.h"
#include "app/core/main_view.h"
#include "app/core/menu_model.h"
#include "app/core/password_digest.h"
#include "app/core/project_controller.h"
#include "app/ui/project_window.h"
#include "bench/app/app_bench_project.h"
#include "data/mx_database.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/ui/iui.h"
#include "tests/support/scripted_ui.h"

namespace {

using morvex::ProjectController;
using namespace morvex::bench;

constexpr int kRounds = 15;                  // rounds of each kind
constexpr const char* kPassword = "abc123";  // the benchmark project's digest is of it

std::map<std::string, std::vector<double>> g_rounds;  // seconds, by kind

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

// The main window as far as the open command reaches it: the project window in a QMdiArea
// that is never shown, and one QAction per named entry of the menu table, which the menu
// profile sets.
class BenchMainView final : public morvex::IMainView {
 public:
  BenchMainView() {
    for (const morvex::MenuEntry& entry : morvex::MainMenuEntries())
      if (!entry.name.empty())
        actions_[std::string(entry.name)] = std::make_unique<QAction>(
            QString::fromUtf8(entry.caption.data(), entry.caption.size()));
  }

  QMdiArea& Area() { return area_; }
  // Frees the project window without a question.
  void Discard() {
    for (QMdiSubWindow* window : area_.subWindowList()) delete window;
  }

  void ShowMenuItem(std::string_view item, const std::string& caption, bool visible,
                    bool enabled) override {
    const auto it = actions_.find(std::string(item));
    if (it == actions_.end()) return;
    it->second->setText(QString::fromStdString(caption));
    it->second->setVisible(visible);
    it->second->setEnabled(enabled);
  }
  void ShowUnnamedItems() override {}
  void SetReportItems(morvex::ReportMenu, const std::vector<std::string>&) override {}
  void SetStatusText(int, const std::string&) override {}
  void SetTitle(const std::string&) override {}
  void ShowBackground(const std::string&) override {}
  bool RunProjectAttributesDialog(morvex::TPrjAttri&) override { return false; }
  void RunAboutBox() override {}
  void RunBidLetterDialog() override {}
  ProjectController* OpenProjectWindow(const morvex::ProjectSetup& setup) override {
    morvex::ProjectSubWindow* window = morvex::CreateProjectWindow(area_, setup);
    return window ? &window->Project() : nullptr;
  }
  ProjectController* Project() const override {
    for (QMdiSubWindow* window : area_.subWindowList())
      if (auto* project = qobject_cast<morvex::ProjectSubWindow*>(window))
        return &project->Project();
    return nullptr;
  }
  void CloseProjectWindow() override { Discard(); }
  void ToggleNavigation() override {}
  void ArrangeWindows(morvex::WindowArrangement) override {}
  void CloseMainWindow() override {}

 private:
  QMdiArea area_;
  std::map<std::string, std::unique_ptr<QAction>> actions_;
};

BenchMainView* g_view = nullptr;
morvex::MainController* g_main = nullptr;
morvex::testsupport::ScriptedUi* g_ui = nullptr;
std::string g_package;  // "招标文件/基准工程.SL"

// True when the open project's bill grid shows every bill row.
bool Filled() {
  const ProjectController* project = g_view->Project();
  return project != nullptr &&
         project->Grids().Model("DataViewJZGC")->RowCount() == project->DataBase().JZGC().Count();
}

bool CommandRound() {
  g_ui->AnswerText(g_package);
  g_ui->AnswerText(kPassword);
  g_rounds["command"].push_back(Seconds([] { g_main->Run("TbxOpen"); }));
  const bool filled = Filled() && g_ui->PendingAnswers() == 0 && g_ui->Messages().empty();
  g_ui->ClearCalls();
  g_view->Discard();
  return filled;
}

bool WindowRound() {
  morvex::TPrjAttri attributes;
  attributes.ProjectName = "基准工程";
  g_rounds["window"].push_back(Seconds([&] {
    if (!morvex::DelTree(morvex::g_TempDir)) Die("cannot empty the working folder");
    if (!morvex::UnpackProject(g_package, morvex::g_TempDir, "")) Die("cannot unpack the package");
    if (!morvex::CreateProjectWindow(g_view->Area(), attributes, morvex::g_TempDir + "ATemp.dat",
                                     {}))
      Die("no window was made");
  }));
  const bool filled = Filled();
  g_view->Discard();
  return filled;
}

void BM_OpenRounds(benchmark::State& state) {
  bool commandFirst = true;
  for (auto _ : state) {
    const bool ok =
        commandFirst ? CommandRound() && WindowRound() : WindowRound() && CommandRound();
    if (!ok) state.SkipWithError("the bill grid was not filled");
    commandFirst = !commandFirst;
    QApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  AppBenchProject project;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  // The package under a name of the side's folder, as a save leaves it; the project
  // folder, which the open command empties, keeps nothing of the benchmark's.
  g_package = morvex::g_AppPath + "招标文件/基准工程.SL";
  std::filesystem::create_directories(morvex::g_AppPath + "招标文件");
  std::filesystem::copy_file(project.Package(), g_package);
  std::filesystem::copy_file(std::string(MORVEX_PROGRAM_DIR) + "MenuSet.ini",
                             morvex::g_AppPath + "MenuSet.ini");
  Say("package " + std::to_string(std::filesystem::file_size(g_package)) +
      " bytes; load average at the start " + LoadAverage());

  morvex::testsupport::ScriptedUi ui;
  morvex::InstallUi(&ui);
  g_ui = &ui;
  {
    BenchMainView view;
    morvex::MainSetup setup;
    setup.ui = &ui;
    morvex::MainController main(view, setup);
    main.Create();
    g_view = &view;
    g_main = &main;

    std::vector<double> digest;
    const std::string stored = morvex::MakePasswordDigest(kPassword);
    for (int i = 0; i < kRounds; ++i)
      digest.push_back(Seconds([&] {
        if (!morvex::PasswordMatches(stored, kPassword)) Die("the digest does not match");
      }));

    RunRounds(argc, argv, "main window's open command vs the project window's open", BM_OpenRounds,
              kRounds);

    Say("");
    Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
    const Spread command = SpreadOf(g_rounds["command"]), window = SpreadOf(g_rounds["window"]);
    Say("  open, " + std::to_string(kRounds) + " rounds of each kind in turn: TbxOpen " +
        Milliseconds(command) + " vs unpack + CreateProjectWindow " + Milliseconds(window) +
        ": ratio of medians " + Ratio(command.median, window.median) + " (target at most 1.2)");
    Say("    of the command, the password's key derivation alone " +
        Milliseconds(SpreadOf(digest)));
    g_main = nullptr;
    g_view = nullptr;
  }
  g_ui = nullptr;
  morvex::InstallUi(nullptr);
  return 0;
}
