/*
 * Runs the Android Platform-Tools installer end to end inside a temporary work folder, against a
 * loopback HTTP server that serves a manifest and prepared test archives. publish() puts an
 * archive and a manifest naming it on the server. options() points the installer at that server
 * with bounded waits. install() runs one download-and-install to completion and records its
 * progress texts. A first good install is the baseline; the failure and stall tests then check
 * that each bad case reports its exact message, stops after a known number of progress texts, and
 * leaves the earlier adb and no temporary files behind.
 */
#include "app/core/engines/android_adb_lookup.h"
#include "app/core/engines/android_tools_installer.h"
#include "app/core/engines/android_tools_paths.h"
#include "support/android_fake_adb.h"
#include "support/android_loopback_http_server.h"
#include "support/android_test_archives.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using std::chrono::milliseconds;
using testing::LoopbackHttpServer;

// Every published manifest is served at this path, and options() points repositoryUrl at it.
const QString kManifestPath = QStringLiteral("/android/repository/repository2-1.xml");
const QString kDownloadFailed = QStringLiteral("Could not download Android Platform-Tools from Google: ");
// Expected errors are compared as whole texts, so any change in the installer's wording makes
// these tests fail.
const QString kUnexpected = kDownloadFailed + QStringLiteral("Google server returned an unexpected response.");
const QString kInsecure = kDownloadFailed + QStringLiteral("The download address is not a secure HTTPS address.");
const QString kUnsafe =
    QStringLiteral("Could not unpack Android Platform-Tools: The downloaded archive contained an unsafe path.");
const QString kUnreadable =
    QStringLiteral("Could not unpack Android Platform-Tools: Could not read the downloaded archive.");
const QString kUnverified = QStringLiteral("Android tools finished extracting, but adb could not be verified.");
const QString kMismatch = QStringLiteral("The downloaded Android Platform-Tools archive failed its check: its size or "
                                         "checksum does not match the one Google lists. Nothing was installed.");
const QString kTimedOut = kDownloadFailed + QStringLiteral("The request timed out.");

