// Test helper for the report runtime: a program folder in a temporary folder, the
// person interfaces scripted, a project, a stand-in or the real PDF library, and a
// report class with data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPrinter>

#include "data/uMXData.h"
#include "reports/engine/output.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/report_host.h"
#include "reports/runtime/ut_report.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/reports/runtime_fakes.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex::test {

// A report class over a template that shows "Dataset"."名称"; it counts its
// destructions and can throw from FillData.
class TestReport : public TReportBase {
 public:
  static int destroyed;
  static int created;
  static std::vector<std::string> names;  // the rows FillData appends
  static bool throwInFill;
  TestReport() { ++created; }
  ~TestReport() override { ++destroyed; }
  void FillData() override;
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies a stand-in library ("full", or one left-out export) into the program folder.
  void UseFakeLibrary(const std::string& variant = "full");
  // Copies the real library into the program folder.
  void UseRealLibrary();
  // Writes a template and its side file into the program folder's "投标报表/".
  std::string WriteTemplate(const std::string& name, const std::string& bands, const std::string& key = "TEST",
                            bool vprint = false);
  // Adds a basic-information row to the project.
  void AddJbxx(const std::string& name, const std::string& content, const std::string& variable = "");
  // Calls a stand-in library's test control.
  std::string FakeCalls();
  void FakeSetNextError(const std::string& text);
  // Makes the next call of a stand-in library's export `name` set the error `text`.
  void FakeSetErrorAt(const std::string& name, const std::string& text);
  // Makes a stand-in library's export `name` answer false from now on (empty: none).
  void FakeSetFailing(const std::string& name);

  std::string PartFile(int index) const { return dir_.path() + "drive/我的工程/PDF/" + std::to_string(index) + ".pdf"; }
  // The pages of a PDF file (pdfinfo), -1 when it cannot be read.
  static int PdfPages(const std::string& file);

  testsupport::TempDir dir_;
  testsupport::InstalledScriptedUi ui_;
  RecordingHost host_;
  FilePrintUi printUi_;
  RecordingPreview preview_;
  std::unique_ptr<TMXDataBase> db_;
};

}  // namespace morvex::test
