/*
 * Reads a GeoJSON position into a range-checked coordinate, and joins a service path onto a base
 * URL.
 */
#include "app/core/web_services/geojson.h"

#include <QJsonArray>
#include <cmath>

namespace quillo {

std::optional<Coordinate> readGeoJsonPosition(const QJsonValue& value)
{
    const QJsonArray pair = value.toArray();
    if (pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble()) {
        return std::nullopt;
    }
    const double longitude = pair[0].toDouble();
    const double latitude = pair[1].toDouble();
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 ||
        std::fabs(longitude) > 180) {
        return std::nullopt;
    }
    return Coordinate{latitude, longitude};
}

QUrl urlBelow(QUrl base, const QString& path)
{
    QString joined = base.path();
    while (joined.endsWith(QLatin1Char('/'))) {
        joined.chop(1);
    }
    base.setPath(joined + QLatin1Char('/') + path);
    return base;
}

} // namespace quillo
