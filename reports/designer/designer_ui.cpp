// Opening the report designer on a design request.
#include "reports/designer/designer_ui.h"

#include <stdexcept>

#include <QApplication>

#include "platform/ui/iui.h"
#include "reports/designer/design_request.h"
#include "reports/designer/designer_window.h"
#include "reports/designer/document.h"

namespace rpt {
namespace {
IDesignerUi* g_designerUi = nullptr;
}

void InstallDesignerUi(IDesignerUi* ui) { g_designerUi = ui; }

IDesignerUi& CurrentDesignerUi() {
  if (g_designerUi == nullptr) throw std::logic_error("no designer interface is installed");
  return *g_designerUi;
}

void RunDesigner(DesignRequest& request) {
  IDesignerUi& ui = CurrentDesignerUi();
  design::Document doc(request);
  // Parented to the active window, as the preview is.
  DesignerWindow window(doc, request, QApplication::activeWindow());
  if (!request.loadError.empty())
    morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo,
                                    request.loadError + "\n设计器以空白报表打开，保存之前原文件不会改动。", "提示");
  ui.runModal(window);
}

}  // namespace rpt
