// Rewriting report templates into their saved form.
#include "tools/morvex-admin/canonical_templates.h"

#include <optional>
#include <utility>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "reports/engine/template_xml.h"

namespace morvex::admin {

// Goes over the files twice: the first pass parses, serializes and parses again, holding the
// changed bytes in memory, and the second writes them. A throw in the first pass therefore comes
// before any write.
std::vector<std::string> CanonicalTemplates(const std::vector<std::string>& files) {
  std::vector<std::pair<std::string, std::string>> changed;  // path, new bytes
  for (const std::string& path : files) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) throw Error("无法读取文件: " + path);
    const rpt::TemplateModel model = rpt::ParseTemplate(*bytes, path);
    std::string canonical = rpt::SerializeTemplate(model);
    if (!(rpt::ParseTemplate(canonical, path) == model))
      throw Error("重写后的模板与原模板不同: " + path);
    // Compares bytes, not models, so a file that differs only in its layout is rewritten too. A
    // path given twice is queued, and listed, twice.
    if (canonical != *bytes) changed.emplace_back(path, std::move(canonical));
  }
  std::vector<std::string> written;
  for (const auto& [path, bytes] : changed) {
    WriteFileAtomic(path, bytes);
    written.push_back(path);
  }
  return written;
}

}  // namespace morvex::admin
