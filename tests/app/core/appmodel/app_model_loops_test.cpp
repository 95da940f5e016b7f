// The clock, the poll loop, expiry, and the quit and update shutdowns.
#include "support/core_harness.h"
#include "tests/support/event_drain.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// Calling start() twice must not start a second clock or poll loop. The engine's version is asked
// only once, and always before the first listing.
TEST(Start, RunsOnceWithVersionClockAndPoll)
{
    CoreHarness h;
    h.engine->devices = {iPhone(QStringLiteral("U"))};
    AppModel& m = h.build();
    QList<AppearanceMode> applied;
    m.start();
    m.start();
    EXPECT_TRUE(AppModelProbe::hasClock(m));
    EXPECT_TRUE(h.devices().running());
    // Waiting for three listings shows that the poll repeats on its timer, not just once at start.
    ASSERT_TRUE(settle([&] { return h.engine->calls.count(QStringLiteral("list")) >= 3; }));
    EXPECT_EQ(h.engine->calls.first(), QStringLiteral("version"));
    EXPECT_EQ(h.engine->calls.count(QStringLiteral("version")), 1);
    // The version text comes from the harness engine; EmptyVersionStaysEmpty clears it to check
    // the empty case.
    EXPECT_EQ(m.devicePoll().engineVersion(), QStringLiteral("2.0.1"));
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());
    // The clock renews the time.
    h.now = h.now.addSecs(30);
    // Moving the harness time 30 s ahead shows up in now() only after a clock tick.
    ASSERT_TRUE(settle([&] { return m.now() == h.now; }));
    run(m.shutdownForQuit());
}

// Android phones an earlier run left on their test location, whose stops never answer: the poll loop goes on at its
// own pace beside them, finding an iPhone plugged in meanwhile, and the quit still ends once they do.
TEST(Start, ThePollKeepsItsBeatWhileStrandedPhonesLeaveTheirStopsUnanswered)
{
    const QStringList stranded{QStringLiteral("STRANDED-1"), QStringLiteral("STRANDED-2")};
    CoreHarness h([&](Store& store) {
        store.androidStopsOwed = stranded;
        store.save();
    });
    h.android->available = true;
    // Both phones share one gate, so a single open() answers both stops at once.
    const auto unanswered = std::make_shared<Gate>();
    for (const QString& serial : stranded) {
        h.android->phones.append(androidPhone(serial));
        h.android->stopGateOf.insert(serial, unanswered);
    }
    AppModel& m = h.build();
    m.start();
    ASSERT_TRUE(settle([&] { return h.android->stops.size() == stranded.size(); }));
    // The count is taken after both stops began; three more listings after that show the poll loop
    // runs while the stops are still held.
    const qsizetype listings = h.engine->calls.count(QStringLiteral("list"));
    h.engine->devices = {iPhone(QStringLiteral("U"))};
    ASSERT_TRUE(settle([&] { return h.engine->calls.count(QStringLiteral("list")) >= listings + 3; }));
    ASSERT_TRUE(settle([&] { return m.devicePoll().phone() && m.devicePoll().phone()->udid == QStringLiteral("U"); }));
    EXPECT_EQ(h.android->stops.size(), stranded.size()); // each phone's stop still runs: none began again
    // The quit task is created while the stops are still held; opening the gate then lets run()
    // drive the quit to its end.
    QCoro::Task<> quit = m.shutdownForQuit();
    unanswered->open();
    run(std::move(quit));
}

TEST(Start, EmptyVersionStaysEmpty)
{
    CoreHarness h;
    h.engine->versionText.clear();
    AppModel& m = h.build();
    m.start();
    ASSERT_TRUE(settle([&] { return h.engine->calls.contains(QStringLiteral("list")); }));
    EXPECT_TRUE(m.devicePoll().engineVersion().isEmpty());
    run(m.shutdownForQuit());
}

