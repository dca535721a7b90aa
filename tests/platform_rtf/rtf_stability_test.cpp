// Save and load cycles: whatever was read, writing it, reading that and writing again
// gives the same bytes, and what the writer wrote reads back as the same document.
#include <gtest/gtest.h>

#include <QTextTable>

#include "platform/rtf/rtf.h"
#include "rtf_test_support.h"

namespace morvex {
namespace {

using rtftest::Blocks;
using rtftest::Runs;

// The tests start from an RTF string or from a QTextDocument built with a cursor, and send it
// through writeRtf, readRtf and writeRtf again, comparing the two writings. ExpectStable holds
// that cycle for the tests that start from RTF; it leaves the first reading in `doc` and the
// second in `back`, so a test can go on to compare runs or table cells. The test of edited
// documents makes the cycle by hand, because it also looks for exact pieces of the first writing.
class RtfStability : public ::testing::Test {
 protected:
  void SetUp() override { rtftest::EnsureApp(); }
};

// Bytes are read as unsigned char: where plain char is signed, a byte from 0x80 up would be
// negative and pass the comparison.
bool SevenBit(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Reads `rtf` into `doc` and checks that the writer's bytes survive a further cycle.
void ExpectStable(const std::string& rtf, QTextDocument& doc, QTextDocument& back) {
  readRtf(rtf, doc);
  const std::string once = writeRtf(doc);
  EXPECT_TRUE(SevenBit(once));
  // ASSERT_EQ returns from this helper only; the test that called it goes on.
  ASSERT_EQ(readRtf(once, back), RtfReadResult::kRtf);
  EXPECT_EQ(writeRtf(back), once);
}

// The outer group stays open, so each input appended to this head has to bring the closing brace.
const std::string kHead = "{\\rtf1\\ansi\\ansicpg936";

TEST_F(RtfStability, WritingWhatWasReadTwiceGivesTheSameBytes) {
  struct Case {
    const char* name;
    std::string rtf;
  };
  // These inputs hold things that a reading may drop, cut to a limit or merge. For example, the
  // edge 130000 lies past 126720, the largest edge the test of edited documents expects to be
  // written.
  const Case cases[] = {
      {"font name with characters that have no GBK form",
       kHead + "{\\fonttbl{\\f1\\fcharset0 \\'dc\\'ffX;}}\\f1 a}"},
      {"font name with a control byte, otherwise the default font",
       kHead + "{\\fonttbl{\\f1\\fcharset134 \\'cb\\'ce\\'cc\\'e5\x1b;}{\\f2 Arial;}}"
               "\\f1 a\\f2 b\\f0 c}"},
      {"font name with an escaped semicolon", kHead + "{\\fonttbl{\\f1 A\\'3bB;}}\\f1 a}"},
      {"font names that differ in white space only",
       kHead + "{\\fonttbl{\\f1 Arial;}{\\f2  Arial\\'09;}}\\f1 a\\f2 b}"},
      {"control bytes between two bold runs", kHead + "\\b a\\b0 \x01\x02\\b b}"},
      {"colour and font of dropped characters only",
       kHead + "{\\fonttbl{\\f1 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
               "\\f1\\cf1 \x01\\f0\\cf0 a}"},
      {"cell edges beyond the range", kHead + "\\trowd\\trleft-1000\\cellx126000\\cellx130000"
                                              "\\intbl a\\cell b\\cell\\row}"},
      {"empty cell with attributes",
       kHead + "\\trowd\\cellx1000\\cellx2000"
               "\\intbl a\\cell\\pard\\intbl\\qc\\li300\\par\\cell\\row}"},
      {"last row with an empty paragraph only",
       kHead + "\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\intbl\\par\\cell\\row}"},
      {"cell ending in an empty paragraph",
       kHead + "\\trowd\\cellx1000\\intbl a\\par\\par\\cell\\row}"},
  };
  for (const Case& c : cases) {
    // Names the case in a failure, since the checks inside ExpectStable report the same lines for
    // each of them.
    SCOPED_TRACE(c.name);
    QTextDocument doc, back;
    ExpectStable(c.rtf, doc, back);
  }
}

TEST_F(RtfStability, FontNamesReadBackAsWritten) {
  QTextDocument doc, back;
  ExpectStable(kHead +
                   "{\\fonttbl{\\f1\\fcharset134 \\u220?X;}{\\f2 A\\'3bB;}"
                   "{\\f3 \\'cb\\'ce\\'cc\\'e5\x1b;}{\\f4 \\'c7\\'e5\\u8364?\\'b3\\'fe;}}"
                   "\\f1 a\\f2 b\\f3 c\\f4 d}",
               doc, back);
  std::vector<std::string> families;
  for (const rtftest::Run& r : Runs(doc)) families.push_back(r.family);
  // A control character is dropped from a name; GBK bytes and \u join in one name.
  EXPECT_EQ(families, (std::vector<std::string>{"ÜX", "A;B", "宋体", "清€楚"}));
  EXPECT_EQ(Runs(back), Runs(doc));
}

TEST_F(RtfStability, EveryWrittenCellReadsBack) {
  QTextDocument doc, back;
  // The second cell is empty but centred, so only its paragraph format can show that it was kept.
  ExpectStable(kHead +
                   "\\trowd\\cellx1000\\cellx2000\\intbl a\\par\\cell\\pard\\intbl\\qc\\cell\\row"
                   "\\trowd\\cellx1000\\cellx2000\\intbl\\cell\\cell\\row}",
               doc, back);
  for (const QTextDocument* d : {&doc, &back}) {
    ASSERT_EQ(d->rootFrame()->childFrames().size(), 1);
    auto* table = qobject_cast<QTextTable*>(d->rootFrame()->childFrames().front());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    const QTextTableCell first = table->cellAt(0, 0);
    // Block numbers run through the whole document, so last minus first is the paragraph count
    // less one.
    EXPECT_EQ(first.lastCursorPosition().block().blockNumber() -
                  first.firstCursorPosition().block().blockNumber(),
              1)
        << "\"a\\par\\cell\": a cell of two paragraphs";
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
  }
}

// Documents made in an editor may hold what the reader never gives: font names with
// white space at their ends, lengths and sizes beyond the reader's ranges.
TEST_F(RtfStability, EditedDocumentsAreWrittenWithinTheReadersRanges) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextBlockFormat block;
  block.setLeftMargin(5000);
  block.setRightMargin(-5000);
  block.setTextIndent(1e9);
  block.setTopMargin(5000);
  block.setBottomMargin(-1);
  c.setBlockFormat(block);
  QTextCharFormat spaced;
  // The space and tab must not make a second font: both runs are expected under the one entry \f1.
  spaced.setFontFamilies({QStringLiteral(" Arial\t")});
  // \fs counts half points, so 5000 pt would be 10000; the expected 3276 is 1638 pt.
  spaced.setFontPointSize(5000);
  c.insertText("a", spaced);
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("Arial")});
  c.insertText("b", plain);
  QTextTableFormat wide;
  wide.setColumnWidthConstraints(
      {QTextLength(QTextLength::FixedLength, 9000), QTextLength(QTextLength::FixedLength, 9000)});
  c.insertTable(1, 2, wide)->cellAt(0, 1).firstCursorPosition().insertText("x");
  const std::string once = writeRtf(doc);
  EXPECT_NE(once.find("{\\f1\\fnil\\fcharset134 Arial;}}"), std::string::npos) << once;
  // Lengths beyond the range end at 31680 or -31680, and the bottom margin of -1 leaves no control
  // word at all.
  EXPECT_NE(once.find("\\li31680\\ri-31680\\fi31680\\sb31680\\f1\\fs3276 a\\fs18 b\\par"),
            std::string::npos)
      << once;
  EXPECT_NE(once.find("\\cellx126720"), std::string::npos) << once;
  QTextDocument back;
  ASSERT_EQ(readRtf(once, back), RtfReadResult::kRtf);
  // A value written past one of the reader's limits would be cut on reading, and this second
  // writing would differ.
  EXPECT_EQ(writeRtf(back), once);
}

}  // namespace
}  // namespace morvex
