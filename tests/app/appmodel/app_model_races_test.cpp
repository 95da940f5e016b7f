// Operations that meet while a recovery's or a resume's start is still on its way to the phone. Whatever the
// order, no two starts or stops of the location overlap, and the phone ends on its real location with no
// session shown or stored.
#include "support/core_harness.h"
#include "tests/app/appmodel/support/app_model_probe.h"
#include "tests/support/event_drain.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillo;

using namespace coretest;

namespace {

// The phone's location as a user would check it after the dust has settled.
void expectPhoneRestored(CoreHarness& h)
{
    AppModel& m = *h.model;
    EXPECT_EQ(h.engine->overlaps, 0) << h.engine->calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(h.engine->holdsLocation) << h.engine->calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(m.session().has_value());
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
    EXPECT_FALSE(SessionProbe::recovering(AppModelProbe::sessions(m)));
}

// A live session whose channel dropped; the clock has started its recovery, whose start waits at the gate.
struct RecoveringRig : ReadyHarness {
    explicit RecoveringRig(std::optional<QDateTime> expiresAt = std::nullopt, qint64 failedBefore = 0)
    {
        goLive(place(QStringLiteral("Held"), 10, 20), expiresAt);
        AppModelProbe::sessions(*model).persistSession();
        AppModelProbe::setRecoverAttempts(*model, failedBefore);
        engine->dropChannel();
        engine->startGate = std::make_shared<Gate>();
        AppModelProbe::tick(*model);
    }

    bool recoveryStartPending() const
    {
        return SessionProbe::recovering(AppModelProbe::sessions(*model)) &&
               engine->calls.contains(QStringLiteral("start UDID-1 10 20")) && engine->locationOperationRunning();
    }

