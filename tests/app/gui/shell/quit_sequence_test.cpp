// The one quit path: the phone session is shut down and the stored session cleared before the exit, and a
// second trigger while that runs starts nothing new.
#include "app/gui/shell/quit_sequence.h"
#include "app/gui/shell/termination_signals.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "tests/support/event_drain.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// A phone engine whose shutdown waits for the test, so a second quit request can arrive while the phone is
// being restored; everything else is the scripted fake's.
class HeldShutdownEngine final : public DeviceEngineInterface {
public:
    // Holds the fake by reference, so the fake must outlive this engine; in the test it sits on
    // the stack above the model that owns the wrapper.
    explicit HeldShutdownEngine(FakeDeviceEngine& inner)
        : m_inner(inner)
    {}

    // Everything but shutdown goes straight to the fake, so the fake's calls list records it as
    // its own.
    bool isAvailable() const override { return m_inner.isAvailable(); }
    QString helperRefusals() const override { return m_inner.helperRefusals(); }
    QString version() const override { return m_inner.version(); }
    QCoro::Task<void> loadVersion() override { return m_inner.loadVersion(); }
    QCoro::Task<QList<ListedDevice>> listDevices() override { return m_inner.listDevices(); }
    QCoro::Task<QString> deviceName(QString udid) override { return m_inner.deviceName(udid); }
    QCoro::Task<bool> developerMode(QString udid) override { return m_inner.developerMode(udid); }
    QCoro::Task<void> pair(QString udid) override { return m_inner.pair(udid); }
    QCoro::Task<void> revealDeveloperMode(QString udid) override { return m_inner.revealDeveloperMode(udid); }
    QCoro::Task<void> enableDeveloperMode(QString udid) override { return m_inner.enableDeveloperMode(udid); }
    QCoro::Task<void> startSimulation(QString udid, double latitude, double longitude) override
    {
        return m_inner.startSimulation(udid, latitude, longitude);
    }
    bool liveChannelOpen() const override { return m_inner.liveChannelOpen(); }
    bool writeLive(double latitude, double longitude) override { return m_inner.writeLive(latitude, longitude); }
    QCoro::Task<bool> stopSimulation() override { return m_inner.stopSimulation(); }
    QCoro::Task<void> shutdown() override
    {
        // Counted before the wait, so the test can see that shutdown has begun while it is still
        // held; the fake records its own shutdown only after the gate opens.
        ++shutdowns;
        co_await passGate(gate);
        co_await m_inner.shutdown();
    }
    EngineHealth health() const override { return m_inner.health(); }

    // Opened by the test once the repeated requests have been made; until then shutdown stays
    // parked in passGate.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    int shutdowns = 0;

private:
    FakeDeviceEngine& m_inner;
};

} // namespace

TEST(QuitSequence, ShutsThePhoneDownBeforeTheExitAndOnlyOnce)
{
    QTemporaryDir folder;
    Store store(folder.path());
    FakeDeviceEngine fake;
    // The raw pointer is taken before the engine moves into the services, so the test can still
    // reach its gate and its count once the model owns it.
    auto held = std::make_unique<HeldShutdownEngine>(fake);
    HeldShutdownEngine* engine = held.get();
    AppModelServices services;
    services.engine = std::move(held);
    services.androidEngine = std::make_unique<FakeAndroidEngine>();
    services.timing = fastTiming();
    AppModel model(store, std::move(services));
    const Place tower{QUuid::createUuid(), QStringLiteral("Tower"), QString(), 48.85837, 2.29448};
    AppModelProbe::setPhone(model, coretest::readyPhone(DevicePlatform::ios));
    AppModelProbe::setPhase(model, DevicePhase::ready());
    // A live session, persisted to the store, gives the quit something to clear both in memory and
    // on disk.
    AppModelProbe::setSession(model, LiveSession{tower, QDateTime::currentDateTimeUtc(), std::nullopt});
    SessionProbe::record(AppModelProbe::sessions(model)).persist(AppModelProbe::sessions(model).motion());
    ASSERT_TRUE(store.session().has_value());

    int exits = 0;
    QuitSequence quit(model, [&] { ++exits; });
    quit.request();
    // Shutdown has begun and waits at the gate: the requests below arrive in the middle of the
    // sequence.
    ASSERT_TRUE(settle([&] { return engine->shutdowns > 0; }));
    // Ctrl+Q again, then a signal, while the phone is being restored.
    quit.request();
    quit.request();
    EXPECT_TRUE(quit.requested());
    EXPECT_FALSE(quit.finished());
    EXPECT_EQ(exits, 0);

    engine->gate->open();
    ASSERT_TRUE(settle([&] { return exits > 0; }));
    // Draining after the first exit gives any second exit time to show up, so a count of one means
    // once, not merely once so far.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(quit.finished());
    // One shutdown entered through the wrapper and one reaching the fake: the two later requests
    // started nothing.
    EXPECT_EQ(engine->shutdowns, 1);
    EXPECT_EQ(fake.calls.count(QStringLiteral("shutdown")), 1);
    EXPECT_FALSE(model.sessionRecord().session().has_value());
    // A fresh Store over the same folder reads what was saved, so this checks that the clearing
    // reached the disk.
    EXPECT_FALSE(Store(folder.path()).session().has_value());
}

// A hangup (the terminal the app was started from closed) is a request to quit like the other two.
TEST(TerminationSignals, SigtermSigintAndSighupEachBecomeOneRequestInTheEventLoop)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.installed());
    QSignalSpy requested(&termination, &TerminationSignals::requested);
    // Each signal is awaited before the next is raised, so the final count of three shows one
    // request per signal.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(std::raise(signal), 0) << signal;
        ASSERT_TRUE(requested.wait(2000)) << signal;
    }
    EXPECT_EQ(requested.count(), 3);
}

TEST(TerminationSignals, OnlyOneInstanceHoldsTheHandlers)
{
    // Construction order matters: the first instance takes the handlers, and the second, made
    // while the first lives, reports them not installed.
    TerminationSignals first;
    TerminationSignals second;
    EXPECT_TRUE(first.installed());
    EXPECT_FALSE(second.installed());
}
