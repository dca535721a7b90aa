// morvex-export-report: exports shipped templates with the fixture project, for tests
// and page pictures (not installed).
//
//   morvex-export-report <out-dir> [--empty]
//
// Copies the template folders of the build's program folder into a temporary program
// folder, fills the fixture project (or leaves it empty), runs every template of
// "招标报表/" and "投标报表/" through RunReport in mode 2 and the check report through
// TCheckReport with fixture findings, and writes <out-dir>/<folder>/<name>.pdf.
// Exits non-zero when a report fails.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QGuiApplication>

#include "app/ui/fonts.h"
#include "checks/u_Check_Intf.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "reports/kinds/check_report.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/reports/kinds/fixture_project.h"
#include "tests/support/fake_child.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace morvex;

namespace {

// Prepares the global state that reports depend on, then exports one template after another within
// a single process. Window answers the reports' requests for the notes, as plain text or as the
// RTF loaded in main. Each export writes a part file under a running number, which is copied out
// under the template's name. A report that fails is printed and counted, and the run goes on, so
// one call shows all failing templates. The globals and the UI must be installed before the first
// report and are taken down in the order at the end of main.
class Window : public testsupport::FakeChild {
 public:
  std::string GetBidNotes(bool asText) override { return asText ? "填表须知" : rtf; }
  std::string GetTenderNotes(bool asText) override { return asText ? "招标说明" : rtf; }
  std::string rtf;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: morvex-export-report <out-dir> [--empty]\n", stderr);
    return 2;
  }
  // Qt reads the platform when the application object is built, so this has to come first. A value
  // set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  LoadFontAliases(std::string(MORVEX_SOURCE_DIR) + "resources/fonts/morvex-fonts.conf");
  InstallFontSubstitutions();
  const std::string out = fs::absolute(argv[1]).string() + "/";
  const bool empty = argc > 2 && std::string(argv[2]) == "--empty";
  testsupport::TempDir dir;
  testsupport::ScriptedUi ui;
  InstallUi(&ui);
  // g_AppPath and g_TempDir are used from here on, so this call must stay ahead of the folder and
  // database steps.
  InitGlobals(dir.path() + "app/");
  fs::create_directories(g_AppPath);
  for (const char* folder : {"招标报表", "投标报表", "检查报表"}) {
    std::error_code ec;
    fs::copy(std::string(MORVEX_PROGRAM_DIR) + folder, g_AppPath + folder, fs::copy_options::recursive, ec);
  }
  fs::create_directories(g_TempDir);
  g_DriveRoot = dir.path() + "drive/";
  g_PrjAttri = std::make_unique<TPrjAttri>();
  auto db = std::make_unique<TMXDataBase>(g_TempDir + "ATemp.dat");
  if (!empty) kindstest::FillFixtureProject(*db);
  Window child;
  child.rtf = testsupport::ReadBytes(std::string(MORVEX_FIXTURES_DIR) + "rtf/three_pages.rtf");
  reports::initialise();
  int failures = 0, index = 0;
  // Copies the PDF of a part to the output folder, replacing that of an earlier run. A missing
  // part file counts as a failure too, which catches a report that returned normally but wrote
  // nothing.
  auto keep = [&](const std::string& folder, const std::string& name, int part) {
    fs::create_directories(out + folder);
    std::error_code ec;
    fs::copy_file(PartFilePath(part), out + folder + "/" + name + ".pdf", fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "%s/%s: no PDF\n", folder.c_str(), name.c_str());
      ++failures;
    }
  };
  for (const char* folder : {"招标报表", "投标报表"}) {
    for (const auto& e : fs::directory_iterator(g_AppPath + folder)) {
      // The settings file of a template lies in the same folder with the extension .rpm, so other
      // extensions are skipped.
      if (e.path().extension() != ".fr3") continue;
      fs::path rpm = e.path();
      rpm.replace_extension(".rpm");
      // The report key is the Token entry of the settings file; without one, RunReport is called
      // with an empty key.
      const std::string key = IniFile(rpm.string()).ReadString("DataSet", "Token", "");
      try {
        RunReport(&child, db.get(), 2, index, e.path().string(), key);
        keep(folder, e.path().stem().string(), index);
      } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s: %s\n", e.path().string().c_str(), ex.what());
        ++failures;
      }
      // Advances after a failure as well, so no two reports share a part number and a failed one
      // cannot be credited with another's PDF. The check report takes the number after the last
      // template.
      ++index;
    }
  }
  // The check report with fixture findings.
  TCheckResults findings;
  if (!empty) {
    findings.Add("JZBF", new TCheckResult("{00000000-0000-0000-0000-000000000000}", "QDBM", 3, "500101001001",
                                          "一般土方开挖", "18516.17", "18516.2", true));
    findings.Add("JRG", new TCheckResult("{00000000-0000-0000-0000-000000000000}", "JRGHJ", 1, "", "计日工合计",
                                         "0", "85", false));
  }
  try {
    TCheckReport report;
    // The report is given only a pointer, so findings is declared outside the try block and
    // outlives it. It is set, like the template, before the export.
    report.Findings = &findings;
    report.SetTemplate(g_AppPath + "检查报表/符合性检查报表.fr3", db.get());
    report.ExportPdf(index, &child);
    keep("检查报表", "符合性检查报表", index);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "check report: %s\n", ex.what());
    ++failures;
  }
  // The part files can go now, because keep has already copied them.
  RemoveRecordedPartFiles();
  reports::finalise();
  db.reset();
  // ui is a local object, so its pointer is withdrawn before main returns.
  InstallUi(nullptr);
  return failures == 0 ? 0 : 1;
}
