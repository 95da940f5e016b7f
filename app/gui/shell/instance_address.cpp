#include "app/gui/shell/instance_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace quillo {

namespace {

Q_LOGGING_CATEGORY(addressLog, "quillo.instance")

// A socket's path is far shorter (the system takes 107 bytes); a longer file is not a record.
constexpr qint64 kRecordLimit = 4096;
constexpr int kDigestLength = 16;

bool isLowerHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// The absolute path a record holds, without the check of which folder's socket it names.
std::optional<QString> recordLine(const QByteArray& contents)
{
    if (contents.size() < 2 || !contents.endsWith('\n')) {
        return std::nullopt; // empty, or cut short while it was written
    }
    const QByteArray line = contents.chopped(1);
    if (line.contains('\n') || line.contains('\0') || !line.startsWith('/')) {
        return std::nullopt;
    }
    return QFile::decodeName(line);
}

std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray contents = file.read(kRecordLimit + 1);
    return contents.size() > kRecordLimit ? std::nullopt : std::optional<QByteArray>(contents);
}

} // namespace

QByteArray addressRecord(const QString& socketPath)
{
    return QFile::encodeName(socketPath) + '\n';
}

std::optional<QString> recordedSocket(const QByteArray& contents, QStringView socketName)
{
    const std::optional<QString> path = recordLine(contents);
    if (!path || QFileInfo(*path).fileName() != socketName) {
        return std::nullopt;
    }
    return path;
}

bool isAddressRecord(const QByteArray& contents)
{
    const std::optional<QString> path = recordLine(contents);
    if (!path) {
        return false;
    }
    const QString name = QFileInfo(*path).fileName();
    if (!name.startsWith(instanceSocketPrefix) || name.size() != instanceSocketPrefix.size() + kDigestLength) {
        return false;
    }
    return std::all_of(name.cbegin() + instanceSocketPrefix.size(), name.cend(), isLowerHex);
}

InstanceAddress::InstanceAddress(const QString& appFolder)
    : m_path(recordPath(appFolder))
{}

QString InstanceAddress::recordPath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral("state.json.lock.address"));
}

std::optional<QString> InstanceAddress::recorded(QStringView socketName) const
{
    const std::optional<QByteArray> contents = readSmallFile(m_path);
    return contents ? recordedSocket(*contents, socketName) : std::nullopt;
}

bool InstanceAddress::record(const QString& socketPath)
{
    // Only this copy writes it while it holds the lock; a reader meanwhile sees a line not yet ended and passes it by.
    const QFileInfo existing(m_path);
    if (existing.exists() || existing.isSymLink()) {
        const std::optional<QByteArray> contents = existing.isSymLink() ? std::nullopt : readSmallFile(m_path);
        // An empty one is what a power loss just after the record was made leaves: nobody's words are lost.
        if (!contents || !(contents->isEmpty() || isAddressRecord(*contents))) {
            qCWarning(addressLog) << m_path
                                  << "is not Quillo's: left as it is, so only starts with this runtime "
                                     "folder find this copy";
            return false;
        }
    }
    const QByteArray contents = addressRecord(socketPath);
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size() ||
        !file.flush()) {
        qCWarning(addressLog) << "Cannot record where this copy answers in" << m_path << ":" << file.errorString();
        if (file.isOpen()) {
            file.remove(); // this copy just wrote it, and only part of it
        }
        return false;
    }
    m_written = contents;
    return true;
}

void InstanceAddress::withdraw()
{
    if (m_written.isEmpty()) {
        return;
    }
    const QFileInfo info(m_path);
    if (!info.isSymLink() && readSmallFile(m_path) == m_written) {
        QFile::remove(m_path);
    }
    m_written.clear();
}

} // namespace quillo
