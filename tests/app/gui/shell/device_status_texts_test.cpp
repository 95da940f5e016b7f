// What the phone card and the attention banner say for each phase.
#include "app/gui/shell/device_status_texts.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Builds the phone every case starts from. Only the name is an argument, so tests that need
// another platform, connection list or OS version change those fields on a copy afterwards.
ConnectedPhone iphone(const QString& name = QStringLiteral("Ada's iPhone"))
{
    // The tests later read these fields: the name as the title, "iPhone 16 Pro" as the ready
    // detail, "17.4" as the iosVersion badge, the "USB" connection, and the platform.
    return ConnectedPhone{QStringLiteral("UDID-1"),
                          name,
                          QStringLiteral("iPhone17,1"),
                          QStringLiteral("iPhone 16 Pro"),
                          QStringLiteral("17.4"),
                          {QStringLiteral("USB")},
                          true,
                          DevicePlatform::ios};
}

} // namespace

// Table-driven. Each row pairs a phase and an optional phone with the expected title, detail and
// color. The tooltip has no column because every row expects title + " — " + detail.
TEST(DeviceCardTexts, EachPhaseWithAndWithoutAPhone)
{
    // Without a phone, rows expect a phase's own title ("Connecting…", "No Phone") or the generic
    // "Phone" in its place.
    const std::optional<ConnectedPhone> none;
    const std::optional<ConnectedPhone> ada = iphone();
    // The unnamed struct only shapes the table rows. Its strings are UTF-8, so the ellipsis in
    // "Connecting…" goes through fromUtf8 before comparing.
    const struct {
        DevicePhase phase;
        std::optional<ConnectedPhone> phone;
        const char* title;
        const char* detail;
        StatusColor color;
    } cases[] = {
        {DevicePhase::unsupported(QStringLiteral("16.7")), ada, "Ada's iPhone", "iOS 16.7 unsupported",
         StatusColor::error},
        {DevicePhase::unavailable(QStringLiteral("Broken pipe")), ada, "Ada's iPhone", "Connection issue",
         StatusColor::error},
        {DevicePhase::engineMissing(), ada, "Setup Issue", "Reinstall Quillo", StatusColor::error},
        {DevicePhase::scanning(), none, "Connecting…", "Scanning USB", StatusColor::dotIdle},
        {DevicePhase::noDevice(), none, "No Phone", "Plug in via USB", StatusColor::dotIdle},
        {DevicePhase::usbRequired(), ada, "Ada's iPhone", "Plug in USB cable", StatusColor::warning},
        {DevicePhase::connecting(), none, "Connecting…", "Scanning USB", StatusColor::dotIdle},
        {DevicePhase::reconnecting(), ada, "Reconnecting…", "Reconnecting USB", StatusColor::warning},
        {DevicePhase::needsTrust(), none, "Phone", "Trust this computer on phone", StatusColor::error},
        {DevicePhase::needsUnlock(), ada, "Ada's iPhone", "Unlock phone", StatusColor::error},
        {DevicePhase::needsDeveloperMode(), ada, "Ada's iPhone", "Enable Developer Mode", StatusColor::error},
        {DevicePhase::needsAndroidCompanion(), ada, "Ada's iPhone", "No mock location", StatusColor::error},
        {DevicePhase::needsAndroidMockPermission(), ada, "Ada's iPhone", "Select mock location app",
         StatusColor::error},
        {DevicePhase::ready(), ada, "Ada's iPhone", "iPhone 16 Pro", StatusColor::success},
        {DevicePhase::ready(), none, "Phone", "Ready", StatusColor::success},
    };
    // Each row is checked on its own, so one mismatch does not hide the others.
    for (const auto& entry : cases) {
        const DeviceCardTexts texts = deviceCardTexts(entry.phase, entry.phone);
        // Streaming the detail names the failing row, since several rows share a title such as
        // "Ada's iPhone".
        EXPECT_EQ(texts.title, QString::fromUtf8(entry.title)) << entry.detail;
        EXPECT_EQ(texts.detail, QString::fromUtf8(entry.detail));
        EXPECT_EQ(texts.color, entry.color) << entry.detail;
        // For example, the needsUnlock row expects the tooltip "Ada's iPhone — Unlock phone".
        EXPECT_EQ(texts.tooltip,
                  QString::fromUtf8(entry.title) + QStringLiteral(" — ") + QString::fromUtf8(entry.detail));
    }
}

