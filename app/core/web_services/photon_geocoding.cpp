/*
 * Builds Photon request URLs for a text search and for a reverse lookup, sends them through a
 * shared JSON client, and reads the answer with PhotonFeatures::parse. Reverse geocoding keeps
 * only the placemark of each parsed item. Either call gives none when the request or the parse
 * fails.
 */
#include "app/core/web_services/photon_geocoding.h"

#include "app/core/model/geocoder.h"
#include "app/core/web_services/geojson.h"
#include "app/core/web_services/json_http_client.h"
#include "app/core/web_services/photon_features.h"
#include "common/posix_number.h"

#include <QUrlQuery>

namespace quillo {

namespace {

QString number(double value)
{
    // Uses seven decimals, so a latitude of 48.8566 is sent as "48.8566000".
    return QString::fromStdString(quillo::formatFixed(value, 7));
}

QUrl endpoint(const QUrl& base, const QString& name, const QUrlQuery& query)
{
    QUrl url = urlBelow(base, name);
    url.setQuery(query);
    return url;
}

} // namespace

PhotonPlaceSearch::PhotonPlaceSearch(JsonHttpClient& client, QUrl baseUrl)
    : m_client(client)
    , m_baseUrl(std::move(baseUrl))
{}

QUrl PhotonPlaceSearch::requestUrl(const QString& query, const std::optional<SearchRegion>& region) const
{
    QUrlQuery items;
    // QUrlQuery leaves '&', '+' and '=' inside a value alone; encode them so the query stays one parameter.
    QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(query));
    items.addQueryItem(QStringLiteral("q"), encoded);
    // The limit follows Geocoder::maximumResults, so the service never returns more results than
    // the model shows.
    items.addQueryItem(QStringLiteral("limit"), QString::number(Geocoder::maximumResults));
    // Without a region, no lat and lon are sent.
    if (region) {
        items.addQueryItem(QStringLiteral("lat"), number(region->center.latitude));
        items.addQueryItem(QStringLiteral("lon"), number(region->center.longitude));
    }
    return endpoint(m_baseUrl, QStringLiteral("api"), items);
}

QCoro::Task<std::optional<QList<MapItem>>> PhotonPlaceSearch::search(QString query, std::optional<SearchRegion> region)
{
    const auto document = co_await m_client.getJson(requestUrl(query, region));
    if (!document) {
        co_return std::nullopt;
    }
    co_return PhotonFeatures::parse(*document);
}

PhotonReverseGeocoder::PhotonReverseGeocoder(JsonHttpClient& client, QUrl baseUrl)
    : m_client(client)
    , m_baseUrl(std::move(baseUrl))
{}

QUrl PhotonReverseGeocoder::requestUrl(const Coordinate& coordinate) const
{
    QUrlQuery items;
    items.addQueryItem(QStringLiteral("lat"), number(coordinate.latitude));
    items.addQueryItem(QStringLiteral("lon"), number(coordinate.longitude));
    // One result is enough for a reverse lookup. An empty features array still gives an empty
    // list, not none.
    items.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    return endpoint(m_baseUrl, QStringLiteral("reverse"), items);
}

QCoro::Task<std::optional<QList<Placemark>>> PhotonReverseGeocoder::reverseGeocode(Coordinate coordinate)
{
    const auto document = co_await m_client.getJson(requestUrl(coordinate));
    if (!document) {
        co_return std::nullopt;
    }
    const auto items = PhotonFeatures::parse(*document);
    if (!items) {
        co_return std::nullopt;
    }
    QList<Placemark> placemarks;
    for (const MapItem& item : *items) {
        placemarks.append(item.placemark);
    }
    co_return placemarks;
}

} // namespace quillo
