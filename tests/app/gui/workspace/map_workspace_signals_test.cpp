// The map pane follows exactly the model members it draws, and the overlays it places, which follow more of the
// model than it does, keep their places when they change size on their own.
#include "app/gui/workspace/joystick_pad.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/map_workspace.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/app/core/appmodel/support/model_change.h"

#include "core_harness.h"
#include "support/pane_services.h"
#include "support/tile_server.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace quillo;
using namespace coretest;

namespace {

// A fixed pane size keeps the pill geometry comparable between measurements.
const QSize kPaneSize(1000, 680);
// Id of an annotation the model never supplies; while it is on the map, no refresh has happened
// yet.
const QString kMark = QStringLiteral("stale mark");

// Builds a pane on the harness model with services pointed at the local tile server, then sizes
// and shows it so that layout and geometry are real.
std::shared_ptr<MapWorkspace> shownPane(CoreHarness& h, const quillo::testing::TileServer& server)
{
    auto pane = std::make_shared<MapWorkspace>(*h.model, nullptr, quillo::testing::paneServicesOn(server));
    pane->resize(kPaneSize);
    pane->show();
    return pane;
}

// Each ModelChange pairs a member name with a mutation; the toggles below flip between two values
// (roads to direct, direct to roads), so every application really changes the member.
const ModelChange kJoystickSection{"section",
                                   [](CoreHarness& h) { h.model->placeChoice().setSection(AppSection::joystick); }};
const ModelChange kRouteSection{"section",
                                [](CoreHarness& h) { h.model->placeChoice().setSection(AppSection::route); }};
const ModelChange kBanner{
    "banner", [](CoreHarness& h) { AppModelProbe::setBanner(*h.model, Banner::info(QStringLiteral("Hi"))); }};
const ModelChange kPathMode{"routePathMode", [](CoreHarness& h) {
                                AppModelProbe::setRoutePathMode(*h.model, h.model->preferences().routePathMode() ==
                                                                                  RoutePathMode::roads
                                                                              ? RoutePathMode::direct
                                                                              : RoutePathMode::roads);
                            }};
// Sets a two-point resolved road path, which differs from the empty starting path.
const ModelChange kRoadPath{"resolvedRoadPath", [](CoreHarness& h) {
                                AppModelProbe::setResolvedRoadPath(*h.model, {{48.85, 2.29}, {48.86, 2.30}});
                            }};
const ModelChange kRouteShape{"routeShape", [](CoreHarness& h) {
                                  h.model->routeEditor().setRouteShape(
                                      h.model->routeEditor().routeShape() == RouteShape::two ? RouteShape::many
                                                                                             : RouteShape::two);
                              }};
const ModelChange kPace{"pace", [](CoreHarness& h) {
                            h.model->routeEditor().setPace(h.model->routeEditor().pace() == TravelPace::walk
                                                               ? TravelPace::drive
                                                               : TravelPace::walk);
                        }};

// True while the stale mark is still among the map's annotations.
bool hasMark(const MapWorkspace& pane)
{
    const QList<MapAnnotation>& annotations = pane.map()->annotations();
    return std::any_of(annotations.begin(), annotations.end(),
                       [](const MapAnnotation& annotation) { return annotation.id == kMark; });
}

} // namespace

TEST(MapWorkspaceSignals, EachDrawnMemberReachesThePaneAndNoOtherDoes)
{
    quillo::uitest::AnimationsOff still;
    quillo::testing::TileServer server;
    // A refresh hands the map the model's annotations afresh, which drops one the model never had.
    const ViewCase pane{"map pane",
                        [&server](CoreHarness& h) -> std::shared_ptr<QObject> { return shownPane(h, server); },
                        [](QObject& view) {
                            auto& pane = static_cast<MapWorkspace&>(view);
                            QList<MapAnnotation> annotations = pane.map()->annotations();
                            MapAnnotation mark;
                            mark.id = kMark;
                            mark.coordinate = {48.85, 2.29};
                            mark.size = QSizeF(10, 10);
                            mark.paint = [](QPainter&, const QRectF&) {};
                            annotations.append(mark);
                            // The mark is appended to the current annotations, so only a refresh
                            // from the model can remove it.
                            pane.map()->setAnnotations(annotations);
                        },
                        [](QObject& view) { return hasMark(static_cast<MapWorkspace&>(view)); },
                        {changes::session, kBanner, kJoystickSection, kRouteSection, changes::routeStops, kPathMode,
                         kRoadPath, changes::selected},
                        {changes::tick(1), changes::motion, changes::routePaused, changes::joystickLocked,
                         changes::busy, kPace, kRouteShape, changes::favorites, changes::phone}};
    // The first change list holds the members the pane draws and should refresh on; the second
    // holds members it ignores, so the mark should survive those.
    expectFollowsOnlyWhatItShows(pane);
}

// Changes of the pill's texts that the pane does not listen to: it stays centred in its row all the same.
TEST(MapWorkspaceSignals, APillThatChangesWidthStaysCentred)
{
    quillo::uitest::AnimationsOff still;
    quillo::testing::TileServer server;
    // Both changes alter the pill's text, and so its width, although the pane itself ignores them.
    for (const ModelChange& change : {changes::motion, changes::tick(1)}) {
        SCOPED_TRACE(change.member);
        ReadyHarness harness;
        // The session is given an end time one hour after the harness clock.
        harness.goLive(harness.place(QStringLiteral("Tower"), 48.85, 2.29), harness.now.addSecs(3600));
        const std::shared_ptr<MapWorkspace> view = shownPane(harness, server);
        // Pending layout is settled before measuring, so the first geometry is final.
        settleViews();
        LiveSessionPill* pill = view->liveSessionPill();
        ASSERT_TRUE(pill->isVisible());
        const QRect before = pill->geometry();
        applyModelChange(harness, change);
        const QRect after = pill->geometry();
        // A changed width proves the change reached the pill, which makes the centring check
        // meaningful.
        EXPECT_NE(after.width(), before.width());
        // A one-pixel tolerance covers integer rounding: if the width grows by 5, the left edge
        // moves by 2 or 3.
        EXPECT_LE(std::abs(after.center().x() - before.center().x()), 1);
        EXPECT_EQ(after.bottom(), before.bottom());
    }
}
