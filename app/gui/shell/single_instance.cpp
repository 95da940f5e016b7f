#include "app/gui/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace quillo {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "quillo.instance")

// How long between calls while the copy that holds the folder starts or quits.
constexpr unsigned long kRetryPauseMs = 100;

QByteArray folderDigest(const QString& appFolder)
{
    const QFileInfo info(appFolder);
    const QString canonical = info.canonicalFilePath(); // empty while the folder does not exist
    const QString folder = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    return QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
}

std::chrono::milliseconds remaining(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(deadline.remainingTime());
}

} // namespace

SingleInstance::SingleInstance(const QString& appFolder, QObject* parent)
    : QObject(parent)
    , m_appFolder(appFolder)
    , m_lock(lockPath(appFolder))
    , m_address(appFolder)
{}

SingleInstance::~SingleInstance()
{
    // Starts that call from now on find nobody and take the folder once the lock is given up.
    delete m_lockWatch;
    if (m_server) {
        m_server->close();
    }
    closeAbstract();
    m_address.withdraw();
    m_lock.release();
}

QString SingleInstance::lockPath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral("state.json.lock"));
}

QString SingleInstance::serverName(const QString& appFolder)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    return QDir(runtime).filePath(instanceSocketPrefix + QString::fromLatin1(folderDigest(appFolder)));
}

QByteArray SingleInstance::abstractName(const QString& appFolder)
{
    return instanceSocketPrefix.toString().toLatin1() + folderDigest(appFolder) + '-' + QByteArray::number(::geteuid());
}

SingleInstance::Claim SingleInstance::claim(Patience patience)
{
    QDir().mkpath(m_appFolder);
    const QDeadlineTimer answerBy(patience.answer);
    const QDeadlineTimer quitBy(patience.quit);
    bool waitingSaid = false;
    bool quitSaid = false;
    for (;;) {
        // A copy that said it quits takes the next call between the steps of its quit, which may outlast the time a
        // copy gets to answer: it is given until the quit's own deadline.
        const InstanceAnswer answer = callRunningCopy(remaining(quitSaid ? quitBy : answerBy));
        // The process that holds the folder, as the system or else the lock file names it.
        const auto unanswered = [&](bool quitting) {
            const std::optional<FolderLock::Owner> owner = answer.pid > 0 ? std::nullopt : m_lock.owner();
            m_holder = answer.pid > 0 ? answer.pid : (owner ? owner->pid : 0);
            m_holderQuitting = quitting;
            return Claim::unanswered;
        };
        switch (answer.kind) {
        case InstanceAnswer::Kind::cameForward:
            return Claim::handedOver;
        case InstanceAnswer::Kind::silent:
            return unanswered(quitSaid && quitBy.hasExpired());
        case InstanceAnswer::Kind::quitting:
            quitSaid = true;
            if (quitBy.hasExpired()) {
                return unanswered(true);
            }
            break;
        case InstanceAnswer::Kind::nobody:
        case InstanceAnswer::Kind::stranger:
            if (const std::optional<Claim> taken = takeFolder(!answerBy.hasExpired())) {
                return *taken;
            }
            if (answerBy.hasExpired()) {
                return unanswered(false);
            }
            break;
        }
        if (!waitingSaid) {
            waitingSaid = true;
            qCInfo(instanceLog).noquote()
                << (answer.kind == InstanceAnswer::Kind::quitting
                        ? "Another copy is quitting for the data folder: waiting for it to end"
                        : "Another copy holds the data folder without answering: waiting for it");
        }
        // The copy that holds the folder starts, or quits.
        QThread::msleep(kRetryPauseMs);
    }
}

InstanceAnswer SingleInstance::callRunningCopy(std::chrono::milliseconds patience)
{
    QList<InstanceSocket> sockets;
#ifdef Q_OS_LINUX
    sockets << InstanceSocket{abstractName(m_appFolder), true};
#endif
    // Where the copy that holds the lock says it answers, then where a copy started like this one would.
    const QString name = serverName(m_appFolder);
    const std::optional<QString> recorded = m_address.recorded(QFileInfo(name).fileName());
    if (recorded && *recorded != name) {
        sockets << InstanceSocket{QFile::encodeName(*recorded), false};
    }
    sockets << InstanceSocket{QFile::encodeName(name), false};
    for (const InstanceSocket& socket : sockets) {
        const InstanceAnswer answer = callInstance(socket, patience);
        if (answer.kind == InstanceAnswer::Kind::stranger && socket.abstract) {
            qCWarning(instanceLog) << "Another user's process listens under this data folder's name";
            m_abstractTaken = true;
        }
        if (answer.kind != InstanceAnswer::Kind::nobody && answer.kind != InstanceAnswer::Kind::stranger) {
            return answer;
        }
    }
    return {};
}

