// The designer's "保存" and "另存为": the document's bytes checked against the reader
// and written all or nothing, the questions and messages on the way (caption "提示").
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "reports/designer/document.h"

namespace rpt::design {

// "保存", also without changes (that is how a new template is made):
// 1. a file that was unreadable at open and is not saved since asks
//    "模板文件[<path>]无法读取，保存后将被替换，是否继续？" (OK/Cancel); Cancel writes nothing;
// 2. the bytes must read back as the document's model, else "报表模板无法保存：" + the
//    reader's message, nothing written;
// 3. the bytes are written through a temporary file in the folder (fsync, rename, the old
//    permissions kept); a failure says "保存报表模板失败：" + the error, the old file
//    stays as it was and the document stays modified;
// 4. the document is clean and its file counts as existing and readable.
// True when the file was written.
bool SaveDocument(Document& doc);

// "另存为": the file from `ask` (the designer interface's askTemplateFile), ".fr3" added unless it
// ends so in any case; another existing file asks "文件已存在,是否覆盖【<path>】文件?"
// (OK/Cancel); then the save steps 2 to 4 under the new path, which becomes the
// document's. When the old template has a side file ".rpm" and the new one none, its
// bytes are copied beside the new one all or nothing; a failure says
// "复制报表配置文件[<path>]失败：<reason>" and the template stays saved. True when the
// template was written.
bool SaveDocumentAs(Document& doc, const std::function<std::optional<std::string>(const std::string&)>& ask);

// The side file of a template: its extension "fr3" (any case) replaced by "rpm".
std::string SideFileOfTemplate(const std::string& templateFile);

}  // namespace rpt::design
