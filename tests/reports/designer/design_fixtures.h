// Test helper of the designer tests: a shipped template read as a document, and the
// fixture of the headless tests over "表2-01 工程基本信息表".
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "reports/designer/document.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/gui_env.h"
#include "tests/support/files.h"

namespace rpt::design::test {

inline const char* const kJbxx = "resources/投标报表/表2-01 工程基本信息表.fr3";

inline std::string ShippedPath(const std::string& relative) { return std::string(MORVEX_SOURCE_DIR) + relative; }

inline TemplateModel Shipped(const std::string& relative) {
  const std::string path = ShippedPath(relative);
  return ParseTemplate(morvex::testsupport::ReadBytes(path), path);
}

// The path of the object named `name` on page 0, or an invalid one.
inline ObjectPath Named(const TemplateModel& model, const std::string& name) {
  for (const ObjectPath& p : PageObjects(model, 0))
    if (ObjectName(*FindObject(model, p)) == name) return p;
  return {};
}

// The path of the object whose text content is `content` on page 0.
inline ObjectPath WithContent(const TemplateModel& model, const std::string& content) {
  for (const ObjectPath& p : PageObjects(model, 0))
    if (const auto* t = std::get_if<TextObject>(FindObject(model, p)); t && t->content == content) return p;
  return {};
}

// The bands of "表2-01": overlay, pageHeader, masterData "Master", pageFooter.
inline const BandPath kOverlay{0, {0}}, kHeader{0, {1}}, kMaster{0, {2}}, kFooter{0, {3}};

// Qt Gui started and "表2-01" as read from its file in `start_`.
class OverJbxx : public ::testing::Test {
 protected:
  void SetUp() override { rpt::test::EnsureGui(); }
  TemplateModel start_ = Shipped(kJbxx);
};

}  // namespace rpt::design::test
