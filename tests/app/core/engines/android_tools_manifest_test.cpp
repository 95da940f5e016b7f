/*
 * Tests the parts of the tools installer that need no network or files: choosing the
 * platform-tools archive from a repository manifest, the rule for download addresses, the default
 * options, and the checks on an unzip listing. Small builders put manifest XML together.
 * archiveXml() makes one archive entry, package() wraps archives in a remotePackage with a
 * revision and an optional channel, and manifest() adds the root element, the namespaces and two
 * channels. Each test passes built or hand-written text to one function and compares the result.
 */
#include "app/core/engines/android_tools_archive_check.h"
#include "app/core/engines/android_tools_installer.h"
#include "app/core/engines/android_tools_manifest.h"
#include "support/android_printers.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

// Relative archive urls in a manifest are resolved against this address.
const QUrl kManifestUrl(QStringLiteral("https://dl.google.com/android/repository/repository2-1.xml"));
// These hex digests have 40 and 64 digits, the lengths of SHA-1 and SHA-256 digests.
const QByteArray kSha1 = "0123456789abcdef0123456789abcdef01234567";
const QByteArray kSha256 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// revision must have three dot-separated parts because parts[1] and parts[2] are indexed without a
// check; for example, "34.0.5" gives major 34, minor 0 and micro 5.
QByteArray package(const QString& channel, const QString& revision, const QByteArray& archives,
                   const QString& path = QStringLiteral("platform-tools"))
{
    const QStringList parts = revision.split(QLatin1Char('.'));
    QByteArray xml = "<remotePackage path=\"" + path.toUtf8() +
                     "\">"
                     "<type-details xsi:type=\"generic:genericDetailsType\"/>"
                     "<revision><major>" +
                     parts[0].toUtf8() + "</major><minor>" + parts[1].toUtf8() + "</minor><micro>" + parts[2].toUtf8() +
                     "</micro></revision><display-name>Android SDK Platform-Tools</display-name>"
                     "<dependencies><dependency "
                     "path=\"x\"><min-revision><major>99</major></min-revision></dependency></dependencies>";
    // An empty channel leaves out channelRef, as for the emulator package below.
    if (!channel.isEmpty()) {
        xml += "<channelRef ref=\"" + channel.toUtf8() + "\"/>";
    }
    return xml + "<archives>" + archives + "</archives></remotePackage>";
}

QByteArray archiveXml(const QByteArray& host, const QByteArray& url, const QByteArray& checksum,
                      const QByteArray& checksumType = "sha1", const QByteArray& size = "1234")
{
    // An empty checksumType leaves out the type attribute, so the parser has to infer the kind
    // from the digest length alone.
    const QByteArray type = checksumType.isEmpty() ? QByteArray() : " type=\"" + checksumType + "\"";
    return "<archive><complete><size>" + size + "</size><checksum" + type + ">" + checksum + "</checksum><url>" + url +
           "</url></complete><host-os>" + host + "</host-os></archive>";
}

QByteArray manifest(const QByteArray& packages)
{
    return "<?xml version=\"1.0\" ?>\n<sdk:sdk-repository "
           "xmlns:sdk=\"http://schemas.android.com/sdk/android/repo/repository2/01\" "
           "xmlns:generic=\"http://schemas.android.com/repository/android/generic/01\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<license id=\"android-sdk-license\" type=\"text\">Terms</license>"
           "<channel id=\"channel-0\">stable</channel><channel id=\"channel-1\">beta</channel>" +
           packages + "</sdk:sdk-repository>";
}

