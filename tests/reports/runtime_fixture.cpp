// Test helper for the report runtime.
#include "tests/reports/runtime_fixture.h"

#include <dlfcn.h>

#include <filesystem>

#include "data/ut_Global.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/u_PelorinPdfOperateHelper.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/report_fixtures.h"
#include "tests/support/shell_command.h"

namespace morvex::test {

using testsupport::ShellOutput;
using testsupport::ShellQuote;

// Builds a complete program environment for report tests and takes it down again. SetUp creates
// the folders, points the globals at them and installs the fakes that stand in for a person;
// TearDown removes what is shared by the whole process. The state of TestReport is static because
// the factory creates the object inside a run, where the test cannot reach it. SetUp therefore
// resets that state for each test. The library helpers must copy a library into place before the
// code under test loads it.
int TestReport::destroyed = 0;
int TestReport::created = 0;
std::vector<std::string> TestReport::names;
bool TestReport::throwInFill = false;

// Fails before the field is added when throwInFill is set. Otherwise it appends a row for each
// entry of names; with no names the field exists and the data set is empty.
void TestReport::FillData() {
  if (throwInFill) throw Error("填充失败");
  ClientDataSet.addField("名称", rpt::ReportFieldKind::kText, 50);
  for (const std::string& n : names) {
    ClientDataSet.append();
    ClientDataSet.setValue("名称", rpt::Value(n));
    ClientDataSet.post();
  }
}

void RuntimeTest::SetUp() {
  rpt::test::EnsureGui();
  namespace fs = std::filesystem;
  // Comes before the folder calls, which use the g_TempDir and g_AppPath it sets.
  InitGlobals(dir_.path() + "app/");
  fs::create_directories(g_TempDir);
  fs::create_directories(g_AppPath + "投标报表");
  // Sends the project drive into the temporary folder; PartFile builds its paths from the same
  // "drive/".
  g_DriveRoot = dir_.path() + "drive/";
  g_PrjAttri = std::make_unique<TPrjAttri>();
  db_ = std::make_unique<TMXDataBase>(g_TempDir + "ATemp.dat");
  InstallReportHost(&host_);
  rpt::InstallPrintUi(&printUi_);
  rpt::InstallPreviewUi(&preview_);
  printUi_.file = dir_.path() + "printed.pdf";
  TestReport::destroyed = TestReport::created = 0;
  TestReport::names = {"甲", "乙"};
  TestReport::throwInFill = false;
  // Starts with no recorded parts, so that a test can compare the whole record with what it
  // expects.
  RemoveRecordedPartFiles();
}

void RuntimeTest::TearDown() {
  reports::finalise();
  TPelorinPdfOperateHelper::ReleaseInstance();
  testing::ResetEarlyPdfBinding();
  InstallReportHost(nullptr);
  rpt::InstallPrintUi(nullptr);
  rpt::InstallPreviewUi(nullptr);
  // Also covers a test that leaves its own virtual printer installed, as the time-out test does.
  rpt::InstallVirtualPrinter(nullptr);
  RemoveRecordedPartFiles();
  // The configuration-mode test turns this on and relies on the reset here.
  g_ConfigMode = false;
  db_.reset();
}

// The copy takes the name the program loads, whatever the variant is called: "CheckPrinterBusy"
// picks fake_pdf_CheckPrinterBusy.so.
void RuntimeTest::UseFakeLibrary(const std::string& variant) {
  std::filesystem::copy_file(std::string(FAKE_PDF_DIR) + "fake_pdf_" + variant + ".so", PdfLibraryPath(),
                             std::filesystem::copy_options::overwrite_existing);
}

void RuntimeTest::UseRealLibrary() {
  std::filesystem::copy_file(REAL_PDF_LIBRARY, PdfLibraryPath(), std::filesystem::copy_options::overwrite_existing);
  // The real library stays loaded to the end of the test run, as it does in the
  // program (the early binding is never released): the memory it keeps is then
  // still its own when the leak check runs.
  ::dlopen(PdfLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Writes the template and an INI-style side file with the same base name, and returns the
// template's path. The key goes into Token and vprint into IsVPrint as 1 or 0.
std::string RuntimeTest::WriteTemplate(const std::string& name, const std::string& bands, const std::string& key,
                                       bool vprint) {
  std::string path = g_AppPath + "投标报表/" + name + ".fr3";
  testsupport::WriteBytes(path, rpt::test::Page(bands));
  testsupport::WriteBytes(g_AppPath + "投标报表/" + name + ".rpm",
                          "[DataSet]\r\nToken=" + key + "\r\n[Other]\r\nIsVPrint=" + (vprint ? "1" : "0") + "\r\n");
  return path;
}

void RuntimeTest::AddJbxx(const std::string& name, const std::string& content, const std::string& variable) {
  TJBXXDataList& list = db_->JBXX();
  // Add gives the index of the new row and Items turns it into the item to fill.
  TDataItem* item = list.Items(list.Add());
  item->SetText("Name", name);
  item->SetText("Content", content);
  item->SetText("Variable", variable);
}

std::string RuntimeTest::FakeCalls() {
  // RTLD_NOLOAD finds the library only if it is already loaded, so asking for the calls does not
  // load it. A successful dlopen adds a reference, which dlclose gives back.
  void* h = ::dlopen(PdfLibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return "<not loaded>";
  auto fn = reinterpret_cast<const char* (*)()>(::dlsym(h, "FakePdfCalls"));
  // The text is copied into a string while the library is still held.
  std::string calls = fn ? fn() : "";
  ::dlclose(h);
  return calls;
}

void RuntimeTest::FakeSetNextError(const std::string& text) {
  void* h = ::dlopen(PdfLibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto fn = reinterpret_cast<void (*)(const char*)>(::dlsym(h, "FakePdfSetNextError"));
  fn(text.c_str());
  ::dlclose(h);
}

void RuntimeTest::FakeSetErrorAt(const std::string& name, const std::string& text) {
  void* h = ::dlopen(PdfLibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto fn = reinterpret_cast<void (*)(const char*, const char*)>(::dlsym(h, "FakePdfSetErrorAt"));
  ASSERT_NE(fn, nullptr);
  fn(name.c_str(), text.c_str());
  ::dlclose(h);
}

void RuntimeTest::FakeSetFailing(const std::string& name) {
  void* h = ::dlopen(PdfLibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto fn = reinterpret_cast<void (*)(const char*)>(::dlsym(h, "FakePdfSetFailing"));
  ASSERT_NE(fn, nullptr);
  // A null name is how the library is told that no export should fail.
  fn(name.empty() ? nullptr : name.c_str());
  ::dlclose(h);
}

int RuntimeTest::PdfPages(const std::string& file) {
  std::string info = ShellOutput("pdfinfo " + ShellQuote(file));
  std::size_t at = info.find("Pages:");
  // Skips the six characters of "Pages:" and lets stoi pass over the blanks.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

}  // namespace morvex::test
