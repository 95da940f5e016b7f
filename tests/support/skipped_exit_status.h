#pragma once
// How a test program's exit tells CTest that it skipped tests. Each CTest entry runs one GoogleTest suite, and
// GoogleTest exits with 0 when tests were skipped and none failed; CTest would count the entry as passed. So a run
// whose tests all passed or were skipped, and that skipped at least one, exits with QUILLO_SKIPPED_EXIT_STATUS (set
// by the build) instead, which every entry names as its SKIP_RETURN_CODE: CTest shows the entry as skipped. A
// failure keeps GoogleTest's status and still fails the entry, whatever else was skipped.
#include <gtest/gtest.h>

namespace testsupport {

// The status to exit with, given what RUN_ALL_TESTS() returned.
inline int exitStatusAfter(int testsStatus)
{
    if (testsStatus == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return QUILLO_SKIPPED_EXIT_STATUS;
    }
    return testsStatus;
}

} // namespace testsupport
