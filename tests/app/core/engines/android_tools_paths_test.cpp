/*
 * Checks that folderForDisplay shows the home folder as ~, leaves alone a sibling folder whose
 * name only begins with the home path, drops ./ and trailing slashes, and that the default install
 * folder ends in the android-tools folder.
 */
#include "app/core/engines/android_tools_paths.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillo;

TEST(AndroidToolsPaths, FoldersShownWithTheHomeFolderAsTilde)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(quillo::folderForDisplay(home + QStringLiteral("/.local/share/Quillo")),
              QStringLiteral("~/.local/share/Quillo"));
    EXPECT_EQ(quillo::folderForDisplay(home), QStringLiteral("~"));
    EXPECT_EQ(quillo::folderForDisplay(home + QStringLiteral("-other/Quillo")), home + QStringLiteral("-other/Quillo"));
    EXPECT_EQ(quillo::folderForDisplay(QStringLiteral("/srv/data/./Quillo/")), QStringLiteral("/srv/data/Quillo"));
    EXPECT_TRUE(quillo::defaultAndroidToolsInstallDirectory().endsWith(QStringLiteral("/Quillo/android-tools")));
}
