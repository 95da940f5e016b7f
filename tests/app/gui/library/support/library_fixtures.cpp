/*
 * Builds library test data: places with fresh random ids and numbered titles, routes and history
 * entries made from them, and a JSON reader for the state file. The scripted confirmation records
 * each request and answers it now or later.
 */
#include "support/library_fixtures.h"

#include <QFile>
#include <QJsonObject>

namespace quillo::librarytest {

Place place(const QString& title, const QString& subtitle, double latitude, double longitude)
{
    return Place{QUuid::createUuid(), title, subtitle, latitude, longitude};
}

QList<Place> manyPlaces(int n)
{
    static const char* const names[] = {
        "Café de Flore", "Brandenburger Tor", "Sagrada Família", "Tower Bridge", "Piazza Navona", "Nyhavn",
        "Prater",        "Atomium",           "Ponte Vecchio",   "Alfama"};
    QList<Place> out;
    for (int i = 0; i < n; ++i) {
        // Titles cycle through ten names, and from i = 10 a number is added, e.g. i = 12 gives
        // "Piazza Navona 12", so titles stay distinct.
        const QString title = QString::fromUtf8(names[i % 10]) + (i >= 10 ? QStringLiteral(" %1").arg(i) : QString());
        out.append(place(title, QStringLiteral("Street %1, Europe").arg(i + 1), 40.0 + i * 0.37, 2.0 + i * 0.29));
    }
    return out;
}

SavedRoute route(const QString& name, QList<Place> stops)
{
    // A fixed UTC time keeps the dates shown by the pages the same from run to run.
    return SavedRoute{QUuid::createUuid(), name, std::move(stops),
                      QDateTime(QDate(2026, 2, 14), QTime(10, 0), Qt::UTC)};
}

QList<SavedRoute> manyRoutes(int n)
{
    // Three extra places cover the longest slice: the last route, i = n−1, may take 4 stops up to
    // index n+2.
    const QList<Place> places = manyPlaces(n + 3);
    QList<SavedRoute> out;
    for (int i = 0; i < n; ++i) {
        // Routes take 2, 3 or 4 stops in turn, as i % 3 cycles.
        QList<Place> stops = places.mid(i, 2 + i % 3);
        out.append(route(stops.first().title + QStringLiteral(" → ") + stops.last().title, stops));
    }
    return out;
}

HistoryEntry entry(const Place& place, const QDateTime& usedAt)
{
    return HistoryEntry{QUuid::createUuid(), place, usedAt};
}

QList<HistoryEntry> manyEntries(int n)
{
    const QList<Place> places = manyPlaces(n);
    QList<HistoryEntry> out;
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < n; ++i) {
        // Each entry is 3700 s older than the one before, e.g. i = 2 is 7400 s before the start.
        out.append(entry(places[i], start.addSecs(-i * 3700)));
    }
    return out;
}

QJsonObject stateOnDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

void ScriptedConfirmation::ask(QWidget*, const ConfirmationRequest& request, std::function<void(bool)> answer)
{
    asked.append(request);
    // A queued answer is given at once. Otherwise the callback waits in pending for the test to
    // call.
    if (nextAnswer) {
        answer(*nextAnswer);
    } else {
        pending = std::move(answer);
    }
}

} // namespace quillo::librarytest
