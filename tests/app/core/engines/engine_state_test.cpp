/*
 * Feeds text chunks to EngineState::append and checks what it derives. Only complete lines reach
 * sessionLog and are scanned for the confirmation, failure and end markers; the unfinished tail
 * waits in pendingLine. technical() gives the first failure, or else the condensed log.
 * resetSession clears the per-session fields, and the decodeUtf8 helpers accept raw bytes only
 * when they are valid UTF-8.
 */
#include "app/core/engines/engine_state.h"
#include "app/core/engines/process_runner.h"

#include <gtest/gtest.h>

using namespace quillo;

TEST(EngineState, ALineSplitAcrossChunksIsReadOnceComplete)
{
    EngineState state;
    state.append("Channel op");
    EXPECT_FALSE(state.confirmed);
    // The line "Channel open LocationSimulation" is only complete here. "applied 1" has no line
    // feed yet, so it stays pending.
    state.append("en LocationSimulation\napplied 1");
    EXPECT_TRUE(state.confirmed);
    EXPECT_EQ(state.sessionLog, "Channel open LocationSimulation\n");
    EXPECT_EQ(state.pendingLine, "applied 1");
}

TEST(EngineState, ReadsConfirmationEndAndOnlyTheFirstFailure)
{
    EngineState state;
    state.append("Channel open\nLocationSimulation\n");
    // The confirmation needs both words on one line.
    EXPECT_FALSE(state.confirmed); // both words must be on one line
    state.append(R"({"level":"ERROR","msg":"first","err":"why"})"
                 "\n"
                 R"({"level":"ERROR","msg":"second"})"
                 "\n");
    // Only the first error line is kept, in the same "msg err" form summarizeOutput produces.
    EXPECT_EQ(state.failure, "first why");
    EXPECT_EQ(state.technical(), "first why");
    state.append("DTX Connection with EOF\n");
    EXPECT_TRUE(state.ended);
}

TEST(EngineState, TechnicalFallsBackToTheCondensedLog)
{
    EngineState state;
    EXPECT_EQ(state.technical(), "The iPhone could not complete the request.");
    state.append("applied 1.0000000 2.0000000\n  lost   it\n");
    EXPECT_EQ(state.technical(), "applied 1.0000000 2.0000000 lost it");
    EXPECT_EQ(state.technical(), "applied 1.0000000 2.0000000 lost it");
    state.append("and   more");
    EXPECT_EQ(state.technical(), "applied 1.0000000 2.0000000 lost it"); // no complete line yet
    state.append("\n");
    // The pending "and   more" counts once its line feed arrives and is condensed with the rest.
    EXPECT_EQ(state.technical(), "applied 1.0000000 2.0000000 lost it and more");
    state.resetSession();
    EXPECT_EQ(state.technical(), "The iPhone could not complete the request.");
    state.append("again\n");
    EXPECT_EQ(state.technical(), "again");
}

TEST(EngineState, TheLogsAreCutToTheirLastTwelveThousandCharacters)
{
    EngineState state;
    const QString line = QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    for (int i = 0; i < 240; ++i) {
        state.append(line);
    }
    // 240 lines of 100 characters make 24,000, and all of them are kept.
    EXPECT_EQ(state.sessionLog.size(), 24'000);
    state.append(line);
    // The 241st line pushes the log past its limit, and it drops to its last 12,000 characters
    // rather than just the overflow.
    EXPECT_EQ(state.sessionLog.size(), 12'000);
}

TEST(EngineState, ResetClearsTheSessionButNotTheProcesses)
{
    EngineState state;
    state.append("Channel open LocationSimulation\nDTX Connection with EOF\npartial");
    // Set by hand to show that resetSession clears this flag too.
    state.intentional = true;
    state.resetSession();
    EXPECT_FALSE(state.confirmed || state.ended || state.intentional);
    EXPECT_TRUE(state.sessionLog.isEmpty() && state.pendingLine.isEmpty() && state.failure.isEmpty());
}

TEST(EngineState, WritingWithoutAnOpenInputFails)
{
    EngineState state;
    // With no live input channel open, writeLive reports failure.
    EXPECT_FALSE(state.writeLive(1.0, 2.0));
    EXPECT_FALSE(state.liveChannelOpen());
}

TEST(DecodeUtf8, RejectsInvalidBytes)
{
    EXPECT_EQ(decodeUtf8("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(decodeUtf8("bad \xff byte"), std::nullopt);
    // Output cut off inside a character is not valid UTF-8 either.
    EXPECT_EQ(decodeUtf8("cut caf\xc3"), std::nullopt);
}

TEST(DecodeUtf8, OrEmptyGivesNothingForInvalidBytes)
{
    // The same checks as above, but each rejection becomes an empty QString instead of nullopt.
    EXPECT_EQ(decodeUtf8OrEmpty("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(decodeUtf8OrEmpty("bad \xff byte"), QString());
    EXPECT_EQ(decodeUtf8OrEmpty("cut caf\xc3"), QString());
}
