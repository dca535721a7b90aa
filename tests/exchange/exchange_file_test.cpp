// Reading exchange files: decoding, well-formedness, sections and attributes.
#include <gtest/gtest.h>

#include "exchange/exchange_file.h"
#include "platform/text/gbk.h"

namespace morvex::testing {
namespace {

namespace ex = morvex::exchange;

// The message of the error DecodeExchangeBytes raises, "" when it decodes.
std::string DecodeError(const std::string& bytes) {
  try {
    ex::DecodeExchangeBytes(bytes);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

TEST(ExchangeDecoding, ChoosesTheEncoding) {
  bool utf8 = false;
  EXPECT_EQ(ex::DecodeExchangeBytes(ToGbk("<P a=\"中\"/>"), &utf8), "<P a=\"中\"/>");
  EXPECT_FALSE(utf8);
  EXPECT_EQ(ex::DecodeExchangeBytes("\xEF\xBB\xBF<P a=\"中\"/>", &utf8), "<P a=\"中\"/>");
  EXPECT_TRUE(utf8);
  EXPECT_EQ(ex::DecodeExchangeBytes("<?xml version=\"1.0\" encoding='Utf-8'?><P a=\"中\"/>", &utf8),
            "<?xml version=\"1.0\" encoding='Utf-8'?><P a=\"中\"/>");
  EXPECT_TRUE(utf8);
  // Declared GB2312 or anything else: GBK, whatever the declaration says.
  EXPECT_EQ(ex::DecodeExchangeBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + ToGbk("<P a=\"中\"/>"), &utf8),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><P a=\"中\"/>");
  EXPECT_FALSE(utf8);
  EXPECT_EQ(ex::DecodeExchangeBytes("\x80"), "€");
}

TEST(ExchangeDecoding, BadBytesNameTheirOffset) {
  struct Case {
    std::string bytes;
    const char* offset;
  } cases[] = {
      {std::string("\xFF\xFE<\0P\0", 6), "第0字节"},
      {std::string("\xFE\xFF\0<", 4), "第0字节"},
      {std::string("\xFF\xFE\0\0<\0\0\0", 8), "第0字节"},
      {std::string("<P a=\"x\0\"/>", 11), "第7字节"},
      {"<P a=\"" + ToGbk("中") + "\xAA\xA1\"/>", "第8字节"},  // a user-defined GBK code
      {"<P a=\"ab\x81", "第8字节"},                           // a lone lead byte at the end
      {"\xEF\xBB\xBF<P a=\"\xC3\x28\"/>", "第9字节"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><P a=\"\xED\xA0\x80\"/>", "第44字节"},
  };
  for (const Case& c : cases) {
    std::string message = DecodeError(c.bytes);
    EXPECT_NE(message.find(c.offset), std::string::npos) << message;
  }
}

TEST(ExchangeFile, NotWellFormedNamesTheFileOffset) {
  ex::TMXFileRW file;
  try {
    file.LoadBytes(ToGbk("<Project><A 名=\"中文\"></B></Project>"));
    FAIL();
  } catch (const std::exception& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("交换文件格式错误"), std::string::npos) << m;
  }
  EXPECT_THROW(file.LoadFile("/nonexistent/file.xml"), std::exception);
  file.LoadFile("   ");
  EXPECT_STREQ(file.Root().name(), "Project");
  EXPECT_FALSE(ex::FirstElement(file.Root()));
}

TEST(ExchangeFile, FindsSectionsFirstAndLast) {
  ex::TMXFileRW file;
  file.LoadBytes(
      "<Anything><BasicInforTable n=\"1\"/><BasicInforTable n=\"2\"/>"
      "<ConstructionTable><ConstrucTable n=\"1\"/><ConstrucTable n=\"2\"/></ConstructionTable>"
      "<ResourceTable><PrimaryMaterialTable n=\"1\"/><PrimaryMaterialTable n=\"2\"/>"
      "<ConcreteTable><ConcreteList n=\"1\"/></ConcreteTable><ConcreteTable><ConcreteList n=\"2\"/>"
      "<ConcreteMaterial n=\"1\"/></ConcreteTable>"
      "<EWWBBTable><WindPriceTable n=\"1\"/></EWWBBTable><EWWBBTable><WindPriceTable n=\"2\"/></EWWBBTable>"
      "</ResourceTable><ResourceTable><ResourceSumTable n=\"x\"/></ResourceTable></Anything>");
  auto n = [](pugi::xml_node node) { return std::string(node.attribute("n").value()); };
  EXPECT_EQ(n(file.FindTable("BasicInforTable")), "1");
  EXPECT_EQ(n(file.FindConstrucTable()), "2");
  EXPECT_EQ(n(file.FindPrimaryMaterialTable()), "2");
  EXPECT_EQ(n(file.FindConcreteList()), "2");
  EXPECT_EQ(n(file.FindConcreteMaterial()), "1");
  EXPECT_EQ(n(file.FindEWWBBTable("WindPriceTable")), "2");
  EXPECT_FALSE(file.FindResourceSumTable());  // only the first ResourceTable counts
  EXPECT_FALSE(file.FindMachineryList());
  EXPECT_FALSE(file.FindTable("CostTable"));
}

TEST(ExchangeFile, AttributesAsWritten) {
  ex::TMXFileRW file;
  file.LoadBytes(ToGbk("<P><R name=\"first\" NAME=\"second\" Attr=\"行1\r\n行2\tx\" Esc=\"&lt;&#x4E2D;&#xE000;\"/></P>"));
  static const ex::AttributeNames names{"Name", "Attr", "Esc", "Missing"};
  ex::Attributes a(names, ex::FirstElement(file.Root()), file);
  EXPECT_EQ(a.Get(0), "first");
  EXPECT_EQ(a.Get(1), "行1\r\n行2\tx");  // line ends and TAB kept
  EXPECT_EQ(a.Get(2), "<中?");            // a character without a GBK form becomes "?"
  EXPECT_FALSE(a.Has(3));
  EXPECT_EQ(a.Get(3), "");
}

}  // namespace
}  // namespace morvex::testing
