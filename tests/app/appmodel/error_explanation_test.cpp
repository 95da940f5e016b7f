// The one-sentence advice for every failure text.
#include "app/appmodel/error_explanation.h"
#include "app/engines/android_tools_install_error.h"
#include "app/engines/engine_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quillo;

namespace {

// The expected advice sentences, shared by the table rows and the description tests below.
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

// No list means no phone at all, while an empty list still gives a phone with no connections, so
// the two cases stay apart.
std::optional<ConnectedPhone> phoneWith(std::optional<QStringList> connections)
{
    if (!connections) {
        return std::nullopt;
    }
    ConnectedPhone phone;
    phone.connections = *connections;
    return phone;
}

// One case: the failure text, the connection kinds of the shown phone (or no phone), and the
// sentence expected back.
struct Row {
    const char* text;
    std::optional<QStringList> connections;
    QString expected;
};

// Short, readable test names.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << '"' << row.text << '"';
    // Rows without a phone print only the quoted text; a phone adds its kinds comma-joined, e.g.
    // "dial tcp: connection refused" on [Network,USB].
    if (row.connections) {
        *out << " on [" << row.connections->join(QLatin1Char(',')).toStdString() << ']';
    }
}

class ExplainRows : public ::testing::TestWithParam<Row> {};

TEST_P(ExplainRows, GivesTheRowSentence)
{
    const Row& row = GetParam();
    // The text goes in as UTF-8, and it is streamed on failure so a failing case names its input.
    EXPECT_EQ(explainFailureText(QString::fromUtf8(row.text), phoneWith(row.connections)), row.expected) << row.text;
}

// The connection kinds a test phone can carry: USB only, network only, or both.
const QStringList usbOnly{QStringLiteral("USB")};
const QStringList networkOnly{QStringLiteral("Network")};
const QStringList both{QStringLiteral("Network"), QStringLiteral("USB")};

// Spellings and casings of one failure map to the same advice, e.g. PasswordProtected and
// PASSWORDPROTECTED. A refused dial gets the Wi-Fi advice only when the phone's sole connection is
// Network. With USB present, no phone, or an empty list, it gets the generic no-connection advice.
// Text that matches no row comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExplainRows,
    ::testing::Values(
        Row{"Developer Mode is OFF", std::nullopt, developerModeOff},
        Row{"developer mode is turned off", std::nullopt, developerModeOff},
        Row{"developer mode offline", std::nullopt, developerModeOff},
        Row{"Developer Mode disabled on device", std::nullopt, developerModeOff},
        Row{"developer mode not enabled", std::nullopt, developerModeOff},
        // "enabled" alone is no row of its own; the tunnel word leads on to row 7.
        Row{"developer mode enabled but tunnel failed", usbOnly, noConnection},
        Row{"PasswordProtected", std::nullopt, unlockScreen}, Row{"PASSWORDPROTECTED", std::nullopt, unlockScreen},
        Row{"Device Locked while starting the tunnel", networkOnly, unlockScreen},
        Row{"enter passcode", std::nullopt, unlockScreen}, Row{"UserDeniedPairing", std::nullopt, tapTrust},
        Row{"PairingDialogResponsePending", std::nullopt, tapTrust}, Row{"device not paired", std::nullopt, tapTrust},
        Row{"Trust This Computer?", std::nullopt, tapTrust},
        Row{"open: read-only file system", std::nullopt, saveFailed},
        Row{"could not write pair record", std::nullopt, saveFailed},
        Row{"InvalidService", std::nullopt, serviceFailed},
        Row{"mount the Developer Image first", std::nullopt, serviceFailed},
        Row{"com.apple.dt.simulatelocation refused", std::nullopt, serviceFailed},
        Row{"http2: frame too large", std::nullopt, connectionDropped},
        Row{"NewHttp2Connection failed", std::nullopt, connectionDropped},
        Row{"wordsrsdwithin", std::nullopt, connectionDropped},
        Row{"dial tcp: connection refused", networkOnly, overWiFi},
        Row{"dial tcp: connection refused", both, noConnection},
        Row{"dial tcp: connection refused", usbOnly, noConnection},
        Row{"dial tcp: connection refused", std::nullopt, noConnection},
        Row{"dial tcp: connection refused", QStringList{}, noConnection},
        Row{"Tunnel not running", networkOnly, overWiFi},
        Row{"The phone did not confirm the location", usbOnly, noConnection},
        Row{"userspace listener gone", usbOnly, noConnection}, Row{"binary missing", std::nullopt, helperMissing},
        Row{"Something Else Entirely", std::nullopt, QStringLiteral("Something Else Entirely")}));

TEST(FailureDescription, TakesTheErrorsOwnText)
{
    // Each value is thrown into an exception_ptr, so every error type takes the same path as a
    // real failure.
    auto describe = [](auto error) { return failureDescription(std::make_exception_ptr(error)); };
    EXPECT_EQ(describe(EngineError::failed(QStringLiteral("Boom"))), QStringLiteral("Boom"));
    EXPECT_EQ(describe(EngineError::missingBinary()), helperMissing);
    EXPECT_EQ(describe(EngineError::timedOut()), QStringLiteral("The iPhone took too long to respond."));
    EXPECT_EQ(describe(std::runtime_error("disk full")), QStringLiteral("disk full"));
    EXPECT_EQ(describe(AndroidToolsInstallError::verificationFailed()),
              AndroidToolsInstallError::verificationFailed().description());
    // An int has no text, yet some non-empty description is still expected.
    EXPECT_FALSE(describe(42).isEmpty());
}

TEST(FailureDescription, TimedOutEngineErrorMatchesNoRow)
{
    const QString text = failureDescription(std::make_exception_ptr(EngineError::timedOut()));
    // The time-out's own sentence must match no pattern in the table, or it would be replaced by
    // other advice instead of coming back unchanged.
    EXPECT_EQ(explainFailureText(text, std::nullopt), QStringLiteral("The iPhone took too long to respond."));
}

} // namespace
