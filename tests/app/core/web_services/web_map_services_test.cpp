/*
 * Tests the Photon and OSRM clients against a LoopbackHttpServer. settingsFor points every base
 * URL at the server, each test drives the public coroutines to completion with QCoro::waitFor, and
 * then checks both the decoded results and the requests the server recorded. The tests cover the
 * order in which settings are overridden, the OSRM route URLs and failure cases, JsonHttpClient
 * timeouts and unreachable ports, and how Photon queries are encoded, serialised and given
 * fallback labels.
 */
#include "app/core/model/geocoder.h"
#include "app/core/model/road_router.h"
#include "app/core/web_services/json_http_client.h"
#include "app/core/web_services/osrm_directions.h"
#include "app/core/web_services/photon_geocoding.h"
#include "app/core/web_services/web_map_services.h"
#include "support/loopback_http_server.h"
#include "tests/support/scoped_env.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace quillo;

using namespace std::chrono_literals;
using Response = LoopbackHttpServer::Response;

namespace {

// The foot URL has no trailing slash and the car URL has one; the paths checked later show both
// are joined into the same /profile/route/v1 shape.
WebServiceSettings settingsFor(const LoopbackHttpServer& server, std::chrono::milliseconds timeout = 5000ms)
{
    WebServiceSettings settings = WebServiceSettings::defaults();
    settings.photonBaseUrl = server.baseUrl();
    settings.osrmFootBaseUrl = server.baseUrl().resolved(QUrl(QStringLiteral("/routed-foot")));
    settings.osrmCarBaseUrl = server.baseUrl().resolved(QUrl(QStringLiteral("/routed-car/")));
    settings.timeout = timeout;
    return settings;
}

QString queryValue(const QUrl& url, const char* key)
{
    // FullyDecoded compares the text the service meant to send, so a query containing &, +, % and
    // = can be checked against the original string.
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

} // namespace

TEST(WebServiceSettings, OverridesInOrder)
{
    QTemporaryDir dir;
    QSettings stored(dir.filePath("settings.ini"), QSettings::IniFormat);
    stored.setValue("services/photonUrl", "https://photon.example.org/");
    stored.setValue("services/osrmCarUrl", "https://osrm.example.org/car");
    stored.setValue("services/osrmFootUrl", "ftp://not.a.web.service/");
    // The environment wins over stored settings only with a usable web URL. For photon, the empty
    // variable leaves the stored value in place. For car, a valid http URL replaces the stored
    // one. For foot, both the environment value and the stored ftp value are rejected, so the
    // default is kept.
    testsupport::ScopedEnv car("QUILLO_OSRM_CAR_URL", "http://127.0.0.1:9/car");
    testsupport::ScopedEnv foot("QUILLO_OSRM_FOOT_URL", "not a url");
    testsupport::ScopedEnv photon("QUILLO_PHOTON_URL", "");

    const WebServiceSettings settings = WebServiceSettings::load(&stored);
    EXPECT_EQ(settings.photonBaseUrl, QUrl("https://photon.example.org/"));
    EXPECT_EQ(settings.osrmCarBaseUrl, QUrl("http://127.0.0.1:9/car"));
    EXPECT_EQ(settings.osrmFootBaseUrl, WebServiceSettings::defaults().osrmFootBaseUrl);
    // The user agent must name the application and carry an https contact URL.
    EXPECT_TRUE(settings.userAgent.startsWith("Quillo/"));
    EXPECT_TRUE(settings.userAgent.contains("https://"));
}

TEST(OsrmDirections, RequestsTheProfilePathWithFullGeometry)
{
    LoopbackHttpServer server([](const auto&) {
        return Response{200, LoopbackHttpServer::fixture("osrm_route_foot.json")};
    });
    WebMapServices services(settingsFor(server));
    const auto response = QCoro::waitFor(services.services().directions->calculate(
        DirectionsRequest{{48.85837, 2.294481}, {48.8556, 2.2989}, TransportType::walking}));
    // The fixture route has 5 points, and its first point equals the requested start.
    ASSERT_TRUE(response);
    ASSERT_EQ(response->routes.size(), 1);
    ASSERT_EQ(response->routes[0].size(), 5);
    EXPECT_EQ(response->routes[0][0], (Coordinate{48.85837, 2.294481}));

    QCoro::waitFor(
        services.services().directions->calculate(DirectionsRequest{{1, 2}, {-3.5, 4}, TransportType::automobile}));
    ASSERT_EQ(server.requests().size(), 2);
    const QUrl foot = server.requests()[0].url;
    // Coordinates go out as longitude,latitude with seven decimals, so {48.85837, 2.294481}
    // becomes 2.2944810,48.8583700, and walking maps to the foot profile.
    EXPECT_EQ(foot.path(), "/routed-foot/route/v1/foot/2.2944810,48.8583700;2.2989000,48.8556000");
    EXPECT_EQ(queryValue(foot, "overview"), "full");
    EXPECT_EQ(queryValue(foot, "geometries"), "geojson");
    // automobile maps to the car profile, and negative values keep their sign: {-3.5, 4} becomes
    // 4.0000000,-3.5000000.
    EXPECT_EQ(server.requests()[1].url.path(), "/routed-car/route/v1/car/2.0000000,1.0000000;4.0000000,-3.5000000");
    EXPECT_TRUE(server.requests()[0].headers.value("user-agent").startsWith("Quillo/"));
}

TEST(OsrmDirections, AnswersAndFailures)
{
    // Only a code Ok body with no route counts as an answer, with zero routes. An HTTP error, a
    // non-Ok code, a non-JSON body, a non-numeric coordinate or a latitude of 95 gives no answer
    // at all.
    const struct {
        Response response;
        bool answered;
        int routes;
    } cases[] = {
        {{200, LoopbackHttpServer::fixture("osrm_no_route.json")}, true, 0},
        {{400, LoopbackHttpServer::fixture("osrm_invalid_query.json")}, false, 0},
        {{200, LoopbackHttpServer::fixture("osrm_invalid_query.json")}, false, 0},
        {{500, "{}"}, false, 0},
        {{200, "<html>busy</html>"}, false, 0},
        {{200, R"({"code":"Ok","routes":[{"geometry":{"coordinates":[[1,"x"]]}}]})"}, false, 0},
        {{200, R"({"code":"Ok","routes":[{"geometry":{"coordinates":[[1,2],[3,95]]}}]})"}, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh server and services object for each case keeps requests and state from carrying
        // over. The handler captures c by reference, which is fine because the server does not
        // outlive the loop body.
        LoopbackHttpServer server([&](const auto&) { return c.response; });
        WebMapServices services(settingsFor(server));
        const auto response = QCoro::waitFor(
            services.services().directions->calculate(DirectionsRequest{{1, 2}, {1.01, 2}, TransportType::walking}));
        ASSERT_EQ(response.has_value(), c.answered) << c.response.body.constData();
        if (response) {
            EXPECT_EQ(response->routes.size(), c.routes);
        }
    }
}

TEST(OsrmDirections, RoadRouterJoinsServiceAnswers)
{
    LoopbackHttpServer server([](const auto&) {
        return Response{200, LoopbackHttpServer::fixture("osrm_route_foot.json")};
    });
    WebMapServices services(settingsFor(server));
    // Three waypoints make two legs and so two requests. The joined path holds 5 + 4 = 9 points:
    // the first leg's 5 and one fewer from the second leg.
    const QList<Coordinate> path = QCoro::waitFor(RoadRouter::resolve(
        *services.services().directions, {{48.85837, 2.294481}, {48.8556, 2.2989}, {48.85837, 2.294481}}, true));
    EXPECT_EQ(path.size(), 5 + 4);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(JsonHttpClient, TimeOutGivesNoneAndFreesTheTurn)
{
    int calls = 0;
    LoopbackHttpServer server([&](const auto&) {
        ++calls;
        Response response{200, LoopbackHttpServer::fixture("photon_empty.json")};
        // The first request is never answered, so the client must give up after 300 ms and return
        // nothing. The second call succeeding shows that the stalled request does not block later
        // ones.
        response.neverAnswer = calls == 1;
        return response;
    });
    QNetworkAccessManager manager;
    JsonHttpClient client(&manager, "Quillo-test", 300ms);
    EXPECT_FALSE(QCoro::waitFor(client.getJson(server.baseUrl())));
    EXPECT_TRUE(QCoro::waitFor(client.getJson(server.baseUrl())));
}

TEST(JsonHttpClient, UnreachableServiceGivesNone)
{
    QNetworkAccessManager manager;
    JsonHttpClient client(&manager, "Quillo-test", 2000ms);
    quint16 closedPort = 0;
    {
        // The probe takes a free port and releases it when this scope ends, leaving a port on
        // which nothing is expected to listen.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    EXPECT_FALSE(QCoro::waitFor(client.getJson(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)))));
}

TEST(PhotonGeocoding, OneRequestInFlightPerService)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        Response response{200,
                          LoopbackHttpServer::fixture(request.url.path() == "/reverse" ? "photon_reverse_eiffel.json"
                                                                                       : "photon_search_paris.json")};
        // The 40 ms delay keeps each request open long enough for any overlap to show up in
        // mostInFlight.
        response.delay = 40ms;
        return response;
    });
    WebMapServices web(settingsFor(server));
    const MapServices services = web.services();
    auto first = Geocoder::search(*services.placeSearch, *services.reverseGeocoding, "paris", std::nullopt);
    auto second = Geocoder::search(*services.placeSearch, *services.reverseGeocoding, "eiffel", std::nullopt);
    auto third = Geocoder::reverse(*services.reverseGeocoding, {48.85837, 2.294481});
    EXPECT_EQ(QCoro::waitFor(first).size(), 4);
    EXPECT_EQ(QCoro::waitFor(second).size(), 4);
    EXPECT_EQ(QCoro::waitFor(third).title, "Tour Eiffel");
    EXPECT_EQ(server.requests().size(), 3);
    // Two searches and one reverse lookup make exactly 3 requests, and a peak of 1 shows they were
    // sent strictly one after another.
    EXPECT_EQ(server.mostInFlight(), 1);
}

TEST(PhotonGeocoding, SearchMapsFeaturesToPlaces)
{
    LoopbackHttpServer server([](const auto&) {
        return Response{200, LoopbackHttpServer::fixture("photon_search_paris.json")};
    });
    WebMapServices web(settingsFor(server));
    const MapServices services = web.services();
    const QString query = QStringLiteral("Café & bar + 100% =ok");
    // The region's centre is sent as lat and lon with seven decimals, and the limit is 6 even
    // though the fixture yields 4 places.
    const auto places = QCoro::waitFor(Geocoder::search(*services.placeSearch, *services.reverseGeocoding, query,
                                                        SearchRegion{{48.8, 2.3}, 0.5, 0.5}));
    ASSERT_EQ(places.size(), 4);
    EXPECT_EQ(places[0].title, "Paris");
    EXPECT_EQ(places[0].subtitle, QStringLiteral("Paris, Île-de-France, France"));
    EXPECT_EQ(places[0].latitude, 48.8534951);
    EXPECT_EQ(places[1].title, "Tour Eiffel");
    EXPECT_EQ(places[1].subtitle, QStringLiteral("Avenue Gustave Eiffel, Paris, Île-de-France, France"));
    EXPECT_EQ(places[2].title, "12 Rue de Rivoli");
    // Subtitles join the available address parts with ", ", down to the country.
    EXPECT_EQ(places[3].subtitle, "Paris, Texas, United States");

    ASSERT_EQ(server.requests().size(), 1);
    const QUrl url = server.requests()[0].url;
    EXPECT_EQ(url.path(), "/api");
    EXPECT_EQ(queryValue(url, "q"), query);
    EXPECT_EQ(queryValue(url, "limit"), "6");
    EXPECT_EQ(queryValue(url, "lat"), "48.8000000");
    EXPECT_EQ(queryValue(url, "lon"), "2.3000000");
}

TEST(PhotonGeocoding, FailuresGiveTheFallbacks)
{
    // Each case fails differently: HTTP 503, a non-JSON body, a feature with no coordinates, and
    // an empty feature list.
    const Response failures[] = {{503, "{}"},
                                 {200, "not json"},
                                 {200, R"({"features":[{"geometry":{}}]})"},
                                 {200, LoopbackHttpServer::fixture("photon_empty.json")}};
    for (const Response& failure : failures) {
        LoopbackHttpServer server([&](const auto&) { return failure; });
        WebMapServices web(settingsFor(server));
        const MapServices services = web.services();
        EXPECT_TRUE(
            QCoro::waitFor(Geocoder::search(*services.placeSearch, *services.reverseGeocoding, "x", std::nullopt))
                .isEmpty());
        const auto label = QCoro::waitFor(Geocoder::reverse(*services.reverseGeocoding, {1, 2}));
        // On failure, reverse falls back to a generic title, with the coordinate printed to five
        // decimals as the subtitle.
        EXPECT_EQ(label.title, "Selected location");
        EXPECT_EQ(label.subtitle, "1.00000, 2.00000");
        const auto coordinatePlaces =
            QCoro::waitFor(Geocoder::search(*services.placeSearch, *services.reverseGeocoding, "1, 2", std::nullopt));
        ASSERT_EQ(coordinatePlaces.size(), 1);
        EXPECT_EQ(coordinatePlaces[0].title, "Selected location");
    }
}

TEST(PhotonGeocoding, ReverseRequest)
{
    LoopbackHttpServer server([](const auto&) {
        return Response{200, LoopbackHttpServer::fixture("photon_reverse_eiffel.json")};
    });
    WebMapServices web(settingsFor(server));
    const auto label = QCoro::waitFor(Geocoder::reverse(*web.services().reverseGeocoding, {48.85837, 2.294481}));
    EXPECT_EQ(label.title, "Tour Eiffel");
    EXPECT_EQ(label.subtitle, QStringLiteral("Avenue Gustave Eiffel, Paris, Île-de-France, France"));
    const QUrl url = server.requests().at(0).url;
    // Reverse lookups use the /reverse path, with lat and lon to seven decimals, unlike searches,
    // which use /api.
    EXPECT_EQ(url.path(), "/reverse");
    EXPECT_EQ(queryValue(url, "lat"), "48.8583700");
    EXPECT_EQ(queryValue(url, "lon"), "2.2944810");
}
