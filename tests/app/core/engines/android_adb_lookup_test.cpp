#include "app/core/engines/android_adb_lookup.h"
#include "support/android_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillo {
namespace {

QString makeFile(const QString& path, bool executable)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.close();
    QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable) {
        permissions |= QFileDevice::ExeOwner;
    }
    file.setPermissions(permissions);
    return path;
}

TEST(AndroidAdbLookup, CandidatesInOrder)
{
    const AdbSearch search{"/custom/adb", "/data/android-tools", {"/a/adb", "/b/adb"}};
    EXPECT_EQ(adbCandidates(search),
              (QStringList{"/custom/adb", "/data/android-tools/platform-tools/adb", "/a/adb", "/b/adb"}));
    EXPECT_EQ(adbCandidates({"", "/t", {}}), (QStringList{"/t/platform-tools/adb"}));
    const QStringList system = AdbSearch::systemCandidates("/home/u");
    EXPECT_EQ(system.first(), QStringLiteral("/home/u/Library/Android/sdk/platform-tools/adb"));
    EXPECT_TRUE(system.contains(QStringLiteral("/opt/homebrew/bin/adb")));
    EXPECT_TRUE(system.contains(QStringLiteral("/usr/local/bin/adb")));
    EXPECT_EQ(system.last(), QStringLiteral("/usr/bin/adb"));
}

TEST(AndroidAdbLookup, FirstExecutableFileWins)
{
    QTemporaryDir dir;
    const QString installDir = dir.filePath("tools");
    const QString installed = makeFile(installDir + "/platform-tools/adb", true);
    const QString plain = makeFile(dir.filePath("plain/adb"), false);
    const QString custom = makeFile(dir.filePath("custom/adb"), true);
    const QString other = makeFile(dir.filePath("other/adb"), true);

    EXPECT_EQ(resolveAdb({custom, installDir, {other}}), custom);
    // A variable naming a file that is not executable does not stop the search.
    EXPECT_EQ(resolveAdb({plain, installDir, {other}}), installed);
    EXPECT_EQ(resolveAdb({dir.filePath("missing"), dir.filePath("none"), {plain, dir.path(), other}}), other);
    EXPECT_EQ(resolveAdb({"", dir.filePath("none"), {plain}}), std::nullopt);
}

} // namespace
} // namespace quillo