// The model is built by hand so that an applyAppearance hook can be injected. The harness's
// engines are moved into the services, so h.build() is not used here.
TEST(Start, AppliesTheAppearance)
{
    CoreHarness h([](Store& store) { store.appearance = AppearanceMode::dark; });
    QList<AppearanceMode> applied;
    AppModelServices services;
    services.engine = std::move(h.engineOwned);
    services.androidEngine = std::move(h.androidOwned);
    services.timing = h.timing;
    services.applyAppearance = [&](AppearanceMode mode) { applied << mode; };
    AppModel m(*h.store, std::move(services));
    m.start();
    // The appearance is applied inside start() itself: it is checked at once, without settle.
    EXPECT_EQ(applied, QList<AppearanceMode>{AppearanceMode::dark});
    run(m.shutdownForQuit());
}

// The session expires at +60 s. At +59 s nothing happens; at +60 s a tick while changing leaves
// the session alone. Only a tick while idle begins the restore.
TEST(Tick, RestoresAnExpiredSessionOnlyWhenIdle)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("P"), 1, 1), h.now.addSecs(60));
    h.now = h.now.addSecs(59);
    AppModelProbe::tick(m);
    EXPECT_EQ(m.busy(), Busy::idle);
    h.now = h.now.addSecs(1);
    AppModelProbe::setBusy(m, Busy::changing);
    AppModelProbe::tick(m);
    EXPECT_EQ(m.busy(), Busy::changing);
    EXPECT_TRUE(m.sessionRecord().session().has_value());
    AppModelProbe::setBusy(m, Busy::idle);
    // The gate holds the engine's stop, so Busy::restoring can be seen before the restore
    // completes.
    h.engine->stopGate = std::make_shared<Gate>();
    AppModelProbe::tick(m);
    EXPECT_EQ(m.busy(), Busy::restoring);
    h.engine->stopGate->open();
    ASSERT_TRUE(settle([&] { return !m.sessionRecord().session().has_value(); }));
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::restored());
}

// A session with no expiry survives even a tick five years later.
TEST(Tick, UnlimitedSessionIsNeverRestored)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("P"), 1, 1));
    h.now = h.now.addYears(5);
    AppModelProbe::tick(m);
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_TRUE(m.sessionRecord().session().has_value());
}

// The stop claim is held for the rest of the test. With the gate stopping, a tick on a dropped
// channel only updates now() and starts no recovery.
TEST(Tick, StoppingOnlyRenewsTheTime)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("P"), 1, 1), h.now);
    h.engine->dropChannel();
    const SessionGate::StopClaim claim = SessionProbe::gate(h.sessions()).claimStop();
    h.now = h.now.addSecs(5);
    AppModelProbe::tick(m);
    EXPECT_EQ(m.now(), h.now);
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_FALSE(h.sessions().recovery().recovering());
}

// Recovery of a dropped channel starts only when the model is idle and no recovery is already
// running. Each row starts from a fresh harness.
TEST(Tick, StartsRecoveryOfADroppedChannelOnlyWhenFree)
{
    struct Row {
        Busy busy;
        bool recovering;
        bool starts;
    };
    const Row rows[] = {
        {Busy::idle, false, true},
        {Busy::changing, false, false},
        {Busy::restoring, false, false},
        {Busy::idle, true, false},
    };
    for (const Row& row : rows) {
        ReadyHarness h;
        AppModel& m = *h.model;
        h.goLive(h.place(QStringLiteral("P"), 1, 2));
        h.engine->dropChannel();
        AppModelProbe::setBusy(m, row.busy);
        SessionProbe::setRecovering(h.sessions(), row.recovering);
        h.engine->calls.clear();
        AppModelProbe::tick(m);
        // Rows that start a recovery wait for it to end; the other rows pass at once.
        ASSERT_TRUE(settle([&] { return !h.sessions().recovery().recovering() || !row.starts; }));
        // "start UDID-1 1 2" is the engine restarting the session at the place's latitude 1 and
        // longitude 2.
        EXPECT_EQ(h.engine->calls.contains(QStringLiteral("start UDID-1 1 2")), row.starts)
            << static_cast<int>(row.busy) << row.recovering;
    }
}

