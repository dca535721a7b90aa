// The screenshot entry of the small dialogs.
#include "tools/screenshots/small_dialogs.h"

#include <QLineEdit>

#include <memory>

#include "app/ui/form1.h"
#include "app/ui/frm_about_box.h"
#include "app/ui/frm_input.h"
#include "app/ui/frm_prj_attr.h"
#include "app/ui/qt_ui.h"
#include "data/ut_Global.h"

namespace morvex::screenshots {

void MakeSmallDialogs(const ShotContext& context, ShotSet& shots) {
  // What the about box and the attributes dialog would show or open on a click.
  QtUi& ui = shots.Keep(std::make_unique<QtUi>());
  // Add takes ownership and hands back a reference to the dialog, so the sample text can be filled
  // in after the dialog is registered.
  auto& input = shots.Add("dialog-input", std::make_unique<TfrmInput>());
  input.Edit()->setText(QStringLiteral("abc123"));

  shots.Add("dialog-form1", std::make_unique<TForm1>(nullptr, context.programDir + "Config.ini"));

  // The version is read when the tool runs, so this picture changes with the program's version,
  // while the other texts are fixed samples.
  const AboutTexts about{.sysName = context.tenderSide ? "morvex 招标版" : "morvex 投标版",
                         .version = "版本： " + GetFileVersionText(true),
                         .companyName = "示例软件有限公司",
                         .lh = "联系电话：000-00000000",
                         .hz = "地址：示例市示例路1号",
                         .homePage = "https://example.org"};
  shots.Add("dialog-about", std::make_unique<TfrmAboutBox>(about, ui));

  // The record is kept in `shots` because the dialog is given a reference to it. It stays blank
  // here: the sample values go directly into the edit fields.
  TPrjAttri& record = shots.Keep(std::make_unique<TPrjAttri>());
  auto& attributes = shots.Add("dialog-prj-attr", std::make_unique<TfrmPrjAttr>(record, ui));
  const struct {
    const char* name;
    const char* text;
  } fields[] = {{"edtName", "工程A"}, {"edtUnit", "建设单位甲"}, {"edtPassword", "abc"},
                {"edtRePass", "abc"}, {"edtLockPass", "lock"},   {"edtRepLockPass", "lock"}};
  // Each name must be the object name of a QLineEdit in the dialog, since findChild returns null
  // for an unknown one and the result is used at once. The two password pairs are filled alike,
  // "abc" twice and "lock" twice.
  for (const auto& f : fields)
    attributes.findChild<QLineEdit*>(QString::fromUtf8(f.name))->setText(QString::fromUtf8(f.text));
}

}  // namespace morvex::screenshots