TEST(AndroidToolsManifest, PicksTheNewestStableArchiveForTheHost)
{
    // The manifest holds stable 34.0.5, beta 36.0.0, stable 35.0.2 with two host archives, and an
    // emulator package at 99.0.0 with no channel. The linux pick is 35.0.2 because the beta is
    // skipped despite its higher revision and the other path is ignored. Its upper-case checksum
    // comes back lower-case and its size is read as a number.
    const QByteArray xml =
        manifest(package("channel-0", "34.0.5", archiveXml("linux", "platform-tools_r34.0.5-linux.zip", kSha1)) +
                 package("channel-1", "36.0.0", archiveXml("linux", "platform-tools_r36.0.0-linux.zip", kSha1)) +
                 package("channel-0", "35.0.2",
                         archiveXml("macosx", "platform-tools_r35.0.2-darwin.zip", kSha1) +
                             archiveXml("linux", "platform-tools_r35.0.2-linux.zip", kSha1.toUpper(), "", "6613449")) +
                 package("", "99.0.0", archiveXml("linux", "emulator-linux.zip", kSha1), "emulator"));
    const auto found = findPlatformToolsArchive(xml, kManifestUrl, "linux");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, QUrl("https://dl.google.com/android/repository/platform-tools_r35.0.2-linux.zip"));
    EXPECT_EQ(found->algorithm, QCryptographicHash::Sha1);
    EXPECT_EQ(found->checksum, kSha1);
    EXPECT_EQ(found->size, 6613449);

    const auto mac = findPlatformToolsArchive(xml, kManifestUrl, "macosx");
    ASSERT_TRUE(mac);
    EXPECT_EQ(mac->url.fileName(), QStringLiteral("platform-tools_r35.0.2-darwin.zip"));
}

TEST(AndroidToolsManifest, ChecksumKindsAndUnusableEntries)
{
    const struct {
        QByteArray archives;
        bool found;
        QCryptographicHash::Algorithm algorithm;
    } cases[] = {
        {archiveXml("linux", "a.zip", kSha256, "sha-256"), true, QCryptographicHash::Sha256},
        {archiveXml("linux", "a.zip", kSha256, ""), true, QCryptographicHash::Sha256},
        {archiveXml("linux", "a.zip", kSha1, "sha256"), false, {}},
        {archiveXml("linux", "a.zip", kSha1.left(39)), false, {}},
        {archiveXml("linux", "a.zip", "zz23456789abcdef0123456789abcdef01234567"), false, {}},
        {archiveXml("linux", "a.zip", kSha1, "md5"), false, {}},
        {archiveXml("linux", "", kSha1), false, {}},
        {archiveXml("windows", "a.zip", kSha1), false, {}},
    };
    for (const auto& c : cases) {
        const auto found =
            findPlatformToolsArchive(manifest(package("channel-0", "1.0.0", c.archives)), kManifestUrl, "linux");
        ASSERT_EQ(found.has_value(), c.found) << c.archives.constData();
        if (found) {
            EXPECT_EQ(found->algorithm, c.algorithm);
        }
    }
    // Malformed XML and a manifest cut short by five bytes both give no result, never a partial
    // one.
    EXPECT_FALSE(findPlatformToolsArchive("<not xml", kManifestUrl, "linux"));
    EXPECT_FALSE(findPlatformToolsArchive(
        manifest(package("channel-0", "1.0.0", archiveXml("linux", "a.zip", kSha1))).chopped(5), kManifestUrl,
        "linux"));
}

TEST(AndroidToolsManifest, AbsoluteArchiveAddressesAreKept)
{
    // An absolute archive url is kept as given and not resolved against the manifest, and it then
    // fails the download rule because it is plain http.
    const auto found = findPlatformToolsArchive(
        manifest(package("channel-0", "1.0.0", archiveXml("linux", "http://mirror.example/p.zip", kSha1))),
        kManifestUrl, "linux");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, QUrl("http://mirror.example/p.zip"));
    EXPECT_FALSE(isAllowedDownloadUrl(found->url));
}

TEST(AndroidToolsManifest, HttpsOnlyExceptLoopback)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://dl.google.com/android/repository/x.zip", true},
        {"HTTPS://dl.google.com/x.zip", true},
        {"http://dl.google.com/x.zip", false},
        {"http://127.0.0.1:8080/x.zip", true},
        {"http://127.8.9.10/x.zip", true},
        {"http://[::1]:8080/x.zip", true},
        {"http://localhost.example.com/x.zip", false},
        {"http://10.0.0.1/x.zip", false},
        {"ftp://127.0.0.1/x.zip", false},
        {"file:///tmp/x.zip", false},
        {"x.zip", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAllowedDownloadUrl(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
    }
}

