#include "app/gui/desktop_services/qt_file_locations.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace quillo {

bool QtFileLocations::showFolderOf(const QString& filePath)
{
    // The folder, never the file: opening the file would hand it to whatever program its name suggests.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

} // namespace quillo
