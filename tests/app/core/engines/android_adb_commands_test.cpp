/*
 * Checks the pure adb helpers on fixed inputs: how coordinates are printed, the exact argument
 * lists and phone-side shell commands, parsing of the device listing, parsing of the probe's
 * output, and which output words mark a failed update or setup. Each test compares exact strings
 * or fields, and none runs a process. The coordinate test switches the numeric locale through a
 * scoped guard that restores it when the test ends.
 */
#include "app/core/engines/android_adb_commands.h"
#include "support/android_printers.h"
#include "tests/support/scoped_c_locale.h"

#include <clocale>
#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(AndroidAdbCommands, CoordinatesInThePosixFormWithSevenDecimals)
{
    // Whatever locale the process runs in, a point and no grouping.
    const testsupport::ScopedCLocale german(LC_NUMERIC, "de_DE.UTF-8");
    // A system without the German locale would not show a decimal comma, so the test proves
    // nothing there and is skipped.
    if (!german.hasDecimalComma()) {
        GTEST_SKIP() << german.missing();
    }
    // Seven decimals, rounded: 1.23456789 gives 1.2345679; -0.00000001 rounds to zero yet keeps
    // its minus sign; 12345.5 shows no thousands separator.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {48.8566, "48.8566000"}, {-122.41941551, "-122.4194155"}, {1.23456789, "1.2345679"},
        {0.0, "0.0000000"},      {-0.00000001, "-0.0000000"},     {12345.5, "12345.5000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(adb::coordinateText(c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

TEST(AndroidAdbCommands, ArgumentListsAndPhoneSideCommandsExactly)
{
    EXPECT_EQ(adb::listArguments(), (QStringList{"devices", "-l"}));
    EXPECT_EQ(adb::versionArguments(), (QStringList{"version"}));
    EXPECT_EQ(adb::shellArguments("R58M", "echo hi"), (QStringList{"-s", "R58M", "shell", "echo hi"}));
    EXPECT_EQ(adb::probeCommand(),
              QStringLiteral("echo M=$(getprop ro.product.model); echo V=$(getprop ro.build.version.release); "
                             "(cmd location help 2>/dev/null | grep -q add-test-provider && echo N=1 || echo N=0)"));
    // The setup removes any old test provider with `|| true`, so it succeeds whether or not one
    // exists; -2.5 becomes -2.5000000 in the location.
    EXPECT_EQ(adb::setupCommand(48.8566, -2.5),
              QStringLiteral("appops set com.android.shell android:mock_location allow && "
                             "(cmd location providers remove-test-provider gps 2>/dev/null || true) && "
                             "cmd location providers add-test-provider gps --supportsAltitude --supportsSpeed "
                             "--supportsBearing && cmd location providers set-test-provider-enabled gps true && "
                             "cmd location providers set-test-provider-location gps --location "
                             "48.8566000,-2.5000000 --accuracy 5"));
    EXPECT_EQ(adb::updateCommand(-33.8688197, 151.2092955),
              QStringLiteral("cmd location providers set-test-provider-location gps --location "
                             "-33.8688197,151.2092955 --accuracy 5"));
    EXPECT_EQ(adb::stopCommand(),
              QStringLiteral("cmd location providers set-test-provider-enabled gps false 2>/dev/null; "
                             "cmd location providers remove-test-provider gps 2>/dev/null"));
}

TEST(AndroidAdbCommands, ListingKeepsOnlyUsbPhonesInOrder)
{
    // Daemon notices and the header are skipped, the network entry and "lonely" carry no `usb:`
    // field, the CRLF ending is stripped, and the tab-separated, indented emulator line is kept
    // with its state.
    const QString listing = QStringLiteral(
        "* daemon not running; starting now at tcp:5037\n"
        "* daemon started successfully\n"
        "List of devices attached\n"
        "192.168.1.20:5555      device product:sunfish model:Pixel_4a device:sunfish transport_id:3\n"
        "R58M12ABC              device usb:1-1 product:a52q model:SM_A525F device:a52q transport_id:1\r\n"
        "\n"
        "   emulator-5554\tunauthorized usb:1-2 transport_id:2\n"
        "lonely\n");
    const auto entries = adb::parseDeviceListing(listing);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].serial, QStringLiteral("R58M12ABC"));
    EXPECT_EQ(entries[0].state, QStringLiteral("device"));
    EXPECT_EQ(entries[1].serial, QStringLiteral("emulator-5554"));
    EXPECT_EQ(entries[1].state, QStringLiteral("unauthorized"));
    // A header with no entries yields an empty list.
    EXPECT_TRUE(adb::parseDeviceListing(QStringLiteral("List of devices attached\n\n")).isEmpty());
}

