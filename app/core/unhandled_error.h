// The message box of an error that no command handled.
#pragma once

#include <string_view>

#include "platform/ui/iui.h"

namespace morvex {

// The text of the box shown for an error that nobody handled (caption "提示").
inline constexpr std::string_view kUnhandledErrorText =
    "软件发生一个异常，请重新尝试。如果问题还存在，请与软件供应商联系！";

// Shows kUnhandledErrorText through `ui` (the error's own message is not shown). An error
// of the box itself is not passed on: a line on standard error is all that is left then.
void ShowUnhandledErrorBox(IUi& ui);

}  // namespace morvex
