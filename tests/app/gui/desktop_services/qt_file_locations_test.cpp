// The file manager is asked for the folder that holds a file, never for the file itself, which would hand it to
// whatever program its name suggests.
#include "app/gui/desktop_services/qt_file_locations.h"
#include "support/url_recorder.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

using namespace quillo;

TEST(QtFileLocations, OpensTheFolderThatHoldsTheFile)
{
    desktoptest::UrlRecorder fileManager;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &fileManager, "open");
    const bool shown =
        QtFileLocations().showFolderOf(QStringLiteral("/home/ada/.local/share/Quillo/state.json.unreadable-1"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(fileManager.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ada/.local/share/Quillo"))});
}
