/*
 * Tests how the two helper programs are found and checked. deviceToolCandidates and
 * moverCandidates list paths in search order from a HelperSearch: the override, the app and
 * resource folders, then Vendor folders in and above the current folder. resolveDeviceTool and
 * resolveMover take the first candidate that is an executable file and, when HelperHashes name the
 * helper, whose SHA-256 digest matches. Each refusal is recorded both in the choice and in the
 * "quillo.engines" log. The fixture builds real files in a temporary folder, and parseBundleInfo
 * supplies the version and digests.
 */
#include "app/core/engines/bundle_info.h"
#include "app/core/engines/helper_lookup.h"

#include "tests/support/as_ordinary_user.h"
#include "tests/support/captured_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

class HelperLookup : public ::testing::Test {
protected:
    // Writes the content under the temporary folder, creating parent folders. It gives the owner
    // read and write, plus execute unless executable is false; the lookup passes over a
    // non-executable file.
    QString make(const QString& relative, const QByteArray& content, bool executable = true)
    {
        const QString file = QDir(dir.path()).filePath(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        out.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) {
            permissions |= QFile::ExeOwner;
        }
        out.setPermissions(permissions);
        return file;
    }

    // The digest as lower-case hex, the form the refusal texts print. Tests upper-case it to show
    // the comparison ignores case.
    static QString sha256(const QByteArray& content)
    {
        return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    }

