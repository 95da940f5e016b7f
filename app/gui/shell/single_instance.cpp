#include "app/gui/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

namespace quillo {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "quillo.instance")

// How long one attempt waits for the running copy to accept, and how long between attempts while it starts.
constexpr int kConnectWaitMs = 500;
constexpr unsigned long kRetryPauseMs = 100;

} // namespace

SingleInstance::SingleInstance(const QString& appFolder, QObject* parent)
    : QObject(parent)
    , m_appFolder(appFolder)
    , m_lock(lockPath(appFolder))
    , m_address(appFolder)
{
    // Only a lock whose process is gone is stale: a copy that runs for weeks keeps it.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // Before the lock goes with the members.
    m_address.withdraw();
}

QString SingleInstance::lockPath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral("state.json.lock"));
}

QString SingleInstance::serverName(const QString& appFolder)
{
    const QFileInfo info(appFolder);
    const QString canonical = info.canonicalFilePath(); // empty while the folder does not exist
    const QString folder = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    return QDir(runtime).filePath(instanceSocketPrefix + QString::fromLatin1(digest));
}

bool SingleInstance::askToComeForward(const QString& socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectWaitMs)) {
        return false;
    }
    socket.disconnectFromServer();
    return true;
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds patience)
{
    QDir().mkpath(m_appFolder);
    const QString name = serverName(m_appFolder);
    const QString socketName = QFileInfo(name).fileName();
    const QDeadlineTimer deadline(patience);
    bool waitingSaid = false;
    for (;;) {
        if (m_lock.tryLock(0)) {
            return Claim::first;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // The folder cannot take a lock file, so the state file cannot be written either: nothing to guard.
            qCWarning(instanceLog) << "Cannot lock" << m_lock.fileName() << "- running without the one-copy guard";
            return Claim::first;
        }
        // Where the copy that holds the lock says it answers, then where a copy started like this one would.
        const std::optional<QString> recorded = m_address.recorded(socketName);
        if ((recorded && askToComeForward(*recorded)) || (recorded != name && askToComeForward(name))) {
            return Claim::handedOver;
        }
        if (decideUnanswered()) {
            if (!m_otherComputer.isEmpty()) {
                return Claim::otherComputer;
            }
            continue; // taken over: try again at once
        }
        if (deadline.hasExpired()) {
            return Claim::unanswered;
        }
        if (!waitingSaid) {
            waitingSaid = true;
            qCInfo(instanceLog) << "Another copy holds the data folder without answering: waiting for it";
        }
        // The running copy holds the lock but does not listen: it is starting, or quitting.
        QThread::msleep(kRetryPauseMs);
    }
}

bool SingleInstance::decideUnanswered()
{
    qint64 pid = 0;
    QString hostName;
    QString application;
    if (!m_lock.getLockInfo(&pid, &hostName, &application)) {
        // Nobody can be named as its owner. A copy that holds the lock keeps a lock on the file itself as well (even
        // while it is still writing its name in it), so the removal fails while any copy on this computer has it.
        if (m_lock.removeStaleLockFile()) {
            qCInfo(instanceLog) << "Took over" << m_lock.fileName() << "whose owner could not be read";
            return true;
        }
        return false;
    }
    if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName()) {
        m_otherComputer = hostName;
        return true;
    }
    return false;
}

QString SingleInstance::otherComputerMessage() const
{
    return QStringLiteral("Quillo runs for this data folder on the computer \"%1\", as its lock file %2 says.\n"
                          "If Quillo no longer runs there, delete that file and start Quillo again.")
        .arg(m_otherComputer, QFileInfo(m_lock.fileName()).absoluteFilePath());
}

void SingleInstance::answer()
{
    if (m_lock.isLocked() && !m_server) {
        listen();
    }
}

void SingleInstance::stopAnswering()
{
    if (m_server) {
        m_server->close();
    }
}

bool SingleInstance::listen()
{
    const QString name = serverName(m_appFolder);
    // We hold the lock, so a socket left under this name belongs to a copy that died.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        qCWarning(instanceLog) << "Cannot listen on" << name << ":" << m_server->errorString();
        return false;
    }
    m_address.record(m_server->fullServerName());
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            socket->disconnectFromServer();
            socket->deleteLater();
        }
        qCInfo(instanceLog) << "Another start asked for the window";
        Q_EMIT activationRequested();
    });
    return true;
}

} // namespace quillo
