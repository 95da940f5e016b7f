/*
 * Replaces the state file by writing a randomly named sibling, syncing it and renaming it over the
 * target, so the file holds either the old bytes or the new ones whole. StateFileWriter runs that
 * routine directly from write, or from one background thread that writeLater feeds. Both share a
 * single pending slot under one mutex, and m_writing tells waiters that the thread is on the disk
 * with the lock released.
 */
#include "app/core/model/state_file_writer.h"

#include "app/core/model/interrupted_saves.h"
#include "app/core/model/store_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Creates the temporary copy under a new name, readable as a file the user creates (mode 0666 less the umask).
int createTemporaryCopy(const QString& prefix, QString& name)
{
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Six characters drawn from 62 make collisions rare. O_EXCL refuses an existing name, so only
    // that error earns another try; any other error returns at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i) {
            name += QLatin1Char(kCharacters[QRandomGenerator::global()->bounded(int(sizeof(kCharacters) - 1))]);
        }
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    // After 100 collisions errno is set, so the caller's systemError still names a reason.
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // An interrupted call wrote nothing and is retried; a zero-byte write counts as failure so
        // the loop cannot spin.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += n;
    }
    return true;
}

} // namespace

WriteFailure writeFileAtomically(const QString& requestedPath, const QByteArray& bytes)
{
    const QFileInfo target = savedFile(requestedPath);
    const QString path = target.filePath();
    const auto failed = [](const QString& why) -> WriteFailure {
        qCWarning(storeLog).noquote() << "State not saved:" << why;
        return why;
    };
    // A file that may not be written keeps its permissions: it is not replaced behind them.
    if (target.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0) {
        return failed(systemError());
    }
    QString copy;
    // The copy sits in the target's own folder, so the rename below stays on one filesystem.
    const int fd = createTemporaryCopy(target.dir().filePath(interruptedSavePrefix(target.fileName())), copy);
    if (fd < 0) {
        return failed(systemError());
    }
    const QByteArray copyName = QFile::encodeName(copy);
    // The file keeps the permissions it had.
    struct stat existing {};
    // When the target does not exist, stat fails and the chmod is skipped, leaving the creation
    // mode. fsync puts the bytes on disk before the rename makes them the file.
    const bool written =
        (::stat(QFile::encodeName(path).constData(), &existing) != 0 || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
        writeAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is captured before close, which may overwrite it; if the writes succeeded and only
    // close failed, close's own errno is reported instead.
    const QString writeError = systemError();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const QString why = written ? systemError() : writeError;
        ::unlink(copyName.constData());
        return failed(why);
    }
    if (::rename(copyName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = systemError();
        ::unlink(copyName.constData());
        return failed(why);
    }
    return std::nullopt;
}

StateFileWriter::StateFileWriter(QString path)
    : m_path(std::move(path))
{}

StateFileWriter::~StateFileWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // run drains a still-pending write before it heeds m_stopping, so the last hand-over is made
    // before the join returns.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

WriteFailure StateFileWriter::write(const QByteArray& bytes)
{
    {
        std::unique_lock lock(m_mutex);
        // Dropping the pending bytes first means the thread can never start them after this newer
        // write.
        m_pending.reset();
        m_changed.wait(lock, [this] { return !m_writing; });
    }
    return writeFileAtomically(m_path, bytes);
}

void StateFileWriter::writeLater(QByteArray bytes, std::function<void(const WriteFailure&)> written)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending = Pending{std::move(bytes), std::move(written)};
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
        }
    }
    m_changed.notify_all();
}

void StateFileWriter::finish()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_writing; });
}

void StateFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending) {
            return; // stopping, with nothing left to write
        }
        const Pending pending = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        // The lock is released for the disk work and the callback, so writeLater can queue the
        // next bytes meanwhile.
        lock.unlock();
        const WriteFailure failure = writeFileAtomically(m_path, pending.bytes);
        if (pending.written) {
            pending.written(failure);
        }
        lock.lock();
        m_writing = false;
        // This wakes finish and any blocked write, which both wait for m_writing to clear.
        m_changed.notify_all();
    }
}

} // namespace quillo
