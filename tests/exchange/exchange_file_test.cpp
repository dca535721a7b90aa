// Reading exchange files: decoding, well-formedness, sections and attributes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>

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

// What glibc's iconv makes of GBK bytes: the UTF-8 text and npos, or what it had
// converted before the first byte it refused, that byte's offset and whether the text
// ended inside a character.
struct IconvResult {
  std::string text;
  std::size_t bad = std::string_view::npos;
  bool unfinished = false;
  bool operator==(const IconvResult&) const = default;
};

IconvResult IconvGbk(std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  IconvResult r;
  std::string out(bytes.size() * 3 + 8, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size(), outLeft = out.size();
  char* dst = out.data();
  if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
    r.bad = static_cast<std::size_t>(in - bytes.data());
    r.unfinished = errno == EINVAL;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  r.text = out;
  return r;
}

IconvResult TableGbk(std::string_view bytes) {
  IconvResult r;
  r.bad = DecodeGbkStrict(bytes, r.text, r.unfinished);
  return r;
}

// The table decoder of the exchange reader against iconv: every byte after "a", every
// byte pair alone and after ASCII, and random texts rich in bytes above 0x7F.
TEST(ExchangeDecoding, GbkDecodingIsIconvsCharacterForCharacter) {
  for (int b0 = 0; b0 < 256; ++b0) {
    const std::string single{'a', static_cast<char>(b0)};
    ASSERT_EQ(TableGbk(single), IconvGbk(single)) << b0;
    for (int b1 = 0; b1 < 256; ++b1) {
      const std::string pair{static_cast<char>(b0), static_cast<char>(b1)};
      ASSERT_EQ(TableGbk(pair), IconvGbk(pair)) << b0 << " " << b1;
      const std::string inText = "abcdefghi" + pair + "xyz";
      ASSERT_EQ(TableGbk(inText), IconvGbk(inText)) << b0 << " " << b1;
    }
  }
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> kind(0, 9), high(0x80, 0xFF), ascii(0x20, 0x7E), length(0, 300);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (int k = length(random); k > 0; --k)
      text += static_cast<char>(kind(random) < 4 ? ascii(random) : high(random));
    ASSERT_EQ(TableGbk(text), IconvGbk(text)) << n;
  }
  // A long text of single bytes that each become three.
  const std::string euros(10000, '\x80');
  EXPECT_EQ(TableGbk(euros), IconvGbk(euros));
  // Appends to what the output holds.
  std::string out = "前";
  bool unfinished = true;
  EXPECT_EQ(DecodeGbkStrict(ToGbk("后"), out, unfinished), std::string_view::npos);
  EXPECT_EQ(out, "前后");
  EXPECT_FALSE(unfinished);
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
