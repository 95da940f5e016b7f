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
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

} // namespace testsupport
