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
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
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

void writeFileAtomically(const QString& requestedPath, const QByteArray& bytes)
{
    const QFileInfo target = savedFile(requestedPath);
    const QString path = target.filePath();
    if (target.exists() && !target.isWritable()) {
        qCWarning(storeLog).noquote() << "State not saved:" << path << "is not writable";
        return;
    }
    QString copy;
    const int fd = createTemporaryCopy(target.dir().filePath(interruptedSavePrefix(target.fileName())), copy);
    if (fd < 0) {
        qCWarning(storeLog).noquote() << "State not saved:" << systemError();
        return;
    }
    const QByteArray copyName = QFile::encodeName(copy);
    // The file keeps the permissions it had.
    struct stat existing {};
    const bool written =
        (::stat(QFile::encodeName(path).constData(), &existing) != 0 || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
        writeAll(fd, bytes) && ::fsync(fd) == 0;
    const QString writeError = systemError();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        qCWarning(storeLog).noquote() << "State not saved:" << (written ? systemError() : writeError);
        ::unlink(copyName.constData());
        return;
    }
    if (::rename(copyName.constData(), QFile::encodeName(path).constData()) != 0) {
        qCWarning(storeLog).noquote() << "State not saved:" << systemError();
        ::unlink(copyName.constData());
    }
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
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void StateFileWriter::write(const QByteArray& bytes)
{
    {
        std::unique_lock lock(m_mutex);
        m_pending.reset();
        m_changed.wait(lock, [this] { return !m_writing; });
    }
    writeFileAtomically(m_path, bytes);
}

void StateFileWriter::writeLater(QByteArray bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(bytes);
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
        const QByteArray bytes = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        writeFileAtomically(m_path, bytes);
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

} // namespace quillo
