// The texts of the report runtime's messages.
#pragma once

#include <string>
#include <string_view>

namespace morvex::reportmsg {

inline constexpr const char* kCaptionHint = "提示";
inline constexpr const char* kCaptionReport = "报表";
inline constexpr const char* kCaptionEnvironment = "环境检测";

inline constexpr const char* kPdfFailed = "PDF生成失败";
inline constexpr const char* kLibraryMissing = "缺少Pelorin.PDF.Operate.so！";
inline constexpr const char* kPrinterInitFailed =
    "初始化打印机失败，请确认虚拟打印机版本是否正确或正确安装！";

// "当前打印的报表模板" + path + "不存在！"
std::string TemplateMissing(std::string_view path);
// <file name> + "报表数据集不存在！"
std::string UnknownReportKey(std::string_view fileName);
// "Impl [<key>] not exist."
std::string ImplNotExist(std::string_view key);
// "Illegal request <n> in AccessInstance"
std::string IllegalRequest(int request);
// "PDF库函数[<name>]没有加载！"
std::string FunctionNotBound(std::string_view name);
// "报表[<key>]没有数据填充。" (FillData of the base)
std::string NoFillData();

}  // namespace morvex::reportmsg
