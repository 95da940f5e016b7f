#pragma once
// SIGINT, SIGTERM and SIGHUP turned into a Qt signal on the main thread. A signal handler may do almost nothing, so
// it only writes one byte into a pipe whose read end a QSocketNotifier watches (the self-pipe pattern); the
// quit sequence then runs in the event loop like any other quit request.
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace quillo {

class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; at most one instance may exist at a time (the handler has one pipe to write to).
    explicit TerminationSignals(QObject* parent = nullptr);
    // Puts the previous handlers back and closes the pipe.
    ~TerminationSignals() override;

    bool installed() const { return m_installed; }

Q_SIGNALS:
    // One of the signals arrived (several arriving together may be reported once).
    void requested();

private:
    void drain();

    int m_readFd = -1;
    int m_writeFd = -1;
    bool m_installed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quillo
