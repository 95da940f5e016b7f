/*
 * Stateless helpers that derive route and file names from stops and test a coordinate against the
 * favorites.
 */
#include "app/core/appmodel/library_rules.h"

#include <cmath>

namespace quillo {

namespace {
// The test is strict: a difference of exactly this much is not the same spot.
constexpr double kSameSpotDegrees = 0.00001;
}

QString savedRouteName(const QList<Place>& stops)
{
    if (stops.isEmpty()) {
        return {};
    }
    // Stops titled Home, Park and Office give "Home → Office"; a single stop Home gives "Home →
    // Home".
    return stops.front().title + QStringLiteral(" \u2192 ") + stops.back().title;
}

QString gpxExportBaseName(const std::optional<QString>& name, const QList<Place>& stops)
{
    if (name) {
        return *name;
    }
    // With no name and no stops, this gives "Quillo-Route".
    return (stops.isEmpty() ? QStringLiteral("Quillo") : stops.front().title) + QStringLiteral("-Route");
}

QString gpxSuggestedFileName(const QString& baseName)
{
    QString file = baseName;
    // For example, "A/B: C" becomes "A-B- C.gpx".
    file.replace(QLatin1Char('/'), QLatin1Char('-'));
    file.replace(QLatin1Char(':'), QLatin1Char('-'));
    return file + QStringLiteral(".gpx");
}

bool isNearFavorite(const QList<Place>& favorites, double latitude, double longitude)
{
    // Each axis is checked separately, so the area tested is a square box rather than a distance.
    for (const Place& favorite : favorites) {
        if (std::fabs(favorite.latitude - latitude) < kSameSpotDegrees &&
            std::fabs(favorite.longitude - longitude) < kSameSpotDegrees) {
            return true;
        }
    }
    return false;
}

} // namespace quillo
