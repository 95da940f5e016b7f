#pragma once
// Pieces of the GeoJSON that both web services answer with.
#include "app/core/model/geo.h"

#include <QJsonValue>
#include <QUrl>
#include <optional>

namespace quillo {

// A position [longitude, latitude, ...] with both numbers finite and in range.
std::optional<Coordinate> readGeoJsonPosition(const QJsonValue& value);

// The base URL with `path` added below its own path (a base may or may not end in a slash).
QUrl urlBelow(QUrl base, const QString& path);

} // namespace quillo
