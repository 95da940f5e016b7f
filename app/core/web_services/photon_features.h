#pragma once
// Reading the GeoJSON answers of the Photon geocoding API as map items.
#include "app/core/model/map_services.h"

#include <QJsonDocument>

namespace quillo {

namespace PhotonFeatures {

// Every feature with a point geometry, in order. None when the document is no feature collection or a feature
// is malformed.
std::optional<QList<MapItem>> parse(const QJsonDocument& document);

} // namespace PhotonFeatures

} // namespace quillo
