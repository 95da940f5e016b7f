// The one-sentence advice for every failure text.
#include "app/core/appmodel/error_explanation.h"
#include "app/core/engines/android_tools_install_error.h"
#include "app/core/engines/engine_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quillo;

namespace {

// Expected sentences for the rows below; several rows share one sentence, so each is written once
// here.
const QString developerModeOff =
    QStringLiteral("Turn on Developer Mode in Settings → Privacy & Security. Your iPhone will restart once.");
const QString unlockScreen = QStringLiteral("Unlock your iPhone and keep the screen on while Quillo connects.");
const QString tapTrust = QStringLiteral("Unlock your iPhone and tap Trust.");
const QString saveFailed = QStringLiteral("Quillo could not save its connection data. Quit and reopen Quillo.");
const QString serviceFailed =
    QStringLiteral("The location service did not start. Leave the iPhone unlocked and try again.");
const QString connectionDropped =
    QStringLiteral("The developer connection dropped. Unlock your iPhone and try again, or reconnect the cable.");
const QString noConnection =
    QStringLiteral("Could not open a developer connection. Keep your iPhone unlocked and try again.");
const QString overWiFi =
    QStringLiteral("Your iPhone is connected over Wi-Fi. Plug in a USB cable to open the developer location service.");
const QString helperMissing = QStringLiteral("The device helper is missing from this copy of Quillo.");

// Builds the optional phone that explainFailureText takes. A nullopt list means no phone at all,
// while an empty list still gives a phone with no connections; the RefusedWithoutPhone and
// RefusedWithoutConnections rows rely on that difference and expect the same sentence.
std::optional<ConnectedPhone> phoneWith(std::optional<QStringList> connections)
{
    if (!connections) {
        return std::nullopt;
    }
    ConnectedPhone phone;
    phone.connections = *connections;
    return phone;
}

// One parameter row: the failure text, the phone's connection kinds if a phone is given, and the
// sentence that must come back.
struct Row {
    const char* name; // the test's name: short and stable
    const char* text;
    std::optional<QStringList> connections;
    QString expected;
};

// Failure messages show the row's text and connections.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << '"' << row.text << '"';
    // Rows without a phone print only the quoted text; others add the joined list, e.g. "dial tcp:
    // connection refused" on [Network,USB].
    if (row.connections) {
        *out << " on [" << row.connections->join(QLatin1Char(',')).toStdString() << ']';
    }
}

class ExplainRows : public ::testing::TestWithParam<Row> {};

TEST_P(ExplainRows, GivesTheRowSentence)
{
    const Row& row = GetParam();
    // Streaming row.text adds the input to the failure message beside the expected and actual
    // sentences.
    EXPECT_EQ(explainFailureText(QString::fromUtf8(row.text), phoneWith(row.connections)), row.expected) << row.text;
}

// Connection lists for the rows. "connection refused" and "Tunnel not running" give the Wi-Fi
// advice only when the phone has Network alone; with USB present, with no phone, or with an empty
// list, they give the no-connection advice.
const QStringList usbOnly{QStringLiteral("USB")};
const QStringList networkOnly{QStringLiteral("Network")};
const QStringList both{QStringLiteral("Network"), QStringLiteral("USB")};

