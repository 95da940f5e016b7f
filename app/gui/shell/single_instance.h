#pragma once
// One running copy per data folder. Two copies would each rewrite the whole state file from what they hold (the
// last save wins, so one copy's new favorites are lost) and drive the same phone. The first start holds a lock
// file beside the state file and listens on a local socket named after the folder; a later start finds the lock
// held, connects to that socket (the connection itself asks the running copy to come forward) and ends. A lock
// left by a copy that died is taken over.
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
        first,      // this copy runs: it holds the lock and listens
        handedOver, // a running copy was asked to come forward; this one ends
        unanswered, // a running copy holds the lock but does not answer
    };

    // `appFolder` is the folder that holds state.json.
    explicit SingleInstance(const QString& appFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder or hands over to the copy that has it, trying for at most `patience` while the other copy
    // is still starting up.
    Claim claim(std::chrono::milliseconds patience = std::chrono::seconds(5));

    // The local socket's name: in the user's runtime folder, named after the data folder.
    static QString serverName(const QString& appFolder);
    static QString lockPath(const QString& appFolder);

Q_SIGNALS:
    // Another start asked for the window.
    void activationRequested();

private:
    bool listen();

    QString m_appFolder;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace quillo
