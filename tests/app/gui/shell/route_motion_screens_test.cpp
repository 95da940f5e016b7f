// The window while a route runs, in both appearances: the live marker moving along a road path between the stops,
// the map following it, the progress card's numbers and the pill, after a few steps and after the tenth (the one that
// stores the session). Steps are taken one at a time: the clock moves on by the loop's interval and the loop steps.
#include "app/core/model/geo.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/workspace/inspectors/route_cards.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/map_workspace.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/root_view_rig.h"
#include "support/shell_harness.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

namespace {

// Around the route's two stops in Munich.
constexpr MapRegion kAroundTheRoute{48.1397, 11.5762, 0.012, 0.012};

// A road between the stops with a few bends, as a directions service gives one.
QList<Coordinate> roadPath()
{
    return {{48.1370, 11.5750}, {48.1378, 11.5748}, {48.1386, 11.5757}, {48.1395, 11.5756},
            {48.1404, 11.5766}, {48.1413, 11.5765}, {48.1425, 11.5775}};
}

void takeStep(shelltest::RootViewRig& rig)
{
    const qint64 before = rig.model->sessionMotion().liveMoveTick();
    rig.now = rig.now.addMSecs(350);
    ASSERT_TRUE(coretest::settle([&] { return rig.model->sessionMotion().liveMoveTick() > before; }));
    rig.settleView();
}

} // namespace

TEST(RouteMotionScreens, ARunningRouteAfterAFewStepsAndAfterTheTenth)
{
    AnimationsOff still;
    for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        SCOPED_TRACE(modeName);
        shelltest::RootViewRig rig(kAroundTheRoute);
        rig.show(QSize(1220, 780), scheme);
        rig.model->placeChoice().setSection(AppSection::route);
        // A car's pace, so that each step moves the marker and the map by a few pixels.
        rig.model->routeEditor().setPace(TravelPace::drive);
        AppModelProbe::setRouteStops(*rig.model, {rig.place(QStringLiteral("Marienplatz"), 48.1370, 11.5750),
                                                  rig.place(QStringLiteral("Odeonsplatz"), 48.1425, 11.5775)});
        AppModelProbe::setResolvedRoadPath(*rig.model, roadPath());
        rig.model->session().startRoute();
        ASSERT_TRUE(coretest::settle([&] { return rig.model->sessionRecord().session().has_value(); }));
        rig.settleView();
        MapWorkspace* pane = rig.pane();
        ASSERT_NE(pane, nullptr);
        auto* card = rig.view->inspector()->findChild<RouteProgressCard*>(QStringLiteral("routeProgressCard"));
        ASSERT_TRUE(card && card->isVisible());

        for (int step = 1; step <= 10; ++step) {
            takeStep(rig);
            if (step != 3 && step != 10) {
                continue;
            }
            // The map follows the marker: the live place stays in the middle of the map.
            const MapRegion region = rig.model->placeChoice().mapRegion();
            EXPECT_NEAR(region.centerLatitude, rig.model->sessionRecord().session()->place.latitude, 1e-9);
            EXPECT_NEAR(region.centerLongitude, rig.model->sessionRecord().session()->place.longitude, 1e-9);
            EXPECT_EQ(card->traveled(),
                      Geo::distanceLabel(rig.model->sessionMotion().traveledMeters()) + QStringLiteral(" traveled"));
            EXPECT_TRUE(pane->liveSessionPill()->isVisible());
            saveScreenshot(rig.view.get(), QStringLiteral("window"),
                           QStringLiteral("route-in-motion-step-%1-%2").arg(step).arg(QLatin1String(modeName)));
        }
        EXPECT_TRUE(rig.store->session().has_value()); // the tenth step stored the session
    }
}
