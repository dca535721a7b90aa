// The watermark: line building, the five variants, fonts, and what readers see.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "fixtures.h"
#include "pdfops/api.h"
#include "pdfops/fonts.h"
#include "pdfops/line_builder.h"
#include "pdfops/log.h"
#include "pdfops/messages.h"
#include "pdfops/pdf_writer.h"
#include "pdfops/utf.h"

namespace morvex::pdfops {
namespace {


// The search resumes one unit after each hit, so overlapping copies count too: "aa" occurs twice
// in "aaa".
std::size_t Count(const std::u16string& text, const std::u16string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(LineBuildingTest, Table) {
  // "ABC" with the 4-blank separator: 15 copies, 101 units.
  std::u16string line = BuildSingleLine(u"ABC", 4);
  // Copies are added until the line has at least 100 units: 15 copies and 14 separators make 45 +
  // 56 = 101, while 14 copies would give only 94.
  EXPECT_EQ(line.size(), 101u);
  EXPECT_EQ(Count(line, u"ABC"), 15u);
  EXPECT_EQ(line.substr(0, 10), u"ABC    ABC");

  // The 12-blank separator of AddWatermarkPDFExEx: 8 copies, 108 units.
  line = BuildSingleLine(u"ABC", 12);
  // Here 8 copies and 7 separators make 24 + 84 = 108; 7 copies would stop at 93.
  EXPECT_EQ(line.size(), 108u);
  EXPECT_EQ(Count(line, u"ABC"), 8u);

  // Multi-line: every part is at least 100 units (101 after the first).
  MultiLineText multi = BuildMultiLine({u"a", u"abc"});
  // The width is that of the longest line, and shorter lines are padded to it, so each copy takes
  // 4 blanks plus 3 units.
  EXPECT_EQ(multi.width, 3);
  // Each line needs 15 copies of 7 units, 105 in all, since 14 would give 98. With the ";" between
  // them that is 105 + 1 + 105 = 211.
  EXPECT_EQ(multi.all.size(), 211u);
  EXPECT_EQ(multi.all.find(u';'), 105u);
  EXPECT_EQ(multi.all.substr(0, 7), u"    a  ");
  EXPECT_EQ(multi.all.substr(106, 7), u"    abc");

  // Characters outside the basic plane get a blank after them; a trailing lone
  // surrogate gets its blank alone; ordinary Chinese text is unchanged.
  EXPECT_EQ(SpaceOutText(u"\U00020000x"), u"\U00020000 x");
  EXPECT_EQ(SpaceOutText(u"x\xD840"), std::u16string(u"x\xD840 "));
  EXPECT_EQ(SpaceOutText(u"测试"), u"测试");

  // A line holding ";" is two lines of the block (one long enough to need no repeat).
  multi = BuildMultiLine({std::u16string(60, u'甲') + u";" + std::u16string(60, u'乙')});
  // 4 leading blanks, 60 units, the ";" and 60 more units make 125, already past 100. The blanks
  // go before the whole line, so only the first half gets them after the split.
  EXPECT_EQ(multi.all.size(), 125u);
  std::vector<std::u16string> block = SplitBlockLines(multi.all);
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[0], u"    " + std::u16string(60, u'甲'));
  EXPECT_EQ(block[1], std::u16string(60, u'乙'));
  // A ";" at the end still opens a further, empty line.
  EXPECT_EQ(SplitBlockLines(u"a;b;").size(), 3u);

  CountedRows rows = CountRows(842, 9);
  // Half of 9, rounded down, is 4 rows on each side of the first; the step is 842 / (4 + 1), cut
  // to 168.
  EXPECT_EQ(rows.half, 4);
  EXPECT_EQ(rows.step, 168);
  // Rows start at 10 and alternate above and below it: 10 + 168, 10 - 168, 10 + 336, 10 - 336, up
  // to 682 and -662.
  EXPECT_EQ(rows.rows, (std::vector<int>{10, 178, -158, 346, -326, 514, -494, 682, -662}));
  EXPECT_EQ(CountRows(842, 1).rows, (std::vector<int>{10}));
  EXPECT_EQ(CountRows(842, 0).rows, (std::vector<int>{10}));
  EXPECT_THROW(CountRows(842, -2), std::exception);
  EXPECT_THROW(CountRows(842, -3), std::exception);
  // A count far beyond the page height stacks every row at 10 without a long loop.
  rows = CountRows(842, 2000000000);
  EXPECT_EQ(rows.rows, (std::vector<int>{10}));
  // The step has shrunk to 0, so the row at 10 stands for all of them: 1000000000 on each side
  // plus the first.
  EXPECT_EQ(rows.firstRowTimes, 2000000001LL);

  // The arc tangent of 842 / 595 is about 54.7 degrees, rounded to 55.
  EXPECT_EQ(DiagonalAngle(595, 842), 55);
  EXPECT_EQ(RowStep(842, 5), 168);
  // 842 / 3 is 280.67, so the step is cut, not rounded.
  EXPECT_EQ(RowStep(842, 3), 280);
  EXPECT_EQ(RowStep(842.5, 5), 168);  // ties to even: 842
  // The same nine positions as CountRows gives for 9, but with all upper rows before the lower
  // ones; the order is part of the result.
  EXPECT_EQ(NineRows(168), (std::vector<int>{10, 178, 346, 514, 682, -158, -326, -494, -662}));
  EXPECT_EQ(ThreeRows(280), (std::vector<int>{10, 290, 570}));
}

TEST(Utf16Test, RoundTripAndBadInput) {
  EXPECT_EQ(Utf8ToUtf16("测试\xF0\xA0\x80\x80"), u"测试\U00020000");
  EXPECT_EQ(Utf16ToUtf8(u"测试\U00020000"), "测试\xF0\xA0\x80\x80");
  // The literals are split because a hex escape takes in every hex digit after it, and "b" is one.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\xFFFD" u"b");
  // A three-byte character cut after two bytes gives one replacement character for each byte left.
  EXPECT_EQ(Utf8ToUtf16("\xE6\xB5"), u"\xFFFD\xFFFD");
  // A lone surrogate has no UTF-8 form, so it becomes the three bytes of U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

// Pixels of pdftoppm's P6 output.
struct Image {
  int width = 0, height = 0;
  std::string rgb;
};

// Draws one page at 72 dpi, where a pixel equals a point, so an A4 page comes out as 595 by 842.
// Output that is not P6 gives an image of size 0 by 0, which fails the size checks of the caller.
Image Render(const std::string& pdf, const TempDir& dir, int page = 1) {
  std::string prefix = dir / "render";
  // With -singlefile the page number is left out of the output name, so the result is the prefix
  // plus ".ppm".
  RunShell("pdftoppm -r 72 -f " + msg::Int(page) + " -l " + msg::Int(page) + " -singlefile " +
               ShellQuote(pdf) + " " + ShellQuote(prefix),
           StandardError::kDropped);
  std::string bytes = ReadBytes(prefix + ".ppm");
  Image image;
  std::size_t at = 0;
  // Takes the next word of the header and leaves `at` on the blank after it, so the calls below
  // must follow the header's order.
  auto token = [&] {
    while (at < bytes.size() && isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    std::size_t start = at;
    while (at < bytes.size() && !isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  if (token() != "P6") return image;
  image.width = std::atoi(token().c_str());
  image.height = std::atoi(token().c_str());
  // The largest colour value is read only to step over it.
  token();
  // Exactly one blank separates the header from the pixels. Skipping more could swallow pixel
  // bytes that happen to equal a blank.
  image.rgb = bytes.substr(at + 1);
  return image;
}

class WatermarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogFolder(dir / "log/");
    SetFontAliasFile(test::kProgramAliasFile);
  }
  // Both settings are shared by the whole process, so a test that changes the alias file need not
  // restore it.
  void TearDown() override {
    SetLogFolder("");
    SetFontAliasFile("");
  }
  TempDir dir;
};

TEST_F(WatermarkTest, TheProgramAliasMapsSongTiToUMing) {
  ASSERT_TRUE(Exists(test::kProgramAliasFile));
  EXPECT_EQ(LibraryFonts().MatchedFamily(), "AR PL UMing CN");
  EXPECT_TRUE(LibraryFonts().Covers("测试 ABC 工程"));
  // An emoji is outside the font, which shows that Covers does not simply accept everything.
  EXPECT_FALSE(LibraryFonts().Covers("\U0001F600"));
}

TEST_F(WatermarkTest, ColouredWatermarkOnABlankPage) {
  std::string pdf = dir / "blank.pdf";
  test::WriteBlankPdf(pdf, 1);
  // The lowest byte of the colour is red, so 0x000000FF must come out as red on the page.
  ASSERT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), "测试", 20, 70, 0x000000FF), 1) << LastError();
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(test::PdfinfoPages(pdf), 1);
  EXPECT_TRUE(test::QpdfCheck(pdf));

