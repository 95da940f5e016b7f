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

// Why the file may not be used as the named helper, one sentence naming it: the digest recorded for the name differs
// from the file's SHA-256, or the file cannot be read to compute it. None when it may be used.
std::optional<QString> helperIntegrityProblem(const QString& name, const QString& path,
                                              const std::optional<HelperHashes>& hashes);
// True when the file may be used: no expected digest for the name, or the file's SHA-256 matches it.
bool verifyHelperIntegrity(const QString& name, const QString& path, const std::optional<HelperHashes>& hashes);

// What a lookup found, and every executable candidate before it that failed the check, each as its problem
// sentence (a file that is missing or not executable is passed over without one).
struct HelperChoice {
    std::optional<QString> path;
    QStringList refusals;
};

// The first candidate that is an executable file and passes the check under the given helper name. Each refused
// candidate also leaves its sentence in the "quillo.engines" log.
HelperChoice chooseHelper(const QStringList& candidates, const QString& name,
                          const std::optional<HelperHashes>& hashes);

HelperChoice resolveDeviceTool(const HelperSearch& search);
HelperChoice resolveMover(const HelperSearch& search);

} // namespace quillo
