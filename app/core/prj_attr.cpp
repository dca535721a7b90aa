// The attributes dialog's field check and the password check of an opened package.
#include "app/core/prj_attr.h"

#include "app/core/attributes_file.h"
#include "app/core/menu_side.h"
#include "app/core/password_digest.h"
#include "platform/error.h"

namespace morvex {
namespace {

// Guards the project attributes at two points: when the dialog is confirmed and when a package is
// opened. ValidateProjectAttributes puts the typed fields through a fixed sequence of tests and
// writes to the caller's record only after the last one passes, so a refused dialog leaves the
// record unchanged. CheckProjectPassword reads the attributes file, prompts, compares, and fills
// the global g_PrjAttri only on a match. The first hands its fault back to the caller, while the
// second shows its own messages.
constexpr const char* kCaption = "提示";

// `text` without the characters up to U+0020 at either end.
std::string Trimmed(std::string_view text) {
  // The cast matters for UTF-8 text: where char is signed, the bytes of a Chinese character are
  // negative and would count as blank, so names would lose their ends.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// One typed-twice password: its two fields, the caption its messages name and the field
// that takes the focus.
struct PasswordPair {
  std::string ProjectAttributeFields::*first;
  std::string ProjectAttributeFields::*second;
  const char* caption;
  const char* focus;
};

constexpr PasswordPair kPasswordPairs[] = {
    {&ProjectAttributeFields::password, &ProjectAttributeFields::rePass, "工程密码", "edtPassword"},
    {&ProjectAttributeFields::lockPass, &ProjectAttributeFields::repLockPass, "清单锁定密码",
     "edtLockPass"},
};

std::optional<std::string> PairMessage(const ProjectAttributeFields& fields,
                                       const PasswordPair& pair) {
  const std::string& first = fields.*pair.first;
  const std::string& second = fields.*pair.second;
  // Emptiness is judged on the trimmed text but equality on the text as typed: "abc" and "abc "
  // both count as filled in, yet they do not match.
  if (Trimmed(first).empty()) return std::string("请输入") + pair.caption;
  if (Trimmed(second).empty()) return std::string("再次请输入") + pair.caption;
  if (first != second) return std::string(pair.caption) + "两次输入不一致！";
  return std::nullopt;
}

}  // namespace

std::optional<AttributesFault> ValidateProjectAttributes(const ProjectAttributeFields& fields,
                                                         TPrjAttri& record) {
  // The unit is tested first and the name last, so that the name's message wins.
  std::optional<AttributesFault> required;
  if (Trimmed(fields.unit).empty()) required = {"请填写【建设单位】信息！", "edtUnit"};
  if (Trimmed(fields.name).empty()) required = {"请填写【工程名称】信息！", "edtName"};
  if (required) return required;

  if (!IsValidProjectName(fields.name))
    return AttributesFault{"工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]", "edtName"};

  for (const PasswordPair& pair : kPasswordPairs) {
    if (std::optional<std::string> message = PairMessage(fields, pair))
      return AttributesFault{std::move(*message), pair.focus};
  }

  record.ProjectName = Trimmed(fields.name);
  record.OwnerUnit = Trimmed(fields.unit);
  record.ProjectPassword = Trimmed(fields.password);
  record.LockPassword = Trimmed(fields.lockPass);
  return std::nullopt;
}

bool CheckProjectPassword(const std::string& path, IUi& ui) {
  AttributesFileTexts file;
  try {
    file = ReadAttributesFile(path);
  } catch (const Error& e) {
    ui.ShowMessage(MsgKind::kInfo, e.what(), kCaption);
    return false;
  }
  const std::optional<std::string> typed = ui.PromptPassword({kCaption, "请输入密码：", ""});
  // Cancel gives no value at all. An empty password that was confirmed is a value and goes on to
  // the comparison.
  if (!typed) return false;
  if (!PasswordMatches(file.projectPassword, *typed)) {
    ui.ShowMessage(MsgKind::kInfo, "请输入正确的密码！", kCaption);
    return false;
  }
  if (g_PrjAttri == nullptr) g_PrjAttri = std::make_unique<TPrjAttri>();
  // Without g_SetInfo the attributes are taken as for the bid side.
  const bool tenderSide = g_SetInfo != nullptr && MenuSideOf(*g_SetInfo) == MenuSide::kTender;
  TakeReadAttributes(file, tenderSide, *g_PrjAttri);
  return true;
}

}  // namespace morvex
