#pragma once
// An engine clock that moves only when the test says so. Nothing armed on it ever fires by itself, so a
// time-out fires exactly when the test has seen what must come before it, and never on a loaded machine
// while a success path is still running. A call is let go (its callback destroyed) as soon as its handle or
// context goes, so a callback that holds the clock itself never keeps it alive.
#include "app/core/engines/engine_clock.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <list>

namespace quillo::testing {

class ManualClock final : public EngineClock {
public:
    using ms = std::chrono::milliseconds;

    std::unique_ptr<QObject> after(ms delay, QObject* context, std::function<void()> expired) override
    {
        auto handle = std::make_unique<QObject>();
        const quint64 id = ++m_lastId;
        m_armed.push_back({id, m_now + delay, delay, handle.get(), context, std::move(expired)});
        const auto forget = [this, id] { m_armed.remove_if([id](const Armed& a) { return a.id == id; }); };
        QObject::connect(handle.get(), &QObject::destroyed, &m_lifetime, forget);
        if (context) {
            QObject::connect(context, &QObject::destroyed, &m_lifetime, forget);
        }
        return handle;
    }

    // Moves the time on, firing in order whatever falls due; what a callback arms meanwhile fires too when it
    // falls due within the step.
    void advance(ms step)
    {
        const ms target = m_now + step;
        for (;;) {
            prune();
            auto next = std::min_element(m_armed.begin(), m_armed.end(),
                                         [](const Armed& a, const Armed& b) { return a.due < b.due; });
            if (next == m_armed.end() || next->due > target) {
                break;
            }
            m_now = std::max(m_now, next->due);
            const std::function<void()> expired = std::move(next->expired);
            m_armed.erase(next);
            expired();
        }
        m_now = target;
    }

    // How many armed calls of exactly this delay are still waiting.
    int armed(ms delay)
    {
        prune();
        return static_cast<int>(
            std::count_if(m_armed.begin(), m_armed.end(), [delay](const Armed& a) { return a.delay == delay; }));
    }

    ms now() const { return m_now; }

private:
    struct Armed {
        quint64 id;
        ms due;
        ms delay;
        QPointer<QObject> handle;
        QPointer<QObject> context;
        std::function<void()> expired;
    };

    // Calls whose handle or context went are called off.
    void prune()
    {
        m_armed.remove_if([](const Armed& a) { return a.handle.isNull() || a.context.isNull(); });
    }

    ms m_now{0};
    quint64 m_lastId = 0;
    std::list<Armed> m_armed;
    // Receives the handles' and contexts' ends; gone with the clock, so they never reach a clock that went.
    QObject m_lifetime;
};

} // namespace quillo::testing
