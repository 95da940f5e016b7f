// The whole app model on the real engines: the fake device tool lists the fake phone and the real mover moves it.
// A short timed session runs out and the clock restores the real location; a phone that ends the connection
// while holding a position is noticed and the session recovered; a phone that refuses or ignores the stop never
// reads as restored.
#include "app/core/appmodel/app_model.h"
#include "app/core/engines/android_engine.h"
#include "app/core/engines/device_engine.h"
#include "app/core/model/store.h"
#include "support/ready_phone_services.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::testing;

namespace {

// Starts the model, waits for the ready phone and holds one place there with no time limit.
::testing::AssertionResult holdTheTowerWithoutLimit(AppModel& model)
{
    model.start();
    if (!QTest::qWaitFor([&] { return model.devicePoll().phase() == DevicePhase::ready(); }, 15'000)) {
        return ::testing::AssertionFailure() << "phase " << static_cast<int>(model.devicePoll().phase().kind) << " "
                                             << model.devicePoll().phase().text.toStdString();
    }
    model.preferences().chooseSessionLength(SessionLength::unlimited);
    model.placeChoice().select(Place{QUuid::createUuid(), QStringLiteral("Tower"), QString(), 48.8583701, 2.2944813},
                               false);
    model.session().changeLocation();
    if (!QTest::qWaitFor([&] { return model.sessionRecord().session().has_value() && model.busy() == Busy::idle; },
                         30'000)) {
        return ::testing::AssertionFailure() << model.technical().toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(AppModelEndToEnd, TimedSessionOnTheFakePhoneExpiresAndRestores)
{
    RealMoverRig rig;
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    listReadyPhone(rig);

    QTemporaryDir folder;
    Store store(folder.path());
    // The model's clock runs with the wall clock plus a jump the test makes to end the session.
    qint64 jumpSeconds = 0;
    AppModelServices services = readyPhoneServices(rig);
    services.clock = [&] { return QDateTime::currentDateTimeUtc().addSecs(jumpSeconds); };
    AppModel model(store, std::move(services));

    model.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.devicePoll().phase() == DevicePhase::ready(); }, 15'000))
        << "phase " << static_cast<int>(model.devicePoll().phase().kind) << " "
        << model.devicePoll().phase().text.toStdString();
    EXPECT_EQ(model.devicePoll().phone()->name, QStringLiteral("Test iPhone"));
    EXPECT_EQ(model.devicePoll().engineVersion(), QStringLiteral("1.0.0"));

    model.preferences().setCustom(0, 1);
    model.preferences().chooseSessionLength(SessionLength::custom);
    model.placeChoice().select(Place{QUuid::createUuid(), QStringLiteral("Tower"), QString(), 48.8583701, 2.2944813},
                               false);
    model.session().changeLocation();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.sessionRecord().session().has_value() && model.busy() == Busy::idle; }, 30'000))
        << model.technical().toStdString();
    EXPECT_FALSE(model.bannerDisplay().banner().has_value()) << model.bannerDisplay().banner()->text.toStdString();
    ASSERT_TRUE(model.sessionRecord().session()->expiresAt.has_value());
    // The end was fixed when the change was asked for; the start when the phone confirmed.
    EXPECT_LE(model.sessionRecord().session()->startedAt.secsTo(*model.sessionRecord().session()->expiresAt), 60);
    EXPECT_GE(model.sessionRecord().session()->startedAt.secsTo(*model.sessionRecord().session()->expiresAt), 30);
    EXPECT_TRUE(store.session().has_value());

    // A minute later the clock restores the real location.
    jumpSeconds = 61;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model.sessionRecord().session().has_value() && model.busy() == Busy::idle; }, 20'000));
    EXPECT_EQ(model.bannerDisplay().banner(), std::optional<Banner>(Banner::restored()));
    EXPECT_FALSE(Store(folder.path()).session().has_value());

    ASSERT_TRUE(quitAndSettle(model));
    const auto report = rig.phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    const auto moved = RealMoverRig::positions(report);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_DOUBLE_EQ(moved[0].first, 48.8583701);
    EXPECT_DOUBLE_EQ(moved[0].second, 2.2944813);
    EXPECT_EQ(report.eventsWith({"\"dtx_stop\""}).size(), 1u);
}

TEST(AppModelEndToEnd, PhoneEndingTheConnectionDuringAHoldStartsTheRecovery)
{
    // The phone holds the first position for a moment, then ends that DTX connection; later connections stay.
    RealMoverRig rig(R"("dtx": {"drop_after": 1, "drop_delay": 1.0, "drop_connections": 1})");
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    listReadyPhone(rig);
    QTemporaryDir folder;
    Store store(folder.path());
    AppModel model(store, readyPhoneServices(rig));

    ASSERT_TRUE(holdTheTowerWithoutLimit(model));

    // The mover reports the lost connection and exits; the clock sees the drop and starts the recovery.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AppModelProbe::sessions(model).recovery().recovering(); }, 15'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !AppModelProbe::sessions(model).recovery().recovering(); }, 30'000));
    EXPECT_TRUE(model.sessionRecord().session().has_value());
    EXPECT_EQ(AppModelProbe::sessions(model).recovery().failedAttempts(), 0); // the restart succeeded
    EXPECT_NE(model.bannerDisplay().banner(), std::optional<Banner>(Banner::dropped()));

    ASSERT_TRUE(quitAndSettle(model));
    const auto report = rig.phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    EXPECT_EQ(report.eventsWith({"\"dtx_fault\""}).size(), 1u);
    // The place was applied on the first connection and again on the one the recovery opened.
    const auto moved = RealMoverRig::positions(report);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_DOUBLE_EQ(moved[1].first, 48.8583701);
    EXPECT_DOUBLE_EQ(moved[1].second, 2.2944813);
    EXPECT_EQ(report.eventsWith({"\"dtx_connected\""}).size(), 2u);
}

class AppModelEndToEndStop : public ::testing::TestWithParam<RealMoverRig::UnconfirmedStop> {};

// The phone may still report the simulated position: the restore ends with the banner that says so, and the
// troubleshooting text carries the mover's failure line.
TEST_P(AppModelEndToEndStop, RestoreWhoseStopIsNotConfirmedSaysSo)
{
    const RealMoverRig::UnconfirmedStop& c = GetParam();
    RealMoverRig rig(c.phoneSettings);
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    listReadyPhone(rig);
    QTemporaryDir folder;
    Store store(folder.path());
    AppModel model(store, readyPhoneServices(rig, c.mover));

    ASSERT_TRUE(holdTheTowerWithoutLimit(model));

    // The banner is caught as the restore ends, before its dismissal clears it.
    std::optional<Banner> endBanner;
    QObject::connect(&model.bannerDisplay(), &BannerDisplay::bannerChanged, [&] {
        if (model.busy() == Busy::idle && model.bannerDisplay().banner() && !endBanner) {
            endBanner = model.bannerDisplay().banner();
        }
    });
    model.session().restore();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model.sessionRecord().session().has_value() && model.busy() == Busy::idle; }, 20'000));
    EXPECT_EQ(endBanner, std::optional<Banner>(Banner::unconfirmed()));
    EXPECT_EQ(model.technical(),
              QStringLiteral("StopSimulateLocation: failed to stop the simulated location: ") + c.failure);
    EXPECT_FALSE(Store(folder.path()).session().has_value());

    ASSERT_TRUE(quitAndSettle(model));
    const auto report = rig.phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    EXPECT_EQ(report.eventsWith({"\"dtx_stop\""}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppModelEndToEndStop, ::testing::ValuesIn(RealMoverRig::unconfirmedStops()),
                         RealMoverRig::unconfirmedStopName);
