#include "app/gui/shell/folder_lock.h"

#include "app/gui/shell/app_identity.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillo {

namespace {

// A lock file is a few short lines; a longer file is not one.
constexpr qint64 kLockLimit = 4096;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What QLockFile writes: the process id, the program's file name, the computer's name, the machine's id and the
// boot's id, each ended by a line feed.
QByteArray lockContents()
{
    QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    if (program.isEmpty()) {
        program = appName;
    }
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
           '\n';
}

// Writes the bytes on the open file; the failure's text, or empty.
QString writeWhole(int descriptor, const QByteArray& bytes)
{
    QFile file;
    if (file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle) &&
        file.write(bytes) == bytes.size()) {
        return {};
    }
    return file.errorString();
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the path names the file open on the descriptor.
bool pathNames(const QString& path, int descriptor)
{
    struct stat atPath {};
    struct stat open {};
    return ::stat(QFile::encodeName(path).constData(), &atPath) == 0 && ::fstat(descriptor, &open) == 0 &&
           sameFile(atPath, open);
}

// Whether a process with this id runs on this computer.
bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

FolderLock::FolderLock(QString path)
    : m_path(std::move(path))
{}

FolderLock::~FolderLock()
{
    release();
}

int FolderLock::create()
{
    const QByteArray path = QFile::encodeName(m_path);
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        m_exists = errno == EEXIST;
        m_error = systemError(errno);
        return -1;
    }
    // The lock on the file says that this copy holds it; a file system without such locks leaves the process id.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // Another start opened the new, empty file first and judges it left over: it is not this copy's to keep.
        m_exists = true;
        ::close(descriptor);
        return -1;
    }
    // Not synced: after a power loss an empty or cut-short file is left over all the same, and is taken over.
    if (const QString failure = writeWhole(descriptor, lockContents()); !failure.isEmpty()) {
        m_exists = false;
        m_error = failure;
        if (pathNames(m_path, descriptor)) {
            ::unlink(path.constData()); // just made by this copy, and only part of it written
        }
        ::close(descriptor);
        return -1;
    }
    // Another start may have removed the file before this copy had its lock on it, taking the empty file for one left
    // over: then the lock is not this copy's.
    if (!pathNames(m_path, descriptor)) {
        m_exists = true;
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

FolderLock::Take FolderLock::take()
{
    if (m_descriptor >= 0) {
        return Take::taken;
    }
    m_descriptor = create();
    if (m_descriptor >= 0) {
        return Take::taken;
    }
    return m_exists ? Take::held : Take::failed;
}

std::optional<FolderLock::Owner> FolderLock::owner() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = file.read(kLockLimit).split('\n');
    bool number = false;
    const qint64 pid = lines.constFirst().toLongLong(&number);
    if (!number || pid <= 0 || lines.size() < 2) {
        return std::nullopt;
    }
    return Owner{pid, lines.size() >= 3 ? QString::fromUtf8(lines[2]) : QString()};
}

bool FolderLock::namesAnotherComputer(const Owner& owner)
{
    return !owner.computer.isEmpty() && owner.computer != QSysInfo::machineHostName();
}

bool FolderLock::removeLeftOver() const
{
    const QByteArray path = QFile::encodeName(m_path);
    // Never through a symbolic link: this app makes none.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return errno == ENOENT;
    }
    bool leftOver = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (!leftOver && errno != EWOULDBLOCK) {
        // The file system has no such locks: the process it names tells.
        const std::optional<Owner> named = owner();
        leftOver = !named || (!namesAnotherComputer(*named) && !processRuns(named->pid));
    }
    // Still the file this start has its lock on: another start that took it over meanwhile has made a new one.
    const bool removed = leftOver && pathNames(m_path, descriptor) && ::unlink(path.constData()) == 0;
    ::close(descriptor);
    return removed;
}

bool FolderLock::pathIsOurs() const
{
    return m_descriptor >= 0 && pathNames(m_path, m_descriptor);
}

FolderLock::Reclaim FolderLock::reclaim()
{
    if (m_descriptor < 0) {
        return Reclaim::lost;
    }
    if (pathIsOurs()) {
        return Reclaim::kept;
    }
    int descriptor = create();
    if (descriptor < 0 && m_exists && removeLeftOver()) {
        descriptor = create();
    }
    if (descriptor >= 0) {
        ::close(std::exchange(m_descriptor, descriptor));
        return Reclaim::retaken;
    }
    if (!m_exists) {
        return Reclaim::failed; // the next look tries again
    }
    // Another copy's now: the lock this copy had on a file that is gone guards nothing.
    ::close(std::exchange(m_descriptor, -1));
    return Reclaim::lost;
}

void FolderLock::release()
{
    if (m_descriptor < 0) {
        return;
    }
    // Removed while this copy still has its lock on it, so no start takes it for left over in between.
    if (pathIsOurs()) {
        ::unlink(QFile::encodeName(m_path).constData());
    }
    ::close(std::exchange(m_descriptor, -1));
}

} // namespace quillo
