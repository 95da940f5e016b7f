/*
 * Tests the golog logger through a test sink that receives each finished line. A line holds a
 * 20-character timestamp, the level name, the message, then key=value pairs. Values are quoted
 * when they contain a space or '=' or are empty, and the debug and trace calls produce nothing
 * here.
 */
#include "tetherkit/ios/golog/golog.h"

#include <gtest/gtest.h>

#include <regex>

using namespace tetherkit;

TEST(Golog, LinesCarryLevelMessageAndQuotedValues)
{
    std::vector<std::string> lines;
    golog::setSinkForTesting([&](std::string_view line) { lines.emplace_back(line); });
    golog::info("Looking for device", "module", "tetherkit", "udid", "abc-1");
    golog::warn("expected settings frame", "module", "tetherkit/http", "frame", "[FrameHeader PING len=8]");
    golog::error("Failed sending", "module", "tetherkit", "error", base::Error::make("write: broken pipe"), "n", 3);
    golog::debug("never", "module", "tetherkit");
    golog::trace("never", "module", "tetherkit");
    golog::info("odd", "module", "tetherkit", "", "a=b");
    golog::setSinkForTesting({});
    // Six calls give four lines because the debug and trace calls never reach the sink.
    ASSERT_EQ(lines.size(), 4u);
    std::regex stamp(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} )");
    for (const auto& l : lines) {
        EXPECT_TRUE(std::regex_search(l, stamp)) << l;
        EXPECT_EQ(l.back(), '\n');
    }
    // substr(20) skips the timestamp: ten date characters, a space, eight time characters and a
    // space.
    EXPECT_EQ(lines[0].substr(20), "INFO Looking for device module=tetherkit udid=abc-1\n");
    EXPECT_EQ(lines[1].substr(20),
              "WARN expected settings frame module=tetherkit/http frame=\"[FrameHeader PING len=8]\"\n");
    EXPECT_EQ(lines[2].substr(20), "ERROR Failed sending module=tetherkit error=\"write: broken pipe\" n=3\n");
    EXPECT_EQ(lines[3].substr(20), "INFO odd module=tetherkit =\"a=b\"\n");
}

TEST(Golog, LevelNames)
{
    EXPECT_EQ(golog::levelName(golog::level::info), "INFO");
    EXPECT_EQ(golog::levelName(golog::level::warn), "WARN");
    EXPECT_EQ(golog::levelName(golog::level::error), "ERROR");
    // A level with no name of its own prints relative to INFO, so 2 reads INFO+2.
    EXPECT_EQ(golog::levelName(2), "INFO+2");
    base::FmtArg empty(std::string{});
    EXPECT_EQ(golog::renderValue(empty), "\"\"");
}