  Image image = Render(pdf, dir);
  ASSERT_EQ(image.width, 595);
  ASSERT_EQ(image.height, 842);
  std::size_t textPixels = 0, tooDark = 0;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    int r = static_cast<unsigned char>(image.rgb[i]);
    int g = static_cast<unsigned char>(image.rgb[i + 1]);
    int b = static_cast<unsigned char>(image.rgb[i + 2]);
    // Transparency 70 leaves 30% of the ink: green and blue fall to 0.7 * 255 = 178.5, about 179,
    // while red stays at 255. The margin of 3 allows for rounding.
    if (std::abs(r - 255) <= 3 && std::abs(g - 179) <= 3 && std::abs(b - 179) <= 3) ++textPixels;
    // Ink laid twice on one spot would give about 125, so a pixel below 176 means overlapping text
    // or a wrong opacity.
    if (g < 176 || b < 176) ++tooDark;
  }
  EXPECT_GT(textPixels, 500u);
  EXPECT_EQ(tooDark, 0u);

  EXPECT_NE(test::PageText(pdf, 1, true).find("测试"), std::string::npos);
  CommandResult fonts = RunShell("pdffonts " + ShellQuote(pdf), StandardError::kDropped);
  bool embeddedSubset = false;
  for (std::size_t at = 0, end; (end = fonts.output.find('\n', at)) != std::string::npos;
       at = end + 1) {
    std::string line = fonts.output.substr(at, end - at);
    // The three "yes" columns of pdffonts say embedded, subset and with a Unicode map. A subset's
    // name starts with six letters and "+", hence index 6; the searches before it guarantee that
    // the line is long enough.
    if (line.find("UMing") != std::string::npos && line.find("CID TrueType") != std::string::npos &&
        line.find("yes yes yes") != std::string::npos && line[6] == '+')
      embeddedSubset = true;
  }
  EXPECT_TRUE(embeddedSubset) << fonts.output;
}

