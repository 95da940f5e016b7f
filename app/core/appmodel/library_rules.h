#pragma once
// Names and texts of the library and GPX operations.
#include <optional>

#include <QList>
#include <QString>

#include "app/core/model/place.h"

namespace quillo {

// "Home → Office"
QString savedRouteName(const QList<Place>& stops);

// The track name of an export: the given name, else the first stop's title (or "Quillo") and "-Route".
QString gpxExportBaseName(const std::optional<QString>& name, const QList<Place>& stops);

// The name the save panel suggests: "/" and ":" would be path separators, so they become "-".
QString gpxSuggestedFileName(const QString& baseName);

// Some favorite lies strictly within 0.00001 degrees in both latitude and longitude.
bool isNearFavorite(const QList<Place>& favorites, double latitude, double longitude);

} // namespace quillo
