#include "app/gui/library/library_filter.h"

#include <QLocale>

namespace quillo {
namespace {

// Composed and lower-cased under the user's locale: letters that differ only in case compare equal, while an
// accent or another mark stays part of its letter, so "cafe" does not find "Café".
QString folded(const QString& text)
{
    return QLocale().toLower(text.normalized(QString::NormalizationForm_C));
}

template <typename T, typename Match>
QList<T> keep(const QList<T>& list, const QString& typed, Match match)
{
    const QString query = libraryQuery(typed);
    if (query.isEmpty()) {
        return list;
    }
    QList<T> out;
    for (const T& item : list) {
        if (match(item, query)) {
            out.append(item);
        }
    }
    return out;
}

} // namespace

QString libraryQuery(const QString& typed)
{
    return typed.trimmed();
}

bool libraryTextContains(const QString& text, const QString& query)
{
    return folded(text).contains(folded(query));
}

bool placeMatches(const Place& place, const QString& query)
{
    return libraryTextContains(place.title, query) || libraryTextContains(place.subtitle, query) ||
           libraryTextContains(coordinateText(place.latitude, place.longitude), query);
}

bool routeMatches(const SavedRoute& route, const QString& query)
{
    return libraryTextContains(route.name, query);
}

QList<Place> filterPlaces(const QList<Place>& places, const QString& typed)
{
    return keep(places, typed, placeMatches);
}

QList<SavedRoute> filterRoutes(const QList<SavedRoute>& routes, const QString& typed)
{
    return keep(routes, typed, routeMatches);
}

QList<HistoryEntry> filterHistory(const QList<HistoryEntry>& entries, const QString& typed)
{
    return keep(entries, typed,
                [](const HistoryEntry& entry, const QString& query) { return placeMatches(entry.place, query); });
}

} // namespace quillo