TEST_F(WatermarkTest, EveryVariantKeepsTheOldTextAndAddsItsOwn) {
  // The number passed after this array is its last index, not its length: 1 covers both lines.
  const char* lines[] = {"工程", "测试"};
  struct Case {
    const char* name;
    std::function<PelorinBool(const char*)> run;
    const char* expected;
  } cases[] = {
      {"AddWatermarkPDF", [](const char* f) { return api::AddWatermarkPDF(f, "测试", 20, 70); }, "测试"},
      {"AddWatermarkPDFEx", [](const char* f) { return api::AddWatermarkPDFEx(f, "测试", 20, 70, 0xFF0000); }, "测试"},
      {"AddWatermarkPDFExEx", [](const char* f) { return api::AddWatermarkPDFExEx(f, "测试", 20, 70, 0x00FF00); }, "测试"},
      {"AddMultiLineWatermarkPDF", [&](const char* f) { return api::AddMultiLineWatermarkPDF(f, lines, 1, 16, 70, 0x808080); }, "工程"},
      {"AddMultiLineWatermarkPDFEx", [&](const char* f) { return api::AddMultiLineWatermarkPDFEx(f, lines, 1, 16, 70, 0x808080, 9, 1); }, "测试"},
      {"AddMultiLineWatermarkPDFEx count 0", [&](const char* f) { return api::AddMultiLineWatermarkPDFEx(f, lines, 1, 16, 70, 0, 0, 0); }, "工程"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pdf = dir / "text.pdf";
    // Written anew for each case, so no watermark of an earlier variant can satisfy the search.
    test::WriteTextPdf(pdf, {"Alpha", "Beta", "Gamma"});
    ASSERT_EQ(c.run(pdf.c_str()), 1) << LastError();
    EXPECT_TRUE(test::QpdfCheck(pdf));
    EXPECT_EQ(test::PdfinfoPages(pdf), 3);
    const char* old[] = {"Alpha", "Beta", "Gamma"};
    for (int p = 1; p <= 3; ++p) {
      // Every page is checked for both texts, since a variant that marked only the first page
      // would otherwise pass.
      std::string text = test::PageText(pdf, p, true);
      EXPECT_NE(text.find(old[p - 1]), std::string::npos) << p;
      EXPECT_NE(text.find(c.expected), std::string::npos) << p;
    }
  }
}

TEST_F(WatermarkTest, AWatermarkedFileDeclaresTheVersionOfItsTransparency) {
  struct Case {
    const char* input;
    int transparency;
    const char* output;
  } cases[] = {{"1.3", 70, "1.4"}, {"1.6", 70, "1.6"}, {"1.3", 0, "1.4"}};
  // The version is raised to 1.4 but never lowered from 1.6, and a watermark with transparency 0
  // raises it as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.transparency));
    std::string pdf = dir / "v.pdf";
    test::WriteVersionedPdf(pdf, {"Alpha", "Beta"}, c.input);
    // Makes sure that the input really declares the old version, or the check after the call would
    // prove nothing.
    ASSERT_EQ(test::PdfinfoVersion(pdf), c.input);
    ASSERT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), "测试", 20, c.transparency, 0xFF0000), 1)
        << LastError();
    EXPECT_EQ(test::PdfinfoVersion(pdf), c.output);
    EXPECT_TRUE(test::QpdfCheck(pdf));
  }
}