// The name generator turns each Row::name into the instance's name, so names must stay unique and
// made of letters and digits. The rows also show that matching ignores case (PASSWORDPROTECTED),
// finds a phrase inside a longer word (wordsrsdwithin), and that unmatched text comes back
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExplainRows,
    ::testing::Values(
        Row{"DeveloperModeOff", "Developer Mode is OFF", std::nullopt, developerModeOff},
        Row{"DeveloperModeTurnedOff", "developer mode is turned off", std::nullopt, developerModeOff},
        Row{"DeveloperModeOffline", "developer mode offline", std::nullopt, developerModeOff},
        Row{"DeveloperModeDisabled", "Developer Mode disabled on device", std::nullopt, developerModeOff},
        Row{"DeveloperModeNotEnabled", "developer mode not enabled", std::nullopt, developerModeOff},
        // "enabled" alone is no row of its own; the tunnel word leads on to row 7.
        Row{"EnabledButTunnelFailed", "developer mode enabled but tunnel failed", usbOnly, noConnection},
        Row{"PasswordProtected", "PasswordProtected", std::nullopt, unlockScreen},
        Row{"PasswordProtectedUpperCase", "PASSWORDPROTECTED", std::nullopt, unlockScreen},
        Row{"DeviceLockedOnNetwork", "Device Locked while starting the tunnel", networkOnly, unlockScreen},
        Row{"EnterPasscode", "enter passcode", std::nullopt, unlockScreen},
        Row{"UserDeniedPairing", "UserDeniedPairing", std::nullopt, tapTrust},
        Row{"PairingPending", "PairingDialogResponsePending", std::nullopt, tapTrust},
        Row{"NotPaired", "device not paired", std::nullopt, tapTrust},
        Row{"TrustThisComputer", "Trust This Computer?", std::nullopt, tapTrust},
        Row{"ReadOnlyFileSystem", "open: read-only file system", std::nullopt, saveFailed},
        Row{"PairRecordNotWritten", "could not write pair record", std::nullopt, saveFailed},
        Row{"InvalidService", "InvalidService", std::nullopt, serviceFailed},
        Row{"MountDeveloperImage", "mount the Developer Image first", std::nullopt, serviceFailed},
        Row{"SimulateLocationRefused", "com.apple.dt.simulatelocation refused", std::nullopt, serviceFailed},
        Row{"FrameTooLarge", "http2: frame too large", std::nullopt, connectionDropped},
        Row{"Http2ConnectionFailed", "NewHttp2Connection failed", std::nullopt, connectionDropped},
        Row{"RsdWithinAWord", "wordsrsdwithin", std::nullopt, connectionDropped},
        Row{"RefusedOnNetwork", "dial tcp: connection refused", networkOnly, overWiFi},
        Row{"RefusedOnNetworkAndUsb", "dial tcp: connection refused", both, noConnection},
        Row{"RefusedOnUsb", "dial tcp: connection refused", usbOnly, noConnection},
        Row{"RefusedWithoutPhone", "dial tcp: connection refused", std::nullopt, noConnection},
        Row{"RefusedWithoutConnections", "dial tcp: connection refused", QStringList{}, noConnection},
        Row{"TunnelNotRunningOnNetwork", "Tunnel not running", networkOnly, overWiFi},
        Row{"NotConfirmedOnUsb", "The phone did not confirm the location", usbOnly, noConnection},
        Row{"ListenerGone", "userspace listener gone", usbOnly, noConnection},
        Row{"BinaryMissing", "binary missing", std::nullopt, helperMissing},
        Row{"OtherTextShownAsIs", "Something Else Entirely", std::nullopt, QStringLiteral("Something Else Entirely")}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(FailureDescription, TakesTheErrorsOwnText)
{
    // The lambda wraps any thrown value in an exception_ptr, so engine errors, std::runtime_error,
    // the Android tools error and even a plain int go through the same call; for the int only a
    // non-empty text is required.
    auto describe = [](auto error) { return failureDescription(std::make_exception_ptr(error)); };
    EXPECT_EQ(describe(EngineError::failed(QStringLiteral("Boom"))), QStringLiteral("Boom"));
    EXPECT_EQ(describe(EngineError::missingBinary()), helperMissing);
    EXPECT_EQ(describe(EngineError::timedOut()), QStringLiteral("The iPhone took too long to respond."));
    EXPECT_EQ(describe(std::runtime_error("disk full")), QStringLiteral("disk full"));
    EXPECT_EQ(describe(AndroidToolsInstallError::verificationFailed()),
              AndroidToolsInstallError::verificationFailed().description());
    EXPECT_FALSE(describe(42).isEmpty());
}

TEST(FailureDescription, TimedOutEngineErrorMatchesNoRow)
{
    // The timed-out description is fed back through explainFailureText and returns unchanged, so
    // its wording matches none of the rows' phrases.
    const QString text = failureDescription(std::make_exception_ptr(EngineError::timedOut()));
    EXPECT_EQ(explainFailureText(text, std::nullopt), QStringLiteral("The iPhone took too long to respond."));
}

// A failure of the app's own that is already the user's sentence is shown as it is, even when the system's words in
// it match a phrase of the phones' failures; any other failure gets the advice for its text.
TEST(ExplainFailure, AnExplainedFailureIsShownAsItIs)
{
    // The sentence contains "Read-only file system", the phrase that gives saveFailed for the
    // ReadOnlyFileSystem row; wrapped in ExplainedFailure it comes back word for word, while the
    // same phrase inside an EngineError still gets saveFailed.
    const QString sentence = QStringLiteral("Quillo could not save your changes (Read-only file system). Do this.");
    EXPECT_EQ(explainFailure(std::make_exception_ptr(ExplainedFailure(sentence)), std::nullopt), sentence);
    EXPECT_EQ(
        explainFailure(std::make_exception_ptr(EngineError::failed(QStringLiteral("open: read-only file system"))),
                       std::nullopt),
        saveFailed);
    // failureDescription also returns an ExplainedFailure's sentence unchanged.
    EXPECT_EQ(failureDescription(std::make_exception_ptr(ExplainedFailure(sentence))), sentence);
}

} // namespace
