#pragma once
// Several model changes in one turn of the event loop cause one refresh of a page.
#include <QObject>
#include <QTimer>

#include <functional>

namespace quillo {

class RefreshCoalescer final : public QObject {
public:
    RefreshCoalescer(QObject* owner, std::function<void()> refresh)
        : QObject(owner)
        , m_refresh(std::move(refresh))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_refresh(); });
    }
    void schedule() { m_timer.start(); }
    // Runs a pending refresh now (tests, and the first showing).
    void flush()
    {
        m_timer.stop();
        m_refresh();
    }

private:
    std::function<void()> m_refresh;
    QTimer m_timer;
};

} // namespace quillo
