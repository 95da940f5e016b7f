// Restore, recovery of a dropped channel, dropping a session and resuming after a relaunch.
#include "support/core_harness.h"
#include "tests/support/event_drain.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// For each non-idle busy state, restore keeps that state and sends no engine request. A fresh idle
// harness without a live session stays idle with no banner.
TEST(Restore, IgnoredUnlessIdleWithASession)
{
    for (const Busy busy : {Busy::changing, Busy::restoring, Busy::pairing, Busy::developer}) {
        ReadyHarness h;
        h.goLive(h.place(QStringLiteral("P"), 1, 1));
        AppModelProbe::setBusy(*h.model, busy);
        h.model->session().restore();
        EXPECT_EQ(h.model->busy(), busy);
        EXPECT_TRUE(h.engine->calls.isEmpty());
    }
    ReadyHarness h;
    h.model->session().restore();
    EXPECT_EQ(h.model->busy(), Busy::idle);
    EXPECT_FALSE(h.model->bannerDisplay().banner().has_value());
}

TEST(Restore, StopsMotionFirstThenBothEnginesAndShowsTheEndBanner)
{
    const QString androidFailure = QStringLiteral("error: device 'SERIAL-1' not found");
    struct Row {
        DevicePlatform platform;
        bool channelAlive;
        bool stopConfirms;                   // the mover's clean exit after the stop
        std::optional<QString> androidFails; // the removal of the Android provider fails with this text
        Banner expected;
        QString technical; // the troubleshooting text afterwards
    };
    const QString before = QStringLiteral("earlier failure");
    // A confirmed iOS stop gives restored and keeps the earlier detail. An unconfirmed stop gives
    // unconfirmed with its failure text. An already-ended iOS channel gives unconfirmed with
    // "mover exited". An Android session with an ended channel still gives restored, and only a
    // failing Android removal gives unconfirmed with its text.
    const Row rows[] = {
        {DevicePlatform::ios, true, true, std::nullopt, Banner::restored(), before},
        // The phone may still report the simulated position: never "restored", and never "stopped".
        {DevicePlatform::ios, true, false, std::nullopt, Banner::unconfirmed(),
         QStringLiteral("StopSimulateLocation: failed to stop the simulated location: Timed out")},
        // A channel that had already ended confirms nothing; its own failure is the cause.
        {DevicePlatform::ios, false, true, std::nullopt, Banner::unconfirmed(), QStringLiteral("mover exited")},
        {DevicePlatform::android, false, true, std::nullopt, Banner::restored(), before},
        {DevicePlatform::android, false, true, androidFailure, Banner::unconfirmed(), androidFailure},
    };
    for (const Row& row : rows) {
        ReadyHarness h(row.platform);
        AppModel& m = *h.model;
        h.goLive(h.place(QStringLiteral("P"), 1, 1));
        // The channel is ended before restore starts.
        if (!row.channelAlive) {
            h.engine->dropChannel();
        }
        h.engine->stopConfirms = row.stopConfirms;
        h.android->stopFailure = row.androidFails;
        // An earlier detail is set, so each row shows whether the restore replaces it or leaves
        // it.
        AppModelProbe::setTechnical(m, before);
        h.store->setSession(StoredSession{});
        // Motion, pause, lock and offset are all set, so the test can show that restore resets
        // every one of them before the stop finishes.
        AppModelProbe::setMotion(m, MotionMode::joystick(0.5, 1.0));
        AppModelProbe::setIsRoutePaused(m, true);
        AppModelProbe::setJoystickLocked(m, true);
        m.joystick().setJoystickOffset(QSizeF(3, 4));
        // This token is registered as the running motion loop, and restore must cancel it.
        CancelToken loop;
        SessionProbe::setMotionLoop(h.sessions(), loop);
        SessionProbe::setFailedAttempts(h.sessions(), 1);
        // The gate holds the stop request, so the state while restoring can be checked before the
        // stop completes.
        h.engine->stopGate = std::make_shared<Gate>();
        m.session().restore();
        EXPECT_EQ(m.busy(), Busy::restoring);
        EXPECT_EQ(m.bannerDisplay().banner(), Banner::working(QStringLiteral("Restoring real location…")));
        EXPECT_TRUE(h.sessions().gate().stopping());
        EXPECT_TRUE(loop.isCancelled());
        EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
        EXPECT_FALSE(m.sessionMotion().isRoutePaused());
        EXPECT_FALSE(m.joystick().joystickLocked());
        EXPECT_EQ(m.joystick().joystickOffset(), QSizeF(0, 0));
        // The session stays visible until the stop completes.
        EXPECT_TRUE(m.sessionRecord().session().has_value()); // still shown while stopping
        h.engine->stopGate->open();
        ASSERT_TRUE(settle([&] { return m.busy() == Busy::idle; }));
        // The engine gets only "stop", for both platforms. The Android side gets one stop, with
        // "SERIAL-1" for an Android session and no serial for iOS.
        EXPECT_EQ(h.engine->calls, QStringList{QStringLiteral("stop")});
        const std::optional<QString> serial =
            row.platform == DevicePlatform::android ? std::optional<QString>(QStringLiteral("SERIAL-1")) : std::nullopt;
        EXPECT_EQ(h.android->stops, QList<std::optional<QString>>{serial});
        EXPECT_FALSE(m.sessionRecord().session().has_value());
        EXPECT_FALSE(Store(h.folder.path()).session().has_value());
        EXPECT_FALSE(h.sessions().gate().stopping());
        EXPECT_EQ(h.sessions().recovery().failedAttempts(), 0);
        EXPECT_EQ(m.bannerDisplay().banner(), row.expected);
        EXPECT_EQ(m.technical(), row.technical);
        // The restored banner goes away by itself. The other banners are checked again after the
        // dismiss delay has passed.
        if (row.expected == Banner::restored()) {
            ASSERT_TRUE(settle([&] { return !m.bannerDisplay().banner().has_value(); }));
        } else {
            // A warning the user has to act on stays until it is closed.
            ASSERT_TRUE(testsupport::drainPast(AppModelProbe::timing(m).bannerDismiss));
            EXPECT_EQ(m.bannerDisplay().banner(), row.expected);
        }
    }
}

