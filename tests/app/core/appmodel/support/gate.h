#pragma once
// Holds a fake operation until the test opens it, so tests can look at the model while it waits.
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <memory>

namespace coretest {

class Gate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

// Waits until the gate is open; no gate means no wait.
inline QCoro::Task<> passGate(std::shared_ptr<Gate> gate)
{
    if (!gate || gate->isOpen()) {
        co_return;
    }
    co_await qCoro(gate.get(), &Gate::opened);
}

} // namespace coretest
