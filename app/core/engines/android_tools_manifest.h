#pragma once
// Reads Google's SDK repository manifest: which platform-tools archive is current for this system, and the
// checksum and size the vendor's own SDK manager checks it against. Pure functions.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QUrl>
#include <optional>

namespace quillo {

struct PlatformToolsArchive {
    // Absolute: relative archive names are resolved against the manifest's address.
    QUrl url;
    QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha1;
    // Lower-case hexadecimal.
    QByteArray checksum;
    // -1 when the manifest gives none.
    qint64 size = -1;
};

// The archive for the host system ("linux", "macosx", "windows") of the newest stable platform-tools
// package, or nothing when the manifest names none with a usable checksum.
std::optional<PlatformToolsArchive> findPlatformToolsArchive(const QByteArray& manifest, const QUrl& manifestUrl,
                                                             const QString& hostOs);

// Downloads go over HTTPS only; plain HTTP is accepted for loopback addresses alone (local test servers).
bool isAllowedDownloadUrl(const QUrl& url);

} // namespace quillo