// A channel that drops while restore is waiting on its stop does not start a recovery, and no
// restart at the session place is requested.
TEST(Restore, DropDuringRestoreStartsNoRecovery)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("P"), 1, 1));
    h.engine->stopGate = std::make_shared<Gate>();
    m.session().restore();
    h.engine->dropChannel();
    // A tick gives the model a chance to react to the dropped channel before the stop completes.
    AppModelProbe::tick(m);
    EXPECT_FALSE(h.sessions().recovery().recovering());
    h.engine->stopGate->open();
    ASSERT_TRUE(settle([&] { return m.busy() == Busy::idle; }));
    EXPECT_FALSE(h.engine->calls.contains(QStringLiteral("start UDID-1 1 1")));
}

// Recovery restarts the mover at the session's place (3, 4). It resets the failed attempts to 0,
// keeps the session and raises no banner.
TEST(Recovery, RestartsAtTheSessionPlaceWithoutBanner)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("P"), 3, 4));
    h.engine->dropChannel();
    SessionProbe::setFailedAttempts(h.sessions(), 1);
    run(SessionProbe::recovery(h.sessions()).recover());
    EXPECT_TRUE(h.engine->calls.contains(QStringLiteral("start UDID-1 3 4")));
    EXPECT_EQ(h.sessions().recovery().failedAttempts(), 0);
    EXPECT_FALSE(h.sessions().recovery().recovering());
    EXPECT_FALSE(m.bannerDisplay().banner().has_value());
    EXPECT_TRUE(m.sessionRecord().session().has_value());
}

// After a recovery, a motion loop exists only when the session was moving with the joystick, not
// when it was holding.
TEST(Recovery, SuccessRestartsAStoppedMotionLoop)
{
    for (const bool moving : {false, true}) {
        ReadyHarness h;
        AppModel& m = *h.model;
        h.goLive(h.place(QStringLiteral("P"), 3, 4));
        AppModelProbe::setMotion(m, moving ? MotionMode::joystick(0.0, 0.5) : MotionMode::hold());
        run(SessionProbe::recovery(h.sessions()).recover());
        EXPECT_EQ(h.sessions().motion().hasLoop(), moving);
        run(m.shutdownForQuit()); // ends the loop
    }
}

