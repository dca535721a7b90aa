// The texts of the import's reasons.
#include "import/import_messages.h"

namespace morvex::ImportMessages {

// Builds the import's failure texts by plain concatenation into a new std::string, so the
// string_view arguments need to stay valid only for the duration of the call.
std::string LibraryNotLoaded(std::string_view path, std::string_view why) {
  return "无法加载数据交换库MORVEX.so（" + std::string(path) + "）：" + std::string(why);
}

std::string NoExterior() { return "数据交换库MORVEX.so中没有导入函数Exterior，不能导入！"; }

std::string NoReader() { return "数据交换库MORVEX.so没有返回交换数据的读取接口，不能导入！"; }

std::string NotAGuid(std::string_view table, std::string_view text) {
  return "交换数据表[" + std::string(table) + "]中的行标识“" + std::string(text) +
         "”不是有效的GUID";
}

std::string UnknownError() { return "导入时发生未知错误"; }

// The import's own reason stays in front, so a failed restore adds to it and does not hide it.
std::string NotRestored(std::string_view reason, std::string_view why) {
  return std::string(reason) + "；导入失败后无法恢复工程数据：" + std::string(why);
}

std::string LogLine(std::string_view fileName, std::string_view reason) {
  return "导入[" + std::string(fileName) + "]失败：" + std::string(reason);
}

}  // namespace morvex::ImportMessages