    // Lets the recovery's start reach the phone and waits until nothing of the model is left running.
    void finish()
    {
        engine->startGate->open();
        ASSERT_TRUE(settle([this] {
            return !engine->locationOperationRunning() && model->busy() == Busy::idle &&
                   !SessionProbe::recovering(AppModelProbe::sessions(*model)) && !model->session().has_value();
        }));
    }
};

struct RaceRow {
    const char* name;
    // Meets the pending recovery; returns a task of the model to finish, if the row started one.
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
    EXPECT_EQ(h.model->banner(), row.banner);
}

const RaceRow raceRows[] = {
    {"restore",
     [](RecoveringRig& h) -> std::optional<QCoro::Task<>> {
         h.model->restore();
         EXPECT_EQ(h.model->busy(), Busy::restoring);
         return std::nullopt;
     },
     // The stop found the channel the recovery had just brought back.
     Banner::restored()},
    {"expiry",
     [](RecoveringRig& h) -> std::optional<QCoro::Task<>> {
         h.now = h.now.addSecs(90);
         AppModelProbe::tick(*h.model);
         EXPECT_EQ(h.model->busy(), Busy::restoring);
         return std::nullopt;
     },
     Banner::restored()},
    {"fallback",
     // The recovery's start fails for the second time in a row while the user moves the session: the drop
     // claims the session's stop before the user's start has its turn, so that start never reaches the phone,
     // and nothing confirms the stop of the mover that had ended.
     [](RecoveringRig& h) -> std::optional<QCoro::Task<>> {
         h.engine->startFailures.push_back(EngineError::failed(QStringLiteral("device locked")));
         AppModelProbe::setSelected(*h.model, h.place(QStringLiteral("Elsewhere"), 30, 40));
         h.model->changeLocation();
         EXPECT_EQ(h.model->busy(), Busy::changing);
         return std::nullopt;
     },
     Banner::unconfirmed(), 1},
    {"pollDrop",
     [](RecoveringRig& h) -> std::optional<QCoro::Task<>> {
         h.engine->devices.clear();
         AppModelProbe::setMissedPolls(*h.model, 2);
         QCoro::Task<> poll = AppModelProbe::refresh(*h.model);
         EXPECT_TRUE(settle([&] { return h.model->phase() == DevicePhase::reconnecting(); }));
         return poll;
     },
     Banner::dropped()},
    {"quit", [](RecoveringRig& h) -> std::optional<QCoro::Task<>> { return h.model->shutdownForQuit(); }, std::nullopt},
    {"update", [](RecoveringRig& h) -> std::optional<QCoro::Task<>> { return h.model->restoreBeforeUpdate(); },
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Races, MeetsARecovery, ::testing::ValuesIn(raceRows),
                         [](const ::testing::TestParamInfo<RaceRow>& info) { return std::string(info.param.name); });

TEST(ResumeDuringQuit, APollThatReachesTheResumeWhileTheQuitStopsStartsNothing)
{
    CoreHarness h([](Store& store) {
        StoredSession stored;
        stored.place = Place{QUuid::createUuid(), QStringLiteral("Stored"), QString(), 5, 6};
        stored.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
        store.setSession(stored);
        store.save();
    });
    h.build();
    h.showReadyPhone();
    h.engine->devices = {iPhone(QStringLiteral("UDID-1"))};
    h.engine->listGate = std::make_shared<Gate>();
    h.engine->shutdownGate = std::make_shared<Gate>();

    QCoro::Task<> poll = AppModelProbe::refresh(*h.model);
    QCoro::Task<> quit = h.model->shutdownForQuit();
    h.engine->listGate->open();
    run(std::move(poll));
    h.engine->shutdownGate->open();
    run(std::move(quit));

    EXPECT_FALSE(h.engine->calls.contains(QStringLiteral("start UDID-1 5 6")));
    expectPhoneRestored(h);
}

TEST(ResumeDuringQuit, AResumeStartOnItsWayIsStoppedByTheQuit)
{
    CoreHarness h([](Store& store) {
        StoredSession stored;
        stored.place = Place{QUuid::createUuid(), QStringLiteral("Stored"), QString(), 5, 6};
        stored.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
        store.setSession(stored);
        store.save();
    });
    h.build();
    h.showReadyPhone();
    h.engine->startGate = std::make_shared<Gate>();

    QCoro::Task<> resume = AppModelProbe::sessions(*h.model).maybeResume();
    ASSERT_EQ(h.model->busy(), Busy::changing);
    QCoro::Task<> quit = h.model->shutdownForQuit();
    h.engine->startGate->open();
    run(std::move(resume));
    run(std::move(quit));

    // The start gives the phone back itself before the quit's shutdown.
    EXPECT_EQ(h.engine->calls,
              (QStringList{QStringLiteral("start UDID-1 5 6"), QStringLiteral("stop"), QStringLiteral("shutdown")}));
    expectPhoneRestored(h);
    EXPECT_EQ(h.model->busy(), Busy::idle);
    EXPECT_FALSE(h.model->banner().has_value()); // neither "resumed" nor a working banner left behind
}

} // namespace

namespace {

TEST(RecoveryDuringADrop, TheClockLeavesTheSessionToTheDropAndNothingStarts)
{
    ReadyHarness h;
    h.goLive(h.place(QStringLiteral("Held"), 10, 20));
    AppModelProbe::sessions(*h.model).persistSession();
    h.engine->dropChannel();
    h.engine->devices.clear();
    AppModelProbe::setMissedPolls(*h.model, 2);
    h.engine->stopGate = std::make_shared<Gate>();

    QCoro::Task<> poll = AppModelProbe::refresh(*h.model); // the third missed poll drops the session
    ASSERT_TRUE(settle([&] { return h.engine->locationOperationRunning(); }));
    // The clock still sees the dropped channel, but the drop holds its claim on the session's stop.
    AppModelProbe::tick(*h.model);
    EXPECT_FALSE(SessionProbe::recovering(AppModelProbe::sessions(*h.model)));
    h.engine->stopGate->open();
    run(std::move(poll));
    ASSERT_TRUE(settle([&] { return !SessionProbe::recovering(AppModelProbe::sessions(*h.model)); }));

    EXPECT_EQ(h.engine->calls.filter(QStringLiteral("start")), QStringList{});
    expectPhoneRestored(h);
    // The mover had already ended: nothing confirmed the stop.
    EXPECT_EQ(h.model->banner(), Banner::unconfirmed());
    EXPECT_EQ(h.model->technical(), QStringLiteral("mover exited"));
}

} // namespace

namespace {

// ---- sequences that once ended with a phone still simulated, or with a session that no phone holds ----------

// Both engines as a user would find the phones after the dust has settled.
void expectEveryPhoneRestored(CoreHarness& h)
{
    expectPhoneRestored(h);
    EXPECT_TRUE(h.android->holding.isEmpty()) << h.android->calls.join(QStringLiteral(", ")).toStdString();
}

// An Android phone listed by `adb`, adopted by a poll and started by the user's Change Location.
void goLiveOnAndroid(CoreHarness& h, const QString& serial)
{
    h.android->available = true;
    h.android->phones = {androidPhone(serial)};
    run(AppModelProbe::refresh(*h.model));
    ASSERT_EQ(h.model->phase(), DevicePhase::ready());
    AppModelProbe::setSelected(*h.model, h.place(QStringLiteral("Cafe"), 1, 2));
    h.model->changeLocation();
    ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle && h.model->session().has_value(); }));
}

