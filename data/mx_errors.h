// The errors of the project tables and their container file, with their messages.
#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"

namespace morvex {

// The container file is damaged: a count, offset or size that the bytes present do
// not hold, a key named twice, a record cut short. Message "文件数据已损坏！".
class EReadError : public Error {
 public:
  EReadError();
};

// A list position outside the list: "List index out of bounds (%d)".
class EListError : public Error {
 public:
  explicit EListError(long long index);
};

// Messages of the container file's header check and of a newer layout version.
inline constexpr std::string_view kMsgDamagedFile = "文件数据已损坏！";
inline constexpr std::string_view kMsgBadTag = "文件标示不对！";
inline constexpr std::string_view kMsgBadMajor = "文件大版本号不对！";
inline constexpr std::string_view kMsgBadMinor = "文件小版本号不对！";

// "表[%s]的数据版本[%d]高于本软件支持的版本！": a table (or a bill item's sub-table,
// "DEQF" or "DEHL") stored in a layout version above the one this program knows.
std::string NewerVersionMessage(std::string_view tableKey, int storedVersion);

}  // namespace morvex
