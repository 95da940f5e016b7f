// The pauses before a failing tile server is probed again.
#include "app/gui/map/retry_pause.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using quillo::nextRetryPause;

TEST(RetryPause, StartsAtTheFirstAndDoublesUpToTheLongest)
{
    const quillo::RetryPauses pauses{25ms, 150ms};
    const struct {
        bool alreadyFailing;
        std::chrono::milliseconds last;
        std::chrono::milliseconds expected;
    } cases[] = {
        {false, 0ms, 25ms},                                              // the first failure
        {false, 80ms, 25ms},                                             // failing again after a recovery starts over
        {true, 25ms, 50ms},   {true, 50ms, 100ms}, {true, 100ms, 150ms}, // capped
        {true, 150ms, 150ms},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextRetryPause(c.alreadyFailing, c.last, pauses), c.expected)
            << c.alreadyFailing << " " << c.last.count();
    }
}

} // namespace