TEST(AndroidToolsManifest, GoogleAddressesAndInstallPlace)
{
    // The defaults point at https on the download host under /android/repository/, choose linux
    // archives, unpack with /usr/bin/unzip, and install into the app's android-tools folder.
    const AndroidToolsInstallerOptions defaults;
    EXPECT_EQ(defaults.repositoryUrl.scheme(), QStringLiteral("https"));
    EXPECT_EQ(defaults.repositoryUrl.host(), android_tools::downloadHost());
    EXPECT_TRUE(defaults.repositoryUrl.path().startsWith(QStringLiteral("/android/repository/")));
    EXPECT_EQ(android_tools::officialTermsUrl().scheme(), QStringLiteral("https"));
    EXPECT_EQ(android_tools::officialTermsUrl().path(), QStringLiteral("/studio/terms"));
    EXPECT_EQ(defaults.hostOs, QStringLiteral("linux"));
    EXPECT_EQ(defaults.unzipProgram, QStringLiteral("/usr/bin/unzip"));
    EXPECT_TRUE(defaults.installDirectory.endsWith(QStringLiteral("/Quillo/android-tools")));
}

TEST(AndroidToolsArchiveCheck, UnsafeNames)
{
    const struct {
        const char* listing;
        int entries;
        bool unsafe;
    } cases[] = {
        {"platform-tools/\nplatform-tools/adb\n", 2, false},
        {"platform-tools/adb\r\nplatform-tools/lib64/libc++.so\r\n", 2, false},
        {"platform-tools/../../evil\n", 1, true},
        {"platform-tools/a..b\n", 1, true},
        {"/etc/passwd\n", 1, true},
        {"platform-tools/ok\v/abs\n", 2, true},
        {"platform-tools\\adb\n", 1, true},
        {" /leading-space-is-not-absolute\n", 1, false},
        {"", 0, false},
    };
    for (const auto& c : cases) {
        const QStringList names = archiveEntryNames(QString::fromUtf8(c.listing));
        EXPECT_EQ(names.size(), c.entries) << c.listing;
        EXPECT_EQ(hasUnsafeName(names), c.unsafe) << c.listing;
    }
    EXPECT_EQ(archiveEntryNames(QStringLiteral("a\u2028b\u2029c\u0085d\fe")).size(), 5);
}

TEST(AndroidToolsArchiveCheck, EntryKindsFromTheLongListing)
{
    // archiveEntryTypes takes the first character of each entry line of the long listing and skips
    // the header and summary lines, so this listing gives "d?-l". hasOnlyFilesAndFolders accepts
    // d, - and ? and refuses l and p. Text that is not a listing, or the short listing with a
    // truncated entry line and no summary, gives no result. A listing with no entry lines gives an
    // empty string.
    const QString listing =
        QStringLiteral("Archive:  /tmp/p.zip\n"
                       "Zip file size: 470 bytes, number of entries: 4\n"
                       "drwxrwxr-x  2.0 unx        0 b- stor 26-Dec-14 14:22 platform-tools/\n"
                       "?rw-------  2.0 unx       10 b- stor 26-Dec-14 14:22 platform-tools/adb\n"
                       "-rw-a--     2.0 fat       10 b- stor 26-Dec-14 14:22 platform-tools/NOTICE\n"
                       "lrwxrwxrwx  2.0 unx        7 b- stor 80-Jan-01 00:00 platform-tools/link\n"
                       "4 files, 18 bytes uncompressed, 18 bytes compressed:  0.0%\n");
    const auto types = archiveEntryTypes(listing);
    ASSERT_TRUE(types);
    EXPECT_EQ(*types, QStringLiteral("d?-l"));
    EXPECT_FALSE(hasOnlyFilesAndFolders(*types));
    EXPECT_TRUE(hasOnlyFilesAndFolders(QStringLiteral("d?-")));
    EXPECT_FALSE(hasOnlyFilesAndFolders(QStringLiteral("-p")));
    EXPECT_FALSE(archiveEntryTypes(QStringLiteral("garbage\n")));
    EXPECT_FALSE(archiveEntryTypes(QStringLiteral("Archive:  x\nZip file size: 1\n-rw 2.0 unx\n")));
    EXPECT_EQ(archiveEntryTypes(QStringLiteral("Archive:  x\n1 file, 2 bytes uncompressed\n")), QString());
}

} // namespace
} // namespace quillo