// Returns an empty array when the file cannot be opened, so a missing adb makes the contains()
// checks fail instead of throwing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AndroidToolsInstallerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // publish() reads every archive from this folder, so an empty path would make each served
        // archive empty.
        ASSERT_FALSE(testing::androidTestArchives().isEmpty());
        // The temporary folder is created up front because expectNoLeftovers() lists its entries
        // after each install.
        QDir().mkpath(temporaryDirectory());
    }

    // Both folders sit inside the QTemporaryDir, which is removed along with the fixture, so no
    // run writes outside it.
    QString installDirectory() const { return m_work.filePath(QStringLiteral("Quillo/android-tools")); }
    QString temporaryDirectory() const { return m_work.filePath(QStringLiteral("tmp")); }
    QString installedAdb() const { return installDirectory() + QStringLiteral("/platform-tools/adb"); }

    // Serves the archive and a manifest naming it; the other arguments override what the manifest says.
    void publish(const QString& archiveName, const QByteArray& checksumText = {}, const QByteArray& sizeText = {},
                 const QByteArray& urlText = {})
    {
        const QByteArray archive = readFile(QDir(testing::androidTestArchives()).filePath(archiveName));
        m_server.serve(QStringLiteral("/android/repository/") + archiveName, archive);
        // Without overrides, the checksum is the archive's real SHA-1 in hex and the size is its
        // byte count, so the manifest matches the archive. Passing either text lets a case make
        // them disagree.
        const QByteArray checksum =
            checksumText.isEmpty() ? QCryptographicHash::hash(archive, QCryptographicHash::Sha1).toHex() : checksumText;
        const QByteArray size = sizeText.isEmpty() ? QByteArray::number(archive.size()) : sizeText;
        // A relative url is resolved against the manifest address. An absolute one, such as a
        // plain http address, takes the place of the relative url.
        const QByteArray url = urlText.isEmpty() ? archiveName.toUtf8() : urlText;
        m_server.serve(kManifestPath, testing::platformToolsManifest(size, checksum, url));
    }

    AndroidToolsInstallerOptions options() const
    {
        AndroidToolsInstallerOptions options;
        options.repositoryUrl = m_server.url(kManifestPath);
        options.installDirectory = installDirectory();
        options.temporaryDirectory = temporaryDirectory();
        // The waits are long enough for a normal run but still bounded. Single cases shorten them
        // to force a time-out.
        options.transferTimeout = milliseconds(5000);
        options.adbVersionTimeout = milliseconds(2000);
        options.killGrace = milliseconds(200);
        return options;
    }

    // Each call builds a fresh installer, so only what is on disk carries over between installs.
    // finish() bounds the wait, and done() then shows whether the task completed.
    testing::Started<QString> install(const AndroidToolsInstallerOptions& options)
    {
        // Progress is cleared first so that m_progress.size() counts only this run's texts, which
        // the failure table depends on.
        m_progress.clear();
        AndroidToolsInstaller installer(options);
        auto started =
            testing::watch(installer.downloadAndInstall([this](const QString& text) { m_progress.append(text); }));
        started.finish(20000);
        return started;
    }
    testing::Started<QString> install() { return install(options()); }

    // Nothing of an install is left behind: no downloaded archive, no staging folder.
    void expectNoLeftovers() const
    {
        // The staging pattern includes hidden entries because staging names begin with a dot.
        EXPECT_TRUE(QDir(temporaryDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_TRUE(QDir(installDirectory())
                        .entryList({QStringLiteral(".staging-*")}, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
    }

    QTemporaryDir m_work;
    LoopbackHttpServer m_server;
    QStringList m_progress;
};

TEST_F(AndroidToolsInstallerTest, InstallsVerifiedToolsWhereTheEngineFindsThem)
{
    publish("good-first.zip");
    const auto installed = install();
    ASSERT_TRUE(installed.done());
    ASSERT_FALSE(installed.failed()) << installed.errorText().toStdString();
    EXPECT_EQ(*installed.box->value, installedAdb());
    // Three progress texts mark the download, install and verify stages. The install text shows
    // the parent folder through folderForDisplay.
    EXPECT_EQ(m_progress, (QStringList{"Downloading official Android Platform-Tools from Google…",
                                       "Installing into " +
                                           quillo::folderForDisplay(m_work.filePath(QStringLiteral("Quillo"))) + "…",
                                       "Verifying Android USB bridge…"}));
    // Exactly two requests are made: the manifest, then the archive it names.
    EXPECT_EQ(m_server.requestedPaths(), (QStringList{kManifestPath, "/android/repository/good-first.zip"}));
    const QFileInfo adb(installedAdb());
    EXPECT_TRUE(adb.isExecutable());
    // The group and other execute bits are both required, not only the owner's.
    EXPECT_EQ(adb.permissions() & (QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::ExeGroup | QFileDevice::ExeOther);
    EXPECT_TRUE(readFile(installedAdb()).contains("first"));
    EXPECT_TRUE(QFileInfo::exists(installDirectory() + "/platform-tools/NOTICE.txt"));
    expectNoLeftovers();
    // resolveAdb, given only the install folder, finds the adb that was just installed.
    EXPECT_EQ(resolveAdb({"", installDirectory(), {}}), installedAdb());

    // A second install replaces the first.
    publish("good-second.zip");
    const auto again = install();
    ASSERT_FALSE(again.failed()) << again.errorText().toStdString();
    EXPECT_TRUE(readFile(installedAdb()).contains("second"));
    // NOTICE.txt is gone after the second install, so the second install replaced the
    // platform-tools folder instead of unpacking on top of the first.
    EXPECT_FALSE(QFileInfo::exists(installDirectory() + "/platform-tools/NOTICE.txt"));
    expectNoLeftovers();
}

TEST_F(AndroidToolsInstallerTest, EveryFailureLeavesTheWorkingInstallAlone)
{
    publish("good-first.zip");
    ASSERT_FALSE(install().failed());

    const struct {
        const char* name;
        std::function<void(AndroidToolsInstallerTest&, AndroidToolsInstallerOptions&)> arrange;
        QString error;
        // progressTexts shows how far a run got: 1 means it stopped during download or checking, 2
        // means installing had begun, and 3 means verification had begun.
        int progressTexts;
    } cases[] = {
        {"manifest 404", [](auto& t, auto&) { t.m_server.clear(); }, kUnexpected, 1},
        {"archive 404", [](auto& t, auto&) { t.publish("good-second.zip", {}, {}, "missing.zip"); }, kUnexpected, 1},
        {"wrong checksum",
         [](auto& t, auto&) { t.publish("good-second.zip", "1111111111111111111111111111111111111111"); }, kMismatch,
         1},
        {"wrong size", [](auto& t, auto&) { t.publish("good-second.zip", {}, "12"); }, kMismatch, 1},
        {"corrupt archive", [](auto& t, auto&) { t.publish("corrupt.zip"); }, kUnreadable, 1},
        {"dot dot", [](auto& t, auto&) { t.publish("dotdot.zip"); }, kUnsafe, 1},
        {"absolute path", [](auto& t, auto&) { t.publish("absolute.zip"); }, kUnsafe, 1},
        {"backslash", [](auto& t, auto&) { t.publish("backslash.zip"); }, kUnsafe, 1},
        {"symbolic link", [](auto& t, auto&) { t.publish("symlink.zip"); }, kUnsafe, 1},
        {"no adb", [](auto& t, auto&) { t.publish("no-adb.zip"); }, kUnverified, 2},
        {"adb version fails", [](auto& t, auto&) { t.publish("failing-version.zip"); }, kUnverified, 3},
        // Its wait runs out: a short one, as nothing else of the run waits for it.
        {"adb version hangs",
         [](auto& t, auto& o) {
             t.publish("hanging-version.zip");
             o.adbVersionTimeout = milliseconds(300);
         },
         kUnverified, 3},
        {"plain http manifest",
         [](auto&, auto& o) { o.repositoryUrl = QUrl("http://192.0.2.1/android/repository/repository2-1.xml"); },
         kInsecure, 1},
        {"plain http archive", [](auto& t, auto&) { t.publish("good-second.zip", {}, {}, "http://192.0.2.1/p.zip"); },
         kInsecure, 1},
        {"redirect to plain http",
         [](auto& t, auto&) {
             t.publish("good-second.zip", {}, {}, "moved.zip");
             t.m_server.serve("/android/repository/moved.zip", "", 302, "Location: http://192.0.2.1/p.zip\r\n");
         },
         kInsecure, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is cleared before each case so that files from an earlier case cannot satisfy
        // this one.
        m_server.clear();
        AndroidToolsInstallerOptions o = options();
        c.arrange(*this, o);
        const auto result = install(o);
        ASSERT_TRUE(result.done());
        EXPECT_EQ(result.errorText(), c.error);
        EXPECT_EQ(m_progress.size(), c.progressTexts);
        // The adb from the first good install must survive every failure unchanged and still
        // executable.
        EXPECT_TRUE(readFile(installedAdb()).contains("first"));
        EXPECT_TRUE(QFileInfo(installedAdb()).isExecutable());
        expectNoLeftovers();
    }
    // This absolute path must not exist after all the unsafe-archive cases have run.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/quillo-test-evil")));
}

TEST_F(AndroidToolsInstallerTest, StalledTransferEndsInTheTimeOut)
{
    publish("good-first.zip");
    ASSERT_FALSE(install().failed());

    const struct {
        const char* name;
        std::function<void(AndroidToolsInstallerTest&)> arrange;
    } cases[] = {
        {"manifest never answered", [](auto& t) { t.m_server.hang(kManifestPath); }},
        {"archive stops midway",
         [](auto& t) {
             t.publish("good-second.zip");
             // The archive path is served again as a hang that first sends 512 bytes, so the
             // time-out must fire after some data has arrived, not only before any.
             t.m_server.hang("/android/repository/good-second.zip", QByteArray(512, 'x'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clear();
        c.arrange(*this);
        AndroidToolsInstallerOptions o = options();
        // A 300 ms transfer time-out keeps each stall short. Both stalls end with the same
        // timed-out text after only the download progress line.
        o.transferTimeout = milliseconds(300);
        const auto result = install(o);
        ASSERT_TRUE(result.done());
        EXPECT_EQ(result.errorText(), kTimedOut);
        EXPECT_EQ(m_progress.size(), 1);
        EXPECT_TRUE(readFile(installedAdb()).contains("first"));
        expectNoLeftovers();
    }
}

TEST_F(AndroidToolsInstallerTest, UnusableInstallFolderIsReportedWithTheSystemText)
{
    publish("good-first.zip");
    // A plain file is put where the install folder belongs, so the folder cannot be created. The
    // error then carries the system's text and not one of the installer's "Could not" sentences,
    // and the temporary folder must still end up empty.
    QDir().mkpath(m_work.filePath("Quillo"));
    QFile blocker(installDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto result = install();
    ASSERT_TRUE(result.failed());
    EXPECT_FALSE(result.errorText().isEmpty());
    EXPECT_FALSE(result.errorText().startsWith(QStringLiteral("Could not")));
    EXPECT_TRUE(QDir(temporaryDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace quillo
