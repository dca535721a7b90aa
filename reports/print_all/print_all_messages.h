// The texts of the report list dialog's messages, progress and save request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex::printallmsg {

// Keeps the dialog's fixed texts as constants and declares builders for the texts that carry a
// file or report name. The print and export code passes them to the user interface, as caption,
// message, progress text or save request. The two reason texts go into the log line instead.
inline constexpr const char* kCaptionHint = "提示";
inline constexpr const char* kCaptionError = "错误";
inline constexpr const char* kCaptionPrint = "报表打印";

inline constexpr const char* kChoosePreview = "请选择需要预览的报表";
inline constexpr const char* kNoneTickedPrint = "当前没有报表被选中，请选择需要打印的报表！";
inline constexpr const char* kNoneTickedExport = "当前没有报表被选中，请选择需要导出的报表！";
inline constexpr const char* kInsertDisc = "请插入光盘或光盘不正确！";
inline constexpr const char* kGenerateFirst = "请先生成投标标书再打印";
inline constexpr const char* kDiscMismatch = "光盘标书和当前打开投标标书不一致，请插入正确光盘！";

inline constexpr const char* kSaveTitle = "导出PDF文件";
// Label and pattern are separated by "|".
inline constexpr const char* kSaveFilter = "PDF文件(*.PDF)|*.PDF";
// Given without the dot.
inline constexpr const char* kSaveSuffix = "PDF";

inline constexpr const char* kProgressExport = "正在生成PDF...";
inline constexpr const char* kProgressMerge = "正在合并PDF文件，请不要进行其他操作...";
inline constexpr const char* kProgressBookmarks = "正在添加书签...";
inline constexpr const char* kProgressDone = "PDF生成完成";
inline constexpr const char* kProgressPrint = "正在打印报表...";

inline constexpr const char* kExportDone = "PDF文件导出成功！";
// Shown when not one ticked report left a part file.
inline constexpr const char* kExportNone = "PDF生成失败";
inline constexpr const char* kMergeFailed = "合并PDF失败，请重试！";
// Also shown when a bookmark entry is absent; no output file is delivered then.
inline constexpr const char* kBookmarkFailed = "PDF文件添加书签出现异常";
// Chosen when a run without an error left no part and its key reads empty.
inline constexpr const char* kReasonEmptyKey = "数据集为空";
// Also stands in for an exception that carries no text.
inline constexpr const char* kReasonNoOutput = "没有输出文件";

// "文件已存在,是否覆盖【" + file + "】文件?"
std::string OverwriteQuestion(std::string_view file);
// "正在生成【" + item + "】"
std::string Generating(std::string_view item);
// "正在打印【" + item + "】"
std::string Printing(std::string_view item);
// "PDF文件已导出，但以下报表没有生成：" followed by "\n" + item for each missing item.
std::string ExportPartial(const std::vector<std::string>& missing);
// "报表[" + item + "]没有生成PDF：" + reason
std::string NotProducedLog(std::string_view item, std::string_view reason);

}  // namespace morvex::printallmsg
