// Tests of the rule-file reader: merging, flags, encodings and unreadable files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/u_CheckRW.h"
#include "platform/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

// The texts go into the XML without escaping, so callers must not pass quotes or angle brackets in
// `type`, and `extra` must already be valid attributes.
std::string Rule(const std::string& type, const std::string& extra = "") {
  return "<Check CheckType=\"" + type + "\" " + extra + "/>";
}

// Test literals are UTF-8, so the text is converted to GBK to agree with the encoding it declares.
std::unique_ptr<TCheckRW> FromUtf8Rules(const std::string& rules) {
  const std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Config>" + rules + "</Config>";
  return TCheckRW::LoadCheckConfigFromBytes(ToGbk(xml));
}

// Types are compared without regard to case or outer blanks. A later rule overwrites the item's
// description, expression, name and flag, while the type keeps its first spelling.
TEST(RuleFileTest, SameTypeInOtherCaseAndBlanksMergesIntoTheFirstItem) {
  auto rw = FromUtf8Rules(
      Rule("FBFXDEBMKZ", "Description=\"d1\" Expression=\"e1\" Name=\"n1\" MustRepear=\"0\"") +
      Rule(" fbfxdebmkz ", "Description=\"d2\" Expression=\"e2\" Name=\"n2\" MustRepear=\"1\""));
  ASSERT_NE(rw, nullptr);
  // Count gives the rule elements read, not the merged items, so it is 2 here while index 1
  // already has no item.
  EXPECT_EQ(rw->Count(), 2);
  ASSERT_NE(rw->Items(0), nullptr);
  EXPECT_EQ(rw->Items(1), nullptr);
  const TCheckConfigItem& item = *rw->Items(0);
  EXPECT_EQ(item.CheckType, "FBFXDEBMKZ");
  EXPECT_EQ(item.Description, "d2");
  EXPECT_EQ(item.Expression, "e2");
  EXPECT_EQ(item.Name, "n2");
  EXPECT_TRUE(item.MustRepear);
}

// A rule typed exactly "Expression" is not merged with an earlier one, so several can stand side
// by side. Other types, "Expression5" among them, merge as usual: "A", "B", "a" gives 2 items from
// 3 rules.
TEST(RuleFileTest, ItemCountsOfRepeatedTypes) {
  struct Case {
    std::vector<std::string> types;
    int items;
  } cases[] = {
      {{"Expression", "Expression"}, 2},
      {{"Expression5", "Expression5"}, 1},
      {{"A", "B", "a"}, 2},
      {{"expression", "Expression"}, 2},   // the exact word is always an item of its own
      {{"Expression", " expression "}, 1},  // ... but a later variant merges into it
  };
  for (const Case& c : cases) {
    std::string rules;
    for (const auto& t : c.types) rules += Rule(t);
    auto rw = FromUtf8Rules(rules);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->Count(), static_cast<int>(c.types.size())) << rules;
    EXPECT_EQ(rw->ItemCount(), c.items) << rules;
    // The item count is one past the last valid index, where null is expected instead of an access
    // out of range.
    EXPECT_EQ(rw->Items(c.items), nullptr) << rules;
  }
}

// True is any number other than zero, also negative or fractional, or the word "true" in any case.
// Other words, empty text and an absent attribute count as false.
TEST(RuleFileTest, MustRepearValues) {
  struct Case {
    const char* attribute;  // nullptr: no attribute
    bool flag;
  } cases[] = {{"1", true},      {"-1", true},     {"TRUE", true}, {"true", true},
               {"True", true},   {"2.5", true},    {"0", false},   {"false", false},
               {"yes", false},   {"", false},      {nullptr, false}, {"0.0", false}};
  for (const Case& c : cases) {
    const std::string extra = c.attribute ? std::string("MustRepear=\"") + c.attribute + "\"" : "";
    auto rw = FromUtf8Rules(Rule("A", extra));
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->Items(0)->MustRepear, c.flag) << (c.attribute ? c.attribute : "(missing)");
  }
}

// The flag must start afresh for each rule and not carry over from the one before.
TEST(RuleFileTest, FlagOfARuleWithoutItIsFalseAfterOneWithTrue) {
  auto rw = FromUtf8Rules(Rule("A", "MustRepear=\"True\"") + Rule("B"));
  ASSERT_NE(rw, nullptr);
  EXPECT_TRUE(rw->Items(0)->MustRepear);
  EXPECT_FALSE(rw->Items(1)->MustRepear);
}

