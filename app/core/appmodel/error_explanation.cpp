/*
 * Turns a caught failure into the one sentence the user reads. failureDescription rethrows the
 * stored exception to pull text from the engine, installer or standard exception type.
 * explainFailureText lowercases that text and checks phrase groups in a fixed order, returning the
 * first matching group's advice, or the text unchanged. explainFailure sends an ExplainedFailure's
 * own sentence straight through and skips the matching.
 */
#include "app/core/appmodel/error_explanation.h"

#include "app/core/engines/android_tools_install_error.h"
#include "app/core/engines/engine_error.h"

#include <initializer_list>

namespace quillo {

namespace {

// True as soon as one word occurs as a substring; the match is case-sensitive, so callers pass
// lowercased text and lowercase words.
bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.contains(QLatin1StringView(word))) {
            return true;
        }
    }
    return false;
}

// Counts as Wi-Fi only when the connection list is exactly the single entry "Network"; a phone
// listed on both USB and the network does not.
bool onlyOverWiFi(const std::optional<ConnectedPhone>& phone)
{
    return phone && phone->connections == QStringList{QStringLiteral("Network")};
}

} // namespace

QString failureDescription(const std::exception_ptr& error)
{
    // A null pointer gives an empty description, since rethrowing a null exception_ptr is
    // undefined.
    if (!error) {
        return {};
    }
    // Rethrowing lets the catch clauses pick the type; the engine and installer errors are tried
    // before std::exception, so their own description wins over what().
    try {
        std::rethrow_exception(error);
    } catch (const EngineError& engineError) {
        return engineError.description();
    } catch (const AndroidToolsInstallError& installError) {
        return installError.description();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("The operation couldn’t be completed.");
    }
}

QString explainFailureText(const QString& description, const std::optional<ConnectedPhone>& phone)
{
    // Lowercased once, so the lowercase phrases match any capitalisation in the failure text.
    const QString text = description.toLower();
    // The order of these checks settles overlaps: a text containing both "passcode" and "tunnel"
    // gets the unlock advice, because the passcode group comes first.
    if (text.contains(QLatin1StringView("developer mode")) && containsAny(text, {"disabled", "not enabled", "off"})) {
        return QStringLiteral(
            "Turn on Developer Mode in Settings → Privacy & Security. Your iPhone will restart once.");
    }
    if (containsAny(text, {"passwordprotected", "device locked", "passcode"})) {
        return QStringLiteral("Unlock your iPhone and keep the screen on while Quillo connects.");
    }
    if (containsAny(text, {"userdeniedpairing", "pairingdialog", "not paired", "trust this"})) {
        return QStringLiteral("Unlock your iPhone and tap Trust.");
    }
    if (containsAny(text, {"read-only file system", "pair record"})) {
        return QStringLiteral("Quillo could not save its connection data. Quit and reopen Quillo.");
    }
    if (containsAny(text, {"invalidservice", "developer image", "simulatelocation"})) {
        return QStringLiteral("The location service did not start. Leave the iPhone unlocked and try again.");
    }
    if (containsAny(text, {"http2", "rsd", "newhttp"})) {
        return QStringLiteral(
            "The developer connection dropped. Unlock your iPhone and try again, or reconnect the cable.");
    }
    // Only this group looks at the phone, choosing the cable advice when the phone is reached
    // solely over the network.
    if (containsAny(text, {"tunnel", "did not confirm", "userspace", "connection refused"})) {
        if (onlyOverWiFi(phone)) {
            return QStringLiteral(
                "Your iPhone is connected over Wi-Fi. Plug in a USB cable to open the developer location service.");
        }
        return QStringLiteral("Could not open a developer connection. Keep your iPhone unlocked and try again.");
    }
    // A bare substring match, checked last so that every more specific group wins first.
    if (text.contains(QLatin1StringView("missing"))) {
        return QStringLiteral("The device helper is missing from this copy of Quillo.");
    }
    // Unmatched text comes back in its original case, not lowercased.
    return description;
}

QString explainFailure(const std::exception_ptr& failure, const std::optional<ConnectedPhone>& phone)
{
    try {
        // A null failure skips the rethrow and gets an empty description, which matches no phrase,
        // so the result is empty.
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const ExplainedFailure& explained) {
        return explained.sentence();
    } catch (...) {
    }
    return explainFailureText(failureDescription(failure), phone);
}

} // namespace quillo