// The ready detail falls back to "Ready" when the phone's name only repeats its model name. Badges
// list the connection and the OS. Symbols depend on whether there is a phone and on its platform.
TEST(DeviceCardTexts, ReadyDetailBadgesAndSymbols)
{
    // A phone named after its model, in lower case or with accents, is just "Ready".
    EXPECT_EQ(deviceCardTexts(DevicePhase::ready(), iphone(QStringLiteral("iphone 16 pro"))).detail,
              QStringLiteral("Ready"));
    EXPECT_EQ(deviceCardTexts(DevicePhase::ready(), iphone(QStringLiteral("iPhône 16 Pro"))).detail,
              QStringLiteral("Ready"));

    // For a ready USB iPhone the badges are the connection label, then "iOS" and the version:
    // "USB", "iOS 17.4".
    EXPECT_EQ(deviceCardTexts(DevicePhase::ready(), iphone()).badges, (QStringList{"USB", "iOS 17.4"}));
    ConnectedPhone wifi = iphone();
    // A phone connected only over "Network" gets the badge "Wi-Fi (USB required)". With its
    // version cleared, the OS badge is the bare "iOS".
    wifi.connections = {QStringLiteral("Network")};
    wifi.iosVersion.clear();
    EXPECT_EQ(deviceCardTexts(DevicePhase::ready(), wifi).badges, (QStringList{"Wi-Fi (USB required)", "iOS"}));
    wifi.connections.clear();
    // With no connection at all, the first badge falls back to "Connected".
    EXPECT_EQ(deviceCardTexts(DevicePhase::ready(), wifi).badges.first(), QStringLiteral("Connected"));
    // usbRequired shows just the one badge. needsTrust shows none even with a phone.
    EXPECT_EQ(deviceCardTexts(DevicePhase::usbRequired(), iphone()).badges, QStringList{"USB required"});
    EXPECT_TRUE(deviceCardTexts(DevicePhase::needsTrust(), iphone()).badges.isEmpty());

    const DeviceCardTexts nothing = deviceCardTexts(DevicePhase::noDevice(), std::nullopt);
    // With no phone, both the expanded and the collapsed symbol are the cable connector.
    EXPECT_EQ(nothing.expandedSymbol, QStringLiteral("cable.connector"));
    EXPECT_EQ(nothing.collapsedSymbol, QStringLiteral("cable.connector"));
    ConnectedPhone pixel = iphone(QStringLiteral("Pixel 8"));
    pixel.platform = DevicePlatform::android;
    const DeviceCardTexts android = deviceCardTexts(DevicePhase::ready(), pixel);
    // An Android phone gets "smartphone" when expanded but keeps "iphone" when collapsed. An
    // iPhone gets "iphone" both ways.
    EXPECT_EQ(android.expandedSymbol, QStringLiteral("smartphone"));
    EXPECT_EQ(android.collapsedSymbol, QStringLiteral("iphone"));
    EXPECT_EQ(deviceCardTexts(DevicePhase::ready(), iphone()).expandedSymbol, QStringLiteral("iphone"));
}

// The menu lists only phones that have a USB connection, and only when more than one is listed.
TEST(DeviceCardTexts, PhoneMenuListsUsbIPhonesWhenThereIsAChoice)
{
    // "iPhone17,1" is a model identifier the texts know, so its label uses the model name.
    const ListedDevice first{QStringLiteral("UDID-1"), QStringLiteral("iPhone17,1"), QStringLiteral("18.2"), {"USB"}};
    // Listed over both Network and USB, so it still counts as a USB phone.
    const ListedDevice second{
        QStringLiteral("UDID-2"), QStringLiteral("iPhone99,9"), QStringLiteral("17.5"), {"Network", "USB"}};
    const ListedDevice wireless{
        QStringLiteral("UDID-3"), QStringLiteral("iPhone17,1"), QStringLiteral("18.0"), {"Network"}};

    // Labels read "model (iOS version)". An identifier with no known model name, like
    // "iPhone99,9", stays as it is. The item whose UDID matches the connected phone's ("UDID-1")
    // is current.
    EXPECT_EQ(phoneMenuItems({first, second}, iphone(), false),
              (QList<PhoneMenuItem>{{"UDID-1", "iPhone 16 Pro (iOS 18.2)", true},
                                    {"UDID-2", "iPhone99,9 (iOS 17.5)", false}}));
    // With no connected phone, no item is current.
    EXPECT_FALSE(phoneMenuItems({first, second}, std::nullopt, false).first().current);
    // Passing true as the third argument empties the menu even with two USB phones.
    EXPECT_TRUE(phoneMenuItems({first, second}, iphone(), true).isEmpty());
    // Once the wireless-only phone is left out, one USB phone remains, so there is no choice to
    // offer.
    EXPECT_TRUE(phoneMenuItems({first, wireless}, iphone(), false).isEmpty());
}

