// Changing the location: full starts, live moves, the stored session and custom lengths.
#include "support/core_harness.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// Each case breaks one precondition of changeLocation while the harness keeps the others. In the
// idle case a change is already running, in the ready case the phone needs trust, then there is no
// phone, then there is no selected place. In every case the call must leave busy as it was, show
// no banner and reach the engine not at all.
TEST(ChangeLocation, GatesRefuseWithoutAnyChange)
{
    enum class Missing { idle, ready, phone, selection };
    for (const Missing missing : {Missing::idle, Missing::ready, Missing::phone, Missing::selection}) {
        // A fresh harness per case, so a precondition broken in one pass cannot carry into the
        // next.
        ReadyHarness h;
        AppModel& m = *h.model;
        m.placeChoice().select(h.place(QStringLiteral("Cafe"), 1, 2), false);
        switch (missing) {
        case Missing::idle:
            AppModelProbe::setBusy(m, Busy::changing);
            break;
        case Missing::ready:
            AppModelProbe::setPhase(m, DevicePhase::needsTrust());
            break;
        case Missing::phone:
            AppModelProbe::setPhone(m, std::nullopt);
            break;
        case Missing::selection:
            AppModelProbe::setSelected(m, std::nullopt);
            break;
        }
        const Busy busyBefore = m.busy();
        m.session().changeLocation();
        EXPECT_EQ(m.busy(), busyBefore);
        EXPECT_FALSE(m.bannerDisplay().banner().has_value());
        EXPECT_TRUE(h.engine->calls.isEmpty());
    }
}

TEST(ChangeLocation, FirstStartRecordsTheSessionHistoryAndStoredSession)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    // The gate holds the engine's start open, so the in-flight state (busy changing, a working
    // banner, both controls disabled) can be seen before the start completes.
    h.engine->startGate = std::make_shared<Gate>();
    const Place cafe = h.place(QStringLiteral("Cafe"), 48.8566, 2.3522);
    m.placeChoice().select(cafe, false);
    const QDateTime requested = h.now;
    m.session().changeLocation();
    EXPECT_EQ(m.busy(), Busy::changing);
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::working(QStringLiteral("Changing location to Cafe…")));
    EXPECT_FALSE(m.sessionControls().canChange());
    EXPECT_FALSE(m.sessionControls().canRestore());
    // Advancing the clock before opening the gate separates the request time from the confirmation
    // time.
    h.now = h.now.addSecs(7); // the phone confirms later
    h.engine->startGate->open();
    ASSERT_TRUE(settle([&] { return m.busy() == Busy::idle; }));
    ASSERT_TRUE(m.sessionRecord().session().has_value());
    EXPECT_EQ(m.sessionRecord().session()->place, cafe);
    // startedAt is the confirmation time, requested + 7 s. expiresAt stays request + 3600 s under
    // the harness's default length, so the wait for the phone does not lengthen the session.
    EXPECT_EQ(m.sessionRecord().session()->startedAt, requested.addSecs(7));
    EXPECT_EQ(m.sessionRecord().session()->expiresAt, std::optional<QDateTime>(requested.addSecs(3600)));
    EXPECT_FALSE(m.bannerDisplay().banner().has_value());
    EXPECT_EQ(m.library().history().first().place, cafe);
    // The stored copy mirrors the live session and adds the motion name and the phone's identity.
    // It has no bearing because the motion is hold, not joystick.
    ASSERT_TRUE(h.store->session().has_value());
    EXPECT_EQ(h.store->session()->place, cafe);
    EXPECT_EQ(h.store->session()->motion, std::optional<QString>(QStringLiteral("hold")));
    EXPECT_EQ(h.store->session()->deviceName, QStringLiteral("Ada's iPhone"));
    // The phone that holds it, so that a relaunch after a crash can give that phone its stop.
    EXPECT_EQ(h.store->session()->udid, m.devicePoll().phone()->udid);
    EXPECT_EQ(h.store->session()->platform, DevicePlatform::ios);
    EXPECT_FALSE(h.store->session()->bearing.has_value());
    // Restore only becomes possible once a session has been recorded; it was disabled while
    // starting.
    EXPECT_TRUE(m.sessionControls().canRestore());
}

