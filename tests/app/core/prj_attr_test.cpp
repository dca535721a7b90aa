// Tests of the attributes dialog's field check (a table of the OK button's cases) and of
// the password check of an unpacked package: clear and digest passwords, Cancel, the
// six-text file, the bid side's software code and a damaged file.
#include "app/core/prj_attr.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "app/core/attributes_file.h"
#include "app/core/password_digest.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ScriptedUi;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Every field is filled and both password pairs agree, so a fault reported for a case comes from
// the one or two fields that case overwrites in its own fresh copy.
ProjectAttributeFields Filled() {
  return {.name = "工程A",
          .unit = "建设单位甲",
          .password = "abc",
          .rePass = "abc",
          .lockPass = "lock",
          .repLockPass = "lock"};
}

// Each case spoils one field of a good form, or two where the order of the checks matters. The
// double faults fix that order: name before unit, the name's forbidden characters before the
// passwords, and the project pair before the lock pair.
TEST(ValidateProjectAttributesTest, RefusesWithTheFirstFaultAndItsField) {
  using F = ProjectAttributeFields;
  const struct {
    const char* what;
    std::string F::*field;  // the field changed from Filled()
    std::string value;
    std::string F::*also = nullptr;  // a second field changed, or none
    std::string alsoValue;
    const char* message;
    // A fault in a repeated password points at the first field of its pair: an empty rePass gives
    // edtPassword, and a differing repLockPass gives edtLockPass.
    const char* focus;
  } cases[] = {
      {"both required blank", &F::name, " ", &F::unit, "\t", "请填写【工程名称】信息！", "edtName"},
      {"only the unit blank", &F::unit, "  ", nullptr, "", "请填写【建设单位】信息！", "edtUnit"},
      {"only the name blank", &F::name, "", nullptr, "", "请填写【工程名称】信息！", "edtName"},
      {"a slash in the name", &F::name, "a/b", nullptr, "",
       "工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]", "edtName"},
      {"a bracket in the name", &F::name, "a[1]", nullptr, "",
       "工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]", "edtName"},
      {"no project password", &F::password, " ", nullptr, "", "请输入工程密码", "edtPassword"},
      {"no repetition", &F::rePass, "", nullptr, "", "再次请输入工程密码", "edtPassword"},
      {"a trailing blank more", &F::rePass, "abc ", nullptr, "", "工程密码两次输入不一致！",
       "edtPassword"},
      {"no lock password", &F::lockPass, "", nullptr, "", "请输入清单锁定密码", "edtLockPass"},
      {"no lock repetition", &F::repLockPass, " ", nullptr, "", "再次请输入清单锁定密码",
       "edtLockPass"},
      {"lock pair differs", &F::repLockPass, "Lock", nullptr, "", "清单锁定密码两次输入不一致！",
       "edtLockPass"},
      {"the name's fault before the passwords'", &F::name, "a:b", &F::password, "",
       "工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]", "edtName"},
      {"project pair before lock pair", &F::rePass, "x", &F::lockPass, "",
       "工程密码两次输入不一致！", "edtPassword"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectAttributeFields fields = Filled();
    fields.*c.field = c.value;
    // A null member pointer tests false, so a case with a single fault leaves its alsoValue
    // unused.
    if (c.also) fields.*c.also = c.alsoValue;
    TPrjAttri record;
    // A refusal must leave the record as it was. This marker would be lost if the name were stored
    // before the later checks had passed.
    record.ProjectName = "untouched";
    const std::optional<AttributesFault> fault = ValidateProjectAttributes(fields, record);
    // The next comparison dereferences the optional, so a missing fault has to end the test here.
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(*fault, (AttributesFault{c.message, c.focus}));
    EXPECT_EQ(record.ProjectName, "untouched");
  }
}

// Blanks and tabs around the name and unit are dropped, while a blank inside a password is kept:
// "a b" is stored as "a b".
TEST(ValidateProjectAttributesTest, StoresTheTrimmedNameAndUnitAndThePasswordsAsTyped) {
  const struct {
    ProjectAttributeFields fields;
    // The initializers go by position, and this record starts with the unit and then the name, the
    // reverse of the fields above. The two passwords follow, without their repetitions.
    TPrjAttri stored;
  } cases[] = {
      {{" 工程A ", "\t建设单位甲 ", "abc", "abc", "l", "l"}, {"建设单位甲", "工程A", "abc", "l"}},
      {{"工程A", "甲", "a b", "a b", "a*b", "a*b"}, {"甲", "工程A", "a b", "a*b"}},
      // A blank around a password typed the same in both fields is dropped.
      {{"工程A", "甲", " p ", " p ", "q ", "q "}, {"甲", "工程A", "p", "q"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.name + "/" + c.fields.password);
    TPrjAttri record;
    // The dialog has no field for the status text, so a successful check must leave it alone.
    record.StatusText = "kept";
    EXPECT_EQ(ValidateProjectAttributes(c.fields, record), std::nullopt);
    EXPECT_EQ(record.ProjectName, c.stored.ProjectName);
    EXPECT_EQ(record.OwnerUnit, c.stored.OwnerUnit);
    EXPECT_EQ(record.ProjectPassword, c.stored.ProjectPassword);
    EXPECT_EQ(record.LockPassword, c.stored.LockPassword);
    EXPECT_EQ(record.StatusText, "kept");
  }
}

void FixedRandom(std::span<unsigned char> out) {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(i * 7 + 1);
}

// Runs CheckProjectPassword on an attributes file in a temporary folder, with scripted answers to
// its prompts. The result lands in the global g_PrjAttri, which is therefore emptied around each
// test.
class CheckProjectPasswordTest : public testsupport::ScriptedUiTest {
 protected:
  // Starting without a record lets a test tell a refusal, which leaves the pointer null, from a
  // match, which creates the record.
  void SetUp() override {
    InitGlobals(dir_.path());
    g_PrjAttri.reset();
  }
  void TearDown() override { g_PrjAttri.reset(); }

  // The attributes file of `texts`, its seventh text left out when `sixTexts`.
  std::string Write(const AttributesFileTexts& texts, bool sixTexts = false) {
    // The seventh text stands last, as a four-byte length and its characters. For the 38-character
    // id in Texts() the resize cuts 42 bytes, which leaves a file that ends after six texts.
    std::string bytes = EncodeAttributesFile(texts);
    if (sixTexts) bytes.resize(bytes.size() - 4 - texts.tenderFileId.size());
    WriteBytes(path_, bytes);
    return path_;
  }

  // Only the password varies between callers. The machine identifiers are five parts parted by
  // semicolons, and the first of them, "S", is what the bid side takes as its software code.
  static AttributesFileTexts Texts(std::string password) {
    return {.projectPassword = std::move(password),
            .lockPassword = "lockstored",
            .projectName = "工程A",
            .statusText = "[招标文件]工程A",
            .machineIds = "S;P;B;D;M",
            .generatedMark = "True",
            .tenderFileId = "{00000000-0000-0000-0000-000000000001}"};
  }

  // Must stay declared before path_, whose initializer reads it.
  TempDir dir_;
  std::string path_ = dir_ / "ATemp.arr";
};

// Case and a trailing blank count here, and an empty entry is wrong too. Each wrong entry gives
// one message and creates no record.
TEST_F(CheckProjectPasswordTest, AClearPasswordMatchesOnlyExactly) {
  Write(Texts("abc"));
  for (const char* wrong : {"ABC", "abc ", ""}) {
    SCOPED_TRACE(wrong);
    // The scripted UI keeps its calls across the loop, so without clearing them the message of the
    // previous entry would be counted again.
    ui.ClearCalls();
    ui.AnswerText(wrong);
    EXPECT_FALSE(CheckProjectPassword(path_, ui));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"请输入正确的密码！"});
    EXPECT_EQ(ui.Calls().back().caption, "提示");
    EXPECT_EQ(g_PrjAttri, nullptr);
  }
  ui.ClearCalls();
  ui.AnswerText("abc");
  EXPECT_TRUE(CheckProjectPassword(path_, ui));
  EXPECT_TRUE(ui.Messages().empty());
  const std::vector<ScriptedUi::Call> prompts = ui.CallsOf(ScriptedUi::Call::kPromptPassword);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].prompt, (TextPrompt{"提示", "请输入密码：", ""}));
}

