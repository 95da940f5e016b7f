/*
 * Finds the iPhone engine's two helper programs and checks each one against a recorded SHA-256
 * digest. fromProcess gathers the environment overrides, the app and resource folders, the current
 * directory and the recorded hashes. helperCandidates turns these into an ordered list of paths.
 * chooseHelper walks that list and takes the first executable file that helperIntegrityProblem
 * does not refuse, collecting a sentence for each refusal.
 */
#include "app/core/engines/helper_lookup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace quillo {

namespace {

Q_LOGGING_CATEGORY(helperLookupLog, "quillo.engines")

QString joined(const QString& folder, const QString& relative)
{
    return QDir(folder).filePath(relative);
}

// The current directory and its five nearest ancestors.
QStringList sixFolders(const QString& currentDirectory)
{
    QStringList folders;
    // The list always has six entries; once a folder yields no shorter parent, such as the root,
    // that folder repeats.
    QString folder = QDir::cleanPath(currentDirectory);
    for (int i = 0; i < 6; ++i) {
        folders.append(folder);
        const QString parent = QFileInfo(folder).path();
        if (!parent.isEmpty()) {
            folder = parent;
        }
    }
    return folders;
}

} // namespace

HelperSearch HelperSearch::fromProcess()
{
    HelperSearch search;
    // An unset variable gives an empty string, which helperCandidates treats as no override.
    search.deviceToolOverride = qEnvironmentVariable("QUILLO_IOS_BINARY");
    search.moverOverride = qEnvironmentVariable("QUILLO_MOVE_BINARY");
    search.appDirectory = QCoreApplication::applicationDirPath();
#ifdef Q_OS_MACOS
    // Inside an application bundle the executable sits in Contents/MacOS, its resources in Contents/Resources.
    if (search.appDirectory.endsWith(QLatin1String("/Contents/MacOS"))) {
        search.resourceDirectory = QDir(search.appDirectory).filePath(QStringLiteral("../Resources"));
    }
#endif
    search.currentDirectory = QDir::currentPath();
    search.hashes = applicationBundleInfo().helperHashes;
    return search;
}

namespace {

// Where one helper may be: the override, beside the app, in the bundle's resources (the device tool only),
// then its Vendor path near the current directory and in it and its ancestors.
QStringList helperCandidates(const HelperSearch& search, const QString& override, const QString& name, bool inResources,
                             const QString& vendorPath, int parentLevels)
{
    QStringList candidates;
    if (!override.isEmpty()) {
        candidates.append(override);
    }
    if (!search.appDirectory.isEmpty()) {
        candidates.append(joined(search.appDirectory, name));
    }
    if (inResources && !search.resourceDirectory.isEmpty()) {
        candidates.append(joined(search.resourceDirectory, name));
    }
    // Traced for the device tool from /w: /w/Vendor/tetherkit/ios, /w/../Vendor/tetherkit/ios,
    // /w/../../Vendor/tetherkit/ios. Then, for each of the six folders, its
    // app/Vendor/tetherkit/ios and Vendor/tetherkit/ios.
    const QString relative = QStringLiteral("Vendor/") + vendorPath;
    // parentLevels counts ancestors beyond the current directory, so 2 gives three paths.
    for (int up = 0; up <= parentLevels; ++up) {
        candidates.append(joined(search.currentDirectory, QStringLiteral("../").repeated(up) + relative));
    }
    for (const QString& folder : sixFolders(search.currentDirectory)) {
        candidates.append(joined(folder, QStringLiteral("app/") + relative));
        candidates.append(joined(folder, relative));
    }
    return candidates;
}

} // namespace

QStringList deviceToolCandidates(const HelperSearch& search)
{
    // Only the device tool is also looked for in the bundle's resources; it is searched up to two
    // levels above the current directory under Vendor/tetherkit/ios.
    return helperCandidates(search, search.deviceToolOverride, deviceToolName, true, QStringLiteral("tetherkit/ios"),
                            2);
}

QStringList moverCandidates(const HelperSearch& search)
{
    // The mover's Vendor path is its own name, Vendor/quillo-move, and it is looked for only one
    // level up.
    return helperCandidates(search, search.moverOverride, moverName, false, moverName, 1);
}

std::optional<QString> helperIntegrityProblem(const QString& name, const QString& path,
                                              const std::optional<HelperHashes>& hashes)
{
    // With no recorded hashes, or none for this name, the file is accepted without being read.
    if (!hashes) {
        return std::nullopt;
    }
    const QString expected = hashes->value(name);
    if (expected.isEmpty()) {
        return std::nullopt;
    }
    QFile file(path);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // A file that cannot be opened or read is refused, with QFile's error text as the reason.
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file)) {
        return QStringLiteral("Skipped %1 as %2: it cannot be read to check its SHA-256 digest (%3).")
            .arg(path, name, file.errorString());
    }
    const QString actual = QString::fromLatin1(digest.result().toHex());
    // Hex case is ignored: toHex gives lower case, and the recorded digest matches in any case.
    if (QString::compare(expected, actual, Qt::CaseInsensitive) == 0) {
        return std::nullopt;
    }
    return QStringLiteral("Skipped %1 as %2: its SHA-256 digest %3 is not the %4 this build of Quillo recorded.")
        .arg(path, name, actual, expected.toLower());
}

bool verifyHelperIntegrity(const QString& name, const QString& path, const std::optional<HelperHashes>& hashes)
{
    return !helperIntegrityProblem(name, path, hashes);
}

HelperChoice chooseHelper(const QStringList& candidates, const QString& name, const std::optional<HelperHashes>& hashes)
{
    HelperChoice choice;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // Missing, non-file or non-executable candidates are passed over without a refusal
        // sentence.
        if (!info.isFile() || !info.isExecutable()) {
            continue;
        }
        if (const std::optional<QString> problem = helperIntegrityProblem(name, candidate, hashes)) {
            if (!choice.refusals.contains(*problem)) { // a candidate listed twice is refused once
                qCWarning(helperLookupLog).noquote() << *problem;
                choice.refusals.append(*problem);
            }
            continue;
        }
        choice.path = candidate;
        break;
    }
    return choice;
}

HelperChoice resolveDeviceTool(const HelperSearch& search)
{
    return chooseHelper(deviceToolCandidates(search), deviceToolName, search.hashes);
}

HelperChoice resolveMover(const HelperSearch& search)
{
    return chooseHelper(moverCandidates(search), moverName, search.hashes);
}

} // namespace quillo
