// Test helper of the template tests: a program folder in a temporary folder holding
// the shipped template folders, the report runtime started, a scripted person and a
// project window that hands out fixture notes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/uMXData.h"
#include "tests/support/fake_child.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex::kindstest {

// A project window whose two notes pages hold fixture texts.
class NotesWindow : public testsupport::FakeChild {
 public:
  std::string bidText = "填表须知正文", tenderText = "招标说明正文";
  std::string bidRtf, tenderRtf;
  std::string GetBidNotes(bool asText) override { return asText ? bidText : bidRtf; }
  std::string GetTenderNotes(bool asText) override { return asText ? tenderText : tenderRtf; }
};

struct ShippedTemplate {
  std::string folder;  // "招标报表" or "投标报表"
  std::string name;    // file name without ".fr3"
  std::string path;    // in the test's program folder
  std::string key;     // the side file's Token
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The shipped templates of the two report folders, in file-name order.
  std::vector<ShippedTemplate> Shipped() const;
  // Runs `t` through RunReport in mode 2 as batch number `index`; the part file.
  std::string ExportPart(const std::string& path, const std::string& key, int index);
  std::string PartFile(int index) const;
  // The text of a PDF (pdftotext -layout), all pages or the pages from..to.
  static std::string PdfText(const std::string& file, int from = 0, int to = 0);
  static int PdfPages(const std::string& file);
  static bool QpdfCheck(const std::string& file);

  testsupport::TempDir dir_;
  testsupport::InstalledScriptedUi ui_;
  NotesWindow child_;
  std::unique_ptr<TMXDataBase> db_;
};

}  // namespace morvex::kindstest
