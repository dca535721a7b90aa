// Tests of the ini layer: reading small files, hostile files, rewriting in place.
#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "tests/support/cpu_time.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The tests check the ini layer at two levels: IniDocument, which parses bytes in memory, and
// IniFile, which reads a path once and rewrites the file on changes. File contents are given as
// GBK bytes, while names and values pass through the interface as UTF-8. The write tests compare
// the whole file byte for byte and then read it back, often through a second IniFile, so that
// memory and disk are checked separately. Bad input must give defaults on reading, while a write
// that cannot be done must raise Error and change neither file nor memory.
constexpr std::optional<std::string> kMissing = std::nullopt;

// One lookup in one small file. A value of kMissing means that the key is not found, which differs
// from "", a key that is there with nothing behind its "=".
struct ReadRow {
  const char* what;
  std::string file;  // GBK bytes
  std::string section, key;
  std::optional<std::string> value;
};

// The table is built on the first call, since some rows call ToGbk, and is then kept, so the
// returned reference stays valid.
const std::vector<ReadRow>& ReadRows() {
  static const std::vector<ReadRow> rows = {
      {"duplicate key: the first wins", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
      {"duplicate section: the first wins", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\nj=4\r\n", "A", "k", "1"},
      {"keys of a duplicate section are not seen", "[A]\r\nk=1\r\n[B]\r\n[a]\r\nj=4\r\n", "A", "j", kMissing},
      {"double quotes", "[S]\r\nKey = \"a b\" \r\n", "S", "Key", "a b"},
      {"single quotes", "[S]\r\nKey='x y'\r\n", "S", "Key", "x y"},
      {"quotes that do not match stay", "[S]\r\nKey=\"x'\r\n", "S", "Key", "\"x'"},
      {"a lone quote stays", "[S]\r\nKey= \" \r\n", "S", "Key", "\""},
      {"only one pair of quotes goes", "[S]\r\nKey=\"\"x\"\"\r\n", "S", "Key", "\"x\""},
      {"inner quotes stay", "[S]\r\nKey=a \"b\"\r\n", "S", "Key", "a \"b\""},
      {"outer blanks and tabs go", "[S]\r\nKey=\t  v w \t\r\n", "S", "Key", "v w"},
      {"empty value", "[S]\r\nKey=\r\n", "S", "Key", ""},
      {"the value keeps later \"=\"", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
      {"comment line", "[S]\r\n;k=1\r\nk=2\r\n", "S", "k", "2"},
      {"comment only", "[S]\r\n;k=1\r\n", "S", "k", kMissing},
      {"a line without = is skipped", "[S]\r\nk\r\nk=3\r\n", "S", "k", "3"},
      {"LF file", "[S]\nk=1\nj=2\n", "S", "j", "2"},
      {"CR LF file", "[S]\r\nk=1\r\nj=2\r\n", "S", "j", "2"},
      {"no line end at the end", "[S]\r\nk=1\r\nj=2", "S", "j", "2"},
      {"a lone CR stays in the value", "[S]\r\nk=1\r2\r\n", "S", "k", "1\r2"},
      {"section names ignore ASCII case", "[Other]\r\nMustFix=2\r\n", "other", "mustfix", "2"},
      {"blanks in a section header go", "[ Set ]\r\nk=1\r\n", "Set", "k", "1"},
      {"the header may be indented", "  [Set]\r\nk=1\r\n", "Set", "k", "1"},
      {"the requested key is not trimmed", "[Set]\r\n IsDealDJZC=1\r\n", "Set", " IsDealDJZC", "1"},
      {"blanks in front belong to the key", "[Set]\r\n IsDealDJZC=1\r\n", "Set", "IsDealDJZC", kMissing},
      {"blanks behind a key go", "[Set]\r\nIsDealDJZC  =1\r\n", "Set", "IsDealDJZC", "1"},
      {"keys before any section are not in one", "k=1\r\n[S]\r\n", "S", "k", kMissing},
      {"missing section", "[S]\r\nk=1\r\n", "T", "k", kMissing},
      {"GBK names and value", ToGbk("[设置]\r\n名称=值\r\n"), "设置", "名称", "值"},
      {"\"]\" as a second byte of a section name", ToGbk("[乚X]\r\nk=1\r\n"), "乚X", "k", "1"},
      {"the case of Chinese is exact", ToGbk("[Ａ]\r\nk=1\r\n"), "ａ", "k", kMissing},
  };
  return rows;
}

TEST(IniDocumentTest, ReadsTheTableOfSmallFiles) {
  for (const ReadRow& r : ReadRows()) {
    const IniDocument doc = IniDocument::Parse(r.file);
    EXPECT_EQ(doc.Value(r.section, r.key), r.value) << r.what;
    // Parsing must not normalize anything: even skipped lines, odd blanks and duplicates have to
    // come back from Bytes.
    EXPECT_EQ(doc.Bytes(), r.file) << r.what << ": unchanged bytes";
  }
}

TEST(IniDocumentTest, LfAndCrLfReadTheSame) {
  const std::string lf = "[A]\nx=1\n;c\ny = 'q'\n[B]\nz=\"2\"\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const IniDocument a = IniDocument::Parse(lf), b = IniDocument::Parse(crlf);
  // Equal lists are asserted first, so walking the sections and keys of one document covers the
  // other as well.
  ASSERT_EQ(a.Sections(), b.Sections());
  for (const std::string& s : a.Sections()) {
    ASSERT_EQ(a.Keys(s), b.Keys(s));
    for (const std::string& k : a.Keys(s)) EXPECT_EQ(a.Value(s, k), b.Value(s, k)) << s << "/" << k;
  }
}

TEST(IniDocumentTest, ListsSectionsAndKeysOnceInFileOrder) {
  const IniDocument doc =
      IniDocument::Parse("[B]\r\nk=1\r\nJ=2\r\nj=3\r\n;x=1\r\nnoequals\r\n[A]\r\nq=1\r\n[b]\r\nz=9\r\n");
  // "[b]" repeats "[B]" in another case, so it is not listed again, and its key z does not appear
  // among the keys of B. In the same way "j" is dropped after "J", and the first spelling is the
  // one reported.
  EXPECT_EQ(doc.Sections(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(doc.Keys("b"), (std::vector<std::string>{"k", "J"}));
  EXPECT_TRUE(doc.Keys("none").empty());
}

// The reading of integers and flags through IniFile, from one file.
TEST(IniFileTest, IntegersAndFlags) {
  TempDir dir;
  WriteBytes(dir / "Config.ini",
             "[Other]\r\none=1\r\nzero=0\r\ntwo=2\r\nminus=-1\r\ntrue=True\r\nempty=\r\n"
             "spaced= 5 \r\nhex=0x10\r\nfloat=1.0\r\nbig=2147483648\r\n");
  const IniFile ini(dir / "Config.ini");
  // A text that is an integer gives the same flag under both defaults, and any number but 0 counts
  // as true, -1 included. A text that is not an integer gives back the default each time, so
  // "True" reads as 77, true and false. The value 2147483648 is one above the largest 32-bit
  // integer and falls back too.
  struct Row {
    const char* key;
    std::int32_t integer;  // with default 77
    bool flagIfTrue, flagIfFalse;  // with default true, false
  } rows[] = {
      {"one", 1, true, true},       {"zero", 0, false, false},   {"two", 2, true, true},
      {"minus", -1, true, true},    {"true", 77, true, false},   {"empty", 77, true, false},
      {"spaced", 5, true, true},    {"hex", 77, true, false},    {"float", 77, true, false},
      {"big", 77, true, false},     {"missing", 77, true, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ini.ReadInteger("Other", r.key, 77), r.integer) << r.key;
    EXPECT_EQ(ini.ReadBool("Other", r.key, true), r.flagIfTrue) << r.key;
    EXPECT_EQ(ini.ReadBool("Other", r.key, false), r.flagIfFalse) << r.key;
  }
  EXPECT_EQ(ini.ReadString("other", "TRUE", "d"), "True");
  EXPECT_EQ(ini.ReadString("Other", "missing", "d"), "d");
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_FALSE(ini.SectionExists("Set"));
  // A key with an empty value exists, although ReadInteger and ReadBool answer with their defaults
  // for it.
  EXPECT_TRUE(ini.ValueExists("Other", "empty"));
  EXPECT_FALSE(ini.ValueExists("Other", "missing"));
}

// How each hostile file is made in a test folder; returns the path to open.
struct BadInput {
  const char* what;
  // The file is made inside the caller's TempDir, which must live until the path has been read.
  std::string (*make)(const TempDir&);
  // When this is false the test also expects that no section at all is listed.
  bool otherKeysRead;  // the file also holds [S] good=7
};

// Nothing is created here; the path simply does not exist.
std::string MakeMissing(const TempDir& dir) { return dir / "missing.ini"; }

std::string MakeUnreadable(const TempDir& dir) {
  const std::string path = dir / "unreadable.ini";
  WriteBytes(dir / "unreadable.ini", "[S]\r\ngood=7\r\n");
  chmod(path.c_str(), 0);
  // The open is only a probe of whether mode 0 holds for this user.
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return path;
  // Running as root, mode 000 does not stop reading: use a folder at that path.
  close(fd);
  // The file must go first, because mkdir fails while the name is taken.
  unlink(path.c_str());
  mkdir(path.c_str(), 0);
  return path;
}

std::string MakeNuls(const TempDir& dir) {
  WriteBytes(dir / "nul.ini", std::string(4096, '\0'));
  return dir / "nul.ini";
}

// The bad bytes stand in a key, before "=", in a value and in a section name. The key good follows
// the bad lines of its section, so reading it proves that the parser recovered.
std::string MakeInvalidGbk(const TempDir& dir) {
  WriteBytes(dir / "bad.ini",
             "[S]\r\n\xFF\x80key=1\r\nk\xB2=\xFF\xA1\r\ngood=7\r\n[\xFF]\r\nx=\xB2\xE2\xFF\r\n");
  return dir / "bad.ini";
}

std::string MakeLongValue(const TempDir& dir) {
  // Different letters at both ends of the 1,048,576 characters make a value cut at either end
  // visible.
  std::string value(1 << 20, 'v');
  value[0] = 'A';
  value.back() = 'Z';
  WriteBytes(dir / "long.ini", "[S]\r\nlong=" + value + "\r\ngood=7\r\n");
  return dir / "long.ini";
}

std::string MakeLoneLeadByte(const TempDir& dir) {
  // In k2 the lead byte stands directly before a bare LF. A decoder that took the LF as the second
  // byte would join the next line to the value and lose good. The last value ends the file with a
  // lone lead byte and no line end.
  WriteBytes(dir / "lead.ini", "[S]\r\nk=ab\xB2\r\nk2=\xB2\ngood=7\r\nq=\xB2\xE2\xB2");
  return dir / "lead.ini";
}

TEST(IniFileTest, BadInputReadsWithoutRaising) {
  const BadInput rows[] = {
      {"missing", MakeMissing, false},
      {"unreadable", MakeUnreadable, false},
      {"only NUL bytes", MakeNuls, false},
      {"invalid GBK bytes in names and values", MakeInvalidGbk, true},
      {"a 1 MiB value on one line", MakeLongValue, true},
      {"a lone first byte at a line end", MakeLoneLeadByte, true},
  };
  for (const BadInput& r : rows) {
    TempDir dir;
    const std::string path = r.make(dir);
    // The optional lets the object be built inside the macro's statement and still be used after
    // it.
    std::optional<IniFile> ini;
    ASSERT_NO_THROW(ini.emplace(path)) << r.what;
    EXPECT_EQ(ini->ReadString("S", "good", "def"), r.otherKeysRead ? "7" : "def") << r.what;
    EXPECT_EQ(ini->ReadInteger("S", "good", 42), r.otherKeysRead ? 7 : 42) << r.what;
    // None of the files holds this section, so the default must come back whatever else was
    // parsed.
    EXPECT_FALSE(ini->ReadBool("Other", "MustFix", false)) << r.what;
    EXPECT_EQ(ini->ReadString("MoBan", "Type", "1"), "1") << r.what;
    if (!r.otherKeysRead) {
      EXPECT_TRUE(ini->ReadSections().empty()) << r.what;
    }
  }
}

TEST(IniFileTest, BadInputValues) {
  TempDir dir;
  const IniFile bad(MakeInvalidGbk(dir));
  EXPECT_EQ(bad.ReadString("S", "\uFFFD€key", ""), "1");
  // The value is FF A1 right before the CR. Each byte gives its own replacement character, as A1
  // finds no second byte on its line.
  EXPECT_EQ(bad.ReadString("S", "k\uFFFD", ""), "\uFFFD\uFFFD");
  EXPECT_EQ(bad.ReadString("\uFFFD", "x", ""), "测\uFFFD");

  const IniFile longValue(MakeLongValue(dir));
  const std::string v = longValue.ReadString("S", "long", "");
  // The size is asserted because front and back are undefined on an empty string.
  ASSERT_EQ(v.size(), std::size_t{1} << 20);
  EXPECT_EQ(v.front(), 'A');
  EXPECT_EQ(v.back(), 'Z');

  const IniFile lead(MakeLoneLeadByte(dir));
  EXPECT_EQ(lead.ReadString("S", "k", ""), "ab\uFFFD");
  EXPECT_EQ(lead.ReadString("S", "k2", ""), "\uFFFD");
  EXPECT_EQ(lead.ReadString("S", "q", ""), "测\uFFFD");
}

TEST(IniFileTest, WriteKeepsOtherLinesByteForByte) {
  TempDir dir;
  // The file mixes LF and CR LF, has bytes that are not valid GBK in a comment, a value and a
  // section name, and ends without a line end. Decoding and encoding it as a whole would lose
  // those bytes, so only the target line may be built anew.
  const std::string before =
      "; \xFF\xFE comment\n"
      "[S]\n"
      "a=\xB2\xE2\xFF\n"
      "target = old\n"
      "\xB2\xE2 junk line\n"
      "[T\xB2]\r\n"
      "k=\x80\xB2";
  WriteBytes(dir / "x.ini", before);
  IniFile ini(dir / "x.ini");
  ini.WriteString("s", "TARGET", "新值");
  // The rewritten line loses the blanks around "=" and ends in CR LF although it ended in LF
  // before; its neighbours keep their own line ends.
  const std::string expected =
      "; \xFF\xFE comment\n"
      "[S]\n"
      "a=\xB2\xE2\xFF\n"
      "target=\xD0\xC2\xD6\xB5\r\n"  // the key keeps its spelling
      "\xB2\xE2 junk line\n"
      "[T\xB2]\r\n"
      "k=\x80\xB2";
  EXPECT_EQ(ReadBytes(dir / "x.ini"), expected);
  // A new IniFile proves what is on disk, and the line after it proves that the writing object
  // sees its own change.
  EXPECT_EQ(IniFile(dir / "x.ini").ReadString("S", "target", ""), "新值");
  EXPECT_EQ(ini.ReadString("S", "target", ""), "新值");
}

TEST(IniFileTest, WriteAddsKeysAndSections) {
  TempDir dir;
  WriteBytes(dir / "x.ini", "[A]\nk=1\n\n[B]\nz=2");
  IniFile ini(dir / "x.ini");
  ini.WriteString("A", "new", "v");
  // The new key goes behind the last key of its section and before the blank line, so the gap
  // before [B] stays.
  EXPECT_EQ(ReadBytes(dir / "x.ini"), "[A]\nk=1\nnew=v\r\n\n[B]\nz=2");
  // The last line had no line end, so one is added before the new key; otherwise the two would run
  // together as "z=2n=...". The smallest integer is written as a subtraction because 2147483648
  // does not fit an int.
  ini.WriteInteger("B", "n", -2147483647 - 1);
  EXPECT_EQ(ReadBytes(dir / "x.ini"), "[A]\nk=1\nnew=v\r\n\n[B]\nz=2\r\nn=-2147483648\r\n");
  // An unknown section is added at the end of the file. The blank in front of the key is part of
  // its name and must be kept, and true is written as 1.
  ini.WriteBool("设置", " Flag", true);
  EXPECT_EQ(ReadBytes(dir / "x.ini"),
            "[A]\nk=1\nnew=v\r\n\n[B]\nz=2\r\nn=-2147483648\r\n[\xC9\xE8\xD6\xC3]\r\n Flag=1\r\n");
  ini.WriteString("Empty", "k", "");
  const IniFile back(dir / "x.ini");
  EXPECT_TRUE(back.ReadBool("设置", " Flag", false));
  EXPECT_EQ(back.ReadInteger("b", "N", 0), -2147483647 - 1);
  EXPECT_TRUE(back.ValueExists("Empty", "k"));
}

TEST(IniFileTest, FirstWriteCreatesTheFile) {
  TempDir dir;
  IniFile ini(dir / "Setting.ini");
  EXPECT_FALSE(ini.Existed());
  ini.WriteBool("Set", " IsDealDJZC", false);
  EXPECT_EQ(ReadBytes(dir / "Setting.ini"), "[Set]\r\n IsDealDJZC=0\r\n");
  EXPECT_FALSE(ini.Existed());  // it tells what was there when the file was read
  EXPECT_TRUE(IniFile(dir / "Setting.ini").Existed());
  // An empty file counts as existing, although it gives no sections, just like a missing one.
  WriteBytes(dir / "Empty.ini", "");
  EXPECT_TRUE(IniFile(dir / "Empty.ini").Existed());
  // The missing folder does not disturb the constructor; the error comes with the first write.
  IniFile nowhere(dir / "no/Setting.ini");
  EXPECT_THROW(nowhere.WriteString("Set", "k", "v"), Error);
  EXPECT_EQ(nowhere.ReadString("Set", "k", "d"), "d");  // memory is unchanged too
}

TEST(IniFileTest, RefusesLineBreaksAndUnreadableNames) {
  TempDir dir;
  WriteBytes(dir / "x.ini", "[S]\r\nk=1\r\n");
  IniFile ini(dir / "x.ini");
  // Many of these names would read back as something else: "a=b" would split at its first "=",
  // ";k" would become a comment, " [k" could pass for an indented header, and the blanks in "k "
  // and " S" would be trimmed away. A line break would start a new line in the file. A blank in
  // front of a key is allowed, as other tests write one.
  const struct {
    const char *section, *key, *value;
  } rows[] = {
      {"S", "k", "a\nb"}, {"S", "k", "a\r"}, {"S", "k\n", "v"}, {"S\r\n", "k", "v"},
      {"", "k", "v"},     {"S", "", "v"},    {"S", "a=b", "v"}, {"S", ";k", "v"},
      {"S", " [k", "v"},  {"S", "k ", "v"},  {"S]", "k", "v"}, {" S", "k", "v"},
  };
  for (const auto& r : rows) {
    EXPECT_THROW(ini.WriteString(r.section, r.key, r.value), Error) << r.section << "/" << r.key;
  }
  // A refused write must leave the file as it was, and the next check says the same of the values
  // in memory.
  EXPECT_EQ(ReadBytes(dir / "x.ini"), "[S]\r\nk=1\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
}

TEST(IniFileTest, BatchedWritesRewriteOnce) {
  TempDir dir;
  WriteBytes(dir / "x.ini", "[S]\r\nk=1\r\n");
  IniFile ini(dir / "x.ini");
  ini.BeginUpdate();
  ini.WriteString("S", "k", "2");
  // Updates nest: the inner EndUpdate closes only its own level, so the file stays old until the
  // outer one.
  ini.BeginUpdate();
  ini.WriteBool("S", "f", true);
  ini.EndUpdate();
  // Deleting a key that is not there neither fails nor disturbs the batch.
  ini.DeleteKey("S", "missing");
  ini.WriteInteger("T", "n", 5);
  EXPECT_EQ(ReadBytes(dir / "x.ini"), "[S]\r\nk=1\r\n")
      << "nothing written before the last EndUpdate";
  // Changes in a batch can be read at once from the object, before they reach the file.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
  ini.EndUpdate();
  EXPECT_EQ(ReadBytes(dir / "x.ini"), "[S]\r\nk=2\r\nf=1\r\n[T]\r\nn=5\r\n");
  ini.EndUpdate();  // unmatched: harmless
}

TEST(IniFileTest, DeleteKeyRemovesEveryLineOfTheKey) {
  TempDir dir;
  WriteBytes(dir / "x.ini", "[S]\r\nk=1\r\nj=2\r\nK=3\r\n[T]\r\nk=4\r\n");
  IniFile ini(dir / "x.ini");
  // Reading sees just the first line of a key, so removing that line alone would bring "K=3" to
  // light as the new value. The k of section T is not touched.
  ini.DeleteKey("s", "k");
  EXPECT_EQ(ReadBytes(dir / "x.ini"), "[S]\r\nj=2\r\n[T]\r\nk=4\r\n");
  EXPECT_FALSE(ini.ValueExists("S", "k"));
}

TEST(IniFileTest, FailedWriteLeavesFileAndMemory) {
  TempDir dir;
  const std::string old = "[S]\r\nk=\xB2\xE2\xFF\r\n";
  WriteBytes(dir / "x.ini", old);
  IniFile ini(dir / "x.ini");
  // The limit stays in force for both calls below and is cleared by hand. The checks between are
  // EXPECT, which do not leave the test on failure, so the line that clears it is reached and
  // later tests can write again.
  testing::SetAtomicWriteFailAfter(4);
  EXPECT_THROW(ini.WriteString("S", "k", "new"), Error);
  EXPECT_THROW(ini.DeleteKey("S", "k"), Error);
  testing::SetAtomicWriteFailAfter(std::nullopt);
  EXPECT_EQ(ReadBytes(dir / "x.ini"), old);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"x.ini"});
  // The old value is still in memory, so neither the failed write nor the failed deletion was kept
  // there.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "测\uFFFD");
}

// A hostile file of many sections and keys reads in linear time: a bound on the processor
// time, which a busy machine does not stretch, far above what linear work takes.
TEST(IniFileTest, ManySectionsAndKeysStayFast) {
  TempDir dir;
  std::string bytes;
  // Each of the 20,000 sections has a name of its own and one key, for example "[s7]" with "k7=v".
  for (int i = 0; i < 20000; ++i) bytes += "[s" + FormatGeneral(static_cast<double>(i)) + "]\nk" + FormatGeneral(static_cast<double>(i)) + "=" + "v\n";
  WriteBytes(dir / "many.ini", bytes);
  // The clock starts after the file is built and written, so only parsing and lookups are
  // measured.
  const testsupport::ThreadCpuTimer cpu;
  IniFile ini(dir / "many.ini");
  const auto sections = ini.ReadSections();
  ASSERT_EQ(sections.size(), 20000u);
  // Every section is looked up several times. If each lookup walked the list, one kind alone would
  // need about 20,000 x 20,000 / 2 = 200 million comparisons. The capital "K" makes the lookup
  // ignore case here as well.
  for (std::size_t i = 0; i < sections.size(); ++i) {
    ASSERT_TRUE(ini.SectionExists(sections[i]));
    ASSERT_EQ(ini.ReadSection(sections[i]).size(), 1u);
    ASSERT_EQ(ini.ReadString(sections[i], "K" + FormatGeneral(static_cast<double>(i)), ""), "v");
  }
  EXPECT_LT(cpu.Seconds(), 5.0);  // about 0.3 s under the sanitizers
}

}  // namespace
}  // namespace morvex
