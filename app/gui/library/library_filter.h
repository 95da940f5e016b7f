#pragma once
// The filter of the library lists: the typed text, trimmed, must appear in a place's title, subtitle or
// coordinate text (or a route's name), ignoring letter case but not accents; an empty query keeps everything.
// Entries keep the model's order.
#include "app/core/model/history_entry.h"
#include "app/core/model/place.h"
#include "app/core/model/saved_route.h"

#include <QList>
#include <QString>

namespace quillo {

// The typed text without white space or line breaks at either end.
QString libraryQuery(const QString& typed);

// Whether the query appears in the text, ignoring case under the user's locale; accents and other marks must
// match ("café" finds "Café", "cafe" does not).
bool libraryTextContains(const QString& text, const QString& query);

bool placeMatches(const Place& place, const QString& query);
bool routeMatches(const SavedRoute& route, const QString& query);

QList<Place> filterPlaces(const QList<Place>& places, const QString& typed);
QList<SavedRoute> filterRoutes(const QList<SavedRoute>& routes, const QString& typed);
QList<HistoryEntry> filterHistory(const QList<HistoryEntry>& entries, const QString& typed);

} // namespace quillo