// The form XObjects that the last content stream of each page places.
std::set<QPDFObjGen> PlacedForms(QPDF& pdf, std::vector<QPDFObjectHandle>* forms) {
  std::set<QPDFObjGen> placed;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    std::vector<QPDFObjectHandle> contents = page.getPageContents();
    std::string last = contents.back().getStreamData(qpdf_dl_all)->getSize() > 0
                           ? std::string(reinterpret_cast<const char*>(
                                             contents.back().getStreamData()->getBuffer()),
                                         contents.back().getStreamData()->getSize())
                           : std::string();
    // Takes the name in front of the last "Do" operator, with its slash, as getKey expects it:
    // "/Fm0 Do" gives "/Fm0".
    std::size_t doAt = last.rfind(" Do");
    std::size_t nameAt = last.rfind('/', doAt);
    std::string name = last.substr(nameAt, doAt - nameAt);
    QPDFObjectHandle form = page.getObjectHandle().getKey("/Resources").getKey("/XObject").getKey(name);
    // The insertion succeeds only for an id not seen before, so `forms` lists each form once, in
    // page order.
    if (placed.insert(form.getObjGen()).second && forms) forms->push_back(form);
  }
  return placed;
}

TEST_F(WatermarkTest, OneSharedFormForPagesOfOneSize) {
  std::string pdf = dir / "spec.pdf";
  // Works on a copy, because the watermark is written into the file it is given.
  WriteBytes(pdf, ReadBytes(test::kMimeInfoPdf));
  ASSERT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), "测试", 20, 70, 0x0000FF), 1) << LastError();
  EXPECT_TRUE(test::QpdfCheck(pdf));
  EXPECT_EQ(test::PdfinfoPages(pdf), 17);
  QPDF q;
  q.processFile(pdf.c_str());
  std::vector<QPDFObjectHandle> forms;
  // All 17 pages point at the same object, so the watermark is stored once, not once per page.
  EXPECT_EQ(PlacedForms(q, &forms).size(), 1u);
  ASSERT_EQ(forms.size(), 1u);
  QPDFObjectHandle states = forms[0].getDict().getKey("/Resources").getKey("/ExtGState");
  bool found = false;
  for (const std::string& key : states.getKeys()) {
    QPDFObjectHandle ca = states.getKey(key).getKey("/ca");
    // /ca is the opacity for filling: 1 - 70 / 100 = 0.3, compared with a tolerance because it is
    // a decimal number.
    if (ca.isNumber() && std::abs(ca.getNumericValue() - 0.3) < 1e-6) found = true;
  }
  EXPECT_TRUE(found);
  for (int p : {1, 9, 17}) EXPECT_NE(test::PageText(pdf, p, true).find("测试"), std::string::npos);
}