// Both with and without a live session, the quit stops the loops, leaves the gate stopping, shuts
// the engine down and removes the stored session from the file.
TEST(ShutdownForQuit, StopsEverythingAndClearsTheStoredSession)
{
    for (const bool live : {false, true}) {
        ReadyHarness h;
        AppModel& m = *h.model;
        h.store->setSession(StoredSession{});
        if (live) {
            h.goLive(h.place(QStringLiteral("P"), 1, 1));
        }
        m.start();
        run(m.shutdownForQuit());
        EXPECT_FALSE(h.devices().running());
        EXPECT_FALSE(AppModelProbe::hasClock(m));
        EXPECT_TRUE(h.sessions().gate().stopping());
        EXPECT_TRUE(h.engine->calls.contains(QStringLiteral("shutdown")));
        // The Android engine gets exactly one stop, with no serial.
        EXPECT_EQ(h.android->stops, QList<std::optional<QString>>{std::nullopt});
        EXPECT_FALSE(m.sessionRecord().session().has_value());
        EXPECT_FALSE(Store(h.folder.path()).session().has_value());
        // The loops are gone: no further listing.
        const qsizetype listings = h.engine->calls.count(QStringLiteral("list"));
        // Draining past the longer of the two intervals gives any timer that survived the quit a
        // chance to fire and list again.
        ASSERT_TRUE(testsupport::drainPast(std::max(h.timing.pollInterval, h.timing.clockInterval)));
        EXPECT_EQ(h.engine->calls.count(QStringLiteral("list")), listings);
    }
}

// Without a session there is nothing to stop: the iOS engine sees only shutdown, while the motion
// returns to hold and the joystick is unlocked and cleared.
TEST(RestoreBeforeUpdate, WithoutSessionResetsMotionAndStopsBothEngines)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    AppModelProbe::setJoystickLocked(m, true);
    AppModelProbe::setJoystickBearing(m, 1.0);
    AppModelProbe::setJoystickFraction(m, 0.5);
    AppModelProbe::setMotion(m, MotionMode::joystick(1.0, 0.5));
    run(m.restoreBeforeUpdate());
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    EXPECT_FALSE(m.joystick().joystickLocked());
    EXPECT_FALSE(m.joystick().joystickBearing().has_value());
    EXPECT_EQ(h.engine->calls, QStringList{QStringLiteral("shutdown")});
    // A first Android start may have just set a phone up: whatever the Android engine runs stops too.
    EXPECT_EQ(h.android->stops, QList<std::optional<QString>>{std::nullopt});
    // This passes both when the state file is missing and when the file holds no session.
    EXPECT_FALSE(QFileInfo::exists(h.statePath()) && Store(h.folder.path()).session().has_value());
}

// For either platform the engine gets stop and then shutdown. The Android stop names SERIAL-1 only
// when the live phone is Android.
TEST(RestoreBeforeUpdate, StopsTheLiveSessionThenShutsDown)
{
    for (const DevicePlatform platform : {DevicePlatform::ios, DevicePlatform::android}) {
        CoreHarness h;
        AppModel& m = h.build();
        h.showReadyPhone(platform);
        h.goLive(h.place(QStringLiteral("P"), 1, 1));
        h.store->setSession(StoredSession{});
        run(m.restoreBeforeUpdate());
        EXPECT_EQ(h.engine->calls, (QStringList{QStringLiteral("stop"), QStringLiteral("shutdown")}));
        const std::optional<QString> serial =
            platform == DevicePlatform::android ? std::optional<QString>(QStringLiteral("SERIAL-1")) : std::nullopt;
        EXPECT_EQ(h.android->stops, QList<std::optional<QString>>{serial});
        EXPECT_FALSE(m.sessionRecord().session().has_value());
        EXPECT_FALSE(Store(h.folder.path()).session().has_value());
        // Unlike the quit, the gate is not left stopping after this restore.
        EXPECT_FALSE(h.sessions().gate().stopping());
        EXPECT_FALSE(m.bannerDisplay().banner().has_value());
        EXPECT_EQ(m.busy(), Busy::idle);
    }
}

} // namespace
