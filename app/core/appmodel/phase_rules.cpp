/*
 * Pure rules that turn USB listings, adb listings and failure texts into the connected phone and
 * its phase. resolvePhase and androidPhase pick the phase from a phone's record, and
 * classifyFailure picks one from an error text. DeveloperModeFailures keeps state across calls,
 * counting failed Developer Mode questions in a row for one iPhone. chooseListedDevice picks the
 * iPhone from a listing, which phoneFromListing then builds or updatedFromListing merges into the
 * shown phone.
 */
#include "app/core/appmodel/phase_rules.h"

#include "app/core/model/model_names.h"

namespace quillo {

namespace {
// The connection tag matched by hasUsb; Android phones are always given it.
const QString usb = QStringLiteral("USB");
}

bool hasUsb(const QStringList& connections)
{
    return connections.contains(usb);
}

DevicePhase resolvePhase(const ConnectedPhone& phone)
{
    if (!hasUsb(phone.connections)) {
        return DevicePhase::usbRequired();
    }
    const qint64 major = iosMajor(phone.iosVersion);
    // A major of 0 or less, like one of 17 or more, goes on to the Developer Mode check.
    if (major >= 1 && major <= 16) {
        return DevicePhase::unsupported(phone.iosVersion);
    }
    // An unanswered Developer Mode question keeps the phone connecting rather than asking the
    // user.
    if (!phone.developerMode.has_value()) {
        return DevicePhase::connecting();
    }
    return *phone.developerMode ? DevicePhase::ready() : DevicePhase::needsDeveloperMode();
}

DevicePhase classifyFailure(const QString& text)
{
    // Lowercasing lets "Locked" match; unlock words win, so "locked, pairing failed" gives
    // needsUnlock.
    const QString lower = text.toLower();
    if (lower.contains(QLatin1StringView("password")) || lower.contains(QLatin1StringView("locked")) ||
        lower.contains(QLatin1StringView("unlock"))) {
        return DevicePhase::needsUnlock();
    }
    if (lower.contains(QLatin1StringView("pair")) || lower.contains(QLatin1StringView("trust"))) {
        return DevicePhase::needsTrust();
    }
    return DevicePhase::unavailable(text);
}

bool DeveloperModeFailures::count(const QString& phone, bool failed)
{
    if (!failed) {
        reset();
        return false;
    }
    // Example: failures on A give 1, 2, 3, and the third returns true; a failure on B in between
    // restarts the count at 1. A success resets both fields.
    inARow = phone == udid ? inARow + 1 : 1;
    udid = phone;
    return inARow >= developerModeFailuresShown;
}

QString failureDetail(const QString& sentence, const QString& description)
{
    // Text that is empty or equal to the sentence would only repeat it, so the sentence stands
    // alone.
    if (description.isEmpty() || description == sentence) {
        return sentence;
    }
    return sentence + QLatin1Char('\n') + description;
}

std::optional<ListedDevice> chooseListedDevice(const QList<ListedDevice>& listing,
                                               const std::optional<QString>& selectedUdid)
{
    // A selected UDID that is absent from the listing falls through to the USB rule.
    if (selectedUdid) {
        for (const auto& device : listing) {
            if (device.udid == *selectedUdid) {
                return device;
            }
        }
    }
    for (const auto& device : listing) {
        if (hasUsb(device.connections)) {
            return device;
        }
    }
    // Listed devices that are not on USB still give the first one.
    if (listing.isEmpty()) {
        return std::nullopt;
    }
    return listing.first();
}

QString marketingNameFor(const QString& productType)
{
    return ModelNames::lookup(productType).value_or(productType);
}

ConnectedPhone phoneFromListing(const ListedDevice& device, const QString& name, std::optional<bool> developerMode)
{
    return ConnectedPhone{
        device.udid,           name,
        device.productType,    marketingNameFor(device.productType),
        device.productVersion, device.connections,
        developerMode,         DevicePlatform::ios,
    };
}

ConnectedPhone updatedFromListing(const ConnectedPhone& phone, const ListedDevice& device)
{
    ConnectedPhone updated = phone;
    updated.connections = device.connections;
    // Empty listing fields keep the old values, and the marketing name is then recomputed from
    // whichever product type remains.
    if (!device.productVersion.isEmpty()) {
        updated.iosVersion = device.productVersion;
    }
    if (!device.productType.isEmpty()) {
        updated.productType = device.productType;
    }
    updated.marketingName = marketingNameFor(updated.productType);
    return updated;
}

ConnectedPhone phoneFromAndroid(const ListedAndroidDevice& device)
{
    // Product type is "Android", the model serves as both name and marketing name, and mockAllowed
    // fills the Developer Mode field.
    return ConnectedPhone{
        device.serial,         device.model,     QStringLiteral("Android"), device.model,
        device.androidVersion, QStringList{usb}, device.mockAllowed,        DevicePlatform::android,
    };
}

DevicePhase androidPhase(const ListedAndroidDevice& device)
{
    // States are matched exactly; any other state leaves the phone connecting.
    if (device.state == QLatin1StringView("unauthorized")) {
        return DevicePhase::needsTrust();
    }
    if (device.state == QLatin1StringView("device")) {
        // The companion app is asked for before the mock location permission.
        if (!device.companionInstalled) {
            return DevicePhase::needsAndroidCompanion();
        }
        return device.mockAllowed ? DevicePhase::ready() : DevicePhase::needsAndroidMockPermission();
    }
    return DevicePhase::connecting();
}

QString missingTestProviderDetail(const ListedAndroidDevice& device)
{
    QString detail = QStringLiteral("Android location check on ") + device.model +
                     QStringLiteral(": the phone's location service offered no test provider (the check looks for "
                                    "add-test-provider in \"cmd location help\" and prints N=1 when it is there). "
                                    "Without one Quillo cannot set this phone's location over USB debugging.\n");
    if (device.probeOutput.isEmpty()) {
        return detail + QStringLiteral("The check printed nothing.");
    }
    return detail + QStringLiteral("The check printed:\n") + device.probeOutput;
}

} // namespace quillo