TEST(ChangeLocation, EndTimeForEachLength)
{
    // Each length paired with the expected seconds until expiry, or nullopt for no expiry. The
    // custom row expects 60 s because zero hours and zero minutes count as one minute, matching
    // the 0,0 → 0,1 row in SetCustom.
    const std::pair<SessionLength, std::optional<qint64>> rows[] = {
        {SessionLength::fifteen, 900}, {SessionLength::oneHour, 3600},           {SessionLength::eightHours, 28800},
        {SessionLength::custom, 60},   {SessionLength::unlimited, std::nullopt},
    };
    for (const auto& [length, seconds] : rows) {
        ReadyHarness h;
        AppModel& m = *h.model;
        AppModelProbe::setLength(m, length);
        AppModelProbe::setCustomHours(m, 0);
        AppModelProbe::setCustomMinutes(m, 0); // as a damaged state file may hold them
        m.placeChoice().select(h.place(QStringLiteral("Cafe"), 1, 2), false);
        m.session().changeLocation();
        // The start completes asynchronously, so the test waits for the session before reading its
        // expiry.
        ASSERT_TRUE(settle([&] { return m.sessionRecord().session().has_value(); }));
        if (seconds) {
            EXPECT_EQ(m.sessionRecord().session()->expiresAt, std::optional<QDateTime>(h.now.addSecs(*seconds)));
        } else {
            // Unlimited sessions have no expiresAt, so the remaining label reads "Unlimited" and
            // there is no end label at all.
            EXPECT_FALSE(m.sessionRecord().session()->expiresAt.has_value());
            EXPECT_EQ(m.sessionControls().remainingLabel(), QStringLiteral("Unlimited"));
            EXPECT_FALSE(m.sessionControls().endsLabel().has_value());
        }
    }
}

TEST(ChangeLocation, FailedStartLeavesNoSessionAndExplains)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    // The queued failure makes the engine's next start fail with this error; the model turns it
    // into the user-facing sentence below.
    h.engine->startFailures.push_back(EngineError::failed(QStringLiteral("InvalidService")));
    m.placeChoice().select(h.place(QStringLiteral("Cafe"), 1, 2), false);
    m.session().changeLocation();
    ASSERT_TRUE(settle([&] { return m.busy() == Busy::idle; }));
    const QString sentence =
        QStringLiteral("The location service did not start. Leave the iPhone unlocked and try again.");
    EXPECT_FALSE(m.sessionRecord().session().has_value());
    EXPECT_EQ(m.technical(), sentence);
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::failed(sentence));
    // drainPast runs events past the banner dismiss delay. The failure banner still being there
    // shows that failures wait for the user, unlike info banners.
    ASSERT_TRUE(testsupport::drainPast(h.timing.bannerDismiss));
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::failed(sentence)); // not dismissed by itself
}

// With a session already live on an iPhone, a change writes one coordinate over the open channel
// instead of restarting. The times are kept, the map is refocused once and any route or joystick
// motion is reset to hold.
TEST(ChangeLocation, LiveMoveOnIPhoneWritesOneLineAndKeepsTimes)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    const QDateTime end = h.now.addSecs(900);
    h.goLive(h.place(QStringLiteral("Old"), 1, 1), end);
    AppModelProbe::setMotion(m, MotionMode::route());
    AppModelProbe::setIsRoutePaused(m, true);
    AppModelProbe::setJoystickLocked(m, true);
    // Installs a running motion loop so the test can check that the move cancels it.
    SessionProbe::setMotionLoop(h.sessions(), CancelToken());
    const Place next = h.place(QStringLiteral("Louvre"), 48.86, 2.33);
    m.placeChoice().select(next, false);
    const qint64 focus = m.placeChoice().mapFocus();
    m.session().changeLocation();
    EXPECT_EQ(h.engine->writes, (QList<QPair<double, double>>{{48.86, 2.33}}));
    EXPECT_EQ(m.sessionRecord().session()->place, next);
    EXPECT_EQ(m.sessionRecord().session()->startedAt, h.now);
    EXPECT_EQ(m.sessionRecord().session()->expiresAt, std::optional<QDateTime>(end));
    // mapFocus is a counter; one bump asks the map to recentre on the new place.
    EXPECT_EQ(m.placeChoice().mapFocus(), focus + 1);
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    EXPECT_FALSE(m.sessionMotion().isRoutePaused());
    EXPECT_FALSE(m.joystick().joystickLocked());
    EXPECT_FALSE(h.sessions().motion().hasLoop());
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::info(QStringLiteral("Location changed to Louvre")));
    EXPECT_EQ(h.store->session()->place, next);
    EXPECT_EQ(m.library().history().first().place, next);
    // The info banner, unlike a failure banner, clears itself.
    ASSERT_TRUE(settle([&] { return !m.bannerDisplay().banner().has_value(); }));
}

