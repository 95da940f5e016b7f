/*
 * Reads an SDK repository XML manifest in one streaming pass into package and archive records and
 * a table of channel names. It then picks the platform-tools archive for one host OS from the
 * highest-revision package that counts as stable and whose checksum maps to SHA-1 or SHA-256.
 * readManifest collects the data, isStable filters packages by channel and algorithmFor accepts or
 * rejects each checksum. findPlatformToolsArchive combines these steps and resolves the archive
 * URL against the manifest's own URL. isAllowedDownloadUrl is separate: it admits HTTPS, and plain
 * HTTP only to loopback addresses.
 */
#include "app/core/engines/android_tools_manifest.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <tuple>

namespace quillo {

namespace {

// One archive element as read. Its texts stay empty and its size stays -1 when the manifest leaves
// them out or the size is not an integer.
struct ArchiveEntry {
    QString hostOs;
    QString url;
    QString checksum;
    QString checksumType;
    qint64 size = -1;
};

// One remotePackage element. Revision parts the manifest omits stay 0, and the tuple compares part
// by part, so 31.0.0 beats 30.9.9 and 30.0.5 beats 30.0.4.
struct PackageEntry {
    QString path;
    QString channelRef;
    std::tuple<int, int, int> revision{0, 0, 0};
    QList<ArchiveEntry> archives;
};

// The type is lower-cased and its hyphens are removed, so "SHA-256" becomes "sha256". An empty
// type is decided by length alone: 40 hex digits mean SHA-1 and 64 mean SHA-256. A non-hex or
// empty checksum, a length that doesn't fit the type, or any other type gives nothing.
std::optional<QCryptographicHash::Algorithm> algorithmFor(const QString& type, const QString& checksum)
{
    const QString kind = type.toLower().remove(QLatin1Char('-'));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    if (!hex.match(checksum).hasMatch()) {
        return std::nullopt;
    }
    if ((kind.isEmpty() || kind == QStringLiteral("sha1")) && checksum.size() == 40) {
        return QCryptographicHash::Sha1;
    }
    if ((kind.isEmpty() || kind == QStringLiteral("sha256")) && checksum.size() == 64) {
        return QCryptographicHash::Sha256;
    }
    return std::nullopt;
}

// Reads the packages and the channel names of the manifest; namespace prefixes are ignored.
bool readManifest(const QByteArray& manifest, QList<PackageEntry>& packages, QHash<QString, QString>& channels)
{
    // package and archive hold the element being filled. revisionPart is non-empty only inside a
    // package-level revision, so major/minor/micro elements found anywhere else are ignored.
    QXmlStreamReader xml(manifest);
    std::optional<PackageEntry> package;
    std::optional<ArchiveEntry> archive;
    QString revisionPart;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            // Channels are read only outside a package. readElementText consumes the element
            // through its end tag, so the loop never sees that end. A repeated id overwrites the
            // earlier name.
            if (name == QLatin1String("channel") && !package) {
                const QString id = xml.attributes().value(QLatin1String("id")).toString();
                channels.insert(id, xml.readElementText().trimmed());
            } else if (name == QLatin1String("remotePackage")) {
                package = PackageEntry{};
                package->path = xml.attributes().value(QLatin1String("path")).toString();
            } else if (!package) {
                // Elements before the first package, or between packages, are skipped.
                continue;
            } else if (name == QLatin1String("channelRef")) {
                package->channelRef = xml.attributes().value(QLatin1String("ref")).toString();
            } else if (name == QLatin1String("revision") && !archive) {
                // A revision inside an archive is not tracked: revisionPart stays empty there, so
                // its parts never reach the package revision.
                revisionPart = QStringLiteral("revision");
            } else if (!revisionPart.isEmpty() && (name == QLatin1String("major") || name == QLatin1String("minor") ||
                                                   name == QLatin1String("micro"))) {
                // A part that isn't a number reads as 0.
                const int value = xml.readElementText().trimmed().toInt();
                auto& [major, minor, micro] = package->revision;
                (name == QLatin1String("major") ? major : name == QLatin1String("minor") ? minor : micro) = value;
            } else if (name == QLatin1String("archive")) {
                // The fields read next belong to this archive until its end tag appends it to the
                // package.
                archive = ArchiveEntry{};
            } else if (!archive) {
                continue;
            } else if (name == QLatin1String("host-os")) {
                archive->hostOs = xml.readElementText().trimmed();
            } else if (name == QLatin1String("url")) {
                archive->url = xml.readElementText().trimmed();
            } else if (name == QLatin1String("size")) {
                bool ok = false;
                const qint64 size = xml.readElementText().trimmed().toLongLong(&ok);
                archive->size = ok ? size : -1;
            } else if (name == QLatin1String("checksum")) {
                // The type attribute has to be taken before readElementText moves the reader past
                // the start element.
                archive->checksumType = xml.attributes().value(QLatin1String("type")).toString();
                archive->checksum = xml.readElementText().trimmed();
            }
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("revision")) {
                revisionPart.clear();
            } else if (name == QLatin1String("archive") && package && archive) {
                package->archives.append(*archive);
                // Only complete archives reach the package, and only complete packages, archives
                // included, reach the result.
                archive.reset();
            } else if (name == QLatin1String("remotePackage") && package) {
                packages.append(*package);
                package.reset();
            }
        }
    }
    // Malformed XML fails the whole read, even when packages were collected before the error, so
    // the caller returns nothing.
    return !xml.hasError();
}

// A package with no channel reference counts as stable. A reference to a known channel is stable
// only when that channel's text is exactly "stable". An unknown reference is stable only when it
// is "channel-0".
bool isStable(const PackageEntry& package, const QHash<QString, QString>& channels)
{
    if (package.channelRef.isEmpty()) {
        return true;
    }
    if (channels.contains(package.channelRef)) {
        return channels.value(package.channelRef) == QStringLiteral("stable");
    }
    return package.channelRef == QStringLiteral("channel-0");
}

} // namespace

std::optional<PlatformToolsArchive> findPlatformToolsArchive(const QByteArray& manifest, const QUrl& manifestUrl,
                                                             const QString& hostOs)
{
    QList<PackageEntry> packages;
    QHash<QString, QString> channels;
    if (!readManifest(manifest, packages, channels)) {
        return std::nullopt;
    }
    std::optional<PlatformToolsArchive> best;
    // Starts below any real revision, so the first package that qualifies wins, even at 0.0.0.
    std::tuple<int, int, int> bestRevision{-1, -1, -1};
    for (const PackageEntry& package : packages) {
        if (package.path != QStringLiteral("platform-tools") || !isStable(package, channels) ||
            package.revision <= bestRevision) {
            continue;
        }
        for (const ArchiveEntry& archive : package.archives) {
            const auto algorithm = algorithmFor(archive.checksumType, archive.checksum);
            if (archive.hostOs != hostOs || archive.url.isEmpty() || !algorithm) {
                continue;
            }
            best = PlatformToolsArchive{manifestUrl.resolved(QUrl(archive.url)), *algorithm,
                                        archive.checksum.toLower().toLatin1(), archive.size};
            // The best revision moves only when a usable archive is found. A newer package with
            // nothing for this host therefore leaves older packages eligible. Within a package,
            // the first usable archive is taken.
            bestRevision = package.revision;
            break;
        }
    }
    return best;
}

bool isAllowedDownloadUrl(const QUrl& url)
{
    // Invalid URLs and URLs without a host, such as file: URLs, are refused before the scheme is
    // looked at.
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https")) {
        return true;
    }
    return scheme == QStringLiteral("http") && QHostAddress(url.host()).isLoopback();
}

} // namespace quillo
