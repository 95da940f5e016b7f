/*
 * Checks the pure readers of the device tool's text output. payloadObjects picks the result
 * objects out of mixed log lines, JSON and noise. parseDevices and the single-answer readers read
 * only result objects, and parseTunnelList reads the JSON array in the output. summarizeOutput
 * condenses any output into a short failure text, while digitsIn and tunnelInfoPortIn pull numbers
 * out of raw text. Each case feeds a literal string and compares the result, with no process or
 * device involved.
 */
#include "app/core/engines/device_output.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Builds one deviceList entry with the four keys the tests vary. An empty argument gives an empty
// string value, not a missing key.
QString entry(const char* udid, const char* type, const char* version, const char* kind)
{
    return QStringLiteral(R"({"Udid":"%1","ProductType":"%2","ProductVersion":"%3","ConnectionType":"%4"})")
        .arg(QLatin1String(udid), QLatin1String(type), QLatin1String(version), QLatin1String(kind));
}

// Joins entries into one result object written as a single output line.
QString listing(const QStringList& entries)
{
    return QStringLiteral(R"({"deviceList":[%1]})").arg(entries.join(QLatin1Char(','))) + QLatin1Char('\n');
}

} // namespace

TEST(PayloadObjects, KeepsResultObjectsAndDropsLogLinesAndOtherValues)
{
    // Dropped: the "level" log line, the blank line, the non-JSON line and the array. Kept: {}
    // although it is empty, and {"a":1}. That makes two objects.
    const QString output = QStringLiteral("{\"level\":\"INFO\",\"msg\":\"hi\"}\n\nnot json\n[1,2]\n{}\n{\"a\":1}\n");
    const auto objects = payloadObjects(output);
    ASSERT_EQ(objects.size(), 2);
    EXPECT_TRUE(objects[0].isEmpty());
    EXPECT_EQ(objects[1].value("a").toInt(), 1);
}

TEST(ParseDevices, EmptyWhenThereAreNoResultObjects)
{
    EXPECT_TRUE(parseDevices(QString()).isEmpty());
    // A "level" key marks a log line even when the object also carries a deviceList.
    EXPECT_TRUE(parseDevices(QStringLiteral("{\"level\":\"INFO\",\"deviceList\":[]}\n")).isEmpty());
}

TEST(ParseDevices, MergesEntriesOfOnePhone)
{
    // All three entries are for u1. The product type comes from the first non-empty one, so the
    // later iPhone9,9 is ignored. The version 17.4 comes from the second entry. The connection
    // types keep first-seen order, and the repeated USB is dropped.
    const QString output = listing({entry("u1", "iPhone15,2", "", "USB"), entry("u1", "", "17.4", "Network"),
                                    entry("u1", "iPhone9,9", "16.0", "USB")});
    const auto devices = parseDevices(output);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0], (ListedDevice{"u1", "iPhone15,2", "17.4", {"USB", "Network"}}));
}

TEST(ParseDevices, SkipsEntriesWithoutUdidAndListsOfOtherShapes)
{
    // An entry whose Udid is empty, missing or not a string is skipped. Non-object items and a
    // deviceList that is not an array are skipped too. Only u2 remains, with empty fields and no
    // connection types.
    const QString output = QStringLiteral(R"({"deviceList":[{"Udid":""},{"ProductType":"x"},{"Udid":7}]})") + "\n" +
                           QStringLiteral(R"({"deviceList":[1,2]})") + "\n" + QStringLiteral(R"({"deviceList":"u9"})") +
                           "\n" + QStringLiteral(R"({"deviceList":[{"Udid":"u2"}]})") + "\n";
    const auto devices = parseDevices(output);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0], (ListedDevice{"u2", "", "", {}}));
}

TEST(ParseDevices, UsbPhonesComeFirstThenByUdid)
{
    // USB phones come first, sorted by udid (b before d). Then come the rest by udid, whether
    // Network (a) or without a type (c).
    const QString output = listing(
        {entry("a", "", "", "Network"), entry("d", "", "", "USB"), entry("b", "", "", "USB"), entry("c", "", "", "")});
    QStringList order;
    for (const auto& device : parseDevices(output)) {
        order << device.udid;
    }
    EXPECT_EQ(order, (QStringList{"b", "d", "a", "c"}));
}

// name becomes the suffix of each generated test name through the lambda at the end of the
// instantiation, so each must be unique.
struct SummaryCase {
    const char* name;
    QString output;
    QString expected;
};

class Summarize : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summarize, Condenses)
{
    EXPECT_EQ(summarizeOutput(GetParam().output), GetParam().expected);
}

