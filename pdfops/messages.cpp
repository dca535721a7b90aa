// The library's texts.
#include "pdfops/messages.h"

#include "platform/text/number_format.h"

namespace morvex::pdfops::msg {

// Builds error texts by setting the caller's values into fixed wording; the functions only return
// strings, and throwing or logging them is up to the caller. Numbers pass through Int, whose
// detour over double is exact for magnitudes up to 2 to the power 53.
std::string Int(long long value) { return FormatGeneral(static_cast<double>(value)); }

std::string ProtectedFile(const std::string& path) {
  return "文件[" + path + "]已加密保护，需要密码才能打开";
}

std::string PageOutOfRange(long long page, int pageCount) {
  return "页码[" + Int(page) + "]超出范围，文档共[" + Int(pageCount) + "]页";
}

std::string BadPageSize(int page) { return "第[" + Int(page) + "]页的页面尺寸无效"; }

std::string BadFontSize(int fontSize) { return "水印字号[" + Int(fontSize) + "]无效"; }

std::string BadWatermarkCount(int count) { return "水印个数[" + Int(count) + "]无效"; }

std::string WriteFailed(const std::string& path, std::string_view reason) {
  // The reason is copied into a string because a string_view cannot be joined to one with + here.
  return "保存文件[" + path + "]失败：" + std::string(reason);
}

std::string AddBookMarkFailed(int page, const std::string& title, std::string_view reason) {
  // With an empty reason the text simply ends at the last colon.
  return "添加第[" + Int(page) + "]页书签：[" + title + "]失败:" + std::string(reason);
}

std::string IndexOutOfBounds(long long index) {
  return "List index out of bounds (" + Int(index) + ")";
}

std::string PrinterNotReady(std::string_view cause) {
  return "虚拟打印机未初始化：" + std::string(cause);
}

std::string SpoolFailed(const std::string& folder, std::string_view reason) {
  return "创建虚拟打印机的打印目录[" + folder + "]失败：" + std::string(reason);
}

std::string PrintSaveFailed(const std::string& file, std::string_view reason) {
  return "虚拟打印机保存文件[" + file + "]失败：" + std::string(reason);
}

}  // namespace morvex::pdfops::msg
