/*
 * Builds the saved state of a long-time user in a Store on the given folder and saves it: the
 * first-run guide marked done, 200 favourites, 50 history entries and 40 saved routes of 32 stops
 * each, every place and entry with a fresh id.
 */
#include "full_state.h"

#include "app/core/model/store.h"

#include <QDateTime>
#include <QUuid>

using namespace quillo;

void fillState(const QString& folder)
{
    Store store(folder);
    store.onboardingDone = true;
    for (int i = 0; i < 200; ++i) {
        store.favorites.append(Place{QUuid::createUuid(), QStringLiteral("Favourite %1").arg(i),
                                     QStringLiteral("Somewhere"), 40 + i * 0.01, 2 + i * 0.01});
    }
    for (int i = 0; i < 50; ++i) {
        store.history.append(HistoryEntry{QUuid::createUuid(),
                                          Place{QUuid::createUuid(), QStringLiteral("Visited %1").arg(i),
                                                QStringLiteral("Somewhere"), 48 + i * 0.01, 9 + i * 0.01},
                                          QDateTime::currentDateTimeUtc()});
    }
    // Route r's stops run north from latitude 50 in steps of 0.01 (stop 31 at 50.31) along
    // longitude 8 + r·0.01, so routes 0 and 39 lie 0.39 apart.
    for (int r = 0; r < 40; ++r) {
        QList<Place> stops;
        for (int s = 0; s < 32; ++s) {
            stops.append(
                Place{QUuid::createUuid(), QStringLiteral("Stop %1").arg(s), QString(), 50 + s * 0.01, 8 + r * 0.01});
        }
        store.savedRoutes.append(
            SavedRoute{QUuid::createUuid(), QStringLiteral("Route %1").arg(r), stops, QDateTime::currentDateTimeUtc()});
    }
    store.save();
}
