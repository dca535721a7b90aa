// Reading RTF: code pages, Unicode escapes, destinations, fields, tables, attributes.
#include <gtest/gtest.h>

#include <QTextTable>

#include "platform/rtf/rtf.h"
#include "rtf_test_support.h"

namespace morvex {
namespace {

using rtftest::Blocks;
using rtftest::Esc;
using rtftest::Runs;

// Reads short RTF samples into a QTextDocument and compares what Qt then holds with what the RTF
// says. The fixture's read loads a string into the shared doc, checks the reported result kind and
// returns the plain text. Tests of formatting go on to inspect doc itself, through Runs and Blocks
// or Qt's own formats. Each load replaces the previous content, so doc reflects the latest read.
class RtfRead : public ::testing::Test {
 protected:
  void SetUp() override { rtftest::EnsureApp(); }
  // `expected` defaults to real RTF, so a sample that silently fell back to plain text fails even
  // where the caller ignores the returned text.
  std::string read(const std::string& rtf, RtfReadResult expected = RtfReadResult::kRtf) {
    EXPECT_EQ(readRtf(rtf, doc), expected);
    return doc.toPlainText().toStdString();
  }
  QTextDocument doc;
};

TEST_F(RtfRead, GbkTextWithFontTableSizeAndBold) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
      "\\f0\\fs24 \\'d6\\'d0{\\b \\'ce\\'c4}\\par}";
  EXPECT_EQ(read(rtf), "中文");
  const auto runs = Runs(doc);
  // Bold starts inside the second group, so the text splits in two there. The size check is an
  // ASSERT because the lines below index into the list.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "中");
  EXPECT_EQ(runs[0].family, "宋体");
  // \fs counts half points: 24 gives 12 points.
  EXPECT_EQ(runs[0].size, 12);
  EXPECT_FALSE(runs[0].bold);
  EXPECT_EQ(runs[1].text, "文");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(Blocks(doc).size(), 1u) << "a closing \\par opens no empty paragraph";
}

TEST_F(RtfRead, UnicodeEscapesAndFallbackSkipping) {
  struct Case { const char* rtf; const char* text; };
  const Case cases[] = {
      {"{\\rtf1\\ansi \\u8364?}", "€"},
      {"{\\rtf1\\ansi\\uc2 \\u8364\\'80\\'80x}", "€x"},
      {"{\\rtf1\\ansi\\uc0 \\u8364 y}", "€y"},
      {"{\\rtf1\\ansi \\u-10179?\\u-8704?}", "😀"},
      {"{\\rtf1\\ansi \\u20013?\\u25991?}", "中文"},
      {"{\\rtf1\\ansi {\\uc3 \\u8364}abc}", "€abc"},  // the group end stops the skipping
      {"{\\rtf1\\ansi a\\u-99999?b}", "a\xEF\xBF\xBD" "b"},
      {"{\\rtf1\\ansi a\\u-8704?b}", "a\xEF\xBF\xBD" "b"},  // a lone low surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.rtf), c.text) << c.rtf;
}

TEST_F(RtfRead, CharsetsPerFont) {
  // The charset of the current font overrides the document's code page 1252. The same character is
  // D6 D0 in font 1 (GBK) and A4 A4 in font 2 (Big5), so one code page for the whole text could
  // not give this result.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimSun;}"
      "{\\f2\\fcharset136 MingLiU;}{\\f3\\fcharset128 MS Gothic;}}"
      "\\f0 caf\\'e9 \\f1\\'d6\\'d0 \\f2\\'a4\\'a4 \\f3\\'82\\'a0\\par}";
  EXPECT_EQ(read(rtf), "café 中 中 あ");
}

// A lead byte from a hex escape has to be held until the next byte arrives, whichever way that
// byte is written. Decoding at the end of the escape would lose the character and leave a stray
// "@" or backslash.
TEST_F(RtfRead, LeadAndTrailBytesJoinAcrossEscapesAndText) {
  // 0x81 0x40 is a GBK character whose trail byte is the ASCII "@".
  EXPECT_EQ(read("{\\rtf1\\ansi\\ansicpg936 \\'81@\\'d6\\'d0}"), FromGbk("\x81@") + "中");
  // A backslash escape can be the trail byte too (0x81 0x5C).
  EXPECT_EQ(read("{\\rtf1\\ansi\\ansicpg936 \\'81\\\\}"), FromGbk("\x81\\"));
}

TEST_F(RtfRead, DestinationsPicturesAndObjectsAreSkipped) {
  // The letters a to e stand between the skipped parts, so a skip that stops early or runs on
  // shows in the text. After \bin3 and its delimiting space, the three bytes "{}}" are raw data;
  // read as braces they would close the outer group before "e".
  const std::string rtf =
      "{\\rtf1\\ansi{\\*\\generator Msftedit;}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}"
      "a{\\*\\unknowndest hidden}b{\\pict\\wmetafile8 0102ff}c"
      "{\\object\\objemb{\\*\\objclass Paint}{\\objdata 0102}{\\result shown?}}d"
      "\\bin3 {}}e\\par}";
  EXPECT_EQ(read(rtf), "abcde");
}

TEST_F(RtfRead, FieldKeepsOnlyItsResult) {
  const std::string rtf =
      "{\\rtf1\\ansi see {\\field{\\*\\fldinst{HYPERLINK \"http://example.invalid/\"}}"
      "{\\fldrslt{\\ul here}}} and {\\field{\\fldinst PAGE}{\\fldrslt 7}}\\par}";
  // The instruction is dropped both with the \* mark and without it, as in the second field.
  EXPECT_EQ(read(rtf), "see here and 7");
  // The fragments are searched as well because a link would not show in the plain text.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) EXPECT_FALSE(it.fragment().charFormat().isAnchor());
}

TEST_F(RtfRead, SimpleTableBecomesQTextTable) {
  // The second row marks its cells as merged (\clmgf, \clmrg), yet the checks below expect C and D
  // in separate cells: the text of both is kept and the merge is not applied.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg936 before\\par"
      "\\trowd\\trgaph108\\trleft-108\\cellx1392\\cellx2892\\pard\\intbl " + Esc("甲") +
      "\\cell B\\cell\\row"
      "\\trowd\\trgaph108\\trleft-108\\clmgf\\cellx1392\\clmrg\\cellx2892\\pard\\intbl C\\par C2\\cell D\\cell\\row"
      "\\pard after\\par}";
  read(rtf);
  QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if ((table = qobject_cast<QTextTable*>(f))) break;
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows(), 2);
  ASSERT_EQ(table->columns(), 2);
  auto cellText = [&](int r, int c) {
    // Selects from the first to the last position in the cell. selectedText marks paragraph ends
    // with U+2029, shown here as "|", so the two paragraphs of one cell read "C|C2".
    QTextCursor a = table->cellAt(r, c).firstCursorPosition();
    a.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return a.selectedText().replace(QChar(QChar::ParagraphSeparator), "|").toStdString();
  };
  EXPECT_EQ(cellText(0, 0), "甲");
  EXPECT_EQ(cellText(0, 1), "B");
  EXPECT_EQ(cellText(1, 0), "C|C2");
  EXPECT_EQ(cellText(1, 1), "D");
  const auto widths = table->format().columnWidthConstraints();
  ASSERT_EQ(widths.size(), 2);
  EXPECT_EQ(widths[0].type(), QTextLength::FixedLength);
  // \cellx gives right edges in twips: 1392 + 108 = 1500 from the row's left edge at -108, and
  // 2892 - 1392 = 1500. At 15 twips to a pixel (1440 / 96) both columns are 100 wide.
  EXPECT_DOUBLE_EQ(widths[0].rawValue(), 1500 / 15.0);
  EXPECT_DOUBLE_EQ(widths[1].rawValue(), 1500 / 15.0);
  const auto blocks = Blocks(doc);
  // The paragraphs around the table must stay outside it.
  EXPECT_EQ(blocks.front(), "before");
  EXPECT_EQ(blocks.back(), "after");
}

TEST_F(RtfRead, ParagraphAttributes) {
  // Lengths are in twips and become pixels at 15 to one: 720 gives 48, 360 gives 24, -180 gives
  // -12, 120 gives 8 and 60 gives 4.
  const std::string rtf =
      "{\\rtf1\\ansi \\pard\\qc centre\\par\\pard\\qr\\li720\\ri360\\fi-180\\sb120\\sa60 right\\par"
      "\\pard\\qj just\\line next\\tab x\\par\\pard left\\par}";
  read(rtf);
  std::vector<QTextBlock> b;
  for (QTextBlock x = doc.begin(); x.isValid(); x = x.next()) b.push_back(x);
  ASSERT_EQ(b.size(), 4u);
  // The mask removes vertical alignment flags, so the horizontal part is compared by itself.
  EXPECT_EQ(b[0].blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(b[1].blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_DOUBLE_EQ(b[1].blockFormat().leftMargin(), 48);
  EXPECT_DOUBLE_EQ(b[1].blockFormat().rightMargin(), 24);
  EXPECT_DOUBLE_EQ(b[1].blockFormat().textIndent(), -12);
  EXPECT_DOUBLE_EQ(b[1].blockFormat().topMargin(), 8);
  EXPECT_DOUBLE_EQ(b[1].blockFormat().bottomMargin(), 4);
  EXPECT_EQ(b[2].blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  // \line breaks the line inside the same paragraph, so it becomes a line separator and adds no
  // block to the four.
  EXPECT_EQ(b[2].text(), QString("just") + QChar(QChar::LineSeparator) + "next\tx");
  // \pard resets the paragraph, so the justification before it must not carry over.
  EXPECT_EQ(b[3].blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(RtfRead, CharacterAttributesAndPlain) {
  // The color table opens with an empty entry, the default color at index 0, so \cf1 is the first
  // one with values: 0, 128, 255, or 0x0080FF.
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red0\\green128\\blue255;}"
      "\\f1\\fs30\\i\\ul\\cf1 a\\ulnone\\i0\\strike b\\strike0\\plain c\\par}";
  read(rtf);
  const auto runs = Runs(doc);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].family, "Courier New");
  EXPECT_EQ(runs[0].size, 15);
  EXPECT_TRUE(runs[0].italic);
  EXPECT_TRUE(runs[0].underline);
  EXPECT_EQ(runs[0].color, 0x0080FFu);
  EXPECT_FALSE(runs[1].italic);
  EXPECT_FALSE(runs[1].underline);
  // \plain returns to the font named by \deff0, to 12 points and to the default color.
  EXPECT_EQ(runs[2].family, "Arial");
  EXPECT_EQ(runs[2].size, 12);
  EXPECT_EQ(runs[2].color, 0u);
}

TEST_F(RtfRead, NonRtfBytesLoadAsPlainGbkText) {
  // "\r\n" and a lone "\n" both end one paragraph, so no carriage return or empty line is left.
  EXPECT_EQ(read(ToGbk("第一行\r\n第二行\n第三行"), RtfReadResult::kPlainText), "第一行\n第二行\n第三行");
  // The signature counts at the very first byte alone; one space before it makes the whole input
  // plain text, braces included.
  EXPECT_EQ(read(" {\\rtf1 x}", RtfReadResult::kPlainText), " {\\rtf1 x}");
  EXPECT_EQ(read("", RtfReadResult::kPlainText), "");
}

TEST_F(RtfRead, RichEditFixture) {
  read(rtftest::Fixture("basic.rtf"));
  EXPECT_EQ(Blocks(doc), (std::vector<std::string>{"填表须知", "1. 工程量清单应由招标人填写。"}));
  EXPECT_EQ(Runs(doc)[0].size, 9);
}

}  // namespace
}  // namespace morvex
