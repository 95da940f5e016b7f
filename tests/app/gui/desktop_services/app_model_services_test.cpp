// The running app's services: road paths and place names come from the configured web services.
#include "app/core/appmodel/app_model.h"
#include "app/core/model/store.h"
#include "app/gui/desktop_services/app_model_services.h"
#include "support/loopback_http_server.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;

using Response = LoopbackHttpServer::Response;

namespace {

// Points the geocoder at the server's root and each routing profile at its own path on the same
// server, so one server answers every service and a request's path shows which profile it was
// meant for.
WebServiceSettings settingsFor(const LoopbackHttpServer& server)
{
    WebServiceSettings settings = WebServiceSettings::defaults();
    settings.photonBaseUrl = server.baseUrl();
    settings.osrmFootBaseUrl = server.baseUrl().resolved(QUrl(QStringLiteral("/foot")));
    settings.osrmCarBaseUrl = server.baseUrl().resolved(QUrl(QStringLiteral("/car")));
    return settings;
}

LoopbackHttpServer::Handler webServices()
{
    // Only "/reverse" gets the reverse-geocoding fixture; every other path, car routes included,
    // gets the foot route fixture.
    return [](const LoopbackHttpServer::Request& request) {
        return Response{200, LoopbackHttpServer::fixture(request.url.path() == "/reverse" ? "photon_reverse_eiffel.json"
                                                                                          : "osrm_route_foot.json")};
    };
}

} // namespace

TEST(AppModelServices, EveryServiceIsThere)
{
    LoopbackHttpServer server(webServices());
    // Set only by the callback given to appModelServices, so it proves applyAppearance reaches
    // that callback.
    bool appearanceApplied = false;
    const quillo::AppModelServices services =
        quillo::appModelServices(settingsFor(server), [&](AppearanceMode) { appearanceApplied = true; });
    EXPECT_TRUE(services.engine);
    EXPECT_TRUE(services.androidEngine);
    EXPECT_TRUE(services.androidToolsInstaller);
    EXPECT_TRUE(services.filePanels);
    EXPECT_TRUE(services.pasteboard);
    EXPECT_TRUE(services.fileLocations);
    EXPECT_TRUE(services.resolveRoadPath);
    EXPECT_TRUE(services.reverseGeocode);
    ASSERT_TRUE(services.applyAppearance);
    services.applyAppearance(AppearanceMode::dark);
    EXPECT_TRUE(appearanceApplied);
}

TEST(AppModelServices, PickedPlacesAndRoadRoutesUseTheWebServices)
{
    LoopbackHttpServer server(webServices());
    QTemporaryDir folder;
    Store store(folder.path());
    quillo::AppModel model(store, quillo::appModelServices(settingsFor(server)));
    // Road lookups are made only in roads mode, so the test depends on it being the default.
    ASSERT_EQ(model.preferences().routePathMode(), RoutePathMode::roads);

    model.placeChoice().pick({48.85837, 2.294481});
    // The title stays at the placeholder until the reverse-geocoding answer arrives, so a change
    // means the web service answered; the wait gives up after five seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.placeChoice().selected()->title != QStringLiteral("Selected location"); }, 5000));
    EXPECT_EQ(model.placeChoice().selected()->title, QStringLiteral("Tour Eiffel"));

    model.routeEditor().addStop(Place{QUuid::createUuid(), QStringLiteral("A"), {}, 48.85837, 2.294481});
    model.routeEditor().addStop(Place{QUuid::createUuid(), QStringLiteral("B"), {}, 48.8556, 2.2989});
    // With two stops, five resolved points can only come from the route answer, and the route
    // editor's coordinates must then follow that road path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.roadPathLookup().resolvedRoadPath().size() == 5; }, 5000));
    EXPECT_EQ(model.routeEditor().activeRouteCoordinates().size(), 5);
    bool askedForFootRoute = false;
    // Any recorded request under the foot base URL with the foot profile counts; the order of
    // requests does not matter.
    for (const LoopbackHttpServer::Request& request : server.requests()) {
        askedForFootRoute = askedForFootRoute || request.url.path().startsWith("/foot/route/v1/foot/");
    }
    EXPECT_TRUE(askedForFootRoute);
}
