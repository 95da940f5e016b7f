/*
 * Turns a directions request into an OSRM route URL, fetches it through the JSON client, and reads
 * the GeoJSON line string of each returned route into a list of coordinates. parseResponse is
 * static and needs no client, so the answer format can be checked without a network.
 */
#include "app/core/web_services/osrm_directions.h"

#include "app/core/web_services/geojson.h"
#include "app/core/web_services/json_http_client.h"
#include "common/posix_number.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace quillo {

namespace {

QString lonLat(const Coordinate& c)
{
    // OSRM takes longitude before latitude. For example, latitude 48.8566 and longitude 2.3522
    // become "2.3522000,48.8566000".
    return QString::fromStdString(quillo::formatFixed(c.longitude, 7) + "," + quillo::formatFixed(c.latitude, 7));
}

std::optional<QList<Coordinate>> readLineString(const QJsonValue& geometry)
{
    const QJsonValue points = geometry.toObject().value(QLatin1StringView("coordinates"));
    if (!points.isArray()) {
        return std::nullopt;
    }
    QList<Coordinate> line;
    for (const QJsonValue& point : points.toArray()) {
        const auto position = readGeoJsonPosition(point);
        // A single point that is not a valid position makes the whole geometry unreadable, so a
        // route is never returned with a gap in it.
        if (!position) {
            return std::nullopt;
        }
        line.append(*position);
    }
    return line;
}

} // namespace

OsrmDirections::OsrmDirections(JsonHttpClient& client, QUrl footBaseUrl, QUrl carBaseUrl)
    : m_client(client)
    , m_footBaseUrl(std::move(footBaseUrl))
    , m_carBaseUrl(std::move(carBaseUrl))
{}

QUrl OsrmDirections::requestUrl(const DirectionsRequest& request) const
{
    const bool walking = request.transport == TransportType::walking;
    // Walking selects both the foot base URL and the "foot" profile. Every other transport type
    // goes to the car base URL and the "car" profile.
    QUrl url = urlBelow(walking ? m_footBaseUrl : m_carBaseUrl,
                        QStringLiteral("route/v1/") + (walking ? QStringLiteral("foot") : QStringLiteral("car")) +
                            QLatin1Char('/') + lonLat(request.source) + QLatin1Char(';') + lonLat(request.destination));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("overview"), QStringLiteral("full"));
    query.addQueryItem(QStringLiteral("geometries"), QStringLiteral("geojson"));
    url.setQuery(query);
    return url;
}

QCoro::Task<std::optional<DirectionsResponse>> OsrmDirections::calculate(DirectionsRequest request)
{
    const auto document = co_await m_client.getJson(requestUrl(request));
    if (!document) {
        co_return std::nullopt;
    }
    co_return parseResponse(*document);
}

std::optional<DirectionsResponse> OsrmDirections::parseResponse(const QJsonDocument& document)
{
    const QJsonObject root = document.object();
    const QString code = root.value(QLatin1StringView("code")).toString();
    // These two codes mean the service understood the request but found nothing. That is an answer
    // with an empty route list, not a failure.
    if (code == QLatin1StringView("NoRoute") || code == QLatin1StringView("NoSegment")) {
        return DirectionsResponse{};
    }
    if (code != QLatin1StringView("Ok") || !root.value(QLatin1StringView("routes")).isArray()) {
        return std::nullopt;
    }
    DirectionsResponse response;
    for (const QJsonValue& route : root.value(QLatin1StringView("routes")).toArray()) {
        auto line = readLineString(route.toObject().value(QLatin1StringView("geometry")));
        // One unreadable route fails the whole response, including routes that were read before
        // it.
        if (!line) {
            return std::nullopt;
        }
        response.routes.append(std::move(*line));
    }
    return response;
}

} // namespace quillo
