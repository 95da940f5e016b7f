// Orders in which the model's own code meets the live session: the poll, which chooses the phone shown from what
// both engines list, and the road path lookup of a resumed route, which the model runs and the session's stops
// cancel. A fake of the rest of the app would replace exactly the code these rows are about, so they run on the
// whole model; the session's other orders are in session_races_test.cpp.
#include "support/core_harness.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// The phone's location as a user would check it after the dust has settled.
void expectModelPhoneRestored(CoreHarness& h)
{
    AppModel& m = *h.model;
    EXPECT_EQ(h.engine->overlaps, 0) << h.engine->calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(h.engine->holdsLocation) << h.engine->calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(m.session().has_value());
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
    EXPECT_FALSE(SessionProbe::recovering(AppModelProbe::sessions(m)));
}

// ---- the poll and the session's phone -----------------------------------------------------------------------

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

struct PollSequenceRow {
    const char* name;
    std::function<void(CoreHarness&)> play;
    // The banner left at the end, when the row says.
    std::optional<std::optional<Banner>> banner;
};

void PrintTo(const PollSequenceRow& row, std::ostream* out)
{
    *out << row.name;
}

class PollSequence : public ::testing::TestWithParam<PollSequenceRow> {};

TEST_P(PollSequence, EndsWithEveryPhoneRestored)
{
    const PollSequenceRow& row = GetParam();
    CoreHarness h;
    h.build();
    row.play(h);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    expectModelPhoneRestored(h);
    EXPECT_TRUE(h.android->holding.isEmpty()) << h.android->calls.join(QStringLiteral(", ")).toStdString();
    if (row.banner) {
        EXPECT_EQ(h.model->banner(), *row.banner);
    }
}

const PollSequenceRow pollSequenceRows[] = {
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
};

INSTANTIATE_TEST_SUITE_P(Races, PollSequence, ::testing::ValuesIn(pollSequenceRows),
                         [](const ::testing::TestParamInfo<PollSequenceRow>& info) {
                             return std::string(info.param.name);
                         });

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
    expectModelPhoneRestored(h);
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
