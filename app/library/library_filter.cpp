/*
 * Filters the library's places, saved routes and history by the text typed in a search field. The
 * typed text is trimmed into a query, and an empty query keeps each list whole. Matching is a
 * substring test after both sides are folded: decomposed, stripped of combining marks and
 * case-folded. Places match on title, subtitle or coordinate text; routes on name; history entries
 * on their place.
 */
#include "app/library/library_filter.h"

#include <QChar>

namespace quillo {
namespace {

// Decomposes the text and drops the combining marks, then folds case: "Crème" and "CREME" compare equal.
QString folded(const QString& text)
{
    // Compatibility decomposition also splits forms like ligatures, so they compare equal to their
    // plain letters.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing) {
            continue;
        }
        out.append(c);
    }
    return out.toCaseFolded();
}

template <typename T, typename Match>
QList<T> keep(const QList<T>& list, const QString& typed, Match match)
{
    // A blank or whitespace-only query returns the list unchanged; otherwise the kept items stay
    // in their original order.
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
    // The coordinate text counts too, so typing "48.85" finds a place by its latitude.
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
