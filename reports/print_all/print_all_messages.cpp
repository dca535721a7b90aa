// The texts of the report list dialog's messages that are made of parts.
#include "reports/print_all/print_all_messages.h"

namespace morvex::printallmsg {

std::string OverwriteQuestion(std::string_view file) {
  return "文件已存在,是否覆盖【" + std::string(file) + "】文件?";
}

std::string Generating(std::string_view item) { return "正在生成【" + std::string(item) + "】"; }

std::string Printing(std::string_view item) { return "正在打印【" + std::string(item) + "】"; }

std::string ExportPartial(const std::vector<std::string>& missing) {
  std::string text = "PDF文件已导出，但以下报表没有生成：";
  for (const std::string& item : missing) text += "\n" + item;
  return text;
}

std::string NotProducedLog(std::string_view item, std::string_view reason) {
  return "报表[" + std::string(item) + "]没有生成PDF：" + std::string(reason);
}

}  // namespace morvex::printallmsg
