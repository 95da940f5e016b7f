// Pairing, Developer Mode actions and the steps of the first-run guide.
#include "support/core_harness.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// These are the three phone actions that act() dispatches, so each table can run all three.
enum class Action { pair, reveal, enable };

void act(AppModel& m, Action action)
{
    switch (action) {
    case Action::pair:
        m.phoneSetup().pair();
        break;
    case Action::reveal:
        m.phoneSetup().revealDeveloperMode();
        break;
    case Action::enable:
        m.phoneSetup().enableDeveloperMode();
        break;
    }
}

// With no phone, no action calls the engine. While another operation is changing, the action is
// ignored and the busy state stays as it was.
TEST(PhoneActions, NeedAPhoneAndIdle)
{
    for (const Action action : {Action::pair, Action::reveal, Action::enable}) {
        CoreHarness noPhone;
        act(noPhone.build(), action);
        EXPECT_TRUE(noPhone.engine->calls.isEmpty());

        CoreHarness busy;
        busy.build();
        busy.showReadyPhone();
        AppModelProbe::setBusy(*busy.model, Busy::changing);
        act(*busy.model, action);
        EXPECT_TRUE(busy.engine->calls.isEmpty());
        EXPECT_EQ(busy.model->busy(), Busy::changing);
    }
}

// Columns: whether the engine fails, which banner ends up shown, whether a listing follows, and
// whether the banner is dismissed on a timer. Pair and enable list again after success; enable
// also lists after a failure. Only the reveal's info banner goes away on its own.
TEST(PhoneActions, OutcomesByAction)
{
    struct Row {
        Action action;
        bool fails;
        std::optional<Banner> banner;
        bool polls;
        bool dismissed;
    };
    const QString failure = QStringLiteral("Unlock your iPhone and tap Trust.");
    const Row rows[] = {
        {Action::pair, false, std::nullopt, true, false},
        {Action::pair, true, Banner::failed(failure), false, false},
        {Action::reveal, false, Banner::info(QStringLiteral("Check your iPhone for the Developer Mode setting.")),
         false, true},
        {Action::reveal, true, Banner::failed(failure), false, false},
        {Action::enable, false,
         Banner::working(QStringLiteral("Your iPhone may restart. Confirm Developer Mode after it turns on.")), true,
         false},
        {Action::enable, true, Banner::failed(failure), true, false},
    };
    for (const Row& row : rows) {
        CoreHarness h;
        h.engine->devices = {iPhone(QStringLiteral("UDID-1"))};
        // The same engine error is used for every action, and each action turns it into the banner
        // asking the user to unlock and trust.
        const auto error = EngineError::failed(QStringLiteral("UserDeniedPairing"));
        if (row.fails) {
            h.engine->pairError = error;
            h.engine->revealError = error;
            h.engine->enableError = error;
        }
        AppModel& m = h.build();
        h.showReadyPhone();
        act(m, row.action);
        // Waiting also for the refresh to end makes sure any listing the action started has
        // answered.
        ASSERT_TRUE(settle([&] { return m.busy() == Busy::idle && !h.devices().refreshing(); }));
        EXPECT_EQ(m.bannerDisplay().banner(), row.banner) << static_cast<int>(row.action) << row.fails;
        EXPECT_EQ(h.engine->calls.contains(QStringLiteral("list")), row.polls)
            << static_cast<int>(row.action) << row.fails;
        // A dismissed banner goes once its time is up; a kept one is still there after every such timer fired.
        if (row.dismissed && row.banner.has_value()) {
            EXPECT_TRUE(settle([&] { return !m.bannerDisplay().banner().has_value(); }))
                << static_cast<int>(row.action) << row.fails;
        } else {
            // For kept banners, draining past the dismissal time lets any dismissal timer fire
            // before the final check.
            ASSERT_TRUE(testsupport::drainPast(h.timing.bannerDismiss));
        }
        // The banner must be absent exactly when it was dismissed or was never shown.
        EXPECT_EQ(!m.bannerDisplay().banner().has_value(), row.dismissed || !row.banner.has_value());
    }
}

// With the listing held, pairing stays Busy::pairing until that listing answers.
TEST(PhoneActions, PairingPollsBeforeItIsIdleAgain)
{
    CoreHarness h;
    h.engine->listGate = std::make_shared<Gate>();
    AppModel& m = h.build();
    h.showReadyPhone();
    m.phoneSetup().pair();
    ASSERT_TRUE(settle([&] { return h.engine->calls.contains(QStringLiteral("list")); }));
    EXPECT_EQ(m.busy(), Busy::pairing);
    h.engine->listGate->open();
    ASSERT_TRUE(settle([&] { return m.busy() == Busy::idle; }));
}

// Enabling returns to idle while its listing is still held; the refresh alone keeps going until
// the gate opens.
TEST(PhoneActions, EnablingIsIdleBeforeItsPoll)
{
    CoreHarness h;
    h.engine->listGate = std::make_shared<Gate>();
    AppModel& m = h.build();
    h.showReadyPhone();
    m.phoneSetup().enableDeveloperMode();
    ASSERT_TRUE(settle([&] { return h.engine->calls.contains(QStringLiteral("list")); }));
    EXPECT_EQ(m.busy(), Busy::idle);
    h.engine->listGate->open();
    ASSERT_TRUE(settle([&] { return !h.devices().refreshing(); }));
}