TEST(RuleFileTest, MissingAttributesReadAsEmpty) {
  auto rw = FromUtf8Rules("<Check/>");
  ASSERT_NE(rw, nullptr);
  ASSERT_EQ(rw->ItemCount(), 1);
  const TCheckConfigItem& item = *rw->Items(0);
  EXPECT_EQ(item.CheckType, "");
  EXPECT_EQ(item.Description, "");
  EXPECT_EQ(item.Expression, "");
  EXPECT_EQ(item.Name, "");
}

// An empty or blank name means that there are no rules, which differs from a file that cannot be
// read: that one gives a null reader.
TEST(RuleFileTest, EmptyFileNameGivesAnEmptyReader) {
  for (const char* name : {"", "   "}) {
    auto rw = TCheckRW::LoadCheckConfig(name);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->Count(), 0);
    EXPECT_EQ(rw->Items(0), nullptr);
  }
}

TEST(RuleFileTest, OnlyElementChildrenAreRules) {
  auto rw = FromUtf8Rules(Rule("A") + "<!-- a comment -->stray text<?pi x?>" + Rule("B"));
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(rw->Count(), 2);
  EXPECT_EQ(rw->ItemCount(), 2);
  EXPECT_EQ(rw->Items(1)->CheckType, "B");
}

// The child is called X here, so element names below the root are not tested either; only the
// attributes matter.
TEST(RuleFileTest, RootNameIsNotTestedAndEmptyRootHasNoRules) {
  auto rw = TCheckRW::LoadCheckConfigFromBytes("<Other><X CheckType=\"A\"/></Other>");
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(rw->Count(), 1);
  auto empty = TCheckRW::LoadCheckConfigFromBytes("<Config/>");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Count(), 0);
}

// Elements keep each rule as written, before trimming, merging or reading of the flag: both rules
// are listed although they share one item. FindElement compares exactly, so "a" finds nothing
// while " a " does.
TEST(RuleFileTest, ElementsAreOfferedInFileOrderAsRead) {
  auto rw = FromUtf8Rules(Rule("A", "Name=\"一\" MustRepear=\"yes\"") + Rule(" a ", "Name=\"二\""));
  ASSERT_NE(rw, nullptr);
  ASSERT_EQ(rw->Elements().size(), 2u);
  EXPECT_EQ(rw->Elements()[0].MustRepear, "yes");
  EXPECT_EQ(rw->Elements()[1].CheckType, " a ");
  ASSERT_NE(rw->FindElement(" a "), nullptr);
  EXPECT_EQ(rw->FindElement(" a ")->Name, "二");
  EXPECT_EQ(rw->FindElement("A")->Name, "一");
  EXPECT_EQ(rw->FindElement("a"), nullptr);
}

// The same two rules, stored in three encodings.
TEST(RuleFileTest, Gb2312AndUtf8FilesGiveIdenticalItems) {
  // Adjacent literals are joined by the preprocessor macro's expansion, so the macro must be a
  // string literal that ends in a slash.
  const std::string dir = MORVEX_FIXTURES_DIR "checks/";
  auto gb = TCheckRW::LoadCheckConfig(dir + "rules_gb2312.xml");
  auto bom = TCheckRW::LoadCheckConfig(dir + "rules_utf8_bom.xml");
  auto declared = TCheckRW::LoadCheckConfig(dir + "rules_utf8_declared.xml");
  ASSERT_NE(gb, nullptr);
  ASSERT_NE(bom, nullptr);
  ASSERT_NE(declared, nullptr);
  ASSERT_EQ(gb->ItemCount(), 2);
  EXPECT_EQ(gb->Items(0)->Name, "清单编码为空");
  EXPECT_EQ(gb->Count(), 2);  // the comment between the rules is no rule
  // The GB2312 reader serves as the reference. One of the others is recognised by its byte order
  // mark and the other by its declaration.
  for (const TCheckRW* other : {bom.get(), declared.get()}) {
    ASSERT_EQ(other->ItemCount(), gb->ItemCount());
    for (int i = 0; i < gb->ItemCount(); ++i) {
      EXPECT_EQ(other->Items(i)->CheckType, gb->Items(i)->CheckType);
      EXPECT_EQ(other->Items(i)->Description, gb->Items(i)->Description);
      EXPECT_EQ(other->Items(i)->Expression, gb->Items(i)->Expression);
      EXPECT_EQ(other->Items(i)->Name, gb->Items(i)->Name);
      EXPECT_EQ(other->Items(i)->MustRepear, gb->Items(i)->MustRepear);
    }
  }
}

