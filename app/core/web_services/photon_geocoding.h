#pragma once
// Place search and reverse geocoding with the Photon geocoding API (made for search-as-you-type). Both share
// one client, so the service sees at most one of our requests at a time.
#include "app/core/model/map_services.h"

#include <QUrl>

namespace quillo {

class JsonHttpClient;

class PhotonPlaceSearch final : public PlaceSearchService {
public:
    PhotonPlaceSearch(JsonHttpClient& client, QUrl baseUrl);

    QCoro::Task<std::optional<QList<MapItem>>> search(QString query, std::optional<SearchRegion> region) override;

    // <base>/api?q=<query>&limit=6, biased towards the region's centre when one is given.
    QUrl requestUrl(const QString& query, const std::optional<SearchRegion>& region) const;

private:
    JsonHttpClient& m_client;
    QUrl m_baseUrl;
};

class PhotonReverseGeocoder final : public ReverseGeocodingService {
public:
    PhotonReverseGeocoder(JsonHttpClient& client, QUrl baseUrl);

    QCoro::Task<std::optional<QList<Placemark>>> reverseGeocode(Coordinate coordinate) override;

    // <base>/reverse?lat=<lat>&lon=<lon>&limit=1
    QUrl requestUrl(const Coordinate& coordinate) const;

private:
    JsonHttpClient& m_client;
    QUrl m_baseUrl;
};

} // namespace quillo
