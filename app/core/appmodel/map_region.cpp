/*
 * Picks the map's start-up camera region. A fixed table maps twelve two-letter territory codes to
 * a centre and a square span. defaultRegion looks up the current locale's territory in it, and any
 * code not in the table gives a world view.
 */
#include "app/core/appmodel/map_region.h"

#include <QLocale>

#include <array>

namespace quillo {

MapRegion regionAround(double latitude, double longitude, double span)
{
    // The one span fills both deltas, so the region is square in degrees.
    return {latitude, longitude, span, span};
}

MapRegion defaultRegionForCode(const QString& regionCode)
{
    struct Entry {
        const char* code;
        double latitude;
        double longitude;
        double span;
    };
    static constexpr std::array<Entry, 12> table{{
        {"IN", 21.0, 78.5, 28.0},
        {"US", 39.5, -98.5, 50.0},
        {"GB", 54.0, -2.5, 12.0},
        {"AE", 24.4, 54.4, 6.0},
        {"SG", 1.35, 103.82, 0.4},
        {"AU", -25.5, 134.0, 40.0},
        {"CA", 56.0, -96.0, 50.0},
        {"DE", 51.2, 10.4, 9.0},
        {"FR", 46.6, 2.4, 10.0},
        {"BR", -14.2, -51.9, 40.0},
        {"JP", 36.2, 138.2, 14.0},
        {"ID", -2.5, 118.0, 30.0},
    }};
    // A linear search with an exact, case-sensitive match: "us" finds no entry and falls to the
    // world view.
    for (const auto& entry : table) {
        if (regionCode == QLatin1StringView(entry.code)) {
            return regionAround(entry.latitude, entry.longitude, entry.span);
        }
    }
    // The world view: centred at latitude 20 and longitude 0, spanning 100 degrees each way.
    return regionAround(20.0, 0.0, 100.0);
}

MapRegion defaultRegion()
{
    // QLocale() follows the system locale unless the application set a default.
    const QLocale locale;
    // A locale without a territory passes an empty code, which matches no entry and so gives the
    // world view.
    if (locale.territory() == QLocale::AnyTerritory) {
        return defaultRegionForCode({});
    }
    return defaultRegionForCode(QLocale::territoryToCode(locale.territory()));
}

} // namespace quillo
