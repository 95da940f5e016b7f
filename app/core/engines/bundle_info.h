#pragma once
// The application's Info dictionary: on Linux a JSON document the build generates and compiles in.
// It carries "CFBundleShortVersionString" and, in packaged builds, "QuilloHelperHashes".
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace quillo {

// Helper name ("quillo-ios", "quillo-move") to the expected SHA-256 digest in hexadecimal.
using HelperHashes = QMap<QString, QString>;

struct BundleInfo {
    std::optional<HelperHashes> helperHashes; // absent when missing or not a map from text to text
    QString shortVersion;                     // empty when missing
};

// Reads an Info document; anything unreadable gives an empty BundleInfo.
BundleInfo parseBundleInfo(const QByteArray& json);

// The Info dictionary compiled into this program.
const BundleInfo& applicationBundleInfo();

} // namespace quillo
