// Notes documents: loaded bytes given back unchanged, the writer after an edit.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>

#include "platform/rtf/notes_document.h"
#include "rtf_test_support.h"

namespace morvex {
namespace {

class Notes : public ::testing::Test {
 protected:
  void SetUp() override { rtftest::EnsureApp(); }
};

TEST_F(Notes, UnmodifiedDocumentGivesBackTheLoadedBytes) {
  const std::string bytes = rtftest::Fixture("table_picture.rtf");
  ASSERT_FALSE(bytes.empty());
  NotesDocument notes;
  EXPECT_EQ(notes.load(bytes), RtfReadResult::kRtf);
  EXPECT_FALSE(notes.isModified());
  EXPECT_EQ(notes.save(), bytes);
  EXPECT_NE(writeRtf(notes.document()), bytes) << "the fixture is not in the writer's form";

  QTextCursor c(&notes.document());
  c.movePosition(QTextCursor::End);
  c.insertText("新");
  EXPECT_TRUE(notes.isModified());
  EXPECT_EQ(notes.save(), writeRtf(notes.document()));
  EXPECT_NE(notes.save().find(rtftest::Esc("新")), std::string::npos);
}

TEST_F(Notes, PlainTextJoinsParagraphsWithCrLf) {
  NotesDocument notes;
  notes.load("{\\rtf1\\ansi\\ansicpg936 " + rtftest::Esc("第一段") + "\\par " +
             rtftest::Esc("第二") + "\\line x\\par\\par end\\par}");
  EXPECT_EQ(notes.plainText(), "第一段\r\n第二\r\nx\r\n\r\nend");
  notes.load(rtftest::Fixture("table_picture.rtf"));
  EXPECT_EQ(notes.plainText(), "总说明\r\n工程概况：红色\r\n甲\r\n乙\r\nA1\r\nB2\r\n图后文字");
}

TEST_F(Notes, NothingLoadedSavesTheWritersForm) {
  NotesDocument notes;
  EXPECT_EQ(notes.save(), writeRtf(notes.document()));
  notes.load("");
  EXPECT_EQ(notes.save(), "");
}

// A load reaches the editors over the document as the clearing's own change and one
// change for the whole read (they lay it out once, not also between clearing and reading
// the first paragraph), is not an edit that undo takes back, and leaves the notes unmodified.
TEST_F(Notes, ALoadIsOneChangeThatUndoDoesNotTakeBack) {
  std::string bytes = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\fs18 ";
  for (int i = 0; i < 300; ++i) bytes += (i % 2 ? "\\b x\\b0 y\\par " : "\\qc z\\par\\ql ");
  bytes += "}";
  NotesDocument notes;
  notes.document().documentLayout();  // as an editor over it makes one
  QTextCursor(&notes.document()).insertText("typed before");
  ASSERT_TRUE(notes.document().isUndoAvailable());

  int changes = 0;
  QObject::connect(&notes.document(), &QTextDocument::contentsChange, [&](int, int, int) { ++changes; });
  EXPECT_EQ(notes.load(bytes), RtfReadResult::kRtf);
  EXPECT_LE(changes, 2) << "the clearing, then the whole read";
  EXPECT_EQ(notes.document().blockCount(), 300);
  EXPECT_FALSE(notes.document().isUndoAvailable());
  EXPECT_FALSE(notes.isModified());
  EXPECT_EQ(notes.save(), bytes);
}

}  // namespace
}  // namespace morvex
