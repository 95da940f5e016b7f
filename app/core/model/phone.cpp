/*
 * Builds the user-facing texts about a connected phone and reads the major number out of a version
 * string. osVersionLabel pairs the platform word with the stored version. actionHint turns a
 * connection phase into the one sentence telling the user what to do next, or none once ready.
 * iosMajor reads the leading dot-separated piece as a signed integer and falls back to 0 on
 * anything it cannot read.
 */
#include "app/core/model/phone.h"

#include "app/core/model/product.h"

#include <charconv>
#include <string>

namespace quillo {

QString ConnectedPhone::osVersionLabel() const
{
    // Any platform other than ios gets the Android word.
    const QString word = platform == DevicePlatform::ios ? QStringLiteral("iOS") : QStringLiteral("Android");
    if (iosVersion.isEmpty()) {
        return word;
    }
    return word + QLatin1Char(' ') + iosVersion;
}

std::optional<QString> DevicePhase::actionHint(const std::optional<QString>& phoneName) const
{
    // A missing name reads as "your phone", so needsUnlock gives "Unlock your phone to continue."
    const QString name = phoneName.value_or(QStringLiteral("your phone"));
    switch (kind) {
    case Kind::unsupported:
        // For this case `text` is set in after "iOS ", e.g. "16.7" gives "iOS 16.7 is not
        // supported…".
        return QStringLiteral("iOS ") + text + QStringLiteral(" is not supported. Quillo requires iOS 17 or later.");
    case Kind::unavailable:
        // For unavailable, `text` is the whole message as it stands.
        return text;
    case Kind::engineMissing:
        return QStringLiteral("Reinstall Quillo from ") + productWebsiteHost() +
               QStringLiteral(" to restore required files.");
    case Kind::scanning:
    case Kind::connecting:
        return QStringLiteral("Waiting for the USB connection\u2026");
    case Kind::noDevice:
        return QStringLiteral("Connect your iPhone via USB to continue.");
    case Kind::usbRequired:
        return QStringLiteral("Plug in a USB cable to continue with ") + name + QStringLiteral(".");
    case Kind::reconnecting:
        return QStringLiteral("Reconnecting USB\u2026");
    case Kind::needsTrust:
        return QStringLiteral("Trust this computer on ") + name + QStringLiteral(" to continue.");
    case Kind::needsUnlock:
        return QStringLiteral("Unlock ") + name + QStringLiteral(" to continue.");
    case Kind::needsDeveloperMode:
        return QStringLiteral("Turn on Developer Mode on ") + name + QStringLiteral(" to continue.");
    case Kind::needsAndroidCompanion:
        return QStringLiteral("No test location provider on ") + name +
               QStringLiteral(". Check USB debugging in Developer options, then retry.");
    case Kind::needsAndroidMockPermission:
        return QStringLiteral("Select Quillo as the mock location app to continue.");
    case Kind::ready:
        return std::nullopt;
    }
    // Reached only for a kind that matches none of the cases above.
    return std::nullopt;
}

qint64 iosMajor(QStringView version)
{
    QStringView first;
    // Only the first non-empty piece counts: "17.2.1" gives "17", and ".5" skips the empty piece
    // and gives "5".
    for (QStringView piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        first = piece;
        break;
    }
    // An empty or dots-only version gives 0.
    if (first.isEmpty()) {
        return 0;
    }
    // Only ASCII: one optional sign, then digits and nothing else.
    std::string text;
    text.reserve(first.size());
    for (QChar c : first) {
        // Any non-ASCII character, such as a full-width digit, gives 0 instead of a number.
        if (c.unicode() > 0x7f) {
            return 0;
        }
        text.push_back(static_cast<char>(c.unicode()));
    }
    std::string_view digits = text;
    bool negative = false;
    // `digits` holds at least one character here because `first` was non-empty.
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A lone sign, or any non-digit as in "17b", gives 0.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    // Parse with the sign attached so the most negative value still fits.
    const std::string signedText = (negative ? "-" : "") + std::string(digits);
    qint64 value = 0;
    const auto result = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    // A value beyond the 64-bit range, e.g. twenty nines, fails with result_out_of_range and gives
    // 0.
    if (result.ec != std::errc() || result.ptr != signedText.data() + signedText.size()) {
        return 0;
    }
    return value;
}

} // namespace quillo
