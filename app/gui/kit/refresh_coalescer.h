#pragma once
// Several changes in one turn of the event loop cause one refresh of a view.
#include <QObject>
#include <QTimer>

#include <functional>

namespace quillo {

class RefreshCoalescer final : public QObject {
public:
    // When in the next turn the refresh runs, relative to the zero-delay timers started meanwhile.
    enum class Timing {
        afterPendingTimers, // on a zero-delay timer of its own
        beforeTimers,       // on a posted call, which the loop delivers before it fires timers
    };

    RefreshCoalescer(QObject* owner, std::function<void()> refresh, Timing timing = Timing::afterPendingTimers)
        : QObject(owner)
        , m_refresh(std::move(refresh))
        , m_timing(timing)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_refresh(); });
    }
    // Asks for a refresh in the next turn; asking again before then still gives one, after those asked since.
    void schedule()
    {
        if (m_timing == Timing::afterPendingTimers) {
            m_timer.start();
            return;
        }
        if (m_posted) {
            return;
        }
        m_posted = true;
        QTimer::singleShot(0, this, [this] {
            if (m_posted) {
                m_posted = false;
                m_refresh();
            }
        });
    }
    bool isPending() const { return m_timer.isActive() || m_posted; }
    // Runs a pending refresh now (tests, and the first showing).
    void flush()
    {
        cancel();
        m_refresh();
    }
    // Drops a pending refresh: the view has just refreshed by itself.
    void cancel()
    {
        m_timer.stop();
        m_posted = false;
    }

private:
    std::function<void()> m_refresh;
    Timing m_timing;
    QTimer m_timer;
    bool m_posted = false;
};

} // namespace quillo
