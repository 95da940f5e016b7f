#pragma once
// One running copy per data folder. Two copies would each rewrite the whole state file from what they hold (the
// last save wins, so one copy's new favorites are lost) and drive the same phone. The first start holds a lock
// file beside the state file, listens on a local socket named after the folder and records that socket's path
// beside the lock (instance_address.h), since a later start may come from another environment; a later start finds
// the lock held, connects to the recorded socket or to the one it would have listened on itself (the connection
// itself asks the running copy to come forward) and ends. A copy that is quitting no longer listens; a later start
// waits until it has ended. A lock left by a copy that died is
// taken over, and so is one whose owner cannot be read (a power loss just after a start leaves it empty) when no
// copy answers for the folder. A lock that names another computer (a home folder shared between computers) is
// refused at once: whether Quillo still runs there cannot be known from here.
#include "app/gui/shell/instance_address.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

namespace quillo {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first,         // this copy runs: it holds the lock, and answers later starts once answer() is called
        handedOver,    // a running copy was asked to come forward; this one ends
        unanswered,    // a running copy holds the lock but does not answer
        otherComputer, // the lock names another computer (otherComputer() says which); this one ends
    };

    // `appFolder` is the folder that holds state.json.
    explicit SingleInstance(const QString& appFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // How long a start waits for a copy that holds the folder but does not answer: one that is starting up, or one
    // that is quitting, which gives the phone its real location back first (the engines' stops take half a minute
    // at the very most).
    static constexpr std::chrono::milliseconds quitPatience = std::chrono::seconds(60);

    // Takes the folder or hands over to the copy that has it, trying for at most `patience` while the other copy
    // holds the folder without answering. It needs no application object, so a start without a display (one from
    // ssh or a cron job) still hands over.
    Claim claim(std::chrono::milliseconds patience = quitPatience);
    // After Claim::first, once the application's event loop can serve them: later starts are answered.
    void answer();

    // The quit has begun: later starts get no answer, so they wait for this copy to end and then open their own
    // window, rather than hand over to a copy that is going.
    void stopAnswering();

    // After Claim::otherComputer: the computer the lock names, and what the user is told.
    QString otherComputer() const { return m_otherComputer; }
    QString otherComputerMessage() const;

    // The local socket's name: in the runtime folder of this start's environment (without XDG_RUNTIME_DIR, Qt's
    // stand-in in the temporary folder), named after the data folder as it really lies (a path through a symbolic
    // link names the same socket).
    static QString serverName(const QString& appFolder);
    static QString lockPath(const QString& appFolder);

Q_SIGNALS:
    // Another start asked for the window.
    void activationRequested();

private:
    bool listen();
    // Whether a copy answers on the socket; the connection itself asks it to come forward.
    static bool askToComeForward(const QString& socketPath);
    // The lock is held and no copy answered: takes over a lock whose owner cannot be read, or notes the other
    // computer a lock names. False when a copy on this computer may still hold it.
    bool decideUnanswered();

    QString m_appFolder;
    QLockFile m_lock;
    InstanceAddress m_address;
    QString m_otherComputer;
    QLocalServer* m_server = nullptr;
};

} // namespace quillo