// An Android session is restarted through the Android engine with its serial, never through the
// iOS engine.
TEST(Recovery, AndroidSessionRecoversThroughItsOwnEngine)
{
    ReadyHarness h(DevicePlatform::android);
    h.goLive(h.place(QStringLiteral("P"), 3, 4));
    run(SessionProbe::recovery(h.sessions()).recover());
    EXPECT_EQ(h.android->calls, QStringList{QStringLiteral("start SERIAL-1 3 4")});
    EXPECT_FALSE(h.engine->calls.contains(QStringLiteral("start SERIAL-1 3 4")));
}

// The shown phone is a different Android phone, so recovery starts nothing on either engine. It
// drops the session from the model and the disk and raises the dropped banner.
TEST(Recovery, ASessionWhosePhoneIsNoLongerShownIsDroppedNotMoved)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("P"), 3, 4));
    h.store->setSession(StoredSession{});
    // Another phone is shown in the session's place: the recovery never starts it.
    AppModelProbe::setPhone(m, ConnectedPhone{QStringLiteral("SERIAL-9"),
                                              QStringLiteral("Pixel 8"),
                                              QStringLiteral("Android"),
                                              QStringLiteral("Pixel 8"),
                                              QStringLiteral("14"),
                                              {QStringLiteral("USB")},
                                              true,
                                              DevicePlatform::android});
    run(SessionProbe::recovery(h.sessions()).recover());
    EXPECT_TRUE(h.android->calls.filter(QStringLiteral("start")).isEmpty());
    EXPECT_TRUE(h.engine->calls.filter(QStringLiteral("start")).isEmpty());
    EXPECT_FALSE(m.sessionRecord().session().has_value());
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::dropped());
    EXPECT_FALSE(h.sessions().recovery().recovering());
}

// The first failed restart counts one attempt, keeps the session and puts the advice sentence in
// the detail without a banner. The second failure in a row drops the session.
TEST(Recovery, SecondFailureInARowDropsTheSession)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("P"), 3, 4));
    h.store->setSession(StoredSession{});
    // Two failures are queued, one for each `recover` call below.
    h.engine->startFailures = {EngineError::failed(QStringLiteral("tunnel gone")),
                               EngineError::failed(QStringLiteral("tunnel gone"))};
    run(SessionProbe::recovery(h.sessions()).recover());
    EXPECT_EQ(h.sessions().recovery().failedAttempts(), 1);
    EXPECT_TRUE(m.sessionRecord().session().has_value());
    // The raw "tunnel gone" text is replaced by the generic advice sentence.
    EXPECT_EQ(m.technical(),
              QStringLiteral("Could not open a developer connection. Keep your iPhone unlocked and try again."));
    EXPECT_FALSE(m.bannerDisplay().banner().has_value());
    run(SessionProbe::recovery(h.sessions()).recover());
    EXPECT_FALSE(m.sessionRecord().session().has_value());
    EXPECT_FALSE(h.store->session().has_value());
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::dropped());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready()); // a known phone keeps its phase
    EXPECT_FALSE(h.sessions().recovery().recovering());
}

// Stopping, no session, no phone and busy restoring each end the recovery with neither a restart
// nor a drop. needsTrust drops the session. Busy changing still restarts. In every row
// `recovering` is false afterwards.
TEST(Recovery, EndsOrDropsByState)
{
    enum class Case { stopping, noSession, noPhone, busyRestoring, needsTrust, busyChanging };
    struct Row {
        Case state;
        bool restarts;
        bool drops;
    };
    const Row rows[] = {
        {Case::stopping, false, false},      {Case::noSession, false, false}, {Case::noPhone, false, false},
        {Case::busyRestoring, false, false}, {Case::needsTrust, false, true}, {Case::busyChanging, true, false},
    };
    for (const Row& row : rows) {
        ReadyHarness h;
        AppModel& m = *h.model;
        h.goLive(h.place(QStringLiteral("P"), 3, 4));
        // The stop claim is held in an optional declared in the loop body, so it lasts through
        // `recover` in the stopping row.
        std::optional<SessionGate::StopClaim> claim;
        switch (row.state) {
        case Case::stopping:
            claim.emplace(SessionProbe::gate(h.sessions()).claimStop());
            break;
        case Case::noSession:
            AppModelProbe::setSession(m, std::nullopt);
            break;
        case Case::noPhone:
            AppModelProbe::setPhone(m, std::nullopt);
            break;
        case Case::busyRestoring:
            AppModelProbe::setBusy(m, Busy::restoring);
            break;
        case Case::needsTrust:
            AppModelProbe::setPhase(m, DevicePhase::needsTrust());
            break;
        case Case::busyChanging:
            AppModelProbe::setBusy(m, Busy::changing);
            break;
        }
        run(SessionProbe::recovery(h.sessions()).recover());
        EXPECT_EQ(h.engine->calls.contains(QStringLiteral("start UDID-1 3 4")), row.restarts)
            << static_cast<int>(row.state);
        EXPECT_EQ(m.bannerDisplay().banner() == std::optional<Banner>(Banner::dropped()), row.drops)
            << static_cast<int>(row.state);
        EXPECT_FALSE(h.sessions().recovery().recovering());
    }
}

