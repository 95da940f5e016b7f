#include "app/core/model/usable_state.h"

#include "app/core/model/custom_speed.h"
#include "app/core/model/json_fields.h"
#include "app/core/model/store_log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillo {

namespace {

bool placeIsUsable(const Place& place)
{
    return isValidCoordinate(place.latitude, place.longitude);
}

bool stopsAreUsable(const QList<Place>& stops)
{
    return std::all_of(stops.cbegin(), stops.cend(), placeIsUsable);
}

template <typename Record, typename Usable>
void dropUnusable(QList<Record>& records, Usable usable, const char* what)
{
    const qsizetype dropped = records.removeIf([&](const Record& record) { return !usable(record); });
    if (dropped > 0) {
        qCWarning(storeLog).noquote() << "Dropped" << dropped << what << "with a coordinate out of range";
    }
}

// Counts what a load cut short, for one log line.
struct Shortened {
    int count = 0;
    void bound(QString& text)
    {
        if (text.size() > maximumTitleLength) {
            text = boundedTitle(text);
            ++count;
        }
    }
    void bound(Place& place)
    {
        bound(place.title);
        bound(place.subtitle);
    }
    void bound(QList<Place>& places)
    {
        for (Place& place : places) {
            bound(place);
        }
    }
};

// A date read with an offset may fall outside the years the file's form can write (9999-12-31T23:30:00-01:00):
// such a date could never be saved again, and with it nothing else.
struct DateBounds {
    int count = 0;
    void bound(QDateTime& instant)
    {
        static const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
        const QDateTime bounded = std::clamp(instant, first, last);
        if (bounded != instant) {
            instant = bounded;
            ++count;
        }
    }
};

// Speeds the app writes: a chosen pace's, or a custom speed from the slider. A larger one would make the custom
// speed of a resumed session infinite, and no later save could write it.
void boundSpeed(std::optional<double>& metersPerSecond)
{
    if (!metersPerSecond) {
        return;
    }
    const double stored = *metersPerSecond;
    if (!(stored > 0)) {
        qCWarning(storeLog).noquote() << "Dropped the stored session's speed of" << stored << "m/s";
        metersPerSecond.reset();
        return;
    }
    const double bounded = std::clamp(stored, customKmhMinimum / 3.6, customKmhMaximum / 3.6);
    if (bounded != stored) {
        qCWarning(storeLog).noquote() << "Bounded the stored session's speed of" << stored << "m/s to" << bounded
                                      << "m/s";
        metersPerSecond = bounded;
    }
}

void boundTraveledMeters(std::optional<double>& meters)
{
    if (meters && !(*meters >= 0 && *meters <= maximumStoredTraveledMeters)) {
        qCWarning(storeLog).noquote() << "Dropped the stored session's traveled distance of" << *meters << "m";
        meters.reset();
    }
}

// The app writes bearings within one turn either way of north.
void boundBearing(std::optional<double>& bearing)
{
    if (bearing && std::fabs(*bearing) > std::numbers::pi) {
        const double wrapped = std::remainder(*bearing, 2 * std::numbers::pi);
        qCWarning(storeLog).noquote() << "Wrapped the stored session's bearing of" << *bearing << "rad to" << wrapped
                                      << "rad";
        bearing = wrapped;
    }
}

// Entries off the earth go (a start there would only time out); the rest of the file is kept.
void dropEntriesOffTheEarth(StoreSnapshot& snapshot)
{
    dropUnusable(snapshot.favorites, placeIsUsable, "favorites");
    dropUnusable(
        snapshot.history, [](const HistoryEntry& entry) { return placeIsUsable(entry.place); }, "history entries");
    if (snapshot.savedRoutes) {
        dropUnusable(
            *snapshot.savedRoutes, [](const SavedRoute& route) { return stopsAreUsable(route.stops); }, "saved routes");
    }
    if (snapshot.session && (!placeIsUsable(snapshot.session->place) ||
                             !stopsAreUsable(snapshot.session->stops.value_or(QList<Place>{})))) {
        qCWarning(storeLog) << "Dropped the stored session with a coordinate out of range";
        snapshot.session.reset();
    }
}

void shortenLongTexts(StoreSnapshot& snapshot)
{
    Shortened shortened;
    shortened.bound(snapshot.favorites);
    for (HistoryEntry& entry : snapshot.history) {
        shortened.bound(entry.place);
    }
    if (snapshot.savedRoutes) {
        for (SavedRoute& route : *snapshot.savedRoutes) {
            shortened.bound(route.name);
            shortened.bound(route.stops);
        }
    }
    if (snapshot.session) {
        shortened.bound(snapshot.session->place);
        if (snapshot.session->stops) {
            shortened.bound(*snapshot.session->stops);
        }
    }
    if (shortened.count > 0) {
        qCWarning(storeLog) << "Shortened" << shortened.count << "texts to" << maximumTitleLength << "characters";
    }
}

void boundDates(StoreSnapshot& snapshot)
{
    DateBounds dates;
    for (HistoryEntry& entry : snapshot.history) {
        dates.bound(entry.usedAt);
    }
    if (snapshot.savedRoutes) {
        for (SavedRoute& route : *snapshot.savedRoutes) {
            dates.bound(route.createdAt);
        }
    }
    if (snapshot.session) {
        dates.bound(snapshot.session->startedAt);
        if (snapshot.session->expiresAt) {
            dates.bound(*snapshot.session->expiresAt);
        }
    }
    if (dates.count > 0) {
        qCWarning(storeLog) << "Bounded" << dates.count << "dates to the years 1 to 9999";
    }
}

// The stored session's speed, distance and bearing, kept to what the app writes.
void boundSessionNumbers(StoredSession& session)
{
    boundSpeed(session.paceMetersPerSecond);
    boundTraveledMeters(session.traveledMeters);
    boundBearing(session.bearing);
}

} // namespace

void makeUsable(StoreSnapshot& snapshot)
{
    dropEntriesOffTheEarth(snapshot);
    shortenLongTexts(snapshot);
    boundDates(snapshot);
    if (snapshot.session) {
        boundSessionNumbers(*snapshot.session);
    }
}

} // namespace quillo
