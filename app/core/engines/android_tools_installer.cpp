/*
 * Runs the platform-tools install as one chain of coroutines. It downloads the manifest and then
 * the archive and checks the archive's size and checksum. It then writes the archive to a uniquely
 * named temporary file, vets unzip's two listings and unpacks into a new staging folder inside the
 * install folder. After checking that only files and folders came out and that adb answers, it
 * swaps the tools folder into place. Scope guards remove the temporary archive and the staging
 * folder on every exit, including exceptions.
 */
#include "app/core/engines/android_tools_installer.h"

#include "app/core/engines/android_tools_archive_check.h"
#include "app/core/engines/android_tools_download.h"
#include "app/core/engines/android_tools_manifest.h"
#include "app/core/engines/android_tools_paths.h"
#include "app/core/engines/process_runner.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>

namespace quillo {

namespace {

using Options = AndroidToolsInstallerOptions;

const QString kUnsafe = QStringLiteral("The downloaded archive contained an unsafe path.");
const QString kUnreadable = QStringLiteral("Could not read the downloaded archive.");
const QString kStagingPrefix = QStringLiteral(".staging-");

QString newUuid()
{
    // A fresh UUID for each run keeps the archive and staging names of separate runs from
    // colliding.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

[[noreturn]] void failWithSystemError(const QString& what)
{
    // errno is read right away, before any other call can overwrite it.
    throw std::runtime_error(
        (what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

ChildOptions toolOptions(const Options& options, std::chrono::milliseconds timeout)
{
    // Every helper tool gets the caller's time-out and the shared kill grace.
    return {timeout, options.killGrace, false, QString()};
}

QCoro::Task<> rejectUnsafeArchive(Options options, QString archivePath)
{
    // Argument lists are built before co_await: GCC 12 miscompiles braced lists inside a co_await expression.
    const QStringList nameArguments{QStringLiteral("-Z1"), archivePath};
    const ChildRun names =
        co_await runChild(options.unzipProgram, nameArguments, toolOptions(options, options.unzipTimeout));
    if (!names.started) {
        throw std::runtime_error(names.startError.toStdString());
    }
    const QStringList entries = archiveEntryNames(decodeUtf8OrEmpty(names.output));
    // A listing whose run did not succeed is refused as unreadable, even if some names were parsed
    // from its output.
    if (!names.succeeded()) {
        throw AndroidToolsInstallError::extractFailed(kUnreadable);
    }
    if (hasUnsafeName(entries)) {
        throw AndroidToolsInstallError::extractFailed(kUnsafe);
    }
    // Links are refused too: unpacked, one could send a later entry outside the install folder.
    const QStringList detailArguments{QStringLiteral("-Z"), archivePath};
    const ChildRun details =
        co_await runChild(options.unzipProgram, detailArguments, toolOptions(options, options.unzipTimeout));
    if (!details.started) {
        throw std::runtime_error(details.startError.toStdString());
    }
    const auto types = archiveEntryTypes(decodeUtf8OrEmpty(details.output));
    // The two listings must agree on the entry count. For example, three names but two type
    // letters means one listing was misread, so the archive is refused.
    if (!details.succeeded() || !types || types->size() != entries.size()) {
        throw AndroidToolsInstallError::extractFailed(kUnreadable);
    }
    if (!hasOnlyFilesAndFolders(*types)) {
        throw AndroidToolsInstallError::extractFailed(kUnsafe);
    }
}

// What unzip wrote must be plain files and folders only.
bool holdsOnlyFilesAndFolders(const QString& folder)
{
    // This walks everything unzip wrote, including hidden and system entries, in every subfolder,
    // after the listing checks have already passed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // isSymLink is tested first because isFile() and isDir() follow a link to its target.
        if (info.isSymLink() || (!info.isFile() && !info.isDir())) {
            return false;
        }
    }
    return true;
}

// Staging folders of an install that was cut short hold nothing the engine would run; they only take space.
void removeLeftoverStaging(const QString& installDirectory)
{
    const QDir dir(installDirectory);
    // Only folders carrying the staging prefix are removed, so an installed platform-tools folder
    // is left alone.
    for (const QString& name : dir.entryList({kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden)) {
        QDir(dir.filePath(name)).removeRecursively();
    }
}

// Puts the fresh folder in the target's place in one step; a previous folder ends up where the fresh one was.
void replaceAtomically(const QString& fresh, const QString& target)
{
    const QByteArray from = QFile::encodeName(fresh);
    const QByteArray to = QFile::encodeName(target);
#ifdef RENAME_EXCHANGE
    // RENAME_EXCHANGE swaps two existing paths in one step. ENOENT (no previous folder yet),
    // EINVAL (not supported here) and ENOSYS (no such call) fall through to a plain rename.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        return;
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS) {
        failWithSystemError(QStringLiteral("Could not put the new Android tools in place"));
    }
#endif
    // A plain rename takes the target's place only when the target is missing or an empty folder.
    // A non-empty target gives ENOTEMPTY or EEXIST.
    if (::rename(from.constData(), to.constData()) == 0) {
        return;
    }
    if (errno != ENOTEMPTY && errno != EEXIST) {
        failWithSystemError(QStringLiteral("Could not put the new Android tools in place"));
    }
    // No exchange on this file system: move the old folder aside next to the fresh one, then swap.
    const QByteArray aside = QFile::encodeName(fresh + QStringLiteral("-previous"));
    if (::rename(to.constData(), aside.constData()) != 0) {
        failWithSystemError(QStringLiteral("Could not move the previous Android tools aside"));
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        ::rename(aside.constData(), to.constData());
        errno = error;
        failWithSystemError(QStringLiteral("Could not put the new Android tools in place"));
    }
    ::rename(aside.constData(), from.constData());
}

// The platform tools' archive for this system, as Google's repository lists it, checked against its size and
// checksum.
QCoro::Task<QByteArray> downloadCheckedArchive(QNetworkAccessManager& network, Options options)
{
    const QByteArray manifest = co_await fetchForInstall(network, options.repositoryUrl, options.transferTimeout);
    const auto archive = findPlatformToolsArchive(manifest, options.repositoryUrl, options.hostOs);
    if (!archive) {
        throw AndroidToolsInstallError::downloadFailed(
            QStringLiteral("Google's repository did not list Android Platform-Tools for this system."));
    }
    const QByteArray bytes = co_await fetchForInstall(network, archive->url, options.transferTimeout);
    // A negative listed size skips the size check, and only the checksum is compared. toHex()
    // writes lowercase hex, so the listed checksum is compared in that form.
    if ((archive->size >= 0 && bytes.size() != archive->size) ||
        QCryptographicHash::hash(bytes, archive->algorithm).toHex() != archive->checksum) {
        throw AndroidToolsInstallError::archiveMismatch();
    }
    co_return bytes;
}

void writeNewFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // NewOnly refuses an existing file, so a short write or a failed flush counts as a failure and
    // is reported with the file's error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        throw AndroidToolsInstallError::downloadFailed(file.errorString());
    }
}

// Unpacks the archive into the staging folder: the unpacked adb, made executable.
QCoro::Task<QString> extractArchive(Options options, QString archivePath, QString staging)
{
    // -q keeps unzip quiet, -o lets it overwrite without asking, and -d sends the output into
    // staging.
    const QStringList unzipArguments{QStringLiteral("-q"), QStringLiteral("-o"), archivePath, QStringLiteral("-d"),
                                     staging};
    const ChildRun unzip =
        co_await runChild(options.unzipProgram, unzipArguments, toolOptions(options, options.unzipTimeout));
    if (!unzip.started) {
        throw std::runtime_error(unzip.startError.toStdString());
    }
    if (!unzip.succeeded()) {
        // An empty error output falls back to a fixed text.
        const QString message = decodeUtf8OrEmpty(unzip.errorOutput).trimmed();
        throw AndroidToolsInstallError::extractFailed(message.isEmpty() ? QStringLiteral("Extraction failed")
                                                                        : message);
    }
    if (!holdsOnlyFilesAndFolders(staging)) {
        throw AndroidToolsInstallError::extractFailed(kUnsafe);
    }
    const QString freshAdb = QDir(staging).filePath(QStringLiteral("platform-tools/adb"));
    // An archive without platform-tools/adb at this place fails verification rather than
    // extraction.
    if (!QFileInfo(freshAdb).isFile()) {
        throw AndroidToolsInstallError::verificationFailed();
    }
    // Sets the mode to 0755 and ignores the result; the version check below is what shows whether
    // adb can run.
    QFile::setPermissions(freshAdb, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
    co_return freshAdb;
}

// The unpacked adb answers its version.
QCoro::Task<> verifyAdb(Options options, QString adb)
{
    const QStringList versionArguments{QStringLiteral("version")};
    const ChildRun version = co_await runChild(adb, versionArguments, toolOptions(options, options.adbVersionTimeout));
    if (!version.started) {
        throw std::runtime_error(version.startError.toStdString());
    }
    if (!version.succeeded()) {
        throw AndroidToolsInstallError::verificationFailed();
    }
}

QCoro::Task<QString> installPlatformTools(Options options, AndroidToolsInstallerInterface::ProgressCallback onProgress)
{
    // Captures onProgress by reference, which holds because both live in this coroutine's frame.
    const auto report = [&](const QString& text) {
        if (onProgress) {
            onProgress(text);
        }
    };
    report(QStringLiteral("Downloading official Android Platform-Tools from Google…"));

    // The network manager lives in the frame, so it outlasts both downloads.
    QNetworkAccessManager network;
    const QByteArray bytes = co_await downloadCheckedArchive(network, options);
    const QString archivePath =
        QDir(options.temporaryDirectory).filePath(QStringLiteral("quillo-platform-tools-%1.zip").arg(newUuid()));
    // Any file left under this name is removed first so that the NewOnly open can succeed. The
    // guard is set before the write, so a partly written file is removed too.
    QFile::remove(archivePath);
    const auto removeArchive = qScopeGuard([archivePath] { QFile::remove(archivePath); });
    writeNewFile(archivePath, bytes);

    co_await rejectUnsafeArchive(options, archivePath);

    report(QStringLiteral("Installing into ") + folderForDisplay(QFileInfo(options.installDirectory).path()) +
           QStringLiteral("…"));
    std::error_code error;
    // Creates every missing parent, and reports failure through the error code rather than by
    // throwing.
    std::filesystem::create_directories(QFile::encodeName(options.installDirectory).toStdString(), error);
    if (error) {
        throw std::runtime_error(error.message());
    }
    const QDir installDirectory(options.installDirectory);
    // Old staging folders are cleared before this run creates its own, so the new one is never
    // among those removed.
    removeLeftoverStaging(options.installDirectory);
    const QString staging = installDirectory.filePath(kStagingPrefix + newUuid());
    // mkdir fails if the folder already exists, so this run never shares a staging folder.
    if (!QDir().mkdir(staging)) {
        throw std::runtime_error(QStringLiteral("Could not create %1").arg(staging).toStdString());
    }
    const auto removeStaging = qScopeGuard([staging] { QDir(staging).removeRecursively(); });
    const QString freshAdb = co_await extractArchive(options, archivePath, staging);

    report(QStringLiteral("Verifying Android USB bridge…"));
    co_await verifyAdb(options, freshAdb);

    const QString tools = installDirectory.filePath(QStringLiteral("platform-tools"));
    // The swap comes only after adb has answered from staging. The path returned is the installed
    // one, not the staging one.
    replaceAtomically(QDir(staging).filePath(QStringLiteral("platform-tools")), tools);
    co_return QDir(tools).filePath(QStringLiteral("adb"));
}

} // namespace

AndroidToolsInstaller::AndroidToolsInstaller(AndroidToolsInstallerOptions options)
    : m_options(std::move(options))
{}

QCoro::Task<QString> AndroidToolsInstaller::downloadAndInstall(ProgressCallback onProgress)
{
    // Hands the helper a copy of the options, which it keeps in its own frame.
    return installPlatformTools(m_options, std::move(onProgress));
}

} // namespace quillo
