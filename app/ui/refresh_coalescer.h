#pragma once
// Several changes in one turn of the event loop cause one refresh of a view.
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
    // Asks for a refresh in the next turn; asking again before then still gives one, after those asked since.
    void schedule() { m_timer.start(); }
    bool isPending() const { return m_timer.isActive(); }
    // Runs a pending refresh now (tests, and the first showing).
    void flush()
    {
        m_timer.stop();
        m_refresh();
    }
    // Drops a pending refresh: the view has just refreshed by itself.
    void cancel() { m_timer.stop(); }

private:
    std::function<void()> m_refresh;
    QTimer m_timer;
};

} // namespace quillo
