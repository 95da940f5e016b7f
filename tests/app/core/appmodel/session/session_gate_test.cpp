// The start-and-stop gate of the phone's location on its own: the stops' claims that hold starts back, the quit's
// claim that is never given back, a start that meets a stop on its way, and the Android phones owed a stop.
#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/session/session_gate.h"
#include "core_basics.h"
#include "fake_engines.h"
#include "settle.h"

#include "app/core/model/store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace quillo;
using namespace coretest;

namespace {

// The gate on the scripted engines and a state file of its own.
struct GateRig {
    explicit GateRig(const std::function<void(Store&)>& lastRun = {})
    {
        if (lastRun) {
            Store written(folder.path());
            lastRun(written);
            written.save();
        }
        store = std::make_unique<Store>(folder.path());
        gate = std::make_unique<SessionGate>(*store, engine, android);
    }

    QStringList owedInTheFile() const { return Store(folder.path()).androidStopsOwed; }

    QTemporaryDir folder;
    FakeDeviceEngine engine;
    FakeAndroidEngine android;
    std::unique_ptr<Store> store;
    std::unique_ptr<SessionGate> gate;
};

const Place kCafe{QUuid::createUuid(), QStringLiteral("Cafe"), QString(), 1, 2};

} // namespace

TEST(SessionGate, EachClaimHoldsStartsBackUntilItIsGivenBack)
{
    GateRig h;
    EXPECT_FALSE(h.gate->startsRefused());
    std::optional<SessionGate::StopClaim> restore(h.gate->claimStop());
    std::optional<SessionGate::StopClaim> drop(h.gate->claimStop());
    EXPECT_TRUE(h.gate->stopping());

    // The end of one stop lifts no other's claim; a moved claim is given back once.
    restore->release();
    EXPECT_TRUE(h.gate->stopping());
    SessionGate::StopClaim moved(std::move(*drop));
    drop.reset();
    EXPECT_TRUE(h.gate->stopping());
    moved.release();
    restore.reset();
    EXPECT_FALSE(h.gate->stopping());
    EXPECT_FALSE(h.gate->startsRefused());

    // A claim that outlives the gate (a stop's task still waiting at the end of the run) gives nothing back.
    SessionGate::StopClaim late = h.gate->claimStop();
    h.gate.reset();
    late.release();
}

TEST(SessionGate, TheQuitRefusesEveryLaterStart)
{
    GateRig h;
    h.gate->beginQuit();
    EXPECT_TRUE(h.gate->quitting());
    EXPECT_TRUE(h.gate->stopping());
    const Attempt started = run(attempt(h.gate->start(readyPhone(DevicePlatform::ios), kCafe)));
    ASSERT_FALSE(started.succeeded());
    EXPECT_EQ(failureDescription(started.failure), QStringLiteral("Quillo is shutting down."));
    EXPECT_TRUE(h.engine.calls.isEmpty());
}

TEST(SessionGate, AStartThatMeetsAStopOnItsWayGivesThePhoneBack)
{
    for (const DevicePlatform platform : {DevicePlatform::ios, DevicePlatform::android}) {
        GateRig h;
        const ConnectedPhone phone = readyPhone(platform);
        listAndroidPhoneOnce(h.android, readyPhone(DevicePlatform::android).udid);
        std::shared_ptr<Gate>& startGate = platform == DevicePlatform::ios ? h.engine.startGate : h.android.startGate;
        startGate = std::make_shared<Gate>();
        QCoro::Task<Attempt> start = attempt(h.gate->start(phone, kCafe));
        const SessionGate::StopClaim claim = h.gate->claimStop();
        startGate->open();
        const Attempt started = run(std::move(start));
        EXPECT_FALSE(started.succeeded());
        EXPECT_FALSE(h.engine.holdsLocation);
        EXPECT_TRUE(h.android.holding.isEmpty());
        // The phone took its stop: it is owed none.
        EXPECT_TRUE(h.gate->androidStopsOwed().isEmpty());
    }
}

TEST(SessionGate, AnAndroidPhoneIsOwedAStopFromItsStartUntilItTakesOne)
{
    GateRig h;
    const ConnectedPhone phone = readyPhone(DevicePlatform::android);
    listAndroidPhoneOnce(h.android, phone.udid);
    run(h.gate->startInTurn(phone, kCafe, SessionGate::Holder::nobody));
    EXPECT_EQ(h.gate->androidStopsOwed(), QStringList{phone.udid});
    EXPECT_EQ(h.owedInTheFile(), QStringList{phone.udid});

    // A stop the phone does not take leaves it owed.
    h.android.stopFailure = QStringLiteral("error: closed");
    EXPECT_FALSE(run(h.gate->stopAndroid(phone.udid)).confirmed);
    EXPECT_EQ(h.owedInTheFile(), QStringList{phone.udid});

    h.android.stopFailure.reset();
    EXPECT_TRUE(run(h.gate->stopAndroid(phone.udid)).confirmed);
    EXPECT_TRUE(h.gate->androidStopsOwed().isEmpty());
    EXPECT_TRUE(h.owedInTheFile().isEmpty());
}

// A failed set-up may have left the test provider in place: a phone nobody holds takes its stop at once, while the
// phone of a live session keeps it until that session's own stop. Either way it stays owed until a stop is confirmed.
TEST(SessionGate, AFailedAndroidSetUpOnAPhoneNobodyHoldsIsStoppedAtOnce)
{
    const struct {
        SessionGate::Holder holder;
        QList<std::optional<QString>> stops;
        bool owedAfter;
    } cases[] = {
        {SessionGate::Holder::nobody, {readyPhone(DevicePlatform::android).udid}, false},
        {SessionGate::Holder::liveSession, {}, true},
    };
    for (const auto& c : cases) {
        GateRig h;
        const ConnectedPhone phone = readyPhone(DevicePlatform::android);
        listAndroidPhoneOnce(h.android, phone.udid);
        h.android.startFailures.push_back(EngineError::failed(QStringLiteral("Exception")));
        const Attempt started = run(attempt(h.gate->startInTurn(phone, kCafe, c.holder)));
        ASSERT_FALSE(started.succeeded());
        EXPECT_EQ(failureDescription(started.failure), QStringLiteral("Exception"));
        EXPECT_EQ(h.android.stops, c.stops);
        EXPECT_EQ(h.owedInTheFile(), c.owedAfter ? QStringList{phone.udid} : QStringList{});
    }
}

TEST(SessionGate, APhoneThatHeldTheLastRunsSessionIsOwedItsStop)
{
    const QString serial = readyPhone(DevicePlatform::android).udid;
    GateRig h([&](Store& store) {
        StoredSession stored;
        stored.place = kCafe;
        stored.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
        stored.udid = serial;
        stored.platform = DevicePlatform::android;
        store.setSession(stored);
    });
    EXPECT_EQ(h.gate->androidStopsOwed(), QStringList{serial});
}