// The user's Change Location is on its way to the phone when the update's restore begins.
void updateMeetsAStart(CoreHarness& h, const std::shared_ptr<Gate>& startGate)
{
    AppModelProbe::setSelected(*h.model, h.place(QStringLiteral("Cafe"), 1, 2));
    h.model->changeLocation();
    ASSERT_EQ(h.model->busy(), Busy::changing);
    QCoro::Task<> update = h.model->restoreBeforeUpdate();
    startGate->open();
    run(std::move(update));
    ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle && !h.engine->locationOperationRunning(); }));
}

struct SequenceRow {
    const char* name;
    std::function<void(CoreHarness&)> play;
    // The banner left at the end; none when it is a passing one that dismisses itself.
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
    CoreHarness h;
    h.build();
    row.play(h);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    expectEveryPhoneRestored(h);
    if (row.banner) {
        EXPECT_EQ(h.model->banner(), *row.banner);
    }
}

const SequenceRow sequenceRows[] = {
    {"restoreAfterThePollSwitchedAndroidPhones",
     // A later listing puts another phone first: the shown phone stays the session's, and the restore stops
     // the phone that holds the session.
     [](CoreHarness& h) {
         goLiveOnAndroid(h, QStringLiteral("AAA"));
         h.android->phones = {androidPhone(QStringLiteral("BBB")), androidPhone(QStringLiteral("AAA"))};
         run(AppModelProbe::refresh(*h.model));
         EXPECT_EQ(h.model->phone()->udid, QStringLiteral("AAA"));
         h.model->restore();
         ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle; }));
     },
     std::nullopt},
    {"updateRestoreMeetsAFirstAndroidStart",
     [](CoreHarness& h) {
         h.showReadyPhone(DevicePlatform::android);
         h.android->startGate = std::make_shared<Gate>();
         updateMeetsAStart(h, h.android->startGate);
     },
     std::optional<Banner>()},
    {"updateRestoreMeetsAnIPhoneStart",
     [](CoreHarness& h) {
         h.showReadyPhone();
         h.engine->startGate = std::make_shared<Gate>();
         updateMeetsAStart(h, h.engine->startGate);
     },
     std::optional<Banner>()},
    {"recoveryWhileAnotherPhoneIsAttached",
     // The iPhone leaves while an Android phone is attached: the poll does not show the Android phone in its
     // place, the recovery tries only the iPhone, and the missed polls drop the session.
     [](CoreHarness& h) {
         h.showReadyPhone();
         h.goLive(h.place(QStringLiteral("Held"), 10, 20));
         AppModelProbe::sessions(*h.model).persistSession();
         h.android->available = true;
         h.android->phones = {androidPhone(QStringLiteral("SERIAL-9"))};
         h.engine->dropChannel();
         h.engine->startFailures.push_back(EngineError::failed(QStringLiteral("No device found with udid UDID-1.")));
         run(AppModelProbe::refresh(*h.model));
         AppModelProbe::tick(*h.model);
         ASSERT_TRUE(settle([&] { return !SessionProbe::recovering(AppModelProbe::sessions(*h.model)); }));
         run(AppModelProbe::refresh(*h.model));
         run(AppModelProbe::refresh(*h.model));
         EXPECT_EQ(h.android->calls.filter(QStringLiteral("start")), QStringList{});
     },
     // The iPhone's mover had ended with the phone: nothing confirmed the stop.
     Banner::unconfirmed()},
    {"changeLocationBetweenARestoreAndTheQuitBehindIt",
     [](CoreHarness& h) {
         h.showReadyPhone();
         h.goLive(h.place(QStringLiteral("Held"), 10, 20));
         AppModelProbe::sessions(*h.model).persistSession();
         h.engine->stopGate = std::make_shared<Gate>();
         h.model->restore();
         ASSERT_TRUE(settle([&] { return h.engine->locationOperationRunning(); }));
         QCoro::Task<> quit = h.model->shutdownForQuit();
         h.engine->stopGate->open();
         ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle; }));
         AppModelProbe::setSelected(*h.model, h.place(QStringLiteral("Elsewhere"), 30, 40));
         h.model->changeLocation();
         run(std::move(quit));
         ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle && !h.engine->locationOperationRunning(); }));
     },
     std::nullopt},
    {"changeLocationBetweenARestoreAndTheUpdatesRestoreBehindIt",
     // The plain restore ends while the update's restore still waits behind it: the update's claim keeps every
     // start out until it has ended, so the install finds the phone on its real location and nothing stored.
     [](CoreHarness& h) {
         h.showReadyPhone();
         h.goLive(h.place(QStringLiteral("Held"), 10, 20));
         AppModelProbe::sessions(*h.model).persistSession();
         h.engine->stopGate = std::make_shared<Gate>();
         h.engine->shutdownGate = std::make_shared<Gate>();
         h.model->restore();
         ASSERT_TRUE(settle([&] { return h.engine->locationOperationRunning(); }));
         QCoro::Task<> update = h.model->restoreBeforeUpdate();
         h.engine->stopGate->open();
         ASSERT_TRUE(settle(
             [&] { return h.model->busy() == Busy::idle && h.engine->calls.contains(QStringLiteral("shutdown")); }));
         AppModelProbe::setSelected(*h.model, h.place(QStringLiteral("Elsewhere"), 30, 40));
         h.model->changeLocation();
         EXPECT_EQ(h.model->busy(), Busy::idle);
         h.engine->shutdownGate->open();
         run(std::move(update));
         ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle && !h.engine->locationOperationRunning(); }));
         EXPECT_EQ(h.engine->calls.filter(QStringLiteral("start")), QStringList{});
     },
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Races, Sequence, ::testing::ValuesIn(sequenceRows),
                         [](const ::testing::TestParamInfo<SequenceRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// ---- operations that meet a resumed route whose road path is still being looked up ---------------------------

// A timed route session stored at the last run resumes on a ready iPhone; its road path lookup waits at a gate.
struct ResumedRouteRig : CoreHarness {
    ResumedRouteRig()
        : CoreHarness([](Store& store) {
            StoredSession stored;
            stored.place = Place{QUuid::createUuid(), QStringLiteral("On the way"), QString(), 45.002, 7.0};
            stored.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 50), Qt::UTC);
            stored.expiresAt = QDateTime(QDate(2026, 3, 1), QTime(9, 1), Qt::UTC);
            stored.motion = QStringLiteral("route");
            stored.stops = QList<Place>{Place{QUuid::createUuid(), QStringLiteral("A"), QString(), 45.0, 7.0},
                                        Place{QUuid::createUuid(), QStringLiteral("B"), QString(), 45.01, 7.0}};
            stored.traveledMeters = 200.0;
            stored.deviceName = QStringLiteral("Ada's iPhone");
            stored.iosVersion = QStringLiteral("18.2");
            store.setSession(stored);
            store.save();
        })
    {
        resolveRoadPath = [this](QList<Coordinate>, bool) -> QCoro::Task<QList<Coordinate>> {
            ++lookups;
            co_await passGate(lookupGate);
            co_return road;
        };
        build();
        showReadyPhone();
        resume = AppModelProbe::sessions(*model).maybeResume();
    }

    // The resume has ended with the route moving on, the lookup still out.
    bool resumedWithLookupPending() const
    {
        return model->busy() == Busy::idle && model->session().has_value() && model->motion() == MotionMode::route() &&
               model->resolvingRoadRoute() && lookups == 1;
    }

    // Answers the lookup and waits until nothing of the model is left running.
    void finish()
    {
        lookupGate->open();
        run(std::move(*resume));
        ASSERT_TRUE(settle([this] { return model->busy() == Busy::idle && !engine->locationOperationRunning(); }));
        ASSERT_TRUE(testsupport::drainUntilIdle());
    }

    const QList<Coordinate> road{{45.0, 7.0}, {45.005, 7.01}, {45.01, 7.0}};
    std::shared_ptr<Gate> lookupGate = std::make_shared<Gate>();
    int lookups = 0;
    std::optional<QCoro::Task<>> resume;
};

