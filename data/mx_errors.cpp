// The errors of the project tables and their container file, with their messages.
#include "data/mx_errors.h"

#include "platform/text/number_format.h"

namespace morvex {

EReadError::EReadError() : Error(std::string(kMsgDamagedFile)) {}

EListError::EListError(long long index)
    : Error("List index out of bounds (" + FormatGeneral(static_cast<double>(index)) + ")") {}

std::string NewerVersionMessage(std::string_view tableKey, int storedVersion) {
  return "表[" + std::string(tableKey) + "]的数据版本[" +
         FormatGeneral(static_cast<double>(storedVersion)) + "]高于本软件支持的版本！";
}

}  // namespace morvex
