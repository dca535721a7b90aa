// Every shipped template exported with the fixture project and with an empty one,
// checked with qpdf and pdftotext.
#include <gtest/gtest.h>

#include <regex>

#include "tests/reports/kinds/fixture_project.h"
#include "tests/reports/kinds/template_fixture.h"

namespace morvex::kindstest {
namespace {

// The title lines of a template name: the part after the form number, its bracketed
// part as a second line.
std::vector<std::string> TitleLines(const std::string& name) {
  std::smatch m;
  std::string title = name;
  static const std::regex number("^表[0-9-]+ (.*)$");
  if (std::regex_match(name, m, number)) title = m[1];
  const std::size_t bracket = title.find("（");
  if (bracket == std::string::npos) return {title};
  return {title.substr(0, bracket), title.substr(bracket)};
}

// pdftotext joins nothing across lines; blanks inside a line are dropped here.
std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

TEST_F(TemplateTest, EveryTemplateExportsTheFixtureProject) {
  FillFixtureProject(*db_);
  const auto templates = Shipped();
  ASSERT_EQ(templates.size(), 13u + 26u);
  int index = 0;
  for (const ShippedTemplate& t : templates) {
    SCOPED_TRACE(t.folder + "/" + t.name);
    const std::string part = ExportPart(t.path, t.key, index++);
    ASSERT_TRUE(QpdfCheck(part));
    const std::string text = Squeeze(PdfText(part));
    for (const std::string& line : TitleLines(t.name)) EXPECT_NE(text.find(Squeeze(line)), std::string::npos) << line;
    const KnownValues known = KnownFor(t.key);
    if (!known.text.empty()) EXPECT_NE(text.find(known.text), std::string::npos) << known.text;
    if (!known.number.empty()) EXPECT_NE(text.find(known.number), std::string::npos) << known.number;
    if (t.key != "JBXXEX") {
      EXPECT_NE(text.find(std::string("工程名称：") + kProjectName), std::string::npos);
      if (t.folder == "投标报表") EXPECT_NE(text.find(std::string("投标人：") + kBidder), std::string::npos);
    }
  }
  EXPECT_TRUE(ui_->Messages().empty());
}

TEST_F(TemplateTest, EveryTemplateExportsAnEmptyProject) {
  int index = 0;
  for (const ShippedTemplate& t : Shipped()) {
    SCOPED_TRACE(t.folder + "/" + t.name);
    const std::string part = ExportPart(t.path, t.key, index++);
    ASSERT_TRUE(QpdfCheck(part));
    const std::string text = Squeeze(PdfText(part));
    for (const std::string& line : TitleLines(t.name)) EXPECT_NE(text.find(Squeeze(line)), std::string::npos) << line;
    if (t.key == "JBXXEX") continue;
    EXPECT_NE(text.find("工程名称："), std::string::npos);
    EXPECT_NE(text.find(t.key == "GCLQDEX" ? "定额ID" : "序号"), std::string::npos) << "captions";
  }
}

}  // namespace
}  // namespace morvex::kindstest
