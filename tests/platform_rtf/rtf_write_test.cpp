// Writing RTF: the header, escapes, the notes-toolbar attributes, tables, stability.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextTable>

#include "platform/rtf/rtf.h"
#include "rtf_test_support.h"

namespace morvex {
namespace {

using rtftest::Runs;

// The tests fill a QTextDocument from plain text or through a cursor, pass it to writeRtf and
// judge the bytes, either as exact text or by what readRtf makes of them. Runs turns both the
// source and the document read back into lists that can be compared. FillToolbarDocument serves
// two tests: one compares its runs and alignments after a reading, the other its bytes after a
// further writing.
class RtfWrite : public ::testing::Test {
 protected:
  void SetUp() override { rtftest::EnsureApp(); }
};

// Control bytes are refused too, except the carriage return and line feed with which the writer
// ends its lines.
bool SevenBit(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80 || (c < 0x20 && c != '\r' && c != '\n')) return false;
  return true;
}

// The body after the header: everything from "\viewkind4".
std::string Body(const std::string& rtf) { return rtf.substr(rtf.find("\\viewkind4")); }

TEST_F(RtfWrite, HeaderAndGbkEscapes) {
  QTextDocument doc;
  doc.setPlainText("中文");
  const std::string rtf = writeRtf(doc);
  EXPECT_TRUE(SevenBit(rtf));
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg936", 0), 0u);
  // A document without formats is written in font 0, 宋体, with \fs18, which is 9 pt in half points.
  // The two characters become the four GBK bytes d6 d0 ce c4.
  EXPECT_EQ(rtf,
            "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
            "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
            "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 \\'d6\\'d0\\'ce\\'c4\\par\r\n}\r\n");
}

TEST_F(RtfWrite, CharactersWithoutGbkFormAndSpecialCharacters) {
  struct Case { const char* text; const char* body; };
  const Case cases[] = {
      {"😀", " \\u-10179?\\u-8704?"},
      {"a{b}c\\d", " a\\{b\\}c\\\\d"},
      {"x\ty", " x\\tab y"},
      {"€", " \\'80"},
      {"é", " \\'a8\\'a6"},  // GBK has é
      {"ก", " \\u3585?"},    // Thai has no GBK form
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8(c.text));
    const std::string rtf = writeRtf(doc);
    EXPECT_TRUE(SevenBit(rtf)) << c.text;
    EXPECT_EQ(Body(rtf), std::string("\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18") + c.body +
                             "\\par\r\n}\r\n")
        << c.text;
    QTextDocument back;
    ASSERT_EQ(readRtf(rtf, back), RtfReadResult::kRtf);
    EXPECT_EQ(back.toPlainText(), doc.toPlainText()) << c.text;
  }
}

