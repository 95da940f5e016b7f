// Test entry for the suites without Qt (common, tetherkit, the mover).
#include "tests/support/skipped_exit_status.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::exitStatusAfter(RUN_ALL_TESTS());
}