TEST_F(WatermarkTest, OutlinedTextIsStrokedPureRed) {
  std::string pdf = dir / "outlined.pdf";
  test::WriteBlankPdf(pdf, 2);
  ASSERT_EQ(api::AddWatermarkPDF(pdf.c_str(), "测试", 20, 70), 1) << LastError();
  EXPECT_TRUE(test::QpdfCheck(pdf));
  QPDF q;
  q.processFile(pdf.c_str());
  std::vector<QPDFObjectHandle> forms;
  PlacedForms(q, &forms);
  ASSERT_EQ(forms.size(), 1u);
  std::shared_ptr<Buffer> data = forms[0].getStreamData();
  std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  // Text rendering mode 1 draws outlines only, so the colour that counts is the stroke colour set
  // by RG, and the opacity is /CA rather than /ca.
  EXPECT_NE(content.find("1 Tr"), std::string::npos);
  EXPECT_NE(content.find("1 0 0 RG"), std::string::npos);
  QPDFObjectHandle states = forms[0].getDict().getKey("/Resources").getKey("/ExtGState");
  bool stroke = false;
  for (const std::string& key : states.getKeys()) {
    QPDFObjectHandle ca = states.getKey(key).getKey("/CA");
    if (ca.isNumber() && std::abs(ca.getNumericValue() - 0.3) < 1e-6) stroke = true;
  }
  EXPECT_TRUE(stroke);
  EXPECT_NE(test::PageText(pdf, 2, true).find("测试"), std::string::npos);
}

TEST_F(WatermarkTest, AFontWithoutTheCharactersLeavesTheFile) {
  // Replaces the alias file of SetUp with one whose font lacks these characters.
  SetFontAliasFile(test::WriteMissingFontAlias(dir.path()));
  std::string pdf = dir / "text.pdf";
  test::WriteTextPdf(pdf, {"Alpha"});
  const std::string before = ReadBytes(pdf);
  const char* lines[] = {"测试"};
  EXPECT_EQ(api::AddWatermarkPDF(pdf.c_str(), "测试", 20, 70), 0);
  EXPECT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), "测试", 20, 70, 0), 0);
  EXPECT_EQ(api::AddWatermarkPDFExEx(pdf.c_str(), "测试", 20, 70, 0), 0);
  EXPECT_EQ(api::AddMultiLineWatermarkPDF(pdf.c_str(), lines, 0, 20, 70, 0), 0);
  EXPECT_EQ(api::AddMultiLineWatermarkPDFEx(pdf.c_str(), lines, 0, 20, 70, 0, 9, 1), 0);
  // One comparison after all five calls is enough, since a write by any of them would have changed
  // the bytes.
  EXPECT_EQ(ReadBytes(pdf), before);
}

