#pragma once

#include "tests/support/event_drain.h"

#include <QAnimationDriver>
#include <chrono>
#include <gtest/gtest.h>

namespace testsupport {

// Drives every animation of the application by hand while it lives: time stands still until advanced, so a test
// sees each frame of a glide whatever the machine's load.
class SteppedAnimationClock : public QAnimationDriver {
public:
    SteppedAnimationClock() { install(); }
    ~SteppedAnimationClock() override { uninstall(); }
    SteppedAnimationClock(const SteppedAnimationClock&) = delete;
    SteppedAnimationClock& operator=(const SteppedAnimationClock&) = delete;

    // Moves time on and shows the animations' frames for it. Animations started since the last step register
    // through queued calls, which run first.
    void advanceBy(std::chrono::milliseconds span)
    {
        EXPECT_TRUE(testsupport::drainUntilIdle());
        m_elapsed += span.count();
        advance();
    }
    // Counted from the driver's start, as the animation timer expects: it starts the driver again, from the time
    // it had, whenever an animation starts after all had stopped.
    qint64 elapsed() const override { return m_elapsed - m_startedAt; }

protected:
    void start() override
    {
        m_startedAt = m_elapsed;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
    qint64 m_startedAt = 0;
};

} // namespace testsupport