struct LookupRow {
    const char* name;
    // Meets the pending lookup; returns a task of the model to finish, if the row started one.
    std::function<std::optional<QCoro::Task<>>(ResumedRouteRig&)> meet;
    // The banner left at the end, when the row says.
    std::optional<std::optional<Banner>> banner;
};

void PrintTo(const LookupRow& row, std::ostream* out)
{
    *out << row.name;
}

class MeetsAResumedRoutesLookup : public ::testing::TestWithParam<LookupRow> {};

TEST_P(MeetsAResumedRoutesLookup, ThePhoneEndsRestoredAndTheLookupStartsNothing)
{
    const LookupRow& row = GetParam();
    ResumedRouteRig h;
    ASSERT_TRUE(settle([&] { return h.resumedWithLookupPending(); }));
    std::optional<QCoro::Task<>> task = row.meet(h);
    if (task) {
        run(std::move(*task));
    }
    ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle && !h.model->session().has_value(); }));
    h.finish();
    expectPhoneRestored(h);
    EXPECT_FALSE(SessionProbe::hasMotionTask(AppModelProbe::sessions(*h.model)));
    EXPECT_EQ(h.engine->calls.filter(QStringLiteral("start")).size(), 1); // the resume's own
    EXPECT_FALSE(h.model->resolvingRoadRoute());
    // The lookup was the resumed route's: its answer is not taken up as the editor's path.
    EXPECT_TRUE(h.model->resolvedRoadPath().isEmpty());
    if (row.banner) {
        EXPECT_EQ(h.model->banner(), *row.banner);
    }
}

