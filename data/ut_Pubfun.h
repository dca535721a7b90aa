// Shared helpers: message boxes, money text, rounding, text and folder helpers.
#pragma once

#include <string>
#include <string_view>

#include "platform/guid.h"
#include "platform/ui/iui.h"

namespace morvex {

// Message boxes through the installed IUi: modal, topmost, owned by the main window.
// ShowInfoMsg: information icon, OK. The others: question icon; they return the
// button pressed (kIdOk, kIdCancel, kIdYes, kIdNo).
void ShowInfoMsg(const std::string& text, const std::string& caption);
int ShowOkCancelMsg(const std::string& text, const std::string& caption);
int ShowYesNoCancelMsg(const std::string& text, const std::string& caption);
int ShowYesNoMsg(const std::string& text, const std::string& caption);

// The amount as Chinese upper-case money text ("壹拾贰元叁角整"). Only the lowest 16
// integer digits are converted: amounts of 1E16 and more lose their highest digits.
// NaN and infinities give "".
std::string MoneyToChineseUpper(double amount);

// `value` rounded at the power of ten `digits` (-2: hundredths), halves to even,
// as text with at least two decimals ("3.00", "1.235"). A zero result has no sign.
std::string RoundToStr2(double value, int digits);

// GBK bytes without a trailing lone lead byte of a double-byte character.
std::string TrimHalfChar(std::string_view gbk);

// The bytes of `text` in reverse order.
std::string ReverseStr(std::string_view text);

// True when `path` names an existing folder (IsDirectory; an empty path never does) or
// an existing regular file (IsRegularFile), symbolic links followed.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);

// Empties the folder at the absolute path `folder`: removes every entry (hidden ones
// too), never following a symbolic link, and keeps the folder. Returns false when the
// path is empty or relative, the folder does not exist, or a step fails (entries
// removed before stay removed). The process's current folder is not changed.
bool DelTree(const std::string& folder);

}  // namespace morvex
