// The errors of the report engine and the texts of their messages.
#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"

namespace rpt {

// Every error the engine raises: a message for the user, in Chinese.
class ReportError : public morvex::Error {
 public:
  using morvex::Error::Error;
};

// A template file that cannot be read: not XML, truncated, another root element,
// a newer format version, an unknown band or object kind, a bad attribute.
class TemplateError : public ReportError {
 public:
  using ReportError::ReportError;
};

// An expression that cannot be compiled or evaluated.
class ExprError : public ReportError {
 public:
  using ReportError::ReportError;
};

namespace msg {

// "报表模板[<file>]第<line>行格式错误：<detail>"
std::string TemplateFormat(std::string_view file, int line, std::string_view detail);
// "报表对象[<object>]中的名称[<name>]不存在！"
std::string UnknownName(std::string_view object, std::string_view name);
// "报表对象[<object>]的表达式中除数为零！"
std::string DivisionByZero(std::string_view object);
// "报表对象[<object>]中的函数[<name>]参数个数不对！"
std::string WrongArgCount(std::string_view object, std::string_view name);
// "报表对象[<object>]的表达式有语法错误：<detail>"
std::string Syntax(std::string_view object, std::string_view detail);
// "报表对象[<object>]的表达式嵌套过深！"
std::string TooDeep(std::string_view object);
// "报表对象[<object>]中的合计函数[<name>]不能统计它自己所在的带区！"
std::string AggregateOverItself(std::string_view object, std::string_view name);
// "报表对象[<object>]中的合计函数[<name>]没有指定统计的数据带区！"
std::string AggregateWithoutBand(std::string_view object, std::string_view name);
// "'<text>'不是有效的数值！"
std::string NotANumber(std::string_view text);
// "没有安装打印机！"
std::string NoPrinter();
// "打印机[<name>]不存在！"
std::string UnknownPrinter(std::string_view name);
// "报表文件[<file>]写入失败：<reason>"
std::string WriteFailed(std::string_view file, std::string_view reason);

}  // namespace msg
}  // namespace rpt
