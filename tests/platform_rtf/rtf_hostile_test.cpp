// Damaged and hostile RTF: no crash, bounded time, limits that fall back to plain text.
#include <gtest/gtest.h>

#include <functional>

#include "platform/rtf/rtf.h"
#include "rtf_test_support.h"
#include "tests/support/cpu_time.h"

namespace morvex {
namespace {

// Feeds the RTF reader broken, oversized and very large inputs and checks that it returns in
// bounded time. Fill grows most of them from a head and a repeated unit to about a given size. The
// first two tests measure the CPU time of one read per case, and the first also sends the result
// through the writer and back. The last two sit at or just past the limits on depth and size,
// where the reader must fall back to showing the raw input as text.
class RtfHostile : public ::testing::Test {
 protected:
  void SetUp() override { rtftest::EnsureApp(); }
};

// Repeats `unit` until the text is at least `size` bytes long.
std::string Fill(const std::string& head, const std::string& unit, std::size_t size,
                 const std::string& tail = "") {
  // The result overshoots `size` by less than one unit, and the tail is counted beforehand. `unit`
  // must not be empty, or the loop would not end.
  std::string s = head;
  while (s.size() + tail.size() < size) s += unit;
  return s + tail;
}

TEST_F(RtfHostile, DamagedInputsReadQuickly) {
  constexpr std::size_t kMiB = 1 << 20;
  const std::string head = "{\\rtf1\\ansi\\ansicpg936 ";
  struct Case { const char* name; std::string bytes; };
  // Several cases promise more than the input holds. The huge bin announces 2147483647 raw bytes
  // with a few left, and the last case asks to skip 65535 fallback characters at the very end.
  // Counts like these must be cut to the remaining input.
  const Case cases[] = {
      {"truncated", rtftest::Fixture("table_picture.rtf").substr(0, 300)},
      {"unbalanced open", Fill(head, "{\\b x}{", kMiB)},
      {"unbalanced close", Fill(head, "x}}}", kMiB)},
      {"10000 nested groups", head + std::string(10000, '{') + "x"},
      {"huge bin", head + "\\bin2147483647 abc"},
      {"negative bin", head + "\\bin-5 abc}"},
      {"bad hex", Fill(head, "\\'zz\\'g", kMiB, "}")},
      {"lone lead byte at end", head + "\\'d6"},
      {"lone lead byte", Fill(head, "\\'d6}{", kMiB)},
      {"huge unicode", Fill(head, "\\u-99999?\\u99999999999999?", kMiB)},
      {"font table of 100000 entries",
       Fill("{\\rtf1\\ansi{\\fonttbl", "{\\f1\\fcharset134 \\'cb\\'ce;}", kMiB, "}\\f1 x}")},
      {"long control words", Fill(head, "\\" + std::string(100, 'a') + "999999999999 ", kMiB)},
      {"skipping at end", head + "\\uc65535\\u20013"},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    // CPU time of this thread is measured, so other load on the machine does not fail the test.
    const testsupport::ThreadCpuTimer cpu;
    readRtf(c.bytes, doc);
    EXPECT_LT(cpu.Seconds(), 5.0) << c.name;  // at most about 0.15 s under the sanitizers
    const std::string again = writeRtf(doc);
    QTextDocument back;
    readRtf(again, back);
    // The first read may drop damaged parts. What the writer then produces has to be stable: read
    // and written once more, it gives the same bytes.
    EXPECT_EQ(writeRtf(back), again) << c.name;
  }
}

// Inputs that make the document itself large: the time is mostly Qt's own document
// building, so the bound only catches work that grows faster than the input.
TEST_F(RtfHostile, LargeDocumentsReadInLinearTime) {
  constexpr std::size_t kMiB = 1 << 20;
  const std::string head = "{\\rtf1\\ansi\\ansicpg936 ";
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"many runs", Fill(head, "\\b a\\b0 b", kMiB, "}")},
      {"many paragraphs", Fill(head, "a\\par ", kMiB, "}")},
      {"many table cells",
       Fill(head + "\\trowd\\cellx100\\cellx200", "\\intbl a\\cell b\\cell\\row", kMiB, "}")},
      {"wide table row", Fill(head + "\\trowd", "\\cellx1", kMiB / 2, "\\intbl a") +
                             Fill("", "\\cell b", kMiB / 2, "\\row}")},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    const testsupport::ThreadCpuTimer cpu;
    readRtf(c.bytes, doc);
    EXPECT_LT(cpu.Seconds(), 60.0) << c.name;  // at most about 4.5 s under the sanitizers
  }
}

TEST_F(RtfHostile, NestingBeyondTheLimitReadsAsPlainText) {
  // "{\rtf1" opens the first group, so kRtfMaxDepth - 1 more reach exactly the limit. `beyond`
  // opens one more, and its braces are balanced too, so depth is the sole reason for the fallback.
  const std::string within = "{\\rtf1" + std::string(kRtfMaxDepth - 1, '{') + "x" +
                             std::string(kRtfMaxDepth, '}');
  QTextDocument doc;
  EXPECT_EQ(readRtf(within, doc), RtfReadResult::kRtf);
  EXPECT_EQ(doc.toPlainText(), "x");
  const std::string beyond = "{\\rtf1" + std::string(kRtfMaxDepth, '{') + "x" +
                             std::string(kRtfMaxDepth + 1, '}');
  EXPECT_EQ(readRtf(beyond, doc), RtfReadResult::kTooDeep);
  EXPECT_EQ(doc.toPlainText().toStdString(), beyond);
}

TEST_F(RtfHostile, InputBeyondTheSizeLimitReadsAsPlainText) {
  std::string big = "{\\rtf1 " + std::string(kRtfMaxInput, 'a');
  QTextDocument doc;
  EXPECT_EQ(readRtf(big, doc), RtfReadResult::kTooLarge);
  // characterCount includes the final paragraph separator, hence the 1 taken off. The input is
  // ASCII, so bytes and characters agree, and the control word has to be kept as text.
  EXPECT_EQ(doc.characterCount() - 1, static_cast<int>(big.size()));
}

}  // namespace
}  // namespace morvex