    // The app folder is <tmp>/app, and the current folder is created under the temporary folder.
    // There are no overrides and no digests.
    HelperSearch searchFrom(const QString& currentRelative)
    {
        HelperSearch search;
        search.appDirectory = QDir(dir.path()).filePath("app");
        search.currentDirectory = QDir(dir.path()).filePath(currentRelative);
        QDir().mkpath(search.currentDirectory);
        return search;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(HelperLookup, DeviceToolCandidatesInOrder)
{
    HelperSearch search;
    search.deviceToolOverride = "/opt/tool";
    search.appDirectory = "/app/bin";
    search.resourceDirectory = "/app/res";
    search.currentDirectory = "/a/b/c/d/e/f/g";
    // The order is: override, app folder, resource folder, then the current folder's Vendor path
    // plus two ".." variants. Then comes app/Vendor and Vendor for six folders from the current
    // one upward, ending at /a/b. Duplicates such as the current Vendor path stay in.
    const QStringList expected{"/opt/tool",
                               "/app/bin/quillo-ios",
                               "/app/res/quillo-ios",
                               "/a/b/c/d/e/f/g/Vendor/tetherkit/ios",
                               "/a/b/c/d/e/f/g/../Vendor/tetherkit/ios",
                               "/a/b/c/d/e/f/g/../../Vendor/tetherkit/ios",
                               "/a/b/c/d/e/f/g/app/Vendor/tetherkit/ios",
                               "/a/b/c/d/e/f/g/Vendor/tetherkit/ios",
                               "/a/b/c/d/e/f/app/Vendor/tetherkit/ios",
                               "/a/b/c/d/e/f/Vendor/tetherkit/ios",
                               "/a/b/c/d/e/app/Vendor/tetherkit/ios",
                               "/a/b/c/d/e/Vendor/tetherkit/ios",
                               "/a/b/c/d/app/Vendor/tetherkit/ios",
                               "/a/b/c/d/Vendor/tetherkit/ios",
                               "/a/b/c/app/Vendor/tetherkit/ios",
                               "/a/b/c/Vendor/tetherkit/ios",
                               "/a/b/app/Vendor/tetherkit/ios",
                               "/a/b/Vendor/tetherkit/ios"};
    EXPECT_EQ(deviceToolCandidates(search), expected);
}

TEST_F(HelperLookup, MoverCandidatesInOrderWithoutEmptyOverride)
{
    HelperSearch search;
    // Both the empty override and the unset resource folder contribute nothing, so the list starts
    // at the app folder.
    search.moverOverride = "";
    search.appDirectory = "/app/bin";
    search.currentDirectory = "/w";
    const QStringList candidates = moverCandidates(search);
    ASSERT_GE(candidates.size(), 5);
    EXPECT_EQ(candidates.mid(0, 5),
              (QStringList{"/app/bin/quillo-move", "/w/Vendor/quillo-move", "/w/../Vendor/quillo-move",
                           "/w/app/Vendor/quillo-move", "/w/Vendor/quillo-move"}));
    // Starting from /w, the walk reaches the root after two levels, and the root repeats once the
    // ancestors run out.
    EXPECT_EQ(candidates.last(), "/Vendor/quillo-move"); // the root repeats once the ancestors run out
}

TEST_F(HelperLookup, WithoutHashesTheFirstExecutableCandidateWins)
{
    // Both copies are executable; the app copy comes earlier in the order.
    make("app/quillo-move", "app copy");
    make("src/app/Vendor/quillo-move", "vendor copy");
    EXPECT_EQ(resolveMover(searchFrom("src")).path, QDir(dir.path()).filePath("app/quillo-move"));
}

TEST_F(HelperLookup, AMismatchingDigestFallsThroughToAMatchingCopy)
{
    make("app/quillo-move", "stale");
    const QString vendor = make("src/build/../Vendor/quillo-move", "shipped");
    HelperSearch search = searchFrom("src/build");
    // The upper-case expected digest still matches. The stale app copy is skipped, and the vendor
    // copy, which sits under a ".." candidate, is chosen.
    search.hashes = HelperHashes{{"quillo-move", sha256("shipped").toUpper()}};
    EXPECT_EQ(resolveMover(search).path, QDir(dir.path()).filePath("src/build/../Vendor/quillo-move"));
    // Once no copy matches, nothing is chosen.
    search.hashes = HelperHashes{{"quillo-move", sha256("something else")}};
    EXPECT_EQ(resolveMover(search).path, std::nullopt);
    Q_UNUSED(vendor);
}

TEST_F(HelperLookup, ACopyThatFailsTheCheckIsNamedWithWhyInTheChoiceAndTheLog)
{
    const QString stale = make("app/quillo-move", "stale");
    const QString matching = make("w/Vendor/quillo-move", "shipped");
    make("w/Vendor/tetherkit/ios", "tool", false); // not executable: passed over without a word
    HelperSearch search = searchFrom("w");
    // The device tool has a digest, but its only copy is not executable. The choice is empty and
    // records no refusal.
    search.hashes = HelperHashes{{"quillo-move", sha256("shipped").toUpper()}, {"quillo-ios", sha256("tool")}};
    const QString refusal = QStringLiteral("Skipped %1 as quillo-move: its SHA-256 digest %2 is not the %3 this build "
                                           "of Quillo recorded.")
                                .arg(stale, sha256("stale"), sha256("shipped"));
    {
        CapturedLog log("quillo.engines");
        const HelperChoice mover = resolveMover(search);
        EXPECT_EQ(mover.path, matching);
        EXPECT_EQ(mover.refusals, QStringList{refusal});
        EXPECT_EQ(log.lines, QStringList{refusal});
        const HelperChoice tool = resolveDeviceTool(search);
        EXPECT_EQ(tool.path, std::nullopt);
        EXPECT_EQ(tool.refusals, QStringList());
    }
    // A copy listed twice ("Vendor/quillo-move" of the current folder) is named once; without digests, none is.
    search.hashes = HelperHashes{{"quillo-move", sha256("something else")}};
    // With the stale copy gone, only the vendor copy remains. It is a candidate twice but refused
    // once.
    QFile::remove(stale);
    const HelperChoice none = resolveMover(search);
    EXPECT_EQ(none.path, std::nullopt);
    ASSERT_EQ(none.refusals.size(), 1);
    EXPECT_TRUE(none.refusals[0].startsWith(QStringLiteral("Skipped %1 as quillo-move: ").arg(matching)));
    search.hashes.reset();
    EXPECT_EQ(resolveMover(search).refusals, QStringList());
}

TEST_F(HelperLookup, OverridesThatAreEmptyOrNotExecutableAreSkipped)
{
    const QString tool = make("app/quillo-ios", "tool");
    HelperSearch search = searchFrom("w");
    // An empty override and, below, a non-executable one both fall through to the app copy.
    search.deviceToolOverride = "";
    EXPECT_EQ(resolveDeviceTool(search).path, tool);
    search.deviceToolOverride = make("elsewhere/quillo-ios", "not executable", false);
    EXPECT_EQ(resolveDeviceTool(search).path, tool);
}

TEST_F(HelperLookup, TheCheckUsesTheHelperNameNotTheFileName)
{
    const QString renamed = make("custom/my-tool", "tool bytes");
    HelperSearch search = searchFrom("w");
    search.deviceToolOverride = renamed;
    // The digest is looked up under "quillo-ios" for the device tool, whatever the file is called.
    search.hashes = HelperHashes{{"quillo-ios", sha256("tool bytes")}, {"quillo-move", sha256("x")}};
    EXPECT_EQ(resolveDeviceTool(search).path, renamed);
}

TEST_F(HelperLookup, AnUnreadableFileFailsOnlyWhenADigestIsExpected)
{
    const QString file = make("locked/quillo-move", "bytes");
    const testsupport::AsOrdinaryUser user({dir.path().toStdString()});
    ASSERT_EQ(user.failure(), "");
    // Execute-only leaves the file unreadable.
    QFile(file).setPermissions(QFile::ExeOwner);
    // With a digest expected, the unreadable file fails with the "cannot be read" text. When the
    // hashes lack this helper or are absent, it passes anyway.
    EXPECT_FALSE(verifyHelperIntegrity("quillo-move", file, HelperHashes{{"quillo-move", sha256("bytes")}}));
    EXPECT_EQ(helperIntegrityProblem("quillo-move", file, HelperHashes{{"quillo-move", sha256("bytes")}}),
              QStringLiteral("Skipped %1 as quillo-move: it cannot be read to check its SHA-256 digest (Permission "
                             "denied).")
                  .arg(file));
    EXPECT_TRUE(verifyHelperIntegrity("quillo-move", file, HelperHashes{{"quillo-ios", sha256("bytes")}}));
    EXPECT_TRUE(verifyHelperIntegrity("quillo-move", file, std::nullopt));
}

TEST(BundleInfo, ReadsVersionAndHashes)
{
    const BundleInfo info = parseBundleInfo(
        R"({"CFBundleShortVersionString":"1.0.0","QuilloHelperHashes":{"quillo-move":"ab","quillo-ios":"cd"}})");
    EXPECT_EQ(info.shortVersion, "1.0.0");
    // Digests come from the QuilloHelperHashes object, keyed by helper name.
    EXPECT_EQ(info.helperHashes, (HelperHashes{{"quillo-move", "ab"}, {"quillo-ios", "cd"}}));
}

TEST(BundleInfo, HashesOfTheWrongShapeCountAsAbsent)
{
    // Any non-string value, a non-object, or JSON that does not parse leaves the whole map absent,
    // not partly filled.
    EXPECT_EQ(parseBundleInfo(R"({"QuilloHelperHashes":{"quillo-move":3}})").helperHashes, std::nullopt);
    EXPECT_EQ(parseBundleInfo(R"({"QuilloHelperHashes":["x"]})").helperHashes, std::nullopt);
    EXPECT_EQ(parseBundleInfo("not json").helperHashes, std::nullopt);
}

TEST(BundleInfo, ThisBuildCarriesTheProjectVersion)
{
    // Reads the bundle info of this build itself and compares it with the project version.
    EXPECT_EQ(applicationBundleInfo().shortVersion, "1.0.0");
}
