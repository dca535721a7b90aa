// Test helper of the template tests.
#include "tests/reports/kinds/template_fixture.h"

#include <algorithm>
#include <filesystem>

#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/reports/gui_env.h"
#include "tests/support/shell_command.h"

namespace morvex::kindstest {

namespace fs = std::filesystem;
using testsupport::RunShell;
using testsupport::ShellOutput;
using testsupport::ShellQuote;

// Builds a private program folder for each test and runs the report code on it, with command line
// tools reading the PDFs back. SetUp must set the globals before it copies the templates and opens
// the database, since their paths come from g_AppPath and g_TempDir. Shipped lists the copied
// templates with their keys, ExportPart runs one of them and returns the path of its PDF, and
// PdfText, PdfPages and QpdfCheck examine that file.
void TemplateTest::SetUp() {
  rpt::test::EnsureGui();
  InitGlobals(dir_.path() + "app/");
  fs::create_directories(g_AppPath);
  for (const char* folder : {"招标报表", "投标报表", "检查报表"})
    fs::copy(std::string(MORVEX_PROGRAM_DIR) + folder, g_AppPath + folder, fs::copy_options::recursive);
  fs::create_directories(g_TempDir);
  g_DriveRoot = dir_.path() + "drive/";
  g_PrjAttri = std::make_unique<TPrjAttri>();
  db_ = std::make_unique<TMXDataBase>(g_TempDir + "ATemp.dat");
  reports::initialise();
  RemoveRecordedPartFiles();
}

void TemplateTest::TearDown() {
  RemoveRecordedPartFiles();
  reports::finalise();
  db_.reset();
}

std::vector<ShippedTemplate> TemplateTest::Shipped() const {
  std::vector<ShippedTemplate> out;
  for (const char* folder : {"招标报表", "投标报表"}) {
    for (const auto& e : fs::directory_iterator(g_AppPath + folder)) {
      if (e.path().extension() != ".fr3") continue;
      ShippedTemplate t;
      t.folder = folder;
      t.name = e.path().stem().string();
      t.path = e.path().string();
      fs::path rpm = e.path();
      rpm.replace_extension(".rpm");
      t.key = IniFile(rpm.string()).ReadString("DataSet", "Token", "");
      out.push_back(t);
    }
  }
  // directory_iterator promises no order, and callers number the part files by position in this
  // list.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return out;
}

std::string TemplateTest::PartFile(int index) const {
  return g_DriveRoot + "我的工程/PDF/" + std::to_string(index) + ".pdf";
}

// Returns the expected path whether or not a file was written; callers find out through QpdfCheck.
std::string TemplateTest::ExportPart(const std::string& path, const std::string& key, int index) {
  RunReport(&child_, db_.get(), 2, index, path, key);
  return PartFile(index);
}

std::string TemplateTest::PdfText(const std::string& file, int from, int to) {
  std::string range;
  // With from at 0 no range is passed and pdftotext converts all pages.
  if (from > 0) range = " -f " + std::to_string(from) + " -l " + std::to_string(to);
  return ShellOutput("pdftotext -layout" + range + " " + ShellQuote(file) + " -");
}

int TemplateTest::PdfPages(const std::string& file) {
  const std::string info = ShellOutput("pdfinfo " + ShellQuote(file));
  const std::size_t at = info.find("Pages:");
  // stoi skips the blanks that pdfinfo puts after the colon; -1 means there was no page count in
  // its output.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

bool TemplateTest::QpdfCheck(const std::string& file) {
  return RunShell("qpdf --check " + ShellQuote(file)).exitCode == 0;
}

}  // namespace morvex::kindstest
