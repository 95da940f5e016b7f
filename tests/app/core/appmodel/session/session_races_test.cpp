// Operations that meet while a recovery's, a resume's or a drop's start or stop is still on its way to the phone.
// Whatever the order, no two starts or stops of the location overlap, and the phone ends on its real location
// with no session shown or stored. The session runs on its own here, on the scripted engines and a fake of the
// rest of the app; the orders that involve the model's poll or its road path lookup are in
// app_model_poll_races_test.cpp.
#include "support/session_probe.h"
#include "support/session_rig.h"
#include "tests/support/event_drain.h"

#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillo;

using namespace coretest;

namespace {

// The phone's location as a user would check it after the dust has settled.
void expectPhoneRestored(SessionRig& h)
{
    EXPECT_EQ(h.engine.overlaps, 0) << h.engine.calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(h.engine.holdsLocation) << h.engine.calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(h.lifecycle.record().session().has_value());
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
    EXPECT_FALSE(h.lifecycle.recovery().recovering());
}

// Both engines as a user would find the phones after the dust has settled.
void expectEveryPhoneRestored(SessionRig& h)
{
    expectPhoneRestored(h);
    EXPECT_TRUE(h.android.holding.isEmpty()) << h.android.calls.join(QStringLiteral(", ")).toStdString();
}

// A live session whose channel dropped; the clock has started its recovery, whose start waits at the gate.
struct RecoveringRig : SessionRig {
    explicit RecoveringRig(std::optional<QDateTime> expiresAt = std::nullopt, qint64 failedBefore = 0)
    {
        showReadyPhone();
        goLive(place(QStringLiteral("Held"), 10, 20), expiresAt);
        persistSession();
        SessionProbe::setFailedAttempts(lifecycle, failedBefore);
        engine.dropChannel();
        engine.startGate = std::make_shared<Gate>();
        tick();
    }

    bool recoveryStartPending() const
    {
        return lifecycle.recovery().recovering() && engine.calls.contains(QStringLiteral("start UDID-1 10 20")) &&
               engine.locationOperationRunning();
    }

