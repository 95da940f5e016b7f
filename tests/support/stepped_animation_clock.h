#pragma once

#include "app/gui/kit/motion_clock.h"
#include "tests/support/event_drain.h"

#include <chrono>
#include <gtest/gtest.h>

namespace testsupport {

// Holds the motion clock while it lives: time stands still until advanced, so a test sees each frame of every
// animation (tweens, pulses, the map's glides) whatever the machine's load.
class SteppedAnimationClock {
public:
    SteppedAnimationClock() { quillo::MotionClock::instance().hold(); }
    ~SteppedAnimationClock() { quillo::MotionClock::instance().release(); }
    SteppedAnimationClock(const SteppedAnimationClock&) = delete;
    SteppedAnimationClock& operator=(const SteppedAnimationClock&) = delete;

    // Moves time on and shows the animations' frames for it. Animations started since the last step register
    // through queued calls, and frames asked for by paints come with the paints: both run first.
    void advanceBy(std::chrono::milliseconds span)
    {
        EXPECT_TRUE(testsupport::drainUntilIdle());
        quillo::MotionClock::instance().advanceBy(span);
    }
};

} // namespace testsupport