TEST_F(WatermarkTest, NothingToDrawOrNoFile) {
  std::string pdf = dir / "text.pdf";
  test::WriteTextPdf(pdf, {"Alpha"});
  const std::string before = ReadBytes(pdf);
  EXPECT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), "", 20, 70, 0), 0);
  EXPECT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), nullptr, 20, 70, 0), 0);
  // A null array is refused before the index 3 is used to read from it.
  EXPECT_EQ(api::AddMultiLineWatermarkPDF(pdf.c_str(), nullptr, 3, 20, 70, 0), 0);
  const char* lines[] = {"a"};
  // The last index -1 describes an empty list, so there is nothing to draw.
  EXPECT_EQ(api::AddMultiLineWatermarkPDF(pdf.c_str(), lines, -1, 20, 70, 0), 0);
  EXPECT_EQ(api::AddWatermarkPDFEx((dir / "missing.pdf").c_str(), "测试", 20, 70, 0), 0);
  // Having nothing to do returns 0 like a failure, but leaves no error text.
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(ReadBytes(pdf), before);
}

TEST_F(WatermarkTest, BadSizesAndCountsGiveThePrefixedError) {
  std::string pdf = dir / "text.pdf";
  test::WriteTextPdf(pdf, {"Alpha"});
  const std::string before = ReadBytes(pdf);
  const char* lines[] = {"测试"};
  EXPECT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), "测试", 0, 70, 0), 0);
  EXPECT_EQ(LastError(), "增加水印异常：水印字号[0]无效");
  EXPECT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), "测试", -5, 70, 0), 0);
  // Count -2 is refused although 0 is allowed; the rejected number appears in the message.
  EXPECT_EQ(api::AddMultiLineWatermarkPDFEx(pdf.c_str(), lines, 0, 20, 70, 0, -2, 0), 0);
  EXPECT_EQ(LastError(), "增加水印异常：水印个数[-2]无效");
  EXPECT_EQ(api::AddMultiLineWatermarkPDFEx(pdf.c_str(), lines, 0, 20, 70, 0, -3, 0), 0);
  EXPECT_TRUE(StartsWith(LastError(), "增加水印异常：")) << LastError();
  EXPECT_EQ(ReadBytes(pdf), before);
  // Transparency outside 0..100 is clamped; a huge count draws one stacked row.
  ASSERT_EQ(api::AddMultiLineWatermarkPDFEx(pdf.c_str(), lines, 0, 20, 300, 0, 2000000000, 0), 1)
      << LastError();
  EXPECT_TRUE(test::QpdfCheck(pdf));
}

TEST_F(WatermarkTest, AFailedWriteGivesTheAntivirusMessage) {
  std::string pdf = dir / "text.pdf";
  test::WriteTextPdf(pdf, {"Alpha"});
  const std::string before = ReadBytes(pdf);
  // Makes the next write fail, as a locked file would.
  pdfops::testing::FailNextWrites(1);
  EXPECT_EQ(api::AddWatermarkPDFEx(pdf.c_str(), "测试", 20, 70, 0), 0);
  // Clears the counter before the checks, so an unused failure cannot reach a later test.
  pdfops::testing::FailNextWrites(0);
  EXPECT_EQ(LastError(), "增加水印异常：请先关闭杀毒软件的文件保护后再试!");
  // The failed write left the original whole.
  EXPECT_EQ(ReadBytes(pdf), before);
}

TEST_F(WatermarkTest, PagesOfTwoSizesGetTwoForms) {
  std::string a = dir / "a4.pdf", b = dir / "wide.pdf", both = dir / "both.pdf";
  test::WriteBlankPdf(a, 2, 595, 842);
  test::WriteBlankPdf(b, 1, 842, 595);
  const char* files[] = {a.c_str(), b.c_str()};
  // As with the lines of a watermark, 1 is the last index, so both files are merged into three
  // pages.
  ASSERT_EQ(api::MergePDF(files, 1, both.c_str()), 1);
  ASSERT_EQ(api::AddWatermarkPDFExEx(both.c_str(), "测试", 20, 70, 0), 1) << LastError();
  QPDF q;
  q.processFile(both.c_str());
  // The two A4 pages share one form and the wide page needs its own, because rows and angle depend
  // on the page size.
  EXPECT_EQ(PlacedForms(q, nullptr).size(), 2u);
  for (int p = 1; p <= 3; ++p) EXPECT_NE(test::PageText(both, p, true).find("测试"), std::string::npos);
}

}  // namespace
}  // namespace morvex::pdfops
