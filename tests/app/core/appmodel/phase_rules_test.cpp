// How listed phones become the connected phone and its phase.
#include "app/core/appmodel/phase_rules.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

ConnectedPhone phone(QStringList connections, QString version, std::optional<bool> developerMode)
{
    // Builds an iOS phone with fixed identity fields, so only the connections, version and
    // developer mode change between rows.
    return ConnectedPhone{QStringLiteral("U"),
                          QStringLiteral("N"),
                          QStringLiteral("iPhone17,1"),
                          QStringLiteral("iPhone 16 Pro"),
                          std::move(version),
                          std::move(connections),
                          developerMode,
                          DevicePlatform::ios};
}

// One case: the phone's connections, version text and developer mode, plus the phase resolvePhase
// should return.
struct ResolveRow {
    QStringList connections;
    const char* version;
    std::optional<bool> developerMode;
    DevicePhase expected;
};

TEST(ResolvePhase, FollowsUsbThenVersionThenDeveloperMode)
{
    const QStringList usb{QStringLiteral("USB")};
    const QStringList network{QStringLiteral("Network")};
    // Without a USB connection the phase is usbRequired, whatever the version. Over USB, versions
    // 16.7.2 and 1.0 are unsupported and carry the version text. At 17.0, developer mode decides:
    // unknown gives connecting, true gives ready, false gives needsDeveloperMode. An empty
    // version, "beta" and "0.9" are not rejected. USB anywhere in the list counts.
    const ResolveRow rows[] = {
        {network, "18.2", true, DevicePhase::usbRequired()},
        {network, "16.1", false, DevicePhase::usbRequired()},
        {usb, "16.7.2", true, DevicePhase::unsupported(QStringLiteral("16.7.2"))},
        {usb, "1.0", true, DevicePhase::unsupported(QStringLiteral("1.0"))},
        {usb, "17.0", std::nullopt, DevicePhase::connecting()},
        {usb, "17.0", true, DevicePhase::ready()},
        {usb, "17.0", false, DevicePhase::needsDeveloperMode()},
        {usb, "", true, DevicePhase::ready()},
        {usb, "beta", false, DevicePhase::needsDeveloperMode()},
        {usb, "0.9", true, DevicePhase::ready()},
        {{QStringLiteral("Network"), QStringLiteral("USB")}, "26.0", true, DevicePhase::ready()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(resolvePhase(phone(row.connections, QString::fromUtf8(row.version), row.developerMode)), row.expected)
            << row.version;
    }
}

TEST(ClassifyFailure, UnlockWordsBeforeTrustWords)
{
    // The words match in any letter case. The first text holds both an unlock word and a trust
    // word and yields needsUnlock, so unlock words win. Text with neither becomes unavailable and
    // carries the original wording.
    const std::pair<const char*, DevicePhase> rows[] = {
        {"Unlock your iPhone and tap Trust.", DevicePhase::needsUnlock()},
        {"Device is LOCKED", DevicePhase::needsUnlock()},
        {"PasswordProtected", DevicePhase::needsUnlock()},
        {"Please pair first", DevicePhase::needsTrust()},
        {"TRUST this Mac", DevicePhase::needsTrust()},
        {"Something Odd", DevicePhase::unavailable(QStringLiteral("Something Odd"))},
    };
    for (const auto& [text, expected] : rows) {
        EXPECT_EQ(classifyFailure(QString::fromUtf8(text)), expected) << text;
    }
}

TEST(AndroidPhase, ByAdbState)
{
    auto device = [](const char* state, bool companion, bool mock) {
        ListedAndroidDevice d;
        d.serial = QStringLiteral("S");
        d.state = QString::fromUtf8(state);
        d.companionInstalled = companion;
        d.mockAllowed = mock;
        return d;
    };
    // "unauthorized" gives needsTrust even with the companion installed. In the "device" state, a
    // missing companion is reported before missing mock permission. "offline" gives connecting.
    EXPECT_EQ(androidPhase(device("unauthorized", true, true)), DevicePhase::needsTrust());
    EXPECT_EQ(androidPhase(device("device", false, true)), DevicePhase::needsAndroidCompanion());
    EXPECT_EQ(androidPhase(device("device", true, true)), DevicePhase::ready());
    EXPECT_EQ(androidPhase(device("device", true, false)), DevicePhase::needsAndroidMockPermission());
    EXPECT_EQ(androidPhase(device("offline", true, true)), DevicePhase::connecting());
}

TEST(AndroidPhase, MissingTestProviderDetailCarriesTheCheckOutput)
{
    ListedAndroidDevice d;
    d.model = QStringLiteral("Moto G");
    // The multi-line check output is appended after "The check printed:" and a newline; with empty
    // output the detail ends with "The check printed nothing." instead.
    d.probeOutput = QStringLiteral("M=Moto G\nV=9\nN=0");
    const QString detail = missingTestProviderDetail(d);
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Android location check on Moto G: "))) << detail.toStdString();
    EXPECT_TRUE(detail.endsWith(QStringLiteral("The check printed:\nM=Moto G\nV=9\nN=0"))) << detail.toStdString();
    d.probeOutput.clear();
    EXPECT_TRUE(missingTestProviderDetail(d).endsWith(QStringLiteral("The check printed nothing.")));
}

TEST(PhoneFromAndroid, FillsTheAndroidRecord)
{
    ListedAndroidDevice d;
    d.serial = QStringLiteral("R58M");
    d.state = QStringLiteral("device");
    d.model = QStringLiteral("Pixel 8");
    d.androidVersion = QStringLiteral("14");
    d.mockAllowed = false;
    // The serial becomes the id, the model fills both name fields, the product type is "Android",
    // the version comes from androidVersion, the connection is USB, and developer mode takes
    // mockAllowed.
    const ConnectedPhone p = phoneFromAndroid(d);
    EXPECT_EQ(p, (ConnectedPhone{QStringLiteral("R58M"),
                                 QStringLiteral("Pixel 8"),
                                 QStringLiteral("Android"),
                                 QStringLiteral("Pixel 8"),
                                 QStringLiteral("14"),
                                 {QStringLiteral("USB")},
                                 false,
                                 DevicePlatform::android}));
}

TEST(ChooseListedDevice, SelectedThenUsbThenFirst)
{
    const ListedDevice wifi{QStringLiteral("A"), {}, {}, {QStringLiteral("Network")}};
    const ListedDevice usb{QStringLiteral("B"), {}, {}, {QStringLiteral("USB")}};
    // With no selection, the USB device is chosen. A selection that is present wins even over USB.
    // A selection that is gone falls back to USB. A lone network device is still chosen as the
    // first. An empty list gives nothing.
    EXPECT_EQ(chooseListedDevice({wifi, usb}, std::nullopt)->udid, QStringLiteral("B"));
    EXPECT_EQ(chooseListedDevice({wifi, usb}, QStringLiteral("A"))->udid, QStringLiteral("A"));
    EXPECT_EQ(chooseListedDevice({wifi, usb}, QStringLiteral("gone"))->udid, QStringLiteral("B"));
    EXPECT_EQ(chooseListedDevice({wifi}, std::nullopt)->udid, QStringLiteral("A"));
    EXPECT_FALSE(chooseListedDevice({}, QStringLiteral("A")).has_value());
}

TEST(PhoneFromListing, MarketingNameFallsBackToProductType)
{
    const ListedDevice known{
        QStringLiteral("U"), QStringLiteral("iPhone17,1"), QStringLiteral("18.2"), {QStringLiteral("USB")}};
    const ListedDevice unknown{
        QStringLiteral("U"), QStringLiteral("iPhone99,9"), QStringLiteral("18.2"), {QStringLiteral("USB")}};
    EXPECT_EQ(phoneFromListing(known, QStringLiteral("Ada"), true).marketingName, QStringLiteral("iPhone 16 Pro"));
    // A known product type maps to its marketing name; an unknown one is used as the marketing
    // name itself.
    EXPECT_EQ(phoneFromListing(unknown, QStringLiteral("Ada"), true).marketingName, QStringLiteral("iPhone99,9"));
}

TEST(UpdatedFromListing, KeepsNameAndModeAndTakesNonEmptyFields)
{
    // The shown phone has version 17.5 and developer mode false. A listing with empty product and
    // version replaces only the connections and keeps the rest.
    const ConnectedPhone shown = phone({QStringLiteral("Network")}, QStringLiteral("17.5"), false);
    const ConnectedPhone emptyFields =
        updatedFromListing(shown, ListedDevice{QStringLiteral("U"), {}, {}, {QStringLiteral("USB")}});
    EXPECT_EQ(emptyFields.connections, QStringList{QStringLiteral("USB")});
    EXPECT_EQ(emptyFields.iosVersion, QStringLiteral("17.5"));
    EXPECT_EQ(emptyFields.productType, QStringLiteral("iPhone17,1"));
    EXPECT_EQ(emptyFields.developerMode, std::optional<bool>(false));

    // A listing with new product and version values replaces both, derives the marketing name from
    // the new product type, and keeps the phone's name.
    const ConnectedPhone newer = updatedFromListing(
        shown, ListedDevice{
                   QStringLiteral("U"), QStringLiteral("iPhone18,3"), QStringLiteral("26.1"), {QStringLiteral("USB")}});
    EXPECT_EQ(newer.iosVersion, QStringLiteral("26.1"));
    EXPECT_EQ(newer.marketingName, QStringLiteral("iPhone 17"));
    EXPECT_EQ(newer.name, QStringLiteral("N"));
}

} // namespace
