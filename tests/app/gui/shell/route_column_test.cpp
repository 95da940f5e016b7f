// The Simulate Route column as the window builds it: the phone's attention banner above the route's choices while
// the phone needs something, the start held back with the reason under it, and nothing of it once the phone is
// ready.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/workspace/inspectors/action_blocked_hint.h"
#include "app/gui/workspace/inspectors/route_inspector.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shown_column.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

namespace {

// Points the shared column fixture at WindowContent::routeInspector, so the tests below reach the
// inspector, its column and its banner through one object.
struct RouteColumn : ShownColumn<RouteInspector> {
    explicit RouteColumn(coretest::CoreHarness& harness)
        : ShownColumn(harness, &WindowContent::routeInspector)
    {}
};

// Gives the route two stops to run between; every test that checks the start button sets these
// first.
QList<Place> twoStops(const coretest::CoreHarness& harness)
{
    return {harness.place(QStringLiteral("Brandenburger Tor"), 52.5163, 13.3777),
            harness.place(QStringLiteral("Alexanderplatz"), 52.5219, 13.4132)};
}

} // namespace

TEST(RouteColumn, PhoneStatesShowTheBannerAndHoldTheStart)
{
    AnimationsOff still;
    struct Row {
        DevicePhase phase;
        const char* shot;
    };
    // Each row pairs a phone phase with the screenshot name, and that name also tags every failing
    // expectation so the row can be told apart.
    const Row rows[] = {
        {DevicePhase::noDevice(), "route-no-phone"},
        {DevicePhase::needsTrust(), "route-attention-trust"},
        {DevicePhase::needsDeveloperMode(), "route-attention-developer"},
    };
    for (const Row& row : rows) {
        // A new harness for each row keeps one row's model state from carrying into the next.
        coretest::ReadyHarness harness;
        AppModelProbe::setRouteStops(*harness.model, twoStops(harness));
        AppModelProbe::setRoutePathMode(*harness.model, RoutePathMode::direct);
        // The no-phone row also clears the phone itself, so the model has no phone as well as the
        // noDevice phase; the other rows keep the harness's phone.
        if (row.phase.kind == DevicePhase::Kind::noDevice) {
            AppModelProbe::setPhone(*harness.model, std::nullopt);
        }
        // The phase is set before the view is built, so the column starts in that state; the last
        // test covers a banner that arrives after the view is built.
        AppModelProbe::setPhase(*harness.model, row.phase);
        RouteColumn view(harness);
        ASSERT_TRUE(view.inspector);
        ASSERT_TRUE(view.banner());
        EXPECT_TRUE(view.banner()->isVisibleTo(view.column.get())) << row.shot;
        EXPECT_EQ(view.column->width(), 320);
        auto* start = view.column->findChild<HoverableButton*>(QStringLiteral("startRouteButton"));
        EXPECT_FALSE(start->isEnabled()) << row.shot;
        // The start is held back with a stated reason, not just greyed out.
        EXPECT_TRUE(view.column->findChild<ActionBlockedHint*>()->message().has_value()) << row.shot;
        view.shoot(QString::fromLatin1(row.shot));
        auto* hint = view.column->findChild<ActionBlockedHint*>();
        auto* label = hint->findChild<QWidget*>(QStringLiteral("actionBlockedHintText"));
        // A label at least as tall as heightForWidth at its current width shows all its lines;
        // shorter means the text is clipped.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the reason is shown whole";
        for (auto* paragraph : view.banner()->findChildren<ParagraphLabel*>()) {
            // Only paragraphs visible in the column are measured.
            if (paragraph->isVisibleTo(view.column.get())) {
                EXPECT_GE(paragraph->height(), paragraph->heightForWidth(paragraph->width()))
                    << row.shot << " " << paragraph->text().toStdString();
            }
        }
    }
}

TEST(RouteColumn, ReadyPhoneHidesTheBanner)
{
    AnimationsOff still;
    // Both platforms must hide the banner and enable the start, but only the Android window is
    // saved as a screenshot.
    for (const DevicePlatform platform : {DevicePlatform::ios, DevicePlatform::android}) {
        coretest::ReadyHarness harness(platform);
        AppModelProbe::setRouteStops(*harness.model, twoStops(harness));
        AppModelProbe::setRoutePathMode(*harness.model, RoutePathMode::direct);
        RouteColumn view(harness);
        EXPECT_FALSE(view.banner()->isVisibleTo(view.column.get()));
        EXPECT_TRUE(view.column->findChild<HoverableButton*>(QStringLiteral("startRouteButton"))->isEnabled());
        if (platform == DevicePlatform::android) {
            view.shoot(QStringLiteral("route-android-ready"));
        }
    }
}

TEST(RouteColumn, BannerArrivingInAShortColumnKeepsEveryLine)
{
    AnimationsOff still;
    coretest::ReadyHarness harness;
    // The view is built while the phone is still ready, so the banner has to appear in an already
    // laid-out column.
    RouteColumn view(harness);
    // A window's height: the cards are taller than the column and scroll.
    view.column->setFixedHeight(700);
    // Lets the fixed height take effect before the phone goes away.
    QCoreApplication::processEvents();
    AppModelProbe::setPhone(*harness.model, std::nullopt);
    AppModelProbe::setPhase(*harness.model, DevicePhase::noDevice());
    // Several passes give layout work queued by one pass a chance to run in the next.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(view.banner()->isVisibleTo(view.column.get()));
    for (auto* paragraph : view.banner()->findChildren<ParagraphLabel*>()) {
        if (paragraph->isVisibleTo(view.column.get())) {
            EXPECT_GE(paragraph->height(), paragraph->heightForWidth(paragraph->width()))
                << paragraph->text().toStdString();
        }
    }
}
