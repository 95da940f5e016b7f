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
#ifndef Q_OS_MACOS
    // Android Studio's folder and the system's own places; none of the Mac's.
    EXPECT_EQ(AdbSearch::systemCandidates("/home/u"),
              (QStringList{"/home/u/Android/Sdk/platform-tools/adb", "/usr/local/bin/adb", "/usr/bin/adb"}));
#endif
}

// The paths the manual page gives for adb after the installed platform-tools, with "~" for the home folder: the
// italic words of the QUILLO_ADB_BINARY item that end in "/adb".
QStringList manPageAdbPaths()
{
    QFile page(QStringLiteral(QUILLO_MAN_PAGE));
    if (!page.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(page.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n.B QUILLO_ADB_BINARY\n"));
    if (start < 0) {
        return {};
    }
    const qsizetype end = text.indexOf(QStringLiteral("\n.TP\n"), start);
    QStringList paths;
    for (const QString& line : text.mid(start, end - start).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String(".I ")) && !line.startsWith(QLatin1String(".IR "))) {
            continue;
        }
        const QString word = line.section(QLatin1Char(' '), 1, 1).replace(QLatin1String("\\-"), QLatin1String("-"));
        if (word.endsWith(QLatin1String("/adb"))) {
            paths.append(word);
        }
    }
    return paths;
}

TEST(AndroidAdbLookup, TheManualPageNamesThePlacesSearched)
{
    EXPECT_EQ(manPageAdbPaths(), AdbSearch::systemCandidates(QStringLiteral("~"))) << "in " << QUILLO_MAN_PAGE;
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

// Google's Platform-Tools are the copy in the install folder and Android Studio's; every other adb is someone else's
// build, even one that calls itself "platform-tools".
TEST(AndroidAdbLookup, GooglesPlatformToolsAreTheInstalledAndAndroidStudiosCopies)
{
    const QString install = QStringLiteral("/home/u/.local/share/Quillo/android-tools");
    const QString home = QStringLiteral("/home/u");
    const struct {
        QString adb;
        bool google;
    } rows[] = {
        {install + QStringLiteral("/platform-tools/adb"), true},
        {install + QStringLiteral("//platform-tools/./adb"), true},
        {AdbSearch::androidStudioAdb(home), true},
        {AdbSearch::systemCandidates(home).first(), true},
        {QStringLiteral("/usr/bin/adb"), false},
        {QStringLiteral("/usr/local/bin/adb"), false},
        {QStringLiteral("/usr/lib/android-sdk/platform-tools/adb"), false},
        {QStringLiteral("/home/other/Android/Sdk/platform-tools/adb"), false},
        {install + QStringLiteral("/adb"), false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(isGooglePlatformTools(row.adb, install, home), row.google) << row.adb.toStdString();
    }
    EXPECT_FALSE(isGooglePlatformTools(QStringLiteral("/platform-tools/adb"), QString(), QString()));
}

} // namespace
} // namespace quillo
