/*
 * Checks that each EngineError factory carries its fixed user-facing text, that what() gives the
 * same text as description(), and that failed() reports Kind::failed.
 */
#include "app/core/engines/engine_error.h"

#include <gtest/gtest.h>

using namespace quillo;

using quillo::EngineError;

TEST(EngineError, CarriesTheUserTextOfEachCase)
{
    EXPECT_EQ(EngineError::failed("Pairing was refused.").description(), "Pairing was refused.");
    EXPECT_EQ(EngineError::missingBinary().description(), "The device helper is missing from this copy of Quillo.");
    EXPECT_EQ(EngineError::timedOut().description(), "The iPhone took too long to respond.");
    EXPECT_STREQ(EngineError::timedOut().what(), "The iPhone took too long to respond.");
    EXPECT_EQ(EngineError::failed("x").kind(), EngineError::Kind::failed);
}
