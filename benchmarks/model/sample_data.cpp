/*
 * Builds the benchmark inputs. writeSampleTrack assembles a whole GPX 1.1 track in one string and
 * writes it in a single call. fillStore fills a Store's favorites, saved routes, history and
 * session with generated places. Every place comes from samplePlace: its index sets the name,
 * address and coordinates, and each call draws a fresh random id.
 */
#include "sample_data.h"

#include "app/core/model/store.h"
#include "common/posix_number.h"

#include <QFile>
#include <string>

using namespace quillo;

void writeSampleTrack(const QString& path, int points)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                       "  <trk>\n    <name>Long ride</name>\n    <trkseg>\n";
    // The start is fixed in UTC, so the timestamps do not depend on the local zone. Point i is
    // stamped i seconds after 06:00.
    const QDateTime start(QDate(2024, 5, 1), QTime(6, 0), Qt::UTC);
    for (int i = 0; i < points; ++i) {
        // For point 100: latitude 45.0010000, longitude 6.0013000, elevation 400 + 100 * 0.2 =
        // 420.0. Elevation repeats every 500 points, ranging from 400.0 to 499.8.
        text += "      <trkpt lat=\"" + quillo::formatFixed(45.0 + i * 0.00001, 7) + "\" lon=\"" +
                quillo::formatFixed(6.0 + i * 0.000013, 7) + "\">\n        <ele>" +
                quillo::formatFixed(400.0 + (i % 500) * 0.2, 1) + "</ele>\n        <time>" +
                start.addSecs(i).toString(Qt::ISODate).toStdString() + "</time>\n      </trkpt>\n";
    }
    text += "    </trkseg>\n  </trk>\n</gpx>\n";
    QFile file(path);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
}

namespace {

// For example, i = 10 gives latitude 48.81 and longitude 2.307, with a new random id on every
// call.
Place samplePlace(int i)
{
    return Place{QUuid::createUuid(), QStringLiteral("Place number %1").arg(i),
                 QStringLiteral("%1 Rue de l'Exemple, Paris, Île-de-France, France").arg(i), 48.8 + i * 0.001,
                 2.3 + i * 0.0007};
}

} // namespace

void fillStore(Store& store)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 200; ++i) {
        store.favorites.append(samplePlace(i));
    }
    for (int r = 0; r < 40; ++r) {
        // The stops start empty. Route r takes places r*32 through r*32+31, so the 40 routes cover
        // indices 0 to 1279 without sharing one.
        SavedRoute route{QUuid::createUuid(), QStringLiteral("Route %1").arg(r), {}, now};
        for (int s = 0; s < 32; ++s) {
            route.stops.append(samplePlace(r * 32 + s));
        }
        store.savedRoutes.append(route);
    }
    for (int i = 0; i < 50; ++i) {
        // Each history entry is stamped one minute earlier than the one before it.
        store.history.append(HistoryEntry{QUuid::createUuid(), samplePlace(1000 + i), now.addSecs(-60 * i)});
    }
    // The session's stops copy the first saved route's stops, so the routes must already be filled
    // when this runs.
    StoredSession session{samplePlace(7),
                          now,
                          now.addSecs(3600),
                          QStringLiteral("iPhone"),
                          QStringLiteral("18.2"),
                          QStringLiteral("route"),
                          store.savedRoutes.front().stops,
                          TravelPace::walk,
                          1.4,
                          1234.5,
                          std::nullopt,
                          QStringLiteral("00008140-000A1B2C3D4E5F60"),
                          DevicePlatform::ios,
                          false};
    store.setSession(session);
}
