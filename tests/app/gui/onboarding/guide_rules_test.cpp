// What each part of the first-run guide shows for the model's facts.
#include "app/gui/onboarding/guide_rules.h"
#include "app/gui/onboarding/guide_texts.h"
#include "support/connection_kinds.h"

#include <gtest/gtest.h>

using namespace quillo;
using guidetest::network;
using guidetest::usb;

namespace {

// Builds a connected phone with fixed identity fields, the given connection kinds, a
// developer-mode flag (true by default, and nullopt for unknown) and a platform (ios by default).
ConnectedPhone phone(QStringList connections, std::optional<bool> developer = true,
                     DevicePlatform platform = DevicePlatform::ios)
{
    return ConnectedPhone{QStringLiteral("UDID"),
                          QStringLiteral("Ada's iPhone"),
                          QStringLiteral("iPhone17,1"),
                          QStringLiteral("iPhone 16 Pro"),
                          QStringLiteral("18.2"),
                          std::move(connections),
                          developer,
                          platform};
}

// canContinue defaults to false, so only the rows that pass true model a step the user may leave.
GuideFacts facts(OnboardingStep step, std::optional<ConnectedPhone> p, DevicePhase phase, bool canContinue = false)
{
    GuideFacts f;
    f.step = step;
    f.phone = std::move(p);
    f.phase = std::move(phase);
    f.canContinue = canContinue;
    return f;
}

TEST(GuideRules, OnlyAnExactUsbConnectionCounts)
{
    EXPECT_FALSE(isOnUsb(std::nullopt));
    // Any entry exactly "USB" counts, even behind another kind. Lowercase, a suffix or network
    // only do not, and no phone gives false.
    EXPECT_TRUE(isOnUsb(phone({QStringLiteral("Network"), QStringLiteral("USB")})));
    EXPECT_FALSE(isOnUsb(phone({QStringLiteral("usb")})));
    EXPECT_FALSE(isOnUsb(phone({QStringLiteral("USB-C")})));
    EXPECT_FALSE(isOnUsb(phone(network)));
}

TEST(GuideRules, StepCompletion)
{
    // chip is the step whose completion is asked, and current is the step the guide shows.
    struct Row {
        OnboardingStep chip;
        OnboardingStep current;
        std::optional<ConnectedPhone> phone;
        DevicePhase phase;
        bool done;
    };
    // The welcome chip is done only once the guide is past it, even with no phone. Connect is done
    // with a USB phone whatever the phase, and not with network only. Trust is done once the phase
    // is beyond it (unavailable, needsDeveloperMode), but not while needsUnlock or connecting.
    // Developer follows the phone's flag on USB even while connecting, but not when the flag is
    // unknown or the phone is on network only. Ready needs the ready phase.
    const Row rows[] = {
        {OnboardingStep::welcome, OnboardingStep::welcome, phone(usb), DevicePhase::ready(), false},
        {OnboardingStep::welcome, OnboardingStep::ready, std::nullopt, DevicePhase::noDevice(), true},
        {OnboardingStep::connect, OnboardingStep::welcome, phone(usb), DevicePhase::needsTrust(), true},
        {OnboardingStep::connect, OnboardingStep::welcome, phone(network), DevicePhase::usbRequired(), false},
        {OnboardingStep::trust, OnboardingStep::welcome, phone(usb), DevicePhase::unavailable("x"), true},
        {OnboardingStep::trust, OnboardingStep::welcome, phone(usb), DevicePhase::needsDeveloperMode(), true},
        {OnboardingStep::trust, OnboardingStep::welcome, phone(usb), DevicePhase::needsUnlock(), false},
        {OnboardingStep::trust, OnboardingStep::welcome, phone(usb), DevicePhase::connecting(), false},
        {OnboardingStep::developer, OnboardingStep::welcome, phone(usb, std::nullopt), DevicePhase::connecting(),
         false},
        {OnboardingStep::developer, OnboardingStep::welcome, phone(usb, true), DevicePhase::connecting(), true},
        {OnboardingStep::developer, OnboardingStep::welcome, phone(network, true), DevicePhase::usbRequired(), false},
        {OnboardingStep::ready, OnboardingStep::welcome, phone(usb), DevicePhase::ready(), true},
        {OnboardingStep::ready, OnboardingStep::welcome, phone(usb), DevicePhase::needsDeveloperMode(), false},
    };
    for (const Row& row : rows) {
        // On failure, the raw values of both steps say which row broke.
        EXPECT_EQ(isStepCompleted(row.chip, facts(row.current, row.phone, row.phase)), row.done)
            << rawValue(row.chip) << " at " << rawValue(row.current);
    }
}

TEST(GuideRules, StatusSentenceAndPill)
{
    auto android = phone(usb, true, DevicePlatform::android);
    auto emptyName = phone(usb);
    // A cleared marketing name still leaves empty parentheses in the connect sentence, as a row
    // below expects.
    emptyName.marketingName.clear();
    struct Row {
        GuideFacts facts;
        QString text;
        GuidePill pill;
    };
    // The welcome step shows a fixed sentence and the idle pill whatever the phone. On connect, a
    // USB phone passes whatever its phase, a network-only phone in usbRequired warns, and one
    // still connecting waits with the same text as no phone. On trust, no phone and network-only
    // share a sentence but differ in pill. On developer, an android phone has its own texts, and
    // an unknown developer flag reads as off.
    const Row rows[] = {
        {facts(OnboardingStep::welcome, phone(usb), DevicePhase::ready(), true),
         "iPhone (iOS 17+) over USB · Wireless isn't available in v1.0", GuidePill::idle},
        {facts(OnboardingStep::connect, phone(usb), DevicePhase::needsTrust(), true),
         "Ada's iPhone (iPhone 16 Pro) connected via USB", GuidePill::passed},
        {facts(OnboardingStep::connect, emptyName, DevicePhase::ready(), true), "Ada's iPhone () connected via USB",
         GuidePill::passed},
        {facts(OnboardingStep::connect, phone(network), DevicePhase::usbRequired()),
         "Ada's iPhone seen on Wi-Fi only — plug in USB cable", GuidePill::warning},
        {facts(OnboardingStep::connect, phone(network), DevicePhase::connecting()), "Waiting for your iPhone via USB…",
         GuidePill::waiting},
        {facts(OnboardingStep::connect, std::nullopt, DevicePhase::noDevice()), "Waiting for your iPhone via USB…",
         GuidePill::waiting},
        {facts(OnboardingStep::trust, phone(usb), DevicePhase::ready(), true), "This computer is trusted over USB",
         GuidePill::passed},
        {facts(OnboardingStep::trust, std::nullopt, DevicePhase::noDevice()), "Plug in your phone via USB first",
         GuidePill::waiting},
        {facts(OnboardingStep::trust, phone(network), DevicePhase::usbRequired()), "Plug in your phone via USB first",
         GuidePill::warning},
        {facts(OnboardingStep::trust, phone(usb), DevicePhase::needsUnlock()), "Unlock your phone screen to continue",
         GuidePill::waiting},
        {facts(OnboardingStep::trust, phone(usb), DevicePhase::needsTrust()),
         "Waiting for Trust confirmation on phone…", GuidePill::waiting},
        {facts(OnboardingStep::developer, android, DevicePhase::ready(), true), "Android mock location ready",
         GuidePill::passed},
        {facts(OnboardingStep::developer, phone(usb), DevicePhase::ready(), true), "Developer Mode is enabled",
         GuidePill::passed},
        {facts(OnboardingStep::developer, std::nullopt, DevicePhase::noDevice()),
         "Plug in your phone via USB to check readiness", GuidePill::waiting},
        {facts(OnboardingStep::developer, android, DevicePhase::needsAndroidCompanion()),
         "No test location provider: check USB debugging in Developer options", GuidePill::waiting},
        {facts(OnboardingStep::developer, android, DevicePhase::needsAndroidMockPermission()),
         "Select Quillo in Android Developer options → Select mock location app", GuidePill::waiting},
        {facts(OnboardingStep::developer, phone(usb, std::nullopt), DevicePhase::connecting()),
         "Developer Mode is currently off", GuidePill::waiting},
        {facts(OnboardingStep::ready, phone(usb), DevicePhase::ready(), true), "All checks passed — ready to launch",
         GuidePill::passed},
        {facts(OnboardingStep::ready, std::nullopt, DevicePhase::noDevice()), "Connect your phone via USB to finish",
         GuidePill::waiting},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(guideStatusText(row.facts), row.text);
        // The sentence is the failure message for the pill check, naming the failing row.
        EXPECT_EQ(guidePill(row.facts), row.pill) << row.text.toStdString();
    }
}

TEST(GuideRules, PhoneActionsNeedTheirStepAPhoneOnUsbAndAStepNotYetReady)
{
    // The trust prompt is offered on the trust step for a USB phone that needs trust or an unlock.
    // There is nothing for a network-only phone, nothing once the step is ready, and nothing on
    // the connect step even when the phase needs trust.
    EXPECT_EQ(guideAction(facts(OnboardingStep::trust, phone(usb), DevicePhase::needsTrust())),
              GuideAction::trustPrompt);
    EXPECT_EQ(guideAction(facts(OnboardingStep::trust, phone(usb), DevicePhase::needsUnlock())),
              GuideAction::trustPrompt);
    EXPECT_EQ(guideAction(facts(OnboardingStep::trust, phone(network), DevicePhase::usbRequired())), GuideAction::none);
    EXPECT_EQ(guideAction(facts(OnboardingStep::trust, phone(usb), DevicePhase::ready(), true)), GuideAction::none);
    EXPECT_EQ(guideAction(facts(OnboardingStep::developer, phone(usb, false), DevicePhase::needsDeveloperMode())),
              GuideAction::revealDeveloperMode);
    EXPECT_EQ(guideAction(facts(OnboardingStep::connect, phone(usb), DevicePhase::needsTrust())), GuideAction::none);
    // The button reads as waiting only while pairing is busy; while another task is busy it keeps
    // its normal label.
    EXPECT_EQ(trustPromptText(Busy::pairing), "Waiting for Trust…");
    EXPECT_EQ(trustPromptText(Busy::developer), "Send Trust Prompt to iPhone");
}

TEST(GuideRules, ReadyCardLines)
{
    // Without a phone there are no rows. For a phone there are four: name with model, OS with
    // version, and a last row whose label depends on the platform.
    EXPECT_TRUE(guideReadyRows(std::nullopt).isEmpty());
    const auto ios = guideReadyRows(phone(usb));
    ASSERT_EQ(ios.size(), 4);
    EXPECT_EQ(ios[0].value, "Ada's iPhone (iPhone 16 Pro)");
    EXPECT_EQ(ios[1].value, "iOS 18.2");
    EXPECT_EQ(ios[3].label, "Developer Mode");
    EXPECT_EQ(guideReadyRows(phone(usb, true, DevicePlatform::android))[3].label, "Mock Location");
}

TEST(GuideRules, ConnectDiagramFollowsTheCable)
{
    const auto none = connectDiagram(std::nullopt, DevicePhase::noDevice());
    // With no phone the cable is waiting, the captions are generic and the phone is not
    // highlighted.
    EXPECT_EQ(none.cable, ConnectDiagram::Cable::waiting);
    EXPECT_EQ(none.phoneCaption, "iPhone");
    EXPECT_EQ(none.cableLabel, "USB");
    EXPECT_FALSE(none.phoneHighlighted);
    EXPECT_EQ(none.statusLine, "Plug your iPhone into a USB port on this computer");

    const auto waiting = connectDiagram(phone(network), DevicePhase::connecting());
    EXPECT_EQ(waiting.cable, ConnectDiagram::Cable::waiting);
    // A network phone that is still connecting keeps the waiting cable but is captioned with its
    // marketing name.
    EXPECT_EQ(waiting.phoneCaption, "iPhone 16 Pro");

    const auto wifi = connectDiagram(phone(network), DevicePhase::usbRequired());
    // Only the usbRequired phase with a network-only phone gives the wifi-only cable and its hint.
    EXPECT_EQ(wifi.cable, ConnectDiagram::Cable::wifiOnly);
    EXPECT_EQ(wifi.cableLabel, "Cable off");
    EXPECT_EQ(wifi.statusLine, "Wireless iPhone support unavailable in v1.0");
    EXPECT_EQ(wifi.statusHint, "Plug in a USB cable to enable location control.");

    auto bare = phone(usb);
    bare.iosVersion.clear();
    bare.marketingName.clear();
    const auto plugged = connectDiagram(bare, DevicePhase::usbRequired());
    // The cable follows the phone's connections, not the phase: a USB phone shows the USB cable
    // even in usbRequired. With empty fields the caption is empty and the OS part is just "iOS".
    EXPECT_EQ(plugged.cable, ConnectDiagram::Cable::usb);
    EXPECT_TRUE(plugged.phoneHighlighted);
    EXPECT_EQ(plugged.phoneCaption, "");
    EXPECT_EQ(plugged.statusLine, "Ada's iPhone · iOS · USB");
}

TEST(GuideRules, ScreenIndices)
{
    EXPECT_EQ(trustScreenFor(0), 0);
    // For trust, 0 stays 0 and any other index, including a negative one, maps to screen 1.
    EXPECT_EQ(trustScreenFor(1), 1);
    EXPECT_EQ(trustScreenFor(-3), 1);
    EXPECT_EQ(developerScreenFor(0), 0);
    EXPECT_EQ(developerScreenFor(2), 2);
    EXPECT_EQ(developerScreenFor(3), 3);
    // For developer, indices above 3 and negative indices both fall to the last screen, 3.
    EXPECT_EQ(developerScreenFor(7), 3);
    EXPECT_EQ(developerScreenFor(-1), 3);
}

TEST(GuideTexts, PerStep)
{
    // Steps are numbered from 1 out of five, so connect is the second and ready the fifth.
    EXPECT_EQ(guideEyebrow(OnboardingStep::connect), "STEP 2 OF 5");
    EXPECT_EQ(guideEyebrow(OnboardingStep::ready), "STEP 5 OF 5");
    EXPECT_EQ(guideChipTitle(OnboardingStep::developer), "Developer Mode");
    EXPECT_EQ(guidePrimaryLabel(OnboardingStep::welcome).text, "Get Started");
    EXPECT_EQ(guidePrimaryLabel(OnboardingStep::trust).text, "Continue");
    EXPECT_EQ(guidePrimaryLabel(OnboardingStep::ready).symbol, "checkmark");
    EXPECT_TRUE(guideInstructions(OnboardingStep::welcome).isEmpty());
    EXPECT_EQ(guideInstructions(OnboardingStep::connect).size(), 2);
    EXPECT_EQ(guideInstructions(OnboardingStep::developer).size(), 4);
    // Instructions are clickable on the trust step but not on the connect step.
    EXPECT_TRUE(guideInstructionsAreClickable(OnboardingStep::trust));
    EXPECT_FALSE(guideInstructionsAreClickable(OnboardingStep::connect));
    // The trust tip quotes the button text with its typographic apostrophe.
    EXPECT_TRUE(guideTip(OnboardingStep::trust).contains(QStringLiteral("Don’t Trust")));
    EXPECT_EQ(guideFeatures().size(), 3);
}

} // namespace