    // Lets the recovery's start reach the phone and waits until nothing of the session is left running.
    void finish()
    {
        engine.startGate->open();
        ASSERT_TRUE(settle([this] {
            return !engine.locationOperationRunning() && host.busy() == Busy::idle &&
                   !lifecycle.recovery().recovering() && !lifecycle.record().session().has_value();
        }));
    }
};

struct RaceRow {
    const char* name;
    // Meets the pending recovery; returns a task of the session to finish, if the row started one.
    std::function<std::optional<QCoro::Task<>>(RecoveringRig&)> meet;
    std::optional<Banner> banner; // the banner left at the end
    qint64 failedBefore = 0;      // failed recoveries in a row before this one
};

void PrintTo(const RaceRow& row, std::ostream* out)
{
    *out << row.name;
}

class MeetsARecovery : public ::testing::TestWithParam<RaceRow> {};

TEST_P(MeetsARecovery, ThePhoneEndsRestored)
{
    const RaceRow& row = GetParam();
    RecoveringRig h(QDateTime(QDate(2026, 3, 1), QTime(9, 1), Qt::UTC), row.failedBefore);
    ASSERT_TRUE(h.recoveryStartPending());
    std::optional<QCoro::Task<>> task = row.meet(h);
    h.finish();
    if (task) {
        run(std::move(*task));
    }
    expectPhoneRestored(h);
    EXPECT_EQ(h.host.banner(), row.banner);
}

const RaceRow raceRows[] = {
    {"restore",
     [](RecoveringRig& h) -> std::optional<QCoro::Task<>> {
         h.lifecycle.restore();
         EXPECT_EQ(h.host.busy(), Busy::restoring);
         return std::nullopt;
     },
     // The stop found the channel the recovery had just brought back.
     Banner::restored()},
    {"expiry",
     [](RecoveringRig& h) -> std::optional<QCoro::Task<>> {
         h.now = h.now.addSecs(90);
         h.tick();
         EXPECT_EQ(h.host.busy(), Busy::restoring);
         return std::nullopt;
     },
     Banner::restored()},
    {"fallback",
     // The recovery's start fails for the second time in a row while the user moves the session: the drop
     // claims the session's stop before the user's start has its turn, so that start never reaches the phone,
     // and nothing confirms the stop of the mover that had ended.
     [](RecoveringRig& h) -> std::optional<QCoro::Task<>> {
         h.engine.startFailures.push_back(EngineError::failed(QStringLiteral("device locked")));
         h.host.setSelected(h.place(QStringLiteral("Elsewhere"), 30, 40));
         h.lifecycle.changeLocation();
         EXPECT_EQ(h.host.busy(), Busy::changing);
         return std::nullopt;
     },
     Banner::unconfirmed(), 1},
    {"pollDrop",
     [](RecoveringRig& h) -> std::optional<QCoro::Task<>> {
         SessionProbe::setMissedPolls(h.lifecycle, 2);
         QCoro::Task<> poll = h.pollFindingNoPhone();
         EXPECT_TRUE(settle([&] { return h.host.phase() == DevicePhase::reconnecting(); }));
         return poll;
     },
     Banner::dropped()},
    {"quit", [](RecoveringRig& h) -> std::optional<QCoro::Task<>> { return h.quit(); }, std::nullopt},
    {"update", [](RecoveringRig& h) -> std::optional<QCoro::Task<>> { return h.lifecycle.restoreBeforeUpdate(); },
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Races, MeetsARecovery, ::testing::ValuesIn(raceRows),
                         [](const ::testing::TestParamInfo<RaceRow>& info) { return std::string(info.param.name); });

// A session stored at the last run, a timed one at 5, 6 started at 8:00.
void storeASession(Store& store)
{
    StoredSession stored;
    stored.place = Place{QUuid::createUuid(), QStringLiteral("Stored"), QString(), 5, 6};
    stored.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    store.setSession(stored);
    store.save();
}

TEST(ResumeDuringQuit, APollThatReachesTheResumeWhileTheQuitStopsStartsNothing)
{
    SessionRig h(storeASession);
    h.showReadyPhone();
    h.engine.shutdownGate = std::make_shared<Gate>();

    QCoro::Task<> quit = h.quit();
    run(h.pollFindingThePhone());
    h.engine.shutdownGate->open();
    run(std::move(quit));

    EXPECT_FALSE(h.engine.calls.contains(QStringLiteral("start UDID-1 5 6")));
    expectPhoneRestored(h);
}

TEST(ResumeDuringQuit, AResumeStartOnItsWayIsStoppedByTheQuit)
{
    SessionRig h(storeASession);
    h.showReadyPhone();
    h.engine.startGate = std::make_shared<Gate>();

    QCoro::Task<> resume = h.lifecycle.maybeResume();
    ASSERT_EQ(h.host.busy(), Busy::changing);
    QCoro::Task<> quit = h.quit();
    h.engine.startGate->open();
    run(std::move(resume));
    run(std::move(quit));

    // The start gives the phone back itself before the quit's shutdown.
    EXPECT_EQ(h.engine.calls,
              (QStringList{QStringLiteral("start UDID-1 5 6"), QStringLiteral("stop"), QStringLiteral("shutdown")}));
    expectPhoneRestored(h);
    EXPECT_EQ(h.host.busy(), Busy::idle);
    EXPECT_FALSE(h.host.banner().has_value()); // neither "resumed" nor a working banner left behind
}

TEST(RecoveryDuringADrop, TheClockLeavesTheSessionToTheDropAndNothingStarts)
{
    SessionRig h;
    h.showReadyPhone();
    h.goLive(h.place(QStringLiteral("Held"), 10, 20));
    h.persistSession();
    h.engine.dropChannel();
    SessionProbe::setMissedPolls(h.lifecycle, 2);
    h.engine.stopGate = std::make_shared<Gate>();

    QCoro::Task<> poll = h.pollFindingNoPhone(); // the third missed poll drops the session
    ASSERT_TRUE(settle([&] { return h.engine.locationOperationRunning(); }));
    // The clock still sees the dropped channel, but the drop holds its claim on the session's stop.
    h.tick();
    EXPECT_FALSE(h.lifecycle.recovery().recovering());
    h.engine.stopGate->open();
    run(std::move(poll));
    ASSERT_TRUE(settle([&] { return !h.lifecycle.recovery().recovering(); }));

    EXPECT_EQ(h.engine.calls.filter(QStringLiteral("start")), QStringList{});
    expectPhoneRestored(h);
    // The mover had already ended: nothing confirmed the stop.
    EXPECT_EQ(h.host.banner(), Banner::unconfirmed());
    EXPECT_EQ(h.host.technical(), QStringLiteral("mover exited"));
}

// ---- sequences that once ended with a phone still simulated, or with a session that no phone holds ----------

// The user's Change Location is on its way to the phone when the update's restore begins.
void updateMeetsAStart(SessionRig& h, const std::shared_ptr<Gate>& startGate)
{
    h.host.setSelected(h.place(QStringLiteral("Cafe"), 1, 2));
    h.lifecycle.changeLocation();
    ASSERT_EQ(h.host.busy(), Busy::changing);
    QCoro::Task<> update = h.lifecycle.restoreBeforeUpdate();
    startGate->open();
    run(std::move(update));
    ASSERT_TRUE(settle([&] { return h.host.busy() == Busy::idle && !h.engine.locationOperationRunning(); }));
}

struct SequenceRow {
    const char* name;
    std::function<void(SessionRig&)> play;
    // The banner left at the end, when the row says.
    std::optional<std::optional<Banner>> banner;
};

void PrintTo(const SequenceRow& row, std::ostream* out)
{
    *out << row.name;
}

class Sequence : public ::testing::TestWithParam<SequenceRow> {};

TEST_P(Sequence, EndsWithEveryPhoneRestored)
{
    const SequenceRow& row = GetParam();
    SessionRig h;
    row.play(h);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    expectEveryPhoneRestored(h);
    if (row.banner) {
        EXPECT_EQ(h.host.banner(), *row.banner);
    }
}

const SequenceRow sequenceRows[] = {
    {"updateRestoreMeetsAFirstAndroidStart",
     [](SessionRig& h) {
         h.showReadyPhone(DevicePlatform::android);
         h.android.startGate = std::make_shared<Gate>();
         updateMeetsAStart(h, h.android.startGate);
     },
     std::optional<Banner>()},
    {"updateRestoreMeetsAnIPhoneStart",
     [](SessionRig& h) {
         h.showReadyPhone();
         h.engine.startGate = std::make_shared<Gate>();
         updateMeetsAStart(h, h.engine.startGate);
     },
     std::optional<Banner>()},
    {"restoreRightAfterAStepsSaveInTheBackground",
     // The tenth step's save is still on its way to the disk when the restore clears the stored session: the file
     // ends without it.
     [](SessionRig& h) {
         h.showReadyPhone();
         h.goLive(h.place(QStringLiteral("Moving"), 10, 20));
         h.persistSession(SessionSave::inBackground);
         h.lifecycle.restore();
         ASSERT_TRUE(settle([&] { return h.host.busy() == Busy::idle && !h.engine.locationOperationRunning(); }));
     },
     std::nullopt},
    {"changeLocationBetweenARestoreAndTheQuitBehindIt",
     [](SessionRig& h) {
         h.showReadyPhone();
         h.goLive(h.place(QStringLiteral("Held"), 10, 20));
         h.persistSession();
         h.engine.stopGate = std::make_shared<Gate>();
         h.lifecycle.restore();
         ASSERT_TRUE(settle([&] { return h.engine.locationOperationRunning(); }));
         QCoro::Task<> quit = h.quit();
         h.engine.stopGate->open();
         ASSERT_TRUE(settle([&] { return h.host.busy() == Busy::idle; }));
         h.host.setSelected(h.place(QStringLiteral("Elsewhere"), 30, 40));
         h.lifecycle.changeLocation();
         run(std::move(quit));
         ASSERT_TRUE(settle([&] { return h.host.busy() == Busy::idle && !h.engine.locationOperationRunning(); }));
     },
     std::nullopt},
    {"changeLocationBetweenARestoreAndTheUpdatesRestoreBehindIt",
     // The plain restore ends while the update's restore still waits behind it: the update's claim keeps every
     // start out until it has ended, so the install finds the phone on its real location and nothing stored.
     [](SessionRig& h) {
         h.showReadyPhone();
         h.goLive(h.place(QStringLiteral("Held"), 10, 20));
         h.persistSession();
         h.engine.stopGate = std::make_shared<Gate>();
         h.engine.shutdownGate = std::make_shared<Gate>();
         h.lifecycle.restore();
         ASSERT_TRUE(settle([&] { return h.engine.locationOperationRunning(); }));
         QCoro::Task<> update = h.lifecycle.restoreBeforeUpdate();
         h.engine.stopGate->open();
         ASSERT_TRUE(settle(
             [&] { return h.host.busy() == Busy::idle && h.engine.calls.contains(QStringLiteral("shutdown")); }));
         h.host.setSelected(h.place(QStringLiteral("Elsewhere"), 30, 40));
         h.lifecycle.changeLocation();
         EXPECT_EQ(h.host.busy(), Busy::idle);
         h.engine.shutdownGate->open();
         run(std::move(update));
         ASSERT_TRUE(settle([&] { return h.host.busy() == Busy::idle && !h.engine.locationOperationRunning(); }));
         EXPECT_EQ(h.engine.calls.filter(QStringLiteral("start")), QStringList{});
     },
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Races, Sequence, ::testing::ValuesIn(sequenceRows),
                         [](const ::testing::TestParamInfo<SequenceRow>& info) {
                             return std::string(info.param.name);
                         });

// ---- operations that meet a drop while its stop is on its way to the phone -----------------------------------

// A live session dropped while its phone is still shown as ready, as a recovery that failed again drops it; the
// drop's stop waits at a gate on the engine of the session's phone. An iPhone's channel has ended (which is why
// the session is dropped) unless the row keeps it up.
struct DroppingRig : SessionRig {
    DroppingRig(DevicePlatform platform, bool channelLost, std::optional<QDateTime> expiresAt)
    {
        showReadyPhone(platform);
        goLive(place(QStringLiteral("Held"), 10, 20), expiresAt);
        persistSession();
        if (channelLost) {
            engine.dropChannel();
        }
        (platform == DevicePlatform::android ? android.stopGate : engine.stopGate) = stopGate;
        iPhoneCallsBefore = engine.calls.size();
        androidCallsBefore = android.calls.size();
        drop = SessionProbe::recovery(lifecycle).dropSession();
    }

    bool dropStopPending() const
    {
        return lifecycle.record().session().has_value() &&
               (engine.locationOperationRunning() || android.calls.filter(QStringLiteral("stop")).size() == 1);
    }

    // Lets the drop's stop reach the phone and waits until nothing of the session is left running.
    void finish()
    {
        stopGate->open();
        run(std::move(*drop));
        ASSERT_TRUE(settle([this] {
            return !engine.locationOperationRunning() && host.busy() == Busy::idle &&
                   !lifecycle.recovery().recovering() && !lifecycle.gate().stopping();
        }));
        ASSERT_TRUE(testsupport::drainPast(timing.motionInterval));
    }

    // Every position, start or update handed to either engine since the drop began.
    QStringList movesSinceDrop() const
    {
        const QRegularExpression move(QStringLiteral("^(start|write|enqueue) "));
        return engine.calls.mid(iPhoneCallsBefore).filter(move) + android.calls.mid(androidCallsBefore).filter(move);
    }

    std::shared_ptr<Gate> stopGate = std::make_shared<Gate>();
    qsizetype iPhoneCallsBefore = 0;
    qsizetype androidCallsBefore = 0;
    std::optional<QCoro::Task<>> drop;
};

struct DropRow {
    const char* name;
    DevicePlatform platform;
    bool channelLost; // an iPhone's: whether its mover had already ended
    std::function<void(DroppingRig&)> meet;
    Banner banner; // the banner left at the end: the drop's own
};

void PrintTo(const DropRow& row, std::ostream* out)
{
    *out << row.name;
}

class MeetsADrop : public ::testing::TestWithParam<DropRow> {};

TEST_P(MeetsADrop, ThePhoneEndsRestoredAndNothingMovesIt)
{
    const DropRow& row = GetParam();
    DroppingRig h(row.platform, row.channelLost, QDateTime(QDate(2026, 3, 1), QTime(9, 1), Qt::UTC));
    ASSERT_TRUE(h.dropStopPending());
    row.meet(h);
    h.finish();
    expectEveryPhoneRestored(h);
    EXPECT_EQ(h.movesSinceDrop(), QStringList{});
    EXPECT_EQ(h.lifecycle.motion().motion(), MotionMode::hold());
    EXPECT_FALSE(h.lifecycle.motion().hasLoop());
    EXPECT_EQ(h.host.banner(), row.banner);
}

void changeLocationElsewhere(DroppingRig& h)
{
    h.host.setSelected(h.place(QStringLiteral("Elsewhere"), 30, 40));
    h.lifecycle.changeLocation();
}

void dragTheJoystickEast(DroppingRig& h)
{
    h.lifecycle.joystick().setJoystick(M_PI / 2, 1.0, QSizeF(35, 0));
}

const DropRow dropRows[] = {
    {"changeLocationOnAndroid", DevicePlatform::android, false, changeLocationElsewhere, Banner::dropped()},
    {"joystickOnAndroid", DevicePlatform::android, false, dragTheJoystickEast, Banner::dropped()},
    {"nudgeOnAndroid", DevicePlatform::android, false,
     [](DroppingRig& h) { h.lifecycle.joystick().nudgeJoystick(1, 0); }, Banner::dropped()},
    // The mover had ended: nothing confirms the drop's stop.
    {"changeLocationOnIPhone", DevicePlatform::ios, true, changeLocationElsewhere, Banner::unconfirmed()},
    {"joystickOnIPhone", DevicePlatform::ios, true, dragTheJoystickEast, Banner::unconfirmed()},
    // A restore or timed end behind a drop whose stop the phone took: the drop's banner stays, with no false alarm.
    {"restoreAfterAConfirmedDrop", DevicePlatform::ios, false,
     [](DroppingRig& h) {
         h.lifecycle.restore();
         EXPECT_EQ(h.host.busy(), Busy::restoring);
     },
     Banner::dropped()},
    {"expiryDuringAConfirmedDrop", DevicePlatform::ios, false,
     [](DroppingRig& h) {
         h.now = h.now.addSecs(90);
         h.tick();
     },
     Banner::dropped()},
};

INSTANTIATE_TEST_SUITE_P(Races, MeetsADrop, ::testing::ValuesIn(dropRows),
                         [](const ::testing::TestParamInfo<DropRow>& info) { return std::string(info.param.name); });

// ---- a position the phone refused ------------------------------------------------------------------------------

// A live session steering east, its loop stopped so that only the test's step runs. That step's position is
// refused, as it is once the channel has gone: the session starts the channel's recovery, under the recovery's
// own gates, and the step ends only once that recovery has.
struct RefusingRig : SessionRig {
    RefusingRig()
    {
        showReadyPhone();
        goLive(place(QStringLiteral("Held"), 10, 20));
        persistSession();
        lifecycle.joystick().setJoystick(M_PI / 2, 1.0, QSizeF(35, 0));
        lifecycle.motion().cancelLoop();
        engine.writeResult = false;
        now = now.addSecs(1);
        startsBefore = starts();
    }

    qsizetype starts() const { return engine.calls.filter(QRegularExpression(QStringLiteral("^start "))).size(); }

    qsizetype startsBefore = 0;
};

struct RefusalRow {
    const char* name;
    std::function<void(RefusingRig&)> prepare;
    qsizetype recoveryStarts;     // starts the recovery handed the phone
    bool sessionKept;             // the recovery brought the channel back
    std::optional<Banner> banner; // the banner left at the end
};

void PrintTo(const RefusalRow& row, std::ostream* out)
{
    *out << row.name;
}

class RefusedPosition : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusedPosition, StartsOneRecoveryThatTheStepWaitsFor)
{
    const RefusalRow& row = GetParam();
    RefusingRig h;
    row.prepare(h);
    // A recovery's start reaches the phone only from the event loop, once the step could have returned.
    h.engine.startGate = std::make_shared<Gate>();
    QTimer::singleShot(0, h.engine.startGate.get(), &Gate::open);
    const qint64 movesBefore = h.lifecycle.motion().liveMoveTick();
    run(h.lifecycle.motion().step(h.timing.motionStepSeconds));
    EXPECT_FALSE(h.lifecycle.recovery().recovering()) << "the step ended before its recovery";
    EXPECT_EQ(h.starts() - h.startsBefore, row.recoveryStarts)
        << h.engine.calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(h.lifecycle.record().session().has_value(), row.sessionKept);
    EXPECT_EQ(h.host.banner(), row.banner);
    EXPECT_EQ(h.lifecycle.motion().liveMoveTick(), movesBefore + 1);
    EXPECT_EQ(h.engine.overlaps, 0);
}

const RefusalRow refusalRows[] = {
    {"channelBroughtBack", [](RefusingRig&) {}, 1, true, std::nullopt},
    {"secondFailureDrops",
     [](RefusingRig& h) {
         SessionProbe::setFailedAttempts(h.lifecycle, 1);
         h.engine.startFailures.push_back(EngineError::failed(QStringLiteral("device locked")));
     },
     1, false, Banner::dropped()},
    // The phone is no longer ready: nothing is started again, the session is dropped.
    {"phoneNotReady", [](RefusingRig& h) { h.host.setPhase(DevicePhase::needsUnlock()); }, 0, false, Banner::dropped()},
    // Another phone is shown by now: the session's own is not brought back on it, the session is dropped.
    {"anotherPhoneShown",
     [](RefusingRig& h) {
         ConnectedPhone other = *h.host.phone();
         other.udid = QStringLiteral("UDID-2");
         h.host.showPhone(other);
     },
     0, false, Banner::dropped()},
};

INSTANTIATE_TEST_SUITE_P(Races, RefusedPosition, ::testing::ValuesIn(refusalRows),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

} // namespace