// This builds an iOS phone whose connection kinds and Developer Mode flag come from the caller;
// the other fields are fixed.
ConnectedPhone phoneOn(QStringList connections, std::optional<bool> developerMode)
{
    return ConnectedPhone{QStringLiteral("U"),
                          QStringLiteral("N"),
                          QStringLiteral("iPhone17,1"),
                          QStringLiteral("iPhone 16 Pro"),
                          QStringLiteral("18.0"),
                          std::move(connections),
                          developerMode,
                          DevicePlatform::ios};
}

// Welcome can always continue. Connect needs a phone on USB, and a network-only phone is refused.
// Trust can continue only in the phases past it: unavailable, needs Developer Mode, or
// reconnecting. Developer and ready need the ready phase. A phone that is ready only over the
// network is still refused at trust.
TEST(Onboarding, MayContinueByStep)
{
    const QStringList usb{QStringLiteral("USB")};
    const QStringList network{QStringLiteral("Network")};
    struct Row {
        OnboardingStep step;
        std::optional<ConnectedPhone> phone;
        DevicePhase phase;
        bool expected;
    };
    const Row rows[] = {
        {OnboardingStep::welcome, std::nullopt, DevicePhase::scanning(), true},
        {OnboardingStep::connect, std::nullopt, DevicePhase::noDevice(), false},
        {OnboardingStep::connect, phoneOn(network, true), DevicePhase::usbRequired(), false},
        {OnboardingStep::connect, phoneOn(usb, std::nullopt), DevicePhase::connecting(), true},
        {OnboardingStep::trust, phoneOn(usb, true), DevicePhase::needsTrust(), false},
        {OnboardingStep::trust, phoneOn(usb, true), DevicePhase::needsUnlock(), false},
        {OnboardingStep::trust, phoneOn(usb, true), DevicePhase::connecting(), false},
        {OnboardingStep::trust, phoneOn(usb, true), DevicePhase::scanning(), false},
        {OnboardingStep::trust, phoneOn(usb, true), DevicePhase::usbRequired(), false},
        {OnboardingStep::trust, phoneOn(usb, true), DevicePhase::unavailable(QStringLiteral("x")), true},
        {OnboardingStep::trust, phoneOn(usb, false), DevicePhase::needsDeveloperMode(), true},
        {OnboardingStep::trust, phoneOn(usb, true), DevicePhase::reconnecting(), true},
        {OnboardingStep::trust, phoneOn(network, true), DevicePhase::ready(), false},
        {OnboardingStep::developer, phoneOn(usb, std::nullopt), DevicePhase::connecting(), false},
        {OnboardingStep::developer, phoneOn(usb, false), DevicePhase::needsDeveloperMode(), false},
        {OnboardingStep::developer, phoneOn(usb, true), DevicePhase::ready(), true},
        {OnboardingStep::ready, phoneOn(usb, true), DevicePhase::connecting(), false},
        {OnboardingStep::ready, phoneOn(usb, true), DevicePhase::ready(), true},
    };
    for (const Row& row : rows) {
        CoreHarness h;
        AppModel& m = h.build();
        m.phoneSetup().setOnboardingStep(row.step);
        AppModelProbe::setPhone(m, row.phone);
        AppModelProbe::setPhase(m, row.phase);
        EXPECT_EQ(m.phoneSetup().onboardingCanContinue(), row.expected)
            << rawValue(row.step) << " phase " << static_cast<int>(row.phase.kind);
    }
}

// Retreat at welcome stays put, and advance from connect with no phone is refused. Advancing at
// the ready step with a ready phone hides the guide, keeps the step at ready and saves
// onboardingDone.
TEST(Onboarding, AdvanceAndRetreat)
{
    CoreHarness h;
    AppModel& m = h.build();
    m.phoneSetup().retreatOnboarding();
    EXPECT_EQ(m.phoneSetup().onboardingStep(), OnboardingStep::welcome);
    m.phoneSetup().advanceOnboarding();
    EXPECT_EQ(m.phoneSetup().onboardingStep(), OnboardingStep::connect);
    m.phoneSetup().advanceOnboarding(); // no phone: refused
    EXPECT_EQ(m.phoneSetup().onboardingStep(), OnboardingStep::connect);
    m.phoneSetup().retreatOnboarding();
    EXPECT_EQ(m.phoneSetup().onboardingStep(), OnboardingStep::welcome);

    m.phoneSetup().setOnboardingStep(OnboardingStep::ready);
    h.showReadyPhone();
    ASSERT_TRUE(m.phoneSetup().showOnboarding());
    m.phoneSetup().advanceOnboarding();
    EXPECT_FALSE(m.phoneSetup().showOnboarding());
    EXPECT_EQ(m.phoneSetup().onboardingStep(), OnboardingStep::ready);
    // A fresh Store reads the saved file, so this proves the flag was written to disk and not just
    // set in memory.
    EXPECT_TRUE(Store(h.folder.path()).onboardingDone);
}

} // namespace
