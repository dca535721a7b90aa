// Tests of finding the object or band an engine message names.
#include <gtest/gtest.h>

#include "reports/designer/message_target.h"
#include "reports/engine/template_xml.h"

namespace rpt::design {
namespace {

// Parses a small template and checks which object or band SelectionNamedBy picks for an engine
// message, or that it picks none.
TEST(MessageTarget, NamesByNameOrByKindAndLine) {
  const TemplateModel m = ParseTemplate(
      "<Report>\n"
      "<Page>\n"
      "<Band kind=\"pageHeader\" height=\"10\">\n"
      "<Text name=\"T\" left=\"0\" top=\"0\" width=\"10\" height=\"5\">a</Text>\n"
      "<Text left=\"0\" top=\"0\" width=\"10\" height=\"5\">b</Text>\n"
      "</Band>\n"
      "<Band kind=\"masterData\" name=\"M\" height=\"10\" dataset=\"D\">\n"
      "<Picture left=\"0\" top=\"0\" width=\"10\" height=\"5\"/>\n"
      "</Band>\n"
      "</Page>\n"
      "</Report>\n",
      "t.fr3");
  const BandPath header{0, {0}}, master{0, {1}};
  struct Case {
    std::string message;
    std::optional<Selection> expected;
  } cases[] = {
      {"报表对象[T]中的名称[x]不存在！", Selection::OfObjects({{header, 0}})},
      {"报表对象[文本(第5行)]的表达式中除数为零！", Selection::OfObjects({{header, 1}})},
      {"报表对象[图片(第8行)]中的名称[x]不存在！", Selection::OfObjects({{master, 0}})},
      {"报表对象[M]中的名称[x]不存在！", Selection::OfBand(master)},
      {"报表对象[pageHeader带区(第3行)]中的名称[x]不存在！", Selection::OfBand(header)},
      {"报表对象[文本(第4行)]中的名称[x]不存在！", std::nullopt},
      {"数据集[D]不存在！", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectionNamedBy(m, c.message), c.expected) << c.message;
}

}  // namespace
}  // namespace rpt::design
