// A whole route started from the window's Simulate Route column on the real engines: the fake device tool lists
// the fake phone, the real mover moves it along the route to its end, and the column's restore button gives the
// phone its real location back.
#include "app/core/appmodel/app_model.h"
#include "app/core/engines/android_engine.h"
#include "app/core/engines/device_engine.h"
#include "app/core/model/store.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/inspectors/route_cards.h"
#include "app/gui/workspace/inspectors/route_inspector.h"
#include "ready_phone_services.h"
#include "ui_test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::testing;

namespace {

Place placeAt(const QString& title, const Coordinate& at)
{
    return Place{QUuid::createUuid(), title, QString(), at.latitude, at.longitude};
}

} // namespace

TEST(RouteEndToEnd, RouteStartedFromTheColumnRunsToItsEndAndIsRestored)
{
    uitest::AnimationsOff still;
    // The phone tells of each position it takes as it takes it.
    RealMoverRig rig(R"("live_events": ["dtx_position"])");
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    listReadyPhone(rig);

    QTemporaryDir folder;
    Store store(folder.path());
    AppModelServices services = readyPhoneServices(rig);
    // A step every 50 ms instead of every 350 ms, each still standing for 0.35 s of the drive: the same positions,
    // sooner.
    services.timing.motionInterval = std::chrono::milliseconds(50);
    services.timing.motionMinimumGapSeconds = 0.02;
    AppModel model(store, std::move(services));
    model.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.devicePoll().phase() == DevicePhase::ready(); }, 15'000))
        << "phase " << static_cast<int>(model.devicePoll().phase().kind) << " "
        << model.devicePoll().phase().text.toStdString();

    // Three stops about 20 m apart at driving pace: a few steps each.
    const Coordinate start{48.8583701, 2.2944813};
    const Coordinate middle = Geo::destination(start, 0.0, 20);
    const Coordinate end = Geo::destination(middle, M_PI / 2, 20);
    model.placeChoice().setSection(AppSection::route);
    std::unique_ptr<QWidget> column(WindowContent::standard().routeInspector(model, nullptr));
    auto* inspector = qobject_cast<RouteInspector*>(column.get());
    ASSERT_TRUE(inspector);
    column->setFixedHeight(900);
    column->show();
    const auto click = [&](const char* name) {
        QCoreApplication::processEvents();
        inspector->refresh();
        auto* button = column->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name;
        button->click();
    };
    click("shapePill_many");
    click("pathModePill_direct");
    click("loopPill_once");
    click("pacePill-drive");
    click("durationPill_unlimited");
    model.routeEditor().addStop(placeAt(QStringLiteral("Tower"), start));
    model.routeEditor().addStop(placeAt(QStringLiteral("Corner"), middle));
    model.routeEditor().addStop(placeAt(QStringLiteral("Gate"), end));
    ASSERT_EQ(model.routeEditor().routeStops().size(), 3);

    click("startRouteButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.sessionRecord().session().has_value() && model.busy() == Busy::idle; }, 30'000))
        << model.technical().toStdString();
    ASSERT_TRUE(model.sessionMotion().motion().is(MotionMode::Kind::route));

    // The route runs to its end and holds the last stop; the column says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.sessionMotion().motion().is(MotionMode::Kind::hold); }, 30'000));
    QCoreApplication::processEvents();
    inspector->refresh();
    EXPECT_EQ(column->findChild<RouteProgressCard*>()->title(), QStringLiteral("ARRIVED · HOLDING"));
    EXPECT_DOUBLE_EQ(model.sessionControls().routeProgress(), 1.0);
    // The model holds the last stop once it has handed it to the mover; the phone takes it a moment later. A
    // restore before that would stop the mover with the last stop still queued.
    const auto isLastStop = [&](const std::string& event) {
        const QJsonObject position = QJsonDocument::fromJson(QByteArray::fromStdString(event)).object();
        return std::abs(position[QStringLiteral("latitude")].toDouble() - end.latitude) < 1e-6 &&
               std::abs(position[QStringLiteral("longitude")].toDouble() - end.longitude) < 1e-6;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            while (const auto event = rig.phone.waitForEvent({"dtx_position"}, 10)) {
                if (isLastStop(*event)) {
                    return true;
                }
            }
            return false;
        },
        20'000));

    click("restoreButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model.sessionRecord().session().has_value() && model.busy() == Busy::idle; }, 20'000));
    EXPECT_EQ(model.bannerDisplay().banner(), std::optional<Banner>(Banner::restored()));
    EXPECT_FALSE(Store(folder.path()).session().has_value());
    QCoreApplication::processEvents();
    inspector->refresh();
    EXPECT_TRUE(column->findChild<HoverableButton*>(QStringLiteral("startRouteButton"))->isVisible());

    ASSERT_TRUE(quitAndSettle(model));
    const auto report = rig.phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    const auto moved = RealMoverRig::positions(report);
    ASSERT_GE(moved.size(), 3u);
    EXPECT_NEAR(moved.front().first, start.latitude, 1e-7);
    EXPECT_NEAR(moved.front().second, start.longitude, 1e-7);
    EXPECT_NEAR(moved.back().first, end.latitude, 1e-6);
    EXPECT_NEAR(moved.back().second, end.longitude, 1e-6);
    EXPECT_EQ(report.eventsWith({"\"dtx_stop\""}).size(), 1u);
}
