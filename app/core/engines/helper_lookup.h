#pragma once
// Where the iPhone engine finds its two helper programs, and the digest check each must pass before use.
#include "app/core/engines/bundle_info.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quillo {

inline const QString deviceToolName = QStringLiteral("quillo-ios");
inline const QString moverName = QStringLiteral("quillo-move");

// Everything a lookup reads from the outside world, so tests can set each part.
struct HelperSearch {
    QString deviceToolOverride; // QUILLO_IOS_BINARY
    QString moverOverride;      // QUILLO_MOVE_BINARY
    QString appDirectory;       // the folder of the app's own executable
    QString resourceDirectory;  // the bundle's resource folder; empty when there is none (Linux)
    QString currentDirectory;
    std::optional<HelperHashes> hashes; // "QuilloHelperHashes" of the Info dictionary

    // The running app's view, read afresh at each call.
    static HelperSearch fromProcess();
};

// Candidate paths in the order they are tried (a path may appear twice).
QStringList deviceToolCandidates(const HelperSearch& search);
QStringList moverCandidates(const HelperSearch& search);

// True when the file may be used: no expected digest for the name, or the file's SHA-256 matches it.
bool verifyHelperIntegrity(const QString& name, const QString& path, const std::optional<HelperHashes>& hashes);

// The first candidate that is an executable file and passes the check under the given helper name.
std::optional<QString> chooseHelper(const QStringList& candidates, const QString& name,
                                    const std::optional<HelperHashes>& hashes);

std::optional<QString> resolveDeviceTool(const HelperSearch& search);
std::optional<QString> resolveMover(const HelperSearch& search);

} // namespace quillo
