// The project window's icons from the compiled-in resource file icons.qrc.
#include "app/ui/project_icons.h"

#include <QFile>
#include <QString>

#include <array>

// The resources of a static library are registered only when asked for by name.
static void InitProjectIcons() { Q_INIT_RESOURCE(icons); }

namespace morvex {

namespace {

// The tree's images in index order; the root shows the last.
constexpr std::array<const char*, 11> kNavImages = {
    "text-x-generic.png",          "x-office-document.png",
    "document-properties.png",     "accessories-calculator.png",
    "x-office-spreadsheet.png",    "x-office-spreadsheet-template.png",
    "package-x-generic.png",       "applications-accessories.png",
    "x-office-presentation.png",   "utilities-system-monitor.png",
    "folder.png",
};

}  // namespace

QIcon ProjectIcon(const char* fileName) {
  static const bool initialised = (InitProjectIcons(), true);
  (void)initialised;
  const QString path = QStringLiteral(":/icons/") + QString::fromLatin1(fileName);
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon NavImage(int index) {
  if (index < 0 || index >= static_cast<int>(kNavImages.size())) return QIcon();
  return ProjectIcon(kNavImages[static_cast<std::size_t>(index)]);
}

}  // namespace morvex