// The cases pin summarizeOutput's rules. The last line holding "msg" wins, written as "msg err"
// when err is non-empty; if that line is not JSON, it is kept as raw text. Without such a line,
// all lines are joined. Identifiers shaped like the ones here become "this iPhone", in any case
// and even without word breaks. Other runs of ten or more ASCII digits are removed, and ASCII
// white space collapses to one space. Other spaces stay inside but are trimmed at the ends. The
// result is cut to 220 UTF-16 units, or 219 where the cut would split a surrogate pair. Empty
// output gives the fallback sentence.
INSTANTIATE_TEST_SUITE_P(
    FailureTexts, Summarize,
    ::testing::Values(
        SummaryCase{"WholeObjectWithErr", R"({"level":"ERROR","msg":"pairing failed","err":"user denied"})",
                    "pairing failed user denied"},
        SummaryCase{"WholeObjectEmptyErr", R"({"level":"ERROR","msg":"pairing failed","err":""})", "pairing failed"},
        SummaryCase{"LastMsgLineWins",
                    "{\"msg\":\"first\"}\nnoise\n{\"level\":\"ERROR\",\"msg\":\"second\",\"err\":\"why\"}\ntail\n",
                    "second why"},
        SummaryCase{"MsgLineNotJson", "start\n{\"msg\": broken line   here\n", "{\"msg\": broken line here"},
        SummaryCase{"NoMsgTakesEverything", "  one\n\ttwo  \n", "one two"},
        SummaryCase{"PhoneIdentifier", "device 00008110-001A2B3C4D5E6F70 is locked", "device this iPhone is locked"},
        SummaryCase{"LongNumbersGo", "code 123456789012 and 123456789", "code and 123456789"},
        SummaryCase{"OnlyWhiteSpace", " \n\t \n", "The iPhone could not complete the request."},
        SummaryCase{"CutAt220", QString(300, QLatin1Char('x')), QString(220, QLatin1Char('x'))},
        SummaryCase{"NeverCutsASurrogatePair", QString(219, QLatin1Char('x')) + QString::fromUtf8("\U0001F600") + "yy",
                    QString(219, QLatin1Char('x'))},
        SummaryCase{"IdentifiersInAnyCaseWithoutWordBreaks", "a00008110-001a2b3c4d5e6f70b", "athis iPhoneb"},
        SummaryCase{"IdentifiersSideBySide", "00008110-001A2B3C4D5E6F7000008110-001A2B3C4D5E6F70",
                    "this iPhonethis iPhone"},
        SummaryCase{"IdentifierFoundPastALeadingDigit", "100008110-001A2B3C4D5E6F70F", "1this iPhoneF"},
        SummaryCase{"TooShortForAnIdentifier", "00008110-001A2B3C4D5E6F7 or 0008110-001A2B3C4D5E6F70",
                    "00008110-001A2B3C4D5E6F7 or 0008110-001A2B3C4D5E6F70"},
        SummaryCase{"AnIdentifierOfDigitsIsNoLongNumber", "phone 12345678-1234567890123456 gone",
                    "phone this iPhone gone"},
        SummaryCase{"RunsOfTenDigitsOrMoreGo", "x1234567890y 123456789 abc12345678901234567890def",
                    "xy 123456789 abcdef"},
        SummaryCase{"OnlyAsciiDigitsAreDigits",
                    QString::fromUtf8("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19\uFF10\uFF11 "
                                      "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660"),
                    QString::fromUtf8("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19\uFF10\uFF11 "
                                      "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660")},
        SummaryCase{"RemovedNumbersLeaveOneSpace", "a 1234567890 \t 12345678901 b", "a b"},
        SummaryCase{"AsciiWhiteSpaceCollapses", "a\v\f\r\n\t b", "a b"},
        SummaryCase{"OtherSpacesStayInsideAndGoAtTheEnds",
                    QString::fromUtf8("\u3000a\u00A0\u00A0 \u2003b\u0085c\u3000"),
                    QString::fromUtf8("a\u00A0\u00A0 \u2003b\u0085c")},
        SummaryCase{"AnUnpairedSurrogateChangesNothingElse",
                    QStringLiteral(R"({"msg":"device 00008110-001A2B3C4D5E6F70   is\ud800 locked 1234567890"})"),
                    QStringLiteral("device this iPhone is") + QChar(0xD800) + QStringLiteral(" locked")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Digits, ReadsTheDigitsOfATextAsOneNumber)
{
    // All digits in the text are read in order as one int64, so "a1b2c3" gives 123.
    EXPECT_EQ(digitsIn("a1b2c3"), 123);
    EXPECT_EQ(digitsIn("no digits"), std::nullopt);
    EXPECT_EQ(digitsIn("9223372036854775807"), INT64_MAX);
    // One past INT64_MAX overflows, and the result is nullopt, not a wrapped number.
    EXPECT_EQ(digitsIn("9223372036854775808"), std::nullopt);
}

TEST(TunnelInfoPort, PrefersTheEscapedKey)
{
    // The escaped key is searched first and wins even when a plain key comes earlier in the text.
    // The plain key is only a fallback.
    EXPECT_EQ(tunnelInfoPortIn(R"(msg="{\"tunnelInfoPort\":28110}")"), 28110);
    EXPECT_EQ(tunnelInfoPortIn(R"({"tunnelInfoPort":28100})"), 28100);
    EXPECT_EQ(tunnelInfoPortIn(R"({"tunnelInfoPort":28100} then {\"tunnelInfoPort\":28110})"), 28110);
    EXPECT_EQ(tunnelInfoPortIn("tunnel up on 28100"), std::nullopt);
    // An occurrence with no digit right after the colon is passed over, and reading stops at the
    // first non-digit, so 28120x gives 28120.
    EXPECT_EQ(tunnelInfoPortIn(R"({\"tunnelInfoPort\":null} {\"tunnelInfoPort\":28120x})"), 28120);
    EXPECT_EQ(tunnelInfoPortIn(R"({\"tunnelInfoPort\":} {"tunnelInfoPort":28100})"), 28100);
    // The match is exact: a space after the colon or a capital T finds nothing.
    EXPECT_EQ(tunnelInfoPortIn(R"({"tunnelInfoPort": 28100} {"TunnelInfoPort":28100})"), std::nullopt);
    // An escaped value beyond the int range gives nullopt outright; the valid plain key after it
    // is not used.
    EXPECT_EQ(tunnelInfoPortIn(R"({\"tunnelInfoPort\":2147483648} {"tunnelInfoPort":28100})"), std::nullopt);
    EXPECT_EQ(tunnelInfoPortIn(R"({"tunnelInfoPort":0002147483647})"), 2147483647);
}

TEST(TunnelList, TakesTheFirstUsableTunnelOfThePhone)
{
    // The non-JSON first line is ignored. An entry is usable only with a non-empty address and an
    // rsdPort. The first p1 entry lacks rsdPort and the second has an empty address, so p1 gets
    // fd00::3.
    const QString output = QStringLiteral("garbage\n") +
                           R"([{"udid":"p1","address":"fd00::1"},{"udid":"p1","address":"","rsdPort":5},)"
                           R"({"udid":"p2","address":"fd00::2","rsdPort":6,"userspaceTunPort":7},)"
                           R"({"udid":"p1","address":"fd00::3","rsdPort":8}])"
                           "\n";
    // The given port becomes infoPort, and a missing userspaceTunPort reads as 0.
    EXPECT_EQ(parseTunnelList(output, "p1", 28100), (TunnelEndpoint{28100, "fd00::3", 8, 0}));
    // An empty udid accepts any phone's first usable entry, here p2's.
    EXPECT_EQ(parseTunnelList(output, "", 28110), (TunnelEndpoint{28110, "fd00::2", 6, 7}));
    EXPECT_EQ(parseTunnelList(output, "p3", 28100), std::nullopt);
    // A lone object instead of an array yields nothing.
    EXPECT_EQ(parseTunnelList(QStringLiteral("{\"udid\":\"p1\"}\n"), "p1", 28100), std::nullopt);
}

TEST(Answers, ReadOnlyTheFirstResultObject)
{
    // Log lines are skipped, then only the first result object is read. The name is trimmed of
    // surrounding white space, including the escaped line feed.
    EXPECT_EQ(deviceNameFrom("{\"level\":\"INFO\"}\n{\"devicename\":\"  Ada's iPhone \\n\"}\n"), "Ada's iPhone");
    // A name of only spaces counts as none.
    EXPECT_EQ(deviceNameFrom("{\"devicename\":\"   \"}\n"), std::nullopt);
    EXPECT_EQ(deviceNameFrom("{\"other\":1}\n{\"devicename\":\"late\"}\n"), std::nullopt);
    EXPECT_EQ(developerModeFrom("{\"DeveloperModeEnabled\":false}\n"), false);
    // A value of the wrong JSON type gives nullopt rather than being converted; the same holds for
    // the numeric version below.
    EXPECT_EQ(developerModeFrom("{\"DeveloperModeEnabled\":\"true\"}\n"), std::nullopt);
    EXPECT_EQ(versionFrom("{\"version\":\"1.2.3\"}\n{\"version\":\"9\"}\n"), "1.2.3");
    EXPECT_EQ(versionFrom("{\"version\":3}\n"), std::nullopt);
}