TEST(ChangeLocation, LiveMoveFallsBackToAFullStartWhenTheChannelIsGone)
{
    // Two ways the live channel can be unusable: the channel is closed, or a write reports
    // failure. Both must fall back to a full start with a working banner.
    for (const bool writeFails : {false, true}) {
        ReadyHarness h;
        AppModel& m = *h.model;
        h.goLive(h.place(QStringLiteral("Old"), 1, 1), h.now.addSecs(10));
        if (writeFails) {
            h.engine->writeResult = false;
        } else {
            h.engine->channelOpen = false;
        }
        AppModelProbe::setTraveledMeters(m, 12.0);
        m.placeChoice().select(h.place(QStringLiteral("New"), 2, 2), false);
        h.engine->startGate = std::make_shared<Gate>();
        m.session().changeLocation();
        EXPECT_EQ(m.bannerDisplay().banner(), Banner::working(QStringLiteral("Changing location to New…")));
        h.now = h.now.addSecs(5);
        h.engine->startGate->open();
        ASSERT_TRUE(settle([&] { return m.busy() == Busy::idle; }));
        EXPECT_EQ(m.sessionRecord().session()->startedAt, h.now);
        // h.now was moved 5 s before the gate opened, so the new expiry is request time (h.now −
        // 5) + 3600 s, not the old 10 s end.
        EXPECT_EQ(m.sessionRecord().session()->expiresAt, std::optional<QDateTime>(h.now.addSecs(-5 + 3600)));
        EXPECT_EQ(m.sessionMotion().traveledMeters(), 12.0); // the fallback keeps the route fields
    }
}

TEST(ChangeLocation, LiveMoveOnAndroidGoesThroughTheUpdateQueue)
{
    // On Android a live move is queued on the device's update queue by serial and coordinates, not
    // written to an engine channel.
    ReadyHarness h(DevicePlatform::android);
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("Old"), 1, 1));
    m.placeChoice().select(h.place(QStringLiteral("New"), 2, 3), false);
    m.session().changeLocation();
    EXPECT_EQ(h.android->calls, QStringList{QStringLiteral("enqueue SERIAL-1 2 3")});
    EXPECT_EQ(m.sessionRecord().session()->place.title, QStringLiteral("New"));

    // When the queue refuses the update, the change falls back to a full start on that serial,
    // which the settle waits for.
    h.android->enqueueResult = false;
    m.placeChoice().select(h.place(QStringLiteral("Far"), 5, 6), false);
    m.session().changeLocation();
    ASSERT_TRUE(settle(
        [&] { return m.busy() == Busy::idle && m.sessionRecord().session()->place.title == QStringLiteral("Far"); }));
    EXPECT_TRUE(h.android->calls.contains(QStringLiteral("start SERIAL-1 5 6")));
}

TEST(PersistSession, WritesTheJoystickBearingOnlyForJoystickMotion)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    // Persisting with no session writes nothing to the store.
    SessionProbe::record(h.sessions()).persist(h.sessions().motion());
    EXPECT_FALSE(h.store->session().has_value()); // no session yet
    h.goLive(h.place(QStringLiteral("Park"), 1, 2), h.now.addSecs(60));
    AppModelProbe::setMotion(m, MotionMode::joystick(1.25, 0.5));
    AppModelProbe::setTraveledMeters(m, 33.0);
    AppModelProbe::setRouteStops(m, {h.place(QStringLiteral("A"), 1, 1)});
    SessionProbe::record(h.sessions()).persist(h.sessions().motion());
    const StoredSession stored = *h.store->session();
    EXPECT_EQ(stored.motion, std::optional<QString>(QStringLiteral("joystick")));
    // The bearing is stored only because the motion is joystick; the 0.5 value is not part of the
    // stored session.
    EXPECT_EQ(stored.bearing, std::optional<double>(1.25));
    EXPECT_EQ(stored.traveledMeters, std::optional<double>(33.0));
    EXPECT_EQ(stored.stops->size(), 1);
    // Pace was never set here, so walk is the harness's default carried into the store.
    EXPECT_EQ(stored.pace, std::optional<TravelPace>(TravelPace::walk));
    EXPECT_EQ(stored.expiresAt, m.sessionRecord().session()->expiresAt);
}

TEST(SetCustom, ClampsAndStores)
{
    // Rows are requested hours and minutes, then the expected values. Hours are kept within 0…72
    // and minutes within 0…59, e.g. 100,75 → 72,59. A total of zero becomes 0 h 1 min, so -3,-1
    // and 0,0 both give 0,1.
    const std::tuple<qint64, qint64, qint64, qint64> rows[] = {
        {0, 0, 0, 1}, {100, 75, 72, 59}, {-3, -1, 0, 1}, {2, 30, 2, 30}, {0, 5, 0, 5},
    };
    for (const auto& [hours, minutes, expectedHours, expectedMinutes] : rows) {
        CoreHarness h;
        AppModel& m = h.build();
        m.preferences().setCustom(hours, minutes);
        EXPECT_EQ(m.preferences().customHours(), expectedHours);
        EXPECT_EQ(m.preferences().customMinutes(), expectedMinutes);
        // Rereading the store from the harness folder checks the clamped values were written out,
        // not just held by the model.
        Store reread(h.folder.path());
        EXPECT_EQ(reread.customHours, expectedHours);
        EXPECT_EQ(reread.customMinutes, expectedMinutes);
    }
}

} // namespace
