// Saving the designer's document.
#include "reports/designer/save_document.h"

#include <filesystem>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/ui/iui.h"
#include "reports/engine/errors.h"
#include "reports/engine/template_xml.h"

namespace rpt::design {
namespace {

// Saves a document in a fixed order: serialize the model, parse the bytes back and compare, write
// the file, then mark the document saved. Both public saves end in Write, so a template that does
// not survive the round trip never reaches the disk. Questions and failures go through the current
// UI, and callers see just true or false.
constexpr const char* kCaption = "提示";

void Tell(const std::string& text) { morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, text, kCaption); }

bool Confirm(const std::string& text) {
  return morvex::CurrentUi().ShowMessage(morvex::MsgKind::kOkCancel, text, kCaption) == morvex::kIdOk;
}

bool EndsWithFr3(const std::string& path) {
  // Without this check, size() - 4 would wrap around for a shorter path, since the size is
  // unsigned.
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // Lowers ASCII letters only ('F' 70 becomes 'f' 102), so the result does not depend on the
  // locale.
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".fr3";
}

// Steps 2 to 4 of a save under `path`.
bool Write(Document& doc, const std::string& path) {
  const std::string bytes = SerializeTemplate(doc.model());
  try {
    // Parses the bytes in memory, before the old file is touched. Comparing models also catches a
    // value that the writer drops or the reader changes without an error.
    if (!(ParseTemplate(bytes, path) == doc.model())) {
      Tell("报表模板无法保存：保存的内容读回后与设计的模板不同");
      return false;
    }
  } catch (const TemplateError& e) {
    Tell(std::string("报表模板无法保存：") + e.what());
    return false;
  }
  try {
    morvex::WriteFileAtomic(path, bytes);
  } catch (const morvex::Error& e) {
    Tell(std::string("保存报表模板失败：") + e.what());
    return false;
  }
  // Must follow the write: after a failure the document keeps its old path and its modified state.
  doc.markSaved(path);
  return true;
}

}  // namespace

std::string SideFileOfTemplate(const std::string& templateFile) {
  const std::size_t slash = templateFile.rfind('/');
  const std::size_t dot = templateFile.rfind('.');
  // For "a/b.FR3" the last dot is at 3, so "a/b." is kept and the result is "a/b.rpm".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && EndsWithFr3(templateFile))
    return templateFile.substr(0, dot + 1) + "rpm";
  return templateFile;
}

bool SaveDocument(Document& doc) {
  if (doc.fileExisted() && doc.unreadable() &&
      !Confirm("模板文件[" + doc.path() + "]无法读取，保存后将被替换，是否继续？"))
    return false;
  return Write(doc, doc.path());
}

bool SaveDocumentAs(Document& doc, const std::function<std::optional<std::string>(const std::string&)>& ask) {
  std::optional<std::string> chosen = ask(doc.path());
  if (!chosen || chosen->empty()) return false;
  std::string path = *chosen;
  // Done before the existence check, so the overwrite question names the file really written: "a"
  // becomes "a.fr3", "a.FR3" stays.
  if (!EndsWithFr3(path)) path += ".fr3";
  // A copy, because Write gives the document the new path and the old one is still needed to find
  // its side file.
  const std::string oldPath = doc.path();
  std::error_code ec;
  if (path == oldPath) return SaveDocument(doc);
  if (std::filesystem::exists(path, ec) && !Confirm("文件已存在,是否覆盖【" + path + "】文件?")) return false;
  if (!Write(doc, path)) return false;
  const std::string oldSide = SideFileOfTemplate(oldPath), newSide = SideFileOfTemplate(path);
  if (std::filesystem::exists(oldSide, ec) && !std::filesystem::exists(newSide, ec)) {
    std::optional<std::string> bytes = morvex::ReadFileBytes(oldSide);
    try {
      // Thrown inside the try so that a failed read is reported by the same handler as a failed
      // write; the save still returns true.
      if (!bytes) throw morvex::Error("无法读取文件“" + oldSide + "”");
      morvex::WriteFileAtomic(newSide, *bytes);
    } catch (const morvex::Error& e) {
      Tell("复制报表配置文件[" + newSide + "]失败：" + e.what());
    }
  }
  return true;
}

}  // namespace rpt::design