const LookupRow lookupRows[] = {
    {"restore",
     [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> {
         h.engine->stopGate = std::make_shared<Gate>();
         h.model->restore();
         EXPECT_EQ(h.model->busy(), Busy::restoring);
         h.engine->stopGate->open();
         return std::nullopt;
     },
     std::optional<Banner>(Banner::restored())},
    {"expiry",
     [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> {
         h.engine->stopGate = std::make_shared<Gate>();
         h.now = h.now.addSecs(90);
         AppModelProbe::tick(*h.model);
         EXPECT_EQ(h.model->busy(), Busy::restoring);
         h.engine->stopGate->open();
         return std::nullopt;
     },
     std::optional<Banner>(Banner::restored())},
    {"drop",
     [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> { return AppModelProbe::sessions(*h.model).dropSession(); },
     std::optional<Banner>(Banner::dropped())},
    {"quit", [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> { return h.model->shutdownForQuit(); },
     std::nullopt},
    {"update", [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> { return h.model->restoreBeforeUpdate(); },
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Races, MeetsAResumedRoutesLookup, ::testing::ValuesIn(lookupRows),
                         [](const ::testing::TestParamInfo<LookupRow>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// ---- operations that meet a drop while its stop is on its way to the phone -----------------------------------

// A live session dropped while its phone is still shown as ready, as a recovery that failed again drops it; the
// drop's stop waits at a gate on the engine of the session's phone. An iPhone's channel has ended (which is why
// the session is dropped) unless the row keeps it up.
struct DroppingRig : CoreHarness {
    DroppingRig(DevicePlatform platform, bool channelLost, std::optional<QDateTime> expiresAt)
    {
        build();
        showReadyPhone(platform);
        goLive(place(QStringLiteral("Held"), 10, 20), expiresAt);
        AppModelProbe::sessions(*model).persistSession();
        if (channelLost) {
            engine->dropChannel();
        }
        (platform == DevicePlatform::android ? android->stopGate : engine->stopGate) = stopGate;
        iPhoneCallsBefore = engine->calls.size();
        androidCallsBefore = android->calls.size();
        drop = AppModelProbe::sessions(*model).dropSession();
    }

    bool dropStopPending() const
    {
        return model->session().has_value() &&
               (engine->locationOperationRunning() || android->calls.filter(QStringLiteral("stop")).size() == 1);
    }

    // Lets the drop's stop reach the phone and waits until nothing of the model is left running.
    void finish()
    {
        stopGate->open();
        run(std::move(*drop));
        ASSERT_TRUE(settle([this] {
            return !engine->locationOperationRunning() && model->busy() == Busy::idle &&
                   !SessionProbe::recovering(AppModelProbe::sessions(*model)) &&
                   !AppModelProbe::sessions(*model).stopping();
        }));
        ASSERT_TRUE(testsupport::drainPast(timing.motionInterval));
    }

    // Every position, start or update handed to either engine since the drop began.
    QStringList movesSinceDrop() const
    {
        const QRegularExpression move(QStringLiteral("^(start|write|enqueue) "));
        return engine->calls.mid(iPhoneCallsBefore).filter(move) + android->calls.mid(androidCallsBefore).filter(move);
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
    EXPECT_EQ(h.model->motion(), MotionMode::hold());
    EXPECT_FALSE(SessionProbe::hasMotionTask(AppModelProbe::sessions(*h.model)));
    EXPECT_EQ(h.model->banner(), row.banner);
}

void changeLocationElsewhere(DroppingRig& h)
{
    AppModelProbe::setSelected(*h.model, h.place(QStringLiteral("Elsewhere"), 30, 40));
    h.model->changeLocation();
}

void dragTheJoystickEast(DroppingRig& h)
{
    h.model->setJoystick(M_PI / 2, 1.0, QSizeF(35, 0));
}

const DropRow dropRows[] = {
    {"changeLocationOnAndroid", DevicePlatform::android, false, changeLocationElsewhere, Banner::dropped()},
    {"joystickOnAndroid", DevicePlatform::android, false, dragTheJoystickEast, Banner::dropped()},
    {"nudgeOnAndroid", DevicePlatform::android, false, [](DroppingRig& h) { h.model->nudgeJoystick(1, 0); },
     Banner::dropped()},
    // The mover had ended: nothing confirms the drop's stop.
    {"changeLocationOnIPhone", DevicePlatform::ios, true, changeLocationElsewhere, Banner::unconfirmed()},
    {"joystickOnIPhone", DevicePlatform::ios, true, dragTheJoystickEast, Banner::unconfirmed()},
    // A restore or timed end behind a drop whose stop the phone took: the drop's banner stays, with no false alarm.
    {"restoreAfterAConfirmedDrop", DevicePlatform::ios, false,
     [](DroppingRig& h) {
         h.model->restore();
         EXPECT_EQ(h.model->busy(), Busy::restoring);
     },
     Banner::dropped()},
    {"expiryDuringAConfirmedDrop", DevicePlatform::ios, false,
     [](DroppingRig& h) {
         h.now = h.now.addSecs(90);
         AppModelProbe::tick(*h.model);
     },
     Banner::dropped()},
};

INSTANTIATE_TEST_SUITE_P(Races, MeetsADrop, ::testing::ValuesIn(dropRows),
                         [](const ::testing::TestParamInfo<DropRow>& info) { return std::string(info.param.name); });

} // namespace
