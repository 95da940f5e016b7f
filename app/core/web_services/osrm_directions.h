#pragma once
// Directions from the OSRM route API: the foot profile for walking, the car profile for driving, each on its
// own base URL; the full route geometry as GeoJSON.
#include "app/core/model/map_services.h"

#include <QJsonDocument>
#include <QUrl>

namespace quillo {

class JsonHttpClient;

class OsrmDirections final : public DirectionsService {
public:
    OsrmDirections(JsonHttpClient& client, QUrl footBaseUrl, QUrl carBaseUrl);

    QCoro::Task<std::optional<DirectionsResponse>> calculate(DirectionsRequest request) override;

    // <base>/route/v1/<foot|car>/<lon>,<lat>;<lon>,<lat>?overview=full&geometries=geojson
    QUrl requestUrl(const DirectionsRequest& request) const;

    // "Ok" gives the routes; "NoRoute" and "NoSegment" give none; anything else malformed or another code is a
    // failure.
    static std::optional<DirectionsResponse> parseResponse(const QJsonDocument& document);

private:
    JsonHttpClient& m_client;
    QUrl m_footBaseUrl;
    QUrl m_carBaseUrl;
};

} // namespace quillo