// Dropping with no phone shown sets noDevice. It resets missed polls from 3 to 0 but leaves failed
// attempts at 1, unlocks the joystick and sends one Android stop with no serial.
TEST(DropSession, WithoutPhoneSetsNoDevice)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.goLive(h.place(QStringLiteral("P"), 3, 4));
    AppModelProbe::setPhone(m, std::nullopt);
    SessionProbe::setMissedPolls(h.sessions(), 3);
    SessionProbe::setFailedAttempts(h.sessions(), 1);
    AppModelProbe::setJoystickLocked(m, true);
    run(SessionProbe::recovery(h.sessions()).dropSession());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::noDevice());
    EXPECT_EQ(h.sessions().recovery().missedPolls(), 0);
    EXPECT_EQ(h.sessions().recovery().failedAttempts(), 1);
    EXPECT_FALSE(m.joystick().joystickLocked());
    EXPECT_EQ(h.android->stops, QList<std::optional<QString>>{std::nullopt});
}

TEST(DropSession, SaysWhetherThePhoneTookTheStop)
{
    const QString androidFailure = QStringLiteral("error: device 'SERIAL-1' not found");
    struct Row {
        const char* name;
        DevicePlatform platform;
        bool channelAlive;
        std::optional<QString> androidFails;
        Banner expected;
        QString technical;
    };
    const QString before = QStringLiteral("earlier failure");
    // A stop the phone took gives dropped and keeps the earlier detail. An ended iOS mover or a
    // failing Android removal gives unconfirmed, with the cause as the detail.
    const Row rows[] = {
        {"iPhone whose mover confirms", DevicePlatform::ios, true, std::nullopt, Banner::dropped(), before},
        {"iPhone whose mover had ended", DevicePlatform::ios, false, std::nullopt, Banner::unconfirmed(),
         QStringLiteral("mover exited")},
        {"Android phone that takes the removal", DevicePlatform::android, true, std::nullopt, Banner::dropped(),
         before},
        {"Android phone that is gone", DevicePlatform::android, true, androidFailure, Banner::unconfirmed(),
         androidFailure},
    };
    for (const Row& row : rows) {
        ReadyHarness h(row.platform);
        AppModel& m = *h.model;
        h.goLive(h.place(QStringLiteral("P"), 3, 4));
        if (!row.channelAlive) {
            h.engine->dropChannel();
        }
        h.android->stopFailure = row.androidFails;
        AppModelProbe::setTechnical(m, before);
        run(SessionProbe::recovery(h.sessions()).dropSession());
        EXPECT_FALSE(m.sessionRecord().session().has_value()) << row.name;
        EXPECT_EQ(m.bannerDisplay().banner(), row.expected) << row.name;
        EXPECT_EQ(m.technical(), row.technical) << row.name;
    }
}

// This builds a stored session at (45, 7) that started 600 seconds before the harness clock, held
// by a phone other than the ready one. The expiry and the motion come from the caller.
StoredSession storedAt(const CoreHarness& h, std::optional<QDateTime> expiresAt,
                       QString motion = QStringLiteral("hold"))
{
    StoredSession stored;
    stored.place = h.place(QStringLiteral("Stored"), 45.0, 7.0);
    stored.startedAt = h.now.addSecs(-600);
    stored.expiresAt = expiresAt;
    stored.deviceName = QStringLiteral("Other phone");
    stored.iosVersion = QStringLiteral("17.0");
    stored.motion = motion;
    return stored;
}

