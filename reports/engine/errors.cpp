// Texts of the report engine's error messages.
#include "reports/engine/errors.h"

#include "platform/text/number_format.h"

namespace rpt::msg {
namespace {
// Builds the engine's message texts from fixed Chinese wording and the caller's names and details.
// Join copies its pieces in order into a new string, so the result does not depend on the
// arguments' lifetime. The functions only return text; raising an error is left to the caller.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}
// Converting to double loses nothing, since it holds every 32-bit int exactly.
std::string Int(int n) { return morvex::FormatGeneral(static_cast<double>(n)); }
}  // namespace

std::string TemplateFormat(std::string_view file, int line, std::string_view detail) {
  // The string from Int lives until the end of this statement, long enough for Join to copy from
  // its view.
  return Join({"报表模板[", file, "]第", Int(line), "行格式错误：", detail});
}
std::string UnknownName(std::string_view object, std::string_view name) {
  return Join({"报表对象[", object, "]中的名称[", name, "]不存在！"});
}
std::string DivisionByZero(std::string_view object) {
  return Join({"报表对象[", object, "]的表达式中除数为零！"});
}
std::string WrongArgCount(std::string_view object, std::string_view name) {
  return Join({"报表对象[", object, "]中的函数[", name, "]参数个数不对！"});
}
std::string Syntax(std::string_view object, std::string_view detail) {
  return Join({"报表对象[", object, "]的表达式有语法错误：", detail});
}
std::string TooDeep(std::string_view object) {
  return Join({"报表对象[", object, "]的表达式嵌套过深！"});
}
std::string AggregateOverItself(std::string_view object, std::string_view name) {
  return Join({"报表对象[", object, "]中的合计函数[", name, "]不能统计它自己所在的带区！"});
}
std::string AggregateWithoutBand(std::string_view object, std::string_view name) {
  return Join({"报表对象[", object, "]中的合计函数[", name, "]没有指定统计的数据带区！"});
}
// The text is inserted unchanged: "1x" gives "'1x'不是有效的数值！".
std::string NotANumber(std::string_view text) { return Join({"'", text, "'不是有效的数值！"}); }
std::string NoPrinter() { return "没有安装打印机！"; }
std::string UnknownPrinter(std::string_view name) { return Join({"打印机[", name, "]不存在！"}); }
std::string WriteFailed(std::string_view file, std::string_view reason) {
  return Join({"报表文件[", file, "]写入失败：", reason});
}

}  // namespace rpt::msg