// The text has no encoding declaration, so the two-byte mark alone has to reveal UTF-16 and its
// byte order.
TEST(RuleFileTest, Utf16FilesAreRead) {
  const std::string xml = "<Config><Check CheckType=\"A\" Name=\"清单编码为空\"/></Config>";
  for (bool bigEndian : {false, true}) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Every character of this text lies in the Basic Multilingual Plane.
    std::u16string units;
    for (std::size_t i = 0; i < xml.size();) {
      // The unsigned cast matters: as a signed char, a lead byte such as 0xE6 would be negative
      // and pass the ASCII test below.
      const auto b = static_cast<unsigned char>(xml[i]);
      char32_t cp;
      if (b < 0x80) {
        cp = b, i += 1;
      } else {
        // Takes 4 bits from the lead byte and 6 from each of the next two: E6 B8 85 gives 0x6000 +
        // 0xE00 + 0x05 = 0x6E05. Two-byte and four-byte sequences are not handled, so the text
        // must not contain any.
        cp = ((b & 0x0F) << 12) | ((xml[i + 1] & 0x3F) << 6) | (xml[i + 2] & 0x3F), i += 3;
      }
      units.push_back(static_cast<char16_t>(cp));
    }
    for (char16_t u : units) {
      // Each unit is split into bytes by hand, so the result does not depend on the byte order of
      // the machine.
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    auto rw = TCheckRW::LoadCheckConfigFromBytes(bytes);
    ASSERT_NE(rw, nullptr) << bigEndian;
    EXPECT_EQ(rw->Items(0)->Name, "清单编码为空");
  }
}

// Every fault gives a null reader, not a partial one. 0x20 cannot follow a GBK lead byte, 0xC3
// needs a continuation byte that 0x28 is not, and E6 B8 lacks its third byte. Encodings other than
// those in the list below are refused even when the text is plain ASCII.
TEST(RuleFileTest, UnreadableFilesGiveNoReader) {
  const std::string ok = "<Config><Check CheckType=\"A\"/></Config>";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not well-formed", "<Config><Check CheckType=\"A\"></Config>"},
      {"empty", ""},
      {"no element", "<?xml version=\"1.0\"?>"},
      {"invalid GBK", "<Config><Check Name=\"\x81\x20\"/></Config>"},
      {"lone lead byte", "<Config><Check Name=\"a\"/></Config>\xB0"},
      {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + ok},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding='ISO-8859-1'?>" + ok},
      {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config><Check Name=\"\xC3\x28\"/></Config>"},
      {"invalid UTF-8 after mark", "\xEF\xBB\xBF<Config><Check Name=\"\xE6\xB8\"/></Config>"},
      {"odd UTF-16", "\xFF\xFE<\0C"},
      {"unpaired surrogate", std::string("\xFF\xFE\x00\xD8<\0", 6)},
      {"NUL byte", std::string("<Config><Check Name=\"a\0b\"/></Config>", 36)},
      {"UTF-16 without mark", std::string("<\0C\0/\0>\0", 8)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TCheckRW::LoadCheckConfigFromBytes(c.bytes), nullptr) << c.what;
  // The declared name is matched without regard to case. The text itself is ASCII and so has the
  // same bytes in all of these encodings.
  for (const char* declared : {"GB2312", "gbk", "GB18030", "UTF-8", "utf-8"}) {
    const std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"") + declared + "\"?>" + ok;
    EXPECT_NE(TCheckRW::LoadCheckConfigFromBytes(bytes), nullptr) << declared;
  }
}

// The reference stays as literal text, so a rule file cannot pull the contents of another file
// into a name.
TEST(RuleFileTest, EntitiesAreNeverExpanded) {
  auto rw = TCheckRW::LoadCheckConfigFromBytes(
      "<!DOCTYPE Config [<!ENTITY x SYSTEM \"/etc/passwd\">]><Config><Check Name=\"&x;\"/></Config>");
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(rw->Items(0)->Name, "&x;");
}

// A named file that does not exist, or a path that is a folder, gives null rather than an empty
// reader, so callers can tell it from a reader without rules.
TEST(RuleFileTest, MissingFileGivesNoReader) {
  testsupport::TempDir dir;
  EXPECT_EQ(TCheckRW::LoadCheckConfig(dir / "CheckConfig.XML"), nullptr);
  EXPECT_EQ(TCheckRW::LoadCheckConfig(dir.path()), nullptr);  // a folder
}

}  // namespace
}  // namespace morvex
