// The project window's icons, compiled in from app/ui/icons/: the navigation tree's
// images by index and the pictures of the notes toolbars.
#pragma once

#include <QIcon>

namespace morvex {

// The icon of the file `fileName` of the icons folder ("document-open.png"); a null icon
// for a name that is none of them.
QIcon ProjectIcon(const char* fileName);

// The navigation tree's image `index` (0 to 10); a null icon for any other index.
QIcon NavImage(int index);

}  // namespace morvex