// attentionTexts gives nullopt when nothing needs attention. Otherwise it gives a tone, a title, a
// detail and the action buttons in order.
TEST(AttentionTexts, EachPhaseHasItsToneTextsAndActions)
{
    using A = AttentionAction;
    EXPECT_FALSE(attentionTexts(DevicePhase::ready(), iphone()).has_value());

    // Without a phone, the trust banner uses the iPhone wording and offers both trust actions.
    const std::optional<AttentionTexts> trust = attentionTexts(DevicePhase::needsTrust(), std::nullopt);
    ASSERT_TRUE(trust.has_value());
    EXPECT_EQ(trust->tone, AttentionTone::error);
    EXPECT_EQ(trust->title, QStringLiteral("Trust this computer"));
    EXPECT_EQ(trust->detail, QStringLiteral("Unlock your iPhone, tap Trust, and enter your passcode."));
    EXPECT_EQ(trust->actions, (QList<A>{A::trustPrompt, A::trustGuide}));

    ConnectedPhone pixel = iphone(QStringLiteral("Pixel 8"));
    pixel.platform = DevicePlatform::android;
    // The same phase on an Android phone speaks of the USB debugging prompt and offers only a
    // retry.
    const std::optional<AttentionTexts> androidTrust = attentionTexts(DevicePhase::needsTrust(), pixel);
    EXPECT_EQ(androidTrust->detail,
              QStringLiteral("Unlock your Android phone and tap Allow on the USB debugging prompt."));
    EXPECT_EQ(androidTrust->actions, QList<A>{A::retry});

    // usbRequired names the phone in its detail, and says "Your iPhone" when there is no phone.
    EXPECT_EQ(attentionTexts(DevicePhase::usbRequired(), iphone())->detail,
              QStringLiteral("Ada's iPhone is on Wi-Fi. Plug in a USB cable to change location."));
    EXPECT_EQ(attentionTexts(DevicePhase::usbRequired(), std::nullopt)->detail,
              QStringLiteral("Your iPhone is on Wi-Fi. Plug in a USB cable to change location."));
    EXPECT_EQ(attentionTexts(DevicePhase::usbRequired(), std::nullopt)->tone, AttentionTone::warning);
    EXPECT_EQ(attentionTexts(DevicePhase::engineMissing(), std::nullopt)->detail,
              QStringLiteral("Required files are missing. Reinstall Quillo from quillo.app."));
    // unavailable shows its own text as the detail, so an empty text leaves the detail empty.
    EXPECT_EQ(attentionTexts(DevicePhase::unavailable(QString()), std::nullopt)->detail, QString());
    EXPECT_EQ(attentionTexts(DevicePhase::needsDeveloperMode(), iphone())->actions,
              (QList<A>{A::reveal, A::developerGuide}));
    // noDevice is the one phase here with a neutral tone.
    EXPECT_EQ(attentionTexts(DevicePhase::noDevice(), std::nullopt)->tone, AttentionTone::neutral);
    // No app is promised: the banner says what the check found and where to look on the phone.
    const std::optional<AttentionTexts> noProvider = attentionTexts(DevicePhase::needsAndroidCompanion(), std::nullopt);
    EXPECT_EQ(noProvider->title, QStringLiteral("Mock locations unavailable"));
    EXPECT_EQ(
        noProvider->detail,
        QStringLiteral("The phone offered no test location provider over USB debugging. Check Developer options "
                       "and USB debugging on the phone, then retry. Troubleshooting shows what the check found."));
    EXPECT_EQ(noProvider->actions, (QList<A>{A::retry}));
    // These phases still have a banner (the code dereferences it) but no buttons.
    for (const DevicePhase& quiet : {DevicePhase::unsupported(QStringLiteral("16.7")), DevicePhase::engineMissing(),
                                     DevicePhase::scanning(), DevicePhase::connecting(), DevicePhase::reconnecting()}) {
        EXPECT_TRUE(attentionTexts(quiet, iphone())->actions.isEmpty());
    }
}

// An action's title and whether it is enabled depend on the model's Busy state.
TEST(AttentionTexts, PhoneActionsWaitForTheModel)
{
    using A = AttentionAction;
    EXPECT_EQ(attentionActionTitle(A::trustPrompt, Busy::idle), QStringLiteral("Send Trust Prompt"));
    // Only pairing turns the trust prompt's title into "Waiting…". Other busy states keep the
    // label, as the next line shows.
    EXPECT_EQ(attentionActionTitle(A::trustPrompt, Busy::pairing), QStringLiteral("Waiting…"));
    EXPECT_EQ(attentionActionTitle(A::trustPrompt, Busy::changing), QStringLiteral("Send Trust Prompt"));
    // reveal keeps its label even while Busy::developer.
    EXPECT_EQ(attentionActionTitle(A::reveal, Busy::developer), QStringLiteral("Reveal on iPhone"));
    // Busy states disable the phone actions: trustPrompt while changing, reveal while pairing. The
    // same actions are enabled when idle.
    EXPECT_FALSE(attentionActionEnabled(A::trustPrompt, Busy::changing));
    EXPECT_FALSE(attentionActionEnabled(A::reveal, Busy::pairing));
    EXPECT_TRUE(attentionActionEnabled(A::trustPrompt, Busy::idle));
    // retry stays enabled while changing.
    EXPECT_TRUE(attentionActionEnabled(A::retry, Busy::changing));
}