// A document that uses every attribute of the notes toolbar.
void FillToolbarDocument(QTextDocument& doc) {
  QTextCursor c(&doc);
  // Each run starts from an empty format, so it holds just what its setup sets and nothing from
  // the run before.
  auto run = [&](const char* text, auto setup) {
    QTextCharFormat f;
    setup(f);
    c.insertText(QString::fromUtf8(text), f);
  };
  QTextBlockFormat centre;
  centre.setAlignment(Qt::AlignHCenter);
  // A new document already has one empty block, which takes this format; insertBlock would leave
  // an empty paragraph ahead of the title.
  c.setBlockFormat(centre);
  run("标题", [](QTextCharFormat& f) {
    f.setFontFamilies({QStringLiteral("黑体")});
    f.setFontPointSize(16);
    f.setFontWeight(QFont::Bold);
  });
  QTextBlockFormat left;
  left.setAlignment(Qt::AlignLeft);
  c.insertBlock(left);
  run("斜体", [](QTextCharFormat& f) { f.setFontItalic(true); f.setFontPointSize(10.5); });
  run("下划线", [](QTextCharFormat& f) { f.setFontUnderline(true); });
  run("红字", [](QTextCharFormat& f) { f.setForeground(QColor(255, 0, 0)); });
  run("Arial", [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Arial")}); f.setFontPointSize(12); });
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.insertBlock(right);
  run("右对齐", [](QTextCharFormat& f) { f.setForeground(QColor(0, 0, 255)); f.setFontWeight(QFont::Bold); });
}

TEST_F(RtfWrite, ToolbarAttributesReadBackAsTheSameRuns) {
  QTextDocument doc;
  FillToolbarDocument(doc);
  const std::string rtf = writeRtf(doc);
  EXPECT_TRUE(SevenBit(rtf));
  QTextDocument back;
  ASSERT_EQ(readRtf(rtf, back), RtfReadResult::kRtf);
  auto expected = Runs(doc);
  // The source runs lack the defaults that the writer has to spell out, so the gaps are filled
  // before comparing. The colour needs none of this, as Runs gives 0 for the automatic one.
  for (auto& r : expected) {  // runs without a font or size are written as 宋体 9 pt
    if (r.family.empty()) r.family = "宋体";
    if (r.size == 0) r.size = 9;
  }
  EXPECT_EQ(Runs(back), expected);
  std::vector<int> aligns;
  // Alignment belongs to the paragraph and is not part of Run, so it is compared on its own.
  for (QTextBlock b = back.begin(); b.isValid(); b = b.next())
    aligns.push_back(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
  EXPECT_EQ(aligns, (std::vector<int>{Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight}));
}

TEST_F(RtfWrite, WritingWhatWasReadGivesTheSameBytes) {
  std::vector<std::string> inputs;
  {
    QTextDocument doc;
    FillToolbarDocument(doc);
    inputs.push_back(writeRtf(doc));
  }
  {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("前");
    QTextTableFormat tf;
    // A share, a free width and a fraction of a pixel must all settle into whole edges in the
    // first writing. At 15 twips a pixel, 77.7 would be 1165.5.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 30),
                                  QTextLength(QTextLength::VariableLength, 0),
                                  QTextLength(QTextLength::FixedLength, 77.7)});
    QTextTable* t = c.insertTable(2, 3, tf);
    t->cellAt(0, 0).firstCursorPosition().insertText("甲");
    QTextCursor cc = t->cellAt(1, 2).firstCursorPosition();
    cc.insertText("一");
    cc.insertBlock();
    cc.insertText("二");
    // Joins columns 1 and 2 of the first row only; the text in the last cell of the second row
    // keeps its place.
    t->mergeCells(0, 1, 1, 2);
    QTextCursor end(&doc);
    // A second cursor, moved to the end, writes into the paragraph that follows the table.
    end.movePosition(QTextCursor::End);
    end.insertText("后");
    inputs.push_back(writeRtf(doc));
  }
  {
    QTextDocument doc;  // a table first, then an empty document end
    QTextCursor c(&doc);
    c.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText("x");
    inputs.push_back(writeRtf(doc));
  }
  {
    QTextDocument doc;  // empty paragraphs
    // Four line ends make five blocks, of which only the third has text.
    doc.setPlainText("\n\na\n\n");
    inputs.push_back(writeRtf(doc));
  }
  inputs.push_back(writeRtf(QTextDocument()));
  for (const char* name : {"basic.rtf", "table_picture.rtf", "three_pages.rtf"}) {
    QTextDocument doc;
    readRtf(rtftest::Fixture(name), doc);
    inputs.push_back(writeRtf(doc));
  }
  // Each entry is the writer's own output, also for the fixtures, so the first comparison already
  // sets one writing against the next.
  for (const std::string& once : inputs) {
    QTextDocument doc;
    ASSERT_EQ(readRtf(once, doc), RtfReadResult::kRtf);
    EXPECT_EQ(writeRtf(doc), once);
  }
}

TEST_F(RtfWrite, TableIsWrittenAsSimpleRows) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextTableFormat tf;
  // Edges are sums of widths at 15 twips a pixel: 100 gives 1500, and 50 more give 2250.
  tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                QTextLength(QTextLength::FixedLength, 50)});
  QTextTable* t = c.insertTable(1, 2, tf);
  t->cellAt(0, 0).firstCursorPosition().insertText("A");
  t->cellAt(0, 1).firstCursorPosition().insertText("B");
  const std::string rtf = writeRtf(doc);
  EXPECT_NE(rtf.find("\\cellx1500"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\cellx2250"), std::string::npos) << rtf;
  // \cell itself ends the cell's last paragraph, so no \par stands before it.
  EXPECT_NE(rtf.find("\\pard\\intbl A\\cell\\pard\\intbl B\\cell\\row\r\n"), std::string::npos) << rtf;
  QTextDocument back;
  readRtf(rtf, back);
  EXPECT_EQ(back.rootFrame()->childFrames().size(), 1);
}

}  // namespace
}  // namespace morvex
