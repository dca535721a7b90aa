// The texts of the report runtime's messages.
#include "reports/runtime/report_messages.h"

#include "platform/text/number_format.h"

namespace morvex::reportmsg {

std::string TemplateMissing(std::string_view path) {
  // The path is copied into a std::string first, because a literal and a string_view cannot be
  // joined with + directly.
  return "当前打印的报表模板" + std::string(path) + "不存在！";
}
std::string UnknownReportKey(std::string_view fileName) {
  return std::string(fileName) + "报表数据集不存在！";
}
std::string ImplNotExist(std::string_view key) { return "Impl [" + std::string(key) + "] not exist."; }
// The number is widened to double for FormatGeneral; a double holds a 32-bit int exactly, so no
// digit is lost.
std::string IllegalRequest(int request) {
  return "Illegal request " + FormatGeneral(static_cast<double>(request)) + " in AccessInstance";
}
std::string FunctionNotBound(std::string_view name) { return "PDF库函数[" + std::string(name) + "]没有加载！"; }
std::string NoFillData() { return "报表基类没有数据填充，不能单独运行！"; }

}  // namespace morvex::reportmsg