TEST(AndroidAdbCommands, ProbeFillsModelVersionAndBothFlags)
{
    const struct {
        const char* output;
        const char* model;
        const char* version;
        bool flags;
    } cases[] = {
        {"M=Pixel 8\nV=14\nN=1\n", "Pixel 8", "14", true},
        {"M=  SM-A525F \r\nV= 13 \r\nN=0\r\n", "SM-A525F", "13", false},
        {"M=\nV=\nN=1\n", "Android Phone", "", true},
        {"garbage\nN=1 \n", "Android Phone", "", true},
        {"N=10\n", "Android Phone", "", false},
        {"", "Android Phone", "", false},
    };
    // Values are trimmed, an empty model falls back to "Android Phone", "N=1 " counts while "N=10"
    // does not, and one N flag sets both fields.
    for (const auto& c : cases) {
        ListedAndroidDevice device;
        device.androidVersion = QStringLiteral("old");
        adb::applyProbe(QString::fromUtf8(c.output), device);
        EXPECT_EQ(device.model, QString::fromUtf8(c.model)) << c.output;
        // The version starts as "old" and changes only when the output has a `V=` line, even an
        // empty one.
        if (QByteArray(c.output).contains("V=")) {
            EXPECT_EQ(device.androidVersion, QString::fromUtf8(c.version)) << c.output;
        } else {
            EXPECT_EQ(device.androidVersion, QStringLiteral("old")) << c.output;
        }
        EXPECT_EQ(device.companionInstalled, c.flags) << c.output;
        EXPECT_EQ(device.mockAllowed, c.flags) << c.output;
        EXPECT_EQ(device.probeOutput, QString::fromUtf8(c.output).trimmed()) << c.output;
    }
}

TEST(AndroidAdbCommands, FailureWordsOfUpdateAndSetUp)
{
    // The two checks differ: "Error while setting" and "Not A Test Provider" mean an update needs
    // setup but not a failed setup, while lowercase "permission denial" fails setup only.
    const struct {
        const char* output;
        bool updateNeedsSetup;
        bool setupFails;
    } cases[] = {
        {"", false, false},
        {"ERROR: unknown provider", true, true},
        {"Error while setting", true, false},
        {"java.lang.IllegalArgumentException: x", true, true},
        {"Provider gps is Not A Test Provider", true, false},
        {"Security exception: Permission Denial: mock", true, true},
        {"permission denial", false, true},
        {"error:", true, true},
    };
    for (const auto& c : cases) {
        const QString output = QString::fromUtf8(c.output);
        EXPECT_EQ(adb::updateNeedsSetup(output), c.updateNeedsSetup) << c.output;
        EXPECT_EQ(adb::setupFailure(output).has_value(), c.setupFails) << c.output;
    }
    // The failure text is the trimmed output after a fixed sentence.
    EXPECT_EQ(adb::setupFailure(QStringLiteral("\n  Exception: Boom  \n")).value(),
              QStringLiteral("Android could not start USB location simulation: Exception: Boom"));
}

} // namespace
} // namespace quillo