TEST(Resume, ExpiredStoredSessionIsDiscardedWithABanner)
{
    // Offsets 0 and −1 show that an expiry exactly at now already counts as expired. Each such
    // session is discarded without an engine request, and its info banner dismisses itself.
    for (const qint64 offset : {0, -1}) {
        ReadyHarness h;
        AppModel& m = *h.model;
        h.store->setSession(storedAt(h, h.now.addSecs(offset)));
        run(h.sessions().maybeResume());
        EXPECT_TRUE(h.engine->calls.isEmpty());
        EXPECT_FALSE(Store(h.folder.path()).session().has_value());
        EXPECT_EQ(m.bannerDisplay().banner(),
                  Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed.")));
        ASSERT_TRUE(settle([&] { return !m.bannerDisplay().banner().has_value(); }));
    }
}

TEST(Resume, LiveStoredSessionResumesWithItsOwnTimes)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    StoredSession stored = storedAt(h, std::nullopt);
    stored.pace = TravelPace::custom;
    stored.paceMetersPerSecond = 12.5 / 3.6; // 12.5 km/h rounds away from zero
    stored.traveledMeters = 42.0;
    h.store->setSession(stored);
    h.store->save();
    // The map focus is read first, so the later `focus + 1` shows the resume moved the map exactly
    // once.
    const qint64 focus = m.placeChoice().mapFocus();
    run(h.sessions().maybeResume());
    // The only request is a start at the stored place (45, 7).
    EXPECT_EQ(h.engine->calls, QStringList{QStringLiteral("start UDID-1 45 7")});
    ASSERT_TRUE(m.sessionRecord().session().has_value());
    EXPECT_EQ(m.sessionRecord().session()->startedAt, stored.startedAt);
    EXPECT_FALSE(m.sessionRecord().session()->expiresAt.has_value());
    EXPECT_EQ(m.routeEditor().pace(), TravelPace::custom);
    // 12.5 km/h is stored as metres per second and comes back as 13.
    EXPECT_EQ(m.routeEditor().customKmh(), 13.0);
    EXPECT_EQ(m.sessionMotion().traveledMeters(), 42.0);
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    EXPECT_EQ(m.placeChoice().selected(), std::optional<Place>(stored.place));
    EXPECT_EQ(m.placeChoice().mapFocus(), focus + 1);
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::info(QStringLiteral("Previous session resumed.")));
    EXPECT_TRUE(Store(h.folder.path()).session().has_value()); // kept after a successful resume
}

// Resume is skipped while the phase is connecting and while busy pairing. A run with nothing
// stored still counts as started, so a session stored later in that run is never resumed.
TEST(Resume, OfferedOncePerRunAndOnlyWhenReadyIdleAndFree)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    AppModelProbe::setPhase(m, DevicePhase::connecting());
    h.store->setSession(storedAt(h, h.now.addSecs(600)));
    run(h.sessions().maybeResume());
    EXPECT_FALSE(h.sessions().resume().resumeStarted());
    AppModelProbe::setPhase(m, DevicePhase::ready());
    AppModelProbe::setBusy(m, Busy::pairing);
    run(h.sessions().maybeResume());
    EXPECT_FALSE(h.sessions().resume().resumeStarted());
    AppModelProbe::setBusy(m, Busy::idle);

    ReadyHarness nothingStored;
    run(nothingStored.sessions().maybeResume());
    EXPECT_TRUE(nothingStored.sessions().resume().resumeStarted());
    nothingStored.store->setSession(storedAt(nothingStored, std::nullopt));
    run(nothingStored.sessions().maybeResume());
    EXPECT_TRUE(nothingStored.engine->calls.isEmpty());
}

// A failed resume shows "Could not resume previous session." followed by the unlock sentence. The
// sentence alone becomes the detail, and the stored session is removed from both the model and the
// disk.
TEST(Resume, FailureDiscardsTheStoredSessionAndExplains)
{
    ReadyHarness h;
    AppModel& m = *h.model;
    h.store->setSession(storedAt(h, h.now.addSecs(600)));
    h.engine->startFailures.push_back(EngineError::failed(QStringLiteral("PasswordProtected")));
    run(h.sessions().maybeResume());
    const QString sentence = QStringLiteral("Unlock your iPhone and keep the screen on while Quillo connects.");
    EXPECT_EQ(m.bannerDisplay().banner(),
              Banner::failed(QStringLiteral("Could not resume previous session. ") + sentence));
    EXPECT_EQ(m.technical(), sentence);
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_FALSE(m.sessionRecord().session().has_value());
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
}

