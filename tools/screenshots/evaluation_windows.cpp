// The screenshot entry of the evaluation-items dialog.
#include "tools/screenshots/evaluation_windows.h"

#include <QTabWidget>

#include <memory>

#include "app/ui/frm_set_evaluate.h"
#include "data/uMXData.h"
#include "tests/support/fake_child.h"
#include "tools/screenshots/sample_grid_project.h"

namespace morvex::screenshots {

// Fills a database with the screenshot project, marks a few items and pictures one dialog on two
// tabs. The database and child are kept by `shots` because the pictures are taken after this
// function returns.
void MakeEvaluationWindows(const ShotContext& context, ShotSet& shots) {
  TMXDataBase& db = shots.Keep(std::make_unique<TMXDataBase>(context.workDir + "evaluate.dat"));
  BuildScreenshotProject(db);
  db.JZGC().Items(3)->Data()->Attr.Set("一类土，运距1km");
  db.JZGC().Items(3)->Data()->Mainflag.Set(true);
  db.ZYCL().Items(0)->Data()->PS.Set(true);
  auto& child = shots.Keep(std::make_unique<testsupport::FakeChild>());

  auto dialog = std::make_unique<TfrmSetEvaluate>(db, child);
  QTabWidget* pages = dialog->findChild<QTabWidget*>(QStringLiteral("rzMainPage1"));
  // Moving the unique_ptr leaves the widget where it is, so `pages` stays valid in both lambdas.
  TfrmSetEvaluate& shown = shots.Add("dialog-set-evaluate-jzgc", std::move(dialog),
                                     [pages] { pages->setCurrentIndex(0); });
  shots.AddPicture("dialog-set-evaluate-zycl", shown, [pages] { pages->setCurrentIndex(4); });
}

}  // namespace morvex::screenshots