std::optional<SingleInstance::Claim> SingleInstance::takeFolder(bool mayWait)
{
#ifdef Q_OS_LINUX
    if (m_abstract < 0 && !m_abstractTaken) {
        m_abstract = listenAbstract(abstractName(m_appFolder));
        if (m_abstract < 0 && errno == EADDRINUSE) {
            if (mayWait) {
                return std::nullopt; // another start takes the folder this very moment: it answers soon
            }
            // Something holds the name and never answers: the lock file alone guards the folder.
            qCWarning(instanceLog) << "This data folder's name is taken by a process that does not answer";
            m_abstractTaken = true;
        }
    }
#else
    Q_UNUSED(mayWait);
#endif
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (m_lock.take()) {
        case FolderLock::Take::taken:
            return Claim::first;
        case FolderLock::Take::failed:
            // The folder takes no file, so the state file cannot be written either; on this computer the folder's
            // abstract name still guards it.
            qCWarning(instanceLog) << "Cannot lock" << m_lock.path() << ":" << m_lock.error()
                                   << "- running without the lock file";
            return Claim::first;
        case FolderLock::Take::held:
            break;
        }
        const std::optional<FolderLock::Owner> owner = m_lock.owner();
        if (owner && FolderLock::namesAnotherComputer(*owner)) {
            closeAbstract();
            m_otherComputer = owner->computer;
            return Claim::otherComputer;
        }
        if (!m_lock.removeLeftOver()) {
            break;
        }
        qCInfo(instanceLog) << "Took over" << m_lock.path() << "left by a copy that has ended";
    }
    // A copy on this computer holds the lock and did not answer. Starts that call meanwhile must not wait for this one.
    closeAbstract();
    return std::nullopt;
}

void SingleInstance::closeAbstract()
{
    delete std::exchange(m_abstractCalls, nullptr);
    if (m_abstract >= 0) {
        ::close(std::exchange(m_abstract, -1));
    }
}

QString SingleInstance::otherComputerMessage() const
{
    return QStringLiteral("Quillo runs for this data folder on the computer \"%1\", as its lock file %2 says.\n"
                          "If Quillo no longer runs there, delete that file and start Quillo again.")
        .arg(m_otherComputer, QFileInfo(m_lock.path()).absoluteFilePath());
}

QString SingleInstance::unansweredMessage() const
{
    const QString process = QString::number(m_holder);
    if (m_holderQuitting) {
        return QStringLiteral("Quillo is still quitting for this data folder as process %1: it gives the phone its "
                              "real location back first.\nStart Quillo again once it has ended.")
            .arg(process);
    }
    if (m_holder <= 0) {
        return QStringLiteral("Quillo already runs for this data folder but does not answer.\n"
                              "If it hangs, end it and start Quillo again.");
    }
    return QStringLiteral("Quillo already runs for this data folder as process %1, but does not answer.\n"
                          "If it was stopped, continue it with \"kill -CONT %1\". If it hangs, end it with \"kill %1\" "
                          "(\"kill -KILL %1\" if that does not end it) and start Quillo again.")
        .arg(process);
}

void SingleInstance::answer()
{
    if (m_abstract >= 0 && !m_abstractCalls) {
        m_abstractCalls = new QSocketNotifier(m_abstract, QSocketNotifier::Read, this);
        connect(m_abstractCalls, &QSocketNotifier::activated, this, [this] {
            for (int call = ::accept4(m_abstract, nullptr, nullptr, SOCK_CLOEXEC); call >= 0;
                 call = ::accept4(m_abstract, nullptr, nullptr, SOCK_CLOEXEC)) {
                serve(call);
                ::close(call);
            }
        });
    }
    if (m_lock.held() && !m_server) {
        listen();
    }
}

void SingleInstance::serve(int descriptor)
{
    if (!answerCall(descriptor, m_quitting ? instanceQuitting : instanceCameForward)) {
        return;
    }
    if (!m_quitting) {
        qCInfo(instanceLog) << "Another start asked for the window";
        Q_EMIT activationRequested();
    }
}

void SingleInstance::quitBegun()
{
    m_quitting = true;
}

bool SingleInstance::listen()
{
    const QString name = serverName(m_appFolder);
    // Nobody answered there and this copy holds the folder, so a socket left under this name belongs to a copy that
    // ended.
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
            serve(static_cast<int>(socket->socketDescriptor()));
            socket->disconnectFromServer();
            socket->deleteLater();
        }
    });
    return true;
}

void SingleInstance::guardLock()
{
    if (!m_lock.held() || m_lockWatch) {
        return;
    }
    // Every change in the folder (each save renames a new state file into place) costs one look at the lock file.
    m_lockWatch = new QFileSystemWatcher({m_appFolder}, this);
    connect(m_lockWatch, &QFileSystemWatcher::directoryChanged, this, &SingleInstance::checkLock);
    checkLock(); // deleted before the watch began
}

void SingleInstance::checkLock()
{
    switch (m_lock.reclaim()) {
    case FolderLock::Reclaim::kept:
        return;
    case FolderLock::Reclaim::retaken:
        qCWarning(instanceLog) << "The lock file" << m_lock.path() << "was deleted: made it again";
        if (m_server && m_server->isListening()) {
            m_address.record(m_server->fullServerName());
        }
        return;
    case FolderLock::Reclaim::failed:
        qCWarning(instanceLog) << "The lock file" << m_lock.path()
                               << "was deleted and cannot be made again:" << m_lock.error();
        return;
    case FolderLock::Reclaim::lost:
        break;
    }
    m_lockWatch->deleteLater();
    m_lockWatch = nullptr;
    const std::optional<FolderLock::Owner> owner = m_lock.owner();
    const QString who =
        !owner ? QStringLiteral("Another copy of Quillo now also runs for this data folder")
        : FolderLock::namesAnotherComputer(*owner)
            ? QStringLiteral("Quillo now also runs for this data folder on the computer \"%1\"").arg(owner->computer)
            : QStringLiteral("Quillo now also runs for this data folder as process %1").arg(owner->pid);
    const QString message =
        who + QStringLiteral(": this copy's lock file was deleted. Quit one of the two copies, or each may save over "
                             "the other's changes.");
    qCWarning(instanceLog).noquote() << message;
    Q_EMIT lockLost(message);
}

} // namespace quillo
