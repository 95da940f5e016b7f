// The work area as the window shows it, at its usual size and at its smallest: the three inspectors with the phone
// ready (no room kept for the empty banner), a route starting, and the live session's bottom row over the map in
// each mode, its items clear of each other.
#include "app/core/model/case_names.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/workspace/inspectors/route_inspector.h"
#include "app/gui/workspace/joystick_pad.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/map_workspace.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/root_view_rig.h"
#include "support/shell_harness.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

namespace {

struct WorkAreaRig : shelltest::RootViewRig {
    WorkAreaRig(QSize size, ColorScheme scheme)
        // Around the route's two stops, which stand apart on the map.
        : RootViewRig({48.1397, 11.5762, 0.012, 0.012})
    {
        show(size, scheme);
    }
};

// Where a widget lies in the window.
QRect inView(const QWidget* widget, const QWidget* view, QRect local = {})
{
    if (local.isEmpty()) {
        local = widget->rect();
    }
    return local.translated(widget->mapTo(view, QPoint(0, 0)));
}

} // namespace

TEST(WorkAreaScreens, ReadyInspectorsAndTheLiveBottomRowAtBothSizes)
{
    AnimationsOff still;
    for (const QSize size : {QSize(1220, 780), QSize(960, 680)}) {
        for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
            WorkAreaRig rig(size, scheme);
            const QString suffix = QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(modeName);
            SCOPED_TRACE(suffix.toStdString());
            for (const AppSection section : {AppSection::change, AppSection::route, AppSection::joystick}) {
                rig.model->placeChoice().setSection(section);
                rig.settleView();
                auto* slot = rig.view->inspector()->findChild<QWidget*>(QStringLiteral("deviceAttentionSlot"));
                ASSERT_NE(slot, nullptr);
                EXPECT_FALSE(slot->isVisible()) << caseName(section).toStdString();
                const QImage shot =
                    saveScreenshot(rig.view.get(), QStringLiteral("window"),
                                   QStringLiteral("work-area-%1-ready-%2").arg(caseName(section), suffix));
                EXPECT_EQ(shot.size(), size * 2);
            }

            // A route starting: the start button's spinner is in the accent's own ink, as its text.
            AppModelProbe::setRoutePathMode(*rig.model, RoutePathMode::direct);
            AppModelProbe::setRouteStops(*rig.model, {rig.place(QStringLiteral("Marienplatz"), 48.137, 11.575),
                                                      rig.place(QStringLiteral("Odeonsplatz"), 48.1425, 11.5775)});
            rig.model->placeChoice().setSection(AppSection::route);
            AppModelProbe::setBusy(*rig.model, Busy::changing);
            rig.settleView();
            auto* start = rig.view->inspector()->findChild<HoverableButton*>(QStringLiteral("startRouteButton"));
            ASSERT_TRUE(start && start->isVisible() && start->working());
            const QImage starting = saveScreenshot(rig.view.get(), QStringLiteral("window"),
                                                   QStringLiteral("work-area-route-starting-%1").arg(suffix));
            EXPECT_TRUE(holdsColor(starting, start->spinnerRect().translated(positionIn(start, rig.view.get())),
                                   brandColor(BrandColor::onAccent, scheme)));
            AppModelProbe::setBusy(*rig.model, Busy::idle);

            // A held place, a live route, then steering: the pill between the left item and the zoom column, clear
            // of both, its remaining time in full.
            rig.goLive(rig.place(QStringLiteral("To Odeonsplatz"), 48.137, 11.575));
            for (const auto& [section, motion] : {std::pair{AppSection::change, MotionMode::Kind::hold},
                                                  {AppSection::route, MotionMode::Kind::route},
                                                  {AppSection::joystick, MotionMode::Kind::joystick}}) {
                rig.model->placeChoice().setSection(section);
                AppModelProbe::setMotion(*rig.model, MotionMode{motion});
                rig.settleView();
                MapWorkspace* pane = rig.pane();
                ASSERT_NE(pane, nullptr);
                LiveSessionPill* pill = pane->liveSessionPill();
                ASSERT_TRUE(pill->isVisible());
                EXPECT_EQ(pill->shownRemaining(), rig.model->sessionControls().remainingLabel());
                const QRect pillRect = inView(pill, rig.view.get());
                EXPECT_FALSE(pillRect.intersects(inView(pane->zoomColumn(), rig.view.get())));
                if (section == AppSection::joystick) {
                    FloatingJoystickHUD* pad = pane->joystickPad();
                    EXPECT_FALSE(pillRect.intersects(inView(pad, rig.view.get(), pad->padRect().toAlignedRect())));
                    EXPECT_FALSE(pillRect.intersects(inView(pad, rig.view.get(), pad->lockRect().toAlignedRect())));
                }
                saveScreenshot(rig.view.get(), QStringLiteral("window"),
                               QStringLiteral("work-area-%1-live-%2").arg(caseName(section), suffix));
            }
        }
    }
}