// The expected results are: two stops with 100 m travelled carry on, 5000 m travelled does not,
// and a single stop never does. In every row the route editor keeps the stored number of stops.
TEST(Resume, RouteContinuesOnlyWithStopsAndDistanceLeft)
{
    struct Row {
        int stops;
        double traveled;
        bool continues;
    };
    // Two stops about 1.1 km apart on the meridian.
    const Row rows[] = {{2, 100.0, true}, {2, 5000.0, false}, {1, 0.0, false}};
    for (const Row& row : rows) {
        ReadyHarness h;
        AppModel& m = *h.model;
        // The direct path mode makes the route the straight line between the stops, so no road
        // lookup is needed.
        AppModelProbe::setRoutePathMode(m, RoutePathMode::direct);
        StoredSession stored = storedAt(h, std::nullopt, QStringLiteral("route"));
        QList<Place> stops{h.place(QStringLiteral("A"), 45.0, 7.0), h.place(QStringLiteral("B"), 45.01, 7.0)};
        // For the one-stop row, B is cut off.
        stops.resize(row.stops);
        stored.stops = stops;
        stored.traveledMeters = row.traveled;
        h.store->setSession(stored);
        run(h.sessions().maybeResume());
        EXPECT_EQ(m.sessionMotion().motion() == MotionMode::route(), row.continues) << row.stops << " " << row.traveled;
        EXPECT_EQ(m.routeEditor().routeStops().size(), row.stops);
    }
}

TEST(Resume, RouteDecidesOnItsStopsAndTakesUpTheRoadPathWhenItComes)
{
    CoreHarness h;
    std::shared_ptr<Gate> lookupGate = std::make_shared<Gate>();
    QList<Coordinate> asked;
    // A detour through a third point: the road path is longer than the straight line.
    const QList<Coordinate> road{{45.0, 7.0}, {45.005, 7.01}, {45.01, 7.0}};
    // The lookup records the stops it was asked for and expects the walking flag. It waits on the
    // gate, then returns the detour.
    h.resolveRoadPath = [&](QList<Coordinate> stops, bool walking) -> QCoro::Task<QList<Coordinate>> {
        asked = stops;
        EXPECT_TRUE(walking);
        co_await passGate(lookupGate);
        co_return road;
    };
    AppModel& m = h.build();
    h.showReadyPhone();
    StoredSession stored = storedAt(h, std::nullopt, QStringLiteral("route"));
    const QList<Place> stops{h.place(QStringLiteral("A"), 45.0, 7.0), h.place(QStringLiteral("B"), 45.01, 7.0)};
    stored.stops = stops;
    // On the way back, 300 m before the start of the straight path between the stops.
    const QList<Coordinate> straight{{45.0, 7.0}, {45.01, 7.0}};
    // The travelled distance and the stored place put the phone 300 m from A along the straight
    // line, on the return leg, which the `routeReversed` check expects.
    stored.traveledMeters = Geo::length(straight) - 300.0;
    stored.place.latitude = Geo::along(straight, 300.0).coordinate.latitude;
    stored.place.longitude = Geo::along(straight, 300.0).coordinate.longitude;
    h.store->setSession(stored);

    // The resume is done while the lookup is still out: the route moves on along its stops.
    run(h.sessions().maybeResume());
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::info(QStringLiteral("Previous session resumed.")));
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::route());
    EXPECT_TRUE(h.sessions().motion().hasLoop());
    EXPECT_TRUE(h.sessions().motion().routeReversed());
    // The lookup was asked for the straight list of stops.
    EXPECT_EQ(asked, straight);
    EXPECT_TRUE(m.roadPathLookup().resolvingRoadRoute());
    // Until the lookup returns, the active route is the straight line.
    EXPECT_EQ(m.routeEditor().activeRouteCoordinates(), straight);

    lookupGate->open();
    ASSERT_TRUE(settle([&] { return !m.roadPathLookup().resolvingRoadRoute(); }));
    EXPECT_EQ(m.roadPathLookup().resolvedRoadPath(), road);
    // Once resolved, the road path becomes the active route while the motion stays route.
    EXPECT_EQ(m.routeEditor().activeRouteCoordinates(), road);
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::route());
    // This ends the motion loop the resume started.
    run(m.shutdownForQuit());
}

} // namespace
