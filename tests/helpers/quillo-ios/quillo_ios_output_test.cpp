// The stand-in device tool's lines, read back by the engine's parser.
#include "app/core/engines/device_output.h"
#include "helpers/quillo-ios/device_tool.h"
#include "helpers/quillo-ios/json_line.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::iostool;

namespace {

// Joins the tool's lines, each ended by a newline, into the text a parser would read from the
// tool's standard output.
QString lines(const ToolOutput& output)
{
    QString text;
    for (const std::string& line : output.lines) {
        text += QString::fromStdString(line) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

TEST(JsonLine, EscapesWhatJsonRequires)
{
    // Quote, backslash, newline, tab, a control byte, valid two-byte UTF-8 and a lone 0xff byte
    // that is not valid UTF-8.
    const std::string text = "a\"b\\c\nd\te\x01 caf\xc3\xa9 \xff";
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString("[" + jsonString(text) + "]"));
    ASSERT_TRUE(document.isArray());
    // Everything survives the round trip except the invalid byte, which comes back as the
    // replacement character U+FFFD.
    EXPECT_EQ(document.array().at(0).toString(), QString::fromUtf8("a\"b\\c\nd\te\x01 caf\xc3\xa9 \xef\xbf\xbd"));
}

TEST(JsonLine, TheDeviceListParsesIntoListedDevices)
{
    // Written u2 first; the parsed list comes back with u1 first, and each connection word becomes
    // a one-element list.
    const std::string line = deviceListLine({{"u2", "", "", "Network"}, {"u1", "iPhone16,1", "17.5", "USB"}});
    const auto devices = parseDevices(QString::fromStdString(line) + "\n");
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], (ListedDevice{"u1", "iPhone16,1", "17.5", {"USB"}}));
    EXPECT_EQ(devices[1], (ListedDevice{"u2", "", "", {"Network"}}));
}

TEST(DeviceTool, VersionIsAResultObject)
{
    const ToolOutput output = runDeviceTool({"version"});
    EXPECT_EQ(output.exitCode, 0);
    // The version is read from the tool's result line, not from the exit code alone.
    EXPECT_EQ(versionFrom(lines(output)), "1.0.0");
}

TEST(DeviceTool, CommandsItCannotDoFailWithAPlainLine)
{
    // Each command the tool cannot carry out and one it does not know, with the summary the engine
    // should show for it.
    const std::vector<std::pair<std::vector<std::string>, QString>> cases{
        {{"pair", "--udid=u1"}, "This build of the device tool cannot pair a phone. Unsupported command."},
        {{"devmode", "reveal", "--udid=u1"},
         "This build of the device tool cannot show the Developer Mode setting. Unsupported command."},
        {{"devmode", "enable", "--udid=u1"},
         "This build of the device tool cannot turn on Developer Mode. Unsupported command."},
        {{"tunnel", "ls", "--tunnel-info-port=28100"},
         "This build of the device tool cannot list developer connections. Unsupported command."},
        {{"tunnel", "start", "--userspace", "--udid=u1", "--tunnel-info-port=28100"},
         "This build of the device tool cannot open a developer connection. Unsupported command."},
        {{"-v", "setlocation", "--lat=1.0000000", "--lon=2.0000000", "--udid=u1", "--tunnel-info-port=28100"},
         "This build of the device tool cannot set a location. Unsupported command."},
        {{"frobnicate"}, "Unknown command. Unknown command: frobnicate"},
    };
    for (const auto& [arguments, expected] : cases) {
        const ToolOutput output = runDeviceTool(arguments);
        EXPECT_EQ(output.exitCode, 1);
        // Exit code 1, exactly one line, at ERROR level.
        ASSERT_EQ(output.lines.size(), 1u);
        const QJsonObject line = QJsonDocument::fromJson(QByteArray::fromStdString(output.lines[0])).object();
        EXPECT_EQ(line.value("level").toString(), "ERROR");
        EXPECT_EQ(summarizeOutput(lines(output)), expected);
        // The failure must not read as trouble with the developer connection, which would earn a retry.
        EXPECT_FALSE(expected.toLower().contains("tunnel"));
    }
}

TEST(DeviceTool, CommandWordsAndOptions)
{
    // As these cases show, the leading -v and the --options are skipped, the remaining words are
    // joined with a space, and no arguments give an empty command.
    EXPECT_EQ(commandOf({"-v", "setlocation", "--lat=1"}), "setlocation");
    EXPECT_EQ(commandOf({"devmode", "get", "--udid=x"}), "devmode get");
    EXPECT_EQ(commandOf({}), "");
    // The value after "--udid=", or an empty string when the option is absent.
    EXPECT_EQ(optionValue({"devicename", "--udid=abc"}, "udid"), "abc");
    EXPECT_EQ(optionValue({"devicename"}, "udid"), "");
}
