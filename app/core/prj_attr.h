// The project attributes dialog's check of its fields, and the password check of an
// unpacked package.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/ut_Global.h"
#include "platform/ui/iui.h"

namespace morvex {

// The six edit fields of the attributes dialog as typed.
struct ProjectAttributeFields {
  std::string name;         // edtName
  std::string unit;         // edtUnit
  std::string password;     // edtPassword
  std::string rePass;       // edtRePass
  std::string lockPass;     // edtLockPass
  std::string repLockPass;  // edtRepLockPass
};

// Why the dialog's OK is refused: the message (caption "提示") and the object name of
// the field that takes the focus.
struct AttributesFault {
  std::string message;
  std::string focus;

  bool operator==(const AttributesFault&) const = default;
};

// Checks the fields in the order of the dialog's OK: both required fields (the unit,
// then the name; the name's message wins when both are blank), the characters of the
// name (IsValidProjectName), the project password pair, the bill-lock password pair.
// Returns the first fault, or nothing: then `record` has received ProjectName,
// OwnerUnit, ProjectPassword and LockPassword, each trimmed of blanks. Blanks are what
// Trim removes: the characters up to U+0020.
std::optional<AttributesFault> ValidateProjectAttributes(const ProjectAttributeFields& fields,
                                                         TPrjAttri& record);

// Asks for the project password of the unpacked package whose attributes file is
// `path`, through `ui`'s password prompt ("提示" / "请输入密码："). A damaged or
// unreadable file shows "工程属性文件已损坏，无法打开！" before any prompt; Cancel shows
// nothing; a password that does not match (PasswordMatches) shows "请输入正确的密码！".
// True when it matches: g_PrjAttri (made when none) then takes the file's attributes
// (TakeReadAttributes, the side from g_SetInfo).
bool CheckProjectPassword(const std::string& path, IUi& ui = CurrentUi());

}  // namespace morvex
