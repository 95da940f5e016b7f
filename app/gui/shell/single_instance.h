#pragma once
// One running copy per data folder. Two copies would each rewrite the whole state file from what they hold (the
// last save wins, so one copy's new favorites are lost) and drive the same phone. A start first calls the copy that
// runs for the folder (instance_socket.h): under the folder's name in the abstract socket namespace, at the socket
// path that copy recorded beside its lock (instance_address.h), since a later start may come from another
// environment, and at the path it would listen on itself. When a copy answers that it came forward, the start ends.
// Only when none answers does the start take the folder: it listens under the folder's abstract name, which only
// one process can, and holds the lock file beside the state file (folder_lock.h), which also guards a home folder
// shared between computers.
//
// A copy that holds the folder and does not answer (stopped, hung) is named to the user, with what to do, after a
// few seconds, or at once when the system says it is stopped. A copy that is quitting says so, and a later start
// waits until it has ended. A lock file left by a copy that ended is taken over; one that names another computer is
// refused at once: whether Quillo still runs there cannot be known from here. A running copy whose lock file is
// deleted makes it again.
#include "app/gui/shell/folder_lock.h"
#include "app/gui/shell/instance_address.h"
#include "app/gui/shell/instance_socket.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QFileSystemWatcher;
class QLocalServer;
class QSocketNotifier;

namespace quillo {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first,         // this copy runs: it holds the folder, and answers later starts once answer() is called
        handedOver,    // the running copy came forward; this one ends
        unanswered,    // a running copy holds the folder but does not answer (unansweredMessage() says so)
        otherComputer, // the lock names another computer (otherComputer() says which); this one ends
    };

    struct Patience {
        // How long a start waits for a copy on this computer that holds the folder to answer: one still starting
        // answers once its window is up, one that is stopped is known at once.
        std::chrono::milliseconds answer = std::chrono::seconds(10);
        // How long it waits for a copy that answered that it is quitting: the quit gives the phone its real location
        // back first (the engines' stops take half a minute at the very most).
        std::chrono::milliseconds quit = std::chrono::seconds(60);
    };

    // `appFolder` is the folder that holds state.json.
    explicit SingleInstance(const QString& appFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder or hands over to the copy that has it. It needs no application object, so a start without a
    // display (one from ssh or a cron job) still hands over.
    Claim claim(Patience patience);
    Claim claim() { return claim(Patience()); }
    // After Claim::first, once the application's event loop can serve them: later starts are answered.
    void answer();
    // After Claim::first: from now on a lock file that is deleted is made again. A lock another copy took meanwhile
    // is reported through lockLost().
    void guardLock();

    // The quit has begun: later starts are told so, and wait for this copy to end rather than hand over to a copy that
    // is going.
    void quitBegun();

    // After Claim::otherComputer: the computer the lock names, and what the user is told.
    QString otherComputer() const { return m_otherComputer; }
    QString otherComputerMessage() const;
    // After Claim::unanswered: the process that holds the folder (0 when unknown), and what the user is told.
    qint64 holder() const { return m_holder; }
    QString unansweredMessage() const;

    // The local socket's name: in the runtime folder of this start's environment (without XDG_RUNTIME_DIR, Qt's
    // stand-in in the temporary folder), named after the data folder as it really lies (a path through a symbolic
    // link names the same socket).
    static QString serverName(const QString& appFolder);
    // The data folder's name in the abstract namespace, for this user.
    static QByteArray abstractName(const QString& appFolder);
    static QString lockPath(const QString& appFolder);

Q_SIGNALS:
    // Another start asked for the window.
    void activationRequested();
    // The lock file was deleted and another copy holds the new one: `message` says so, for the user.
    void lockLost(const QString& message);

private:
    // The first answer of a copy for this folder, in the order of the class comment.
    InstanceAnswer callRunningCopy(std::chrono::milliseconds patience);
    // Nobody answered: takes the folder. None when a copy on this computer holds it without answering (yet), or,
    // when the start `mayWait`, when another start is taking the folder this very moment.
    std::optional<Claim> takeFolder(bool mayWait);
    void closeAbstract();
    bool listen();
    void serve(int descriptor);
    void checkLock();

    QString m_appFolder;
    FolderLock m_lock;
    InstanceAddress m_address;
    QString m_otherComputer;
    qint64 m_holder = 0;
    bool m_holderQuitting = false;
    bool m_abstractTaken = false; // another user's process listens under the folder's abstract name
    bool m_quitting = false;
    int m_abstract = -1;
    QSocketNotifier* m_abstractCalls = nullptr;
    QLocalServer* m_server = nullptr;
    QFileSystemWatcher* m_lockWatch = nullptr;
};

} // namespace quillo