// A match overwrites the record's fields from the file and keeps what the file does not hold, such
// as the owner unit. Only the bid side, MakSide 0, replaces the software code.
TEST_F(CheckProjectPasswordTest, AMatchFillsTheRecordFromTheFile) {
  const struct {
    const char* what;
    std::uint8_t makSide;
    bool sixTexts;
    std::string machineIds;
    std::string tenderFileId;
    // The first identifier counts only when the last part is present: "S;P;B;D;M" gives "S", while
    // "S;P;B;D;" gives an empty code.
    std::string softCode;
  } cases[] = {
      {"tender side keeps SoftCode", 1, false, "S;P;B;D;M",
       "{00000000-0000-0000-0000-000000000001}", "old"},
      {"bid side, five parts", 0, false, "S;P;B;D;M", "{00000000-0000-0000-0000-000000000001}",
       "S"},
      {"bid side, empty last part", 0, false, "S;P;B;D;", "{00000000-0000-0000-0000-000000000001}",
       ""},
      {"six texts", 0, true, "S;P;B;D;M", "", "S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_SetInfo->MakSide = c.makSide;
    AttributesFileTexts texts = Texts("abc");
    texts.machineIds = c.machineIds;
    Write(texts, c.sixTexts);
    // The record exists beforehand with "old" in the fields that may change, so the six-text case
    // shows that a missing tender file id empties the field and does not leave the old one.
    g_PrjAttri = std::make_unique<TPrjAttri>();
    g_PrjAttri->OwnerUnit = "kept";
    g_PrjAttri->SoftCode = "old";
    g_PrjAttri->TenderFileId = "old";
    ui.AnswerText("abc");
    ASSERT_TRUE(CheckProjectPassword(path_, ui));
    EXPECT_EQ(g_PrjAttri->ProjectPassword, "abc");
    EXPECT_EQ(g_PrjAttri->LockPassword, "lockstored");
    EXPECT_EQ(g_PrjAttri->ProjectName, "工程A");
    EXPECT_EQ(g_PrjAttri->StatusText, "[招标文件]工程A");
    EXPECT_EQ(g_PrjAttri->MachineIds, c.machineIds);
    EXPECT_EQ(g_PrjAttri->GeneratedMark, "True");
    EXPECT_EQ(g_PrjAttri->TenderFileId, c.tenderFileId);
    EXPECT_EQ(g_PrjAttri->SoftCode, c.softCode);
    EXPECT_EQ(g_PrjAttri->OwnerUnit, "kept");
  }
}

// The wrong password differs in its last digit only. After a match the record holds the digest as
// it stands in the file, not the clear text that was typed.
TEST_F(CheckProjectPasswordTest, ADigestOpensWithItsPassword) {
  const std::string digest = MakePasswordDigest("水利2024", FixedRandom);
  Write(Texts(digest));
  ui.AnswerText("水利2023");
  EXPECT_FALSE(CheckProjectPassword(path_, ui));
  ui.AnswerText("水利2024");
  EXPECT_TRUE(CheckProjectPassword(path_, ui));
  ASSERT_NE(g_PrjAttri, nullptr);
  EXPECT_EQ(g_PrjAttri->ProjectPassword, digest);
}

// Cancel is refused like a wrong password but without its message, so the user is not told off for
// giving up.
TEST_F(CheckProjectPasswordTest, CancelShowsNothing) {
  Write(Texts("abc"));
  ui.AnswerCancel();
  EXPECT_FALSE(CheckProjectPassword(path_, ui));
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(g_PrjAttri, nullptr);
}

TEST_F(CheckProjectPasswordTest, ADamagedOrMissingFileSaysSoBeforeAnyPrompt) {
  const std::string whole = EncodeAttributesFile(Texts("abc"));
  // Two leading bytes, the password's length and text, the lock password's, then text 3.
  const std::size_t insideText3 = 2 + 4 + 3 + 4 + 10 + 4 + 2;
  // The first file ends at byte 29, two bytes into the project name although its length could be
  // read. The second ends inside the two leading bytes.
  for (const std::string& bytes : {whole.substr(0, insideText3), whole.substr(0, 1)}) {
    SCOPED_TRACE(bytes.size());
    WriteBytes(path_, bytes);
    ui.ClearCalls();
    EXPECT_FALSE(CheckProjectPassword(path_, ui));
    // A single call that is a message proves that no password was asked for.
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].kind, ScriptedUi::Call::kMessage);
    EXPECT_EQ(ui.Calls()[0].text, "工程属性文件已损坏，无法打开！");
    EXPECT_EQ(ui.Calls()[0].caption, "提示");
  }
  ui.ClearCalls();
  // A missing file is told in the same words as a damaged one, again without a prompt.
  EXPECT_FALSE(CheckProjectPassword(dir_ / "missing.arr", ui));
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"工程属性文件已损坏，无法打开！"});
}

}  // namespace
}  // namespace morvex
