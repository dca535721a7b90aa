// Test helper for the report list dialog's controller: the runtime's program folder with
// templates in both report folders, a view that records what it is told, and the
// controller over the fixture's project.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "reports/runtime/u_PelorinPdfOperateHelper.h"
#include "reports/print_all/print_all.h"
#include "tests/reports/report_fixtures.h"
#include "tests/reports/runtime_fixture.h"
#include "tests/support/files.h"
#include "tests/support/shell_command.h"

namespace morvex::test {

// Records every call of the controller to its view.
class FakePrintReportView : public IPrintReportView {
 public:
  std::vector<bool> enabled;  // each SetCommandsEnabled
  int listsChanged = 0;
  std::vector<std::uint32_t> swatches;
  void SetCommandsEnabled(bool on) override { enabled.push_back(on); }
  void ListsChanged() override { ++listsChanged; }
  void SwatchColorChanged(std::uint32_t color) override { swatches.push_back(color); }
};

class PrintAllTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    reports::initialise();
    ReportFactory()->RegisterReport(
        "TEST", [] { return std::make_unique<TestReport>(); }, "测试");
    std::filesystem::create_directories(g_AppPath + "招标报表");
    g_SetInfo->MakSide = 0;
  }
  // Writes `text` as `file` of `folder` in the program folder.
  void Write(const std::string& folder, const std::string& file, const std::string& text) {
    testsupport::WriteBytes(g_AppPath + folder + file, text);
  }
  // A template of rows "<title> <name>", each band `height` mm high.
  static std::string Rows(const std::string& title, int height = 7) {
    return "<Band kind=\"masterData\" height=\"" + std::to_string(height) +
           "\" dataset=\"Dataset\">" + rpt::test::Text(title + " [Dataset.\"名称\"]") + "</Band>";
  }
  // A bid template `name` with the key TEST (or `key`).
  void BidReport(const std::string& name, const std::string& key = "TEST", int height = 7) {
    WriteTemplate(name, Rows(name, height), key);
  }
  // The real library (or a stand-in variant) bound early, as at start-up.
  void BindLibrary(const std::string& fakeVariant = "") {
    testing::ResetEarlyPdfBinding();
    if (fakeVariant.empty()) {
      UseRealLibrary();
    } else {
      UseFakeLibrary(fakeVariant);
    }
    MakeEarlyPdfBinding();
  }
  // "Config.ini" of the program folder, in GBK as the program keeps it.
  void Config(const std::string& other) { Write("", "Config.ini", ToGbk("[Other]\r\n" + other)); }
  std::unique_ptr<TPrintReport> Make() {
    auto dialog = std::make_unique<TPrintReport>(nullptr, db_.get(), 0, ui_.ui());
    dialog->SetView(&view_);
    return dialog;
  }
  // The outlines of `file` as qpdf writes them in JSON.
  static std::string OutlinesJson(const std::string& file) {
    return testsupport::ShellOutput("qpdf --json --json-key=outlines " + testsupport::ShellQuote(file));
  }
  // "title@page" of every outline of `file`, in order.
  static std::vector<std::string> Outlines(const std::string& file) {
    const std::string json = OutlinesJson(file);
    std::vector<std::string> found;
    std::size_t at = 0;
    while ((at = json.find("\"title\": \"", at)) != std::string::npos) {
      at += 10;
      const std::string title = json.substr(at, json.find('"', at) - at);
      const std::size_t page = json.rfind("\"destpageposfrom1\": ", at);
      const std::size_t pageAt = page + 20;
      found.push_back(title + "@" + json.substr(pageAt, json.find_first_of(",\n}", pageAt) - pageAt));
    }
    return found;
  }
  static bool QpdfCheck(const std::string& file) {
    return testsupport::RunShell("qpdf --check " + testsupport::ShellQuote(file)).exitCode == 0;
  }
  static std::vector<std::string> Ticked(const ReportList& list) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.items.size(); ++i)
      if (list.checked[i]) names.push_back(list.items[i]);
    return names;
  }

  FakePrintReportView view_;
};

}  // namespace morvex::test
